/*
 * Runs the paged level list: it opens and closes with tweens, turns pages and fills the slots from
 * the data provider of the active level order. Awake fixes the last page from that provider's
 * count, OnEnable opens the page holding the current level, and Next and Previous move
 * currentIndex before calling ShowTab. ShowTab reuses the same buttons for each page and loads
 * their pictures asynchronously. GetNextNotDrawingLevel searches the same provider for the level
 * to offer next.
 */
#include "game/progression/levelselect/PopupSelectLevel.h"

#include <climits>

#include "engine/core/CloneMap.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Sprite.h"
#include "engine/tween/Shortcuts.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiTweens.h"
#include "game/core/GameSystem.h"
#include "game/core/UserData.h"
#include "game/gameplay/CountryName.h"
#include "game/gameplay/GameManager.h"
#include "game/content/AddresableProperty.h"
#include "game/content/AddressableManager.h"
#include "game/content/TextureAsset.h"
#include "game/progression/levelselect/ButtonSelectLevel.h"
#include "game/progression/levelselect/PopupSelectLevelDataProvider.h"
#include "game/services/IBanners.h"
#include "game/services/IRemoteConfig.h"

void PopupSelectLevel::Awake() {
    Instance = this;
    canvasGroup = GetComponent<CanvasGroup>();
    if (!canvasGroup) Debug::LogWarning("PopupSelectLevel: no canvas group on " + gameObject->name);
    PopupSelectLevelDataProvider* provider = CurrentProvider();
    int count = provider ? provider->Count() : 0;
    // Rounds down from the last level's index, so a full last page adds no empty one: with 12
    // slots, 24 levels give 23 / 12 = 1 and 25 levels give 24 / 12 = 2. An empty list or no
    // buttons leaves page 0 alone and avoids a division by zero.
    maxIndex = (count > 0 && PageSize() > 0) ? (count - 1) / PageSize() : 0;
}

void PopupSelectLevel::OnDestroy() {
    // Clears the pointer only if it is still this one, so that destroying an old popup does not
    // unregister a newer one.
    if (Instance == this) Instance = nullptr;
}

void PopupSelectLevel::OnCloned(const CloneMap& map) {
    for (ButtonSelectLevel*& b : buttons) map.RemapInPlace(b);
    for (PopupSelectLevelDataProvider*& p : dataProviders) map.RemapInPlace(p);
    map.RemapInPlace(canvasGroup);
    map.RemapInPlace(btnClose);
    map.RemapInPlace(bodyCanvas);
}

PopupSelectLevelDataProvider* PopupSelectLevel::CurrentProvider() const {
    if (dataProviders.empty()) return nullptr;
    int count = static_cast<int>(dataProviders.size());
    // The remainder takes the sign of the remote value: with 3 providers, 4 gives 1, while -1
    // gives -1 and becomes 2 below.
    int i = RemoteConfig().LEVEL_ORDER_TYPE % count;
    if (i < 0) i += count;  // a negative remote value must not index before the list
    return dataProviders[static_cast<size_t>(i)];
}

int PopupSelectLevel::CurrentLevelInCatalogue() {
    int level = GameManager::Instance ? GameManager::Instance->currentLevelIndex() : 0;
    int count = AddressableManager::Instance ? AddressableManager::Instance->LevelCount() : 0;
    return count > 0 ? AddressableManager::LevelIndex(level, count) : level;  // a negative level wraps too
}

void PopupSelectLevel::OnEnable() {
    Transform* body = bodyCanvas ? bodyCanvas->transform() : nullptr;
    if (canvasGroup) {
        // Tweens left over from an earlier opening are killed before the start values are set, or
        // they would go on writing over them. The same holds for the body and the close button
        // below.
        Tween::Kill(canvasGroup);
        canvasGroup->alpha = 0;
        DOFade(canvasGroup, 1, fadeTime);
    }
    if (bodyCanvas) {
        Tween::Kill(bodyCanvas);
        bodyCanvas->alpha = 0;
        Tween::Kill(body);
        body->SetLocalScale(Vector3(0.7f));
        DOFade(bodyCanvas, 1, 1);
    }
    Transform* closeT = btnClose ? btnClose->transform() : nullptr;
    if (closeT) {
        Tween::Kill(closeT);
        closeT->SetLocalScale(Vector3(0.9f));
    }
    if (body) {
        // The close button waits slightly shrunk and pops to full size only when the body has
        // finished. It is held by handle because it may be gone by then.
        Handle<Transform> close(closeT);
        float time = fadeTime;
        DOScale(body, 1, fadeTime).SetEase(Ease::OutBack).OnComplete([close, time] {
            if (close) DOScale(close.Get(), 1, time).SetEase(Ease::OutBack);
        });
    }
    // Integer division gives the page: level 25 with 12 slots opens page 2, where it sits in slot
    // 1.
    currentIndex = PageSize() > 0 ? CurrentLevelInCatalogue() / PageSize() : 0;
    ShowTab(currentIndex);
    IBanners& banners = Service<IBanners>::Get();
    banners.SetMrecVisible(true, MrecPosition::Bottom);
    banners.SetCustomBannerVisible(true);
}

void PopupSelectLevel::Next() {
    // Paging is a ring: past the last page comes page 0, and Previous goes from page 0 to the last
    // one.
    currentIndex = currentIndex + 1 > maxIndex ? 0 : currentIndex + 1;
    ShowTab(currentIndex);
}

void PopupSelectLevel::Previous() {
    currentIndex = currentIndex - 1 < 0 ? maxIndex : currentIndex - 1;
    ShowTab(currentIndex);
}

void PopupSelectLevel::Close() {
    if (canvasGroup) {
        Tween::Kill(canvasGroup);
        DOFade(canvasGroup, 0, fadeTime);
    }
    // The object stays active until the shrink ends, since hiding it now would cut the animation
    // short. Without a body there is no tween to wait for, so it is hidden at once.
    Handle<GameObject> self(gameObject);
    if (bodyCanvas) {
        Tween::Kill(bodyCanvas->transform());
        DOScale(bodyCanvas->transform(), 0.5f, fadeTime).SetEase(Ease::InBack).OnComplete([self] {
            if (self) self->SetActive(false);
        });
    } else {
        gameObject->SetActive(false);
    }
    // The banners are taken down only in the gameplay scene; elsewhere they stay as they are.
    if (Service<ISceneFlow>::Get().IsGameplayScene()) {
        IBanners& banners = Service<IBanners>::Get();
        banners.SetMrecVisible(false, MrecPosition::Bottom);
        banners.SetCustomBannerVisible(false);
    }
}

void PopupSelectLevel::ShowTab(int page) {
    PopupSelectLevelDataProvider* provider = CurrentProvider();
    int count = provider ? provider->Count() : 0;
    for (int i = 0; i < PageSize(); ++i) {
        ButtonSelectLevel* button = buttons[static_cast<size_t>(i)];
        if (!button) continue;
        // Slot 3 of page 2 with 12 slots shows level 27. Slots at or past the count are hidden,
        // which also keeps the lookups below inside both lists and, as a null provider counts 0,
        // keeps it from being used.
        int levelIndex = i + page * PageSize();
        if (levelIndex >= count) {
            button->gameObject->SetActive(false);
            continue;
        }
        button->gameObject->SetActive(true);
        // The index and the name must be in place before UpdateDisplay, which reads both to choose
        // the tint and the marks.
        button->index = levelIndex;
        if (button->txtName) button->txtName->SetText(provider->countryNames[static_cast<size_t>(levelIndex)]);
        button->popupSelectLevel = this;
        button->UpdateDisplay();
        if (!provider->levelProperty) {
            Debug::LogWarning("PopupSelectLevel: no picture list on " + provider->gameObject->name);
            continue;
        }
        Handle<ButtonSelectLevel> target(button);
        provider->levelProperty->LoadAsset(
            provider->spriteReference[static_cast<size_t>(levelIndex)],
            [target, levelIndex](Object* loaded) {
                auto* asset = dynamic_cast<TextureAsset*>(loaded);
                if (!asset || !asset->texture) return;
                // A page turned while the picture loaded: the slot shows another country now.
                if (!target || target->index != levelIndex || !target->imgDemo) return;
                target->imgDemo->sprite = Sprite::Create(asset->texture);
            },
            -1);
    }
}

// Scans the names in level order and returns the first that is neither in countryLib nor being
// played: if 0 and 1 are drawn and 2 is being played, the answer is 3. Without a record nothing
// counts as drawn.
int PopupSelectLevel::GetNextNotDrawingLevel() const {
    UserData* data = GameSystem::userdata.get();
    int level = data ? data->level : 0;
    PopupSelectLevelDataProvider* provider = CurrentProvider();
    if (provider) {
        // -1 matches no index, so without a GameManager no level is passed over as the current
        // one.
        int current = GameManager::Instance ? GameManager::Instance->currentLevelIndex() : -1;
        for (int i = 0; i < static_cast<int>(provider->countryNames.size()); ++i) {
            bool drawn = data && data->countryLib &&
                         data->countryLib->contains(CountryName::ToUpper(provider->countryNames[static_cast<size_t>(i)]));
            if (!drawn && i != current) return i;
        }
    }
    return level < INT_MAX ? level + 1 : level;  // the top of the int range stays there
}
