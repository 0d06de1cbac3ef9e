/*
 * Shows the trip to the next country: a bar and a percentage run from the share of countries
 * visited so far to one country more, and Play starts the level. OnEnable hides the draw button
 * and runs the bar; DisplayButtonDrawCountry, called from outside, brings the button back.
 * SetNextLevel has to come before ShowDifficulty, which does nothing without a level.
 */
#include "game/map/visit/PopupVisitNewCountry.h"

#include <locale>
#include <sstream>

#include "engine/core/CloneMap.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/tween/Shortcuts.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiTweens.h"
#include "game/core/GameSystem.h"
#include "game/gameplay/CountryName.h"
#include "game/gameplay/GameManager.h"
#include "game/gameplay/LevelDrawFlag.h"
#include "game/gameplay/camera/DifficultyDisplay.h"
#include "game/content/AddresableProperty.h"
#include "game/content/AddressableManager.h"
#include "game/core/GameEvents.h"
#include "game/services/IAds.h"
#include "game/services/IRemoteConfig.h"

namespace {
constexpr float DRAW_BUTTON_FADE_TIME = 0.5f;   // seconds
constexpr float DRAW_BUTTON_SCALE_TIME = 1.0f;  // seconds
constexpr float FULL_WORLD_FROM = 0.99509805f;  // 203/204: the last step of a finished world

// Gives 0 while the catalogue or its level list is absent, which TravelProgress answers with its
// fallback range.
int LevelCount() {
    AddressableManager* catalogue = AddressableManager::Instance;
    AddresableProperty* levels = catalogue ? catalogue->levelProperty() : nullptr;
    return levels ? levels->refCount() : 0;
}

int VisitedCount() {
    UserData* u = GameSystem::userdata.get();
    return u && u->countryLib ? static_cast<int>(u->countryLib->size()) : 0;
}
}  // namespace

// With 50 of 204 visited the bar runs from about 0.245 to 0.25. With 203 visited the end would be
// exactly 1, so the fallback range is used; the same goes for higher counts and for a total of 0,
// which must not be divided by.
PopupVisitNewCountry::Progress PopupVisitNewCountry::TravelProgress(int visited, int total) {
    if (total > 0) {
        float from = static_cast<float>(visited) / static_cast<float>(total);
        float to = static_cast<float>(visited + 1) / static_cast<float>(total);
        if (from < 1 && to < 1) return {from, to};
    }
    return {FULL_WORLD_FROM, 1};
}

// Takes a fraction, not a percentage: 0.25 becomes "TRAVEL MAP 25.00%".
std::string PopupVisitNewCountry::TravelText(float value) {
    // Always a '.' whatever the player's locale: the figure is a fixed "F2".
    std::ostringstream out;
    out.imbue(std::locale::classic());
    out.setf(std::ios::fixed);
    out.precision(2);
    out << static_cast<double>(value) * 100.0;
    return "TRAVEL MAP " + out.str() + "%";
}

void PopupVisitNewCountry::OnEnable() {
    GameEvents::screenShown.Invoke("popup_visit_new_country");
    if (btnDrawCountry) btnDrawCountry->SetActive(false);

    Progress p = TravelProgress(VisitedCount(), LevelCount());
    if (imgSlider) {
        Tween::Kill(imgSlider);
        imgSlider->fillAmount = p.from;
    }
    if (progressBarGroup) {
        Tween::Kill(progressBarGroup);
        progressBarGroup->alpha = 0;
        DOFade(progressBarGroup, 1, PROGRESS_BAR_FADE_TIME);
    }
    // The run below has this popup as its target, so a reopening can find and kill the previous
    // one; otherwise both would write to the same bar and text.
    Tween::Kill(this);
    Handle<PopupVisitNewCountry> self(this);
    Tween::Virtual(p.from, p.to, RUN_TEXT_TIME, [self](float value) {
        if (!self) return;
        if (self->imgSlider) self->imgSlider->fillAmount = value;
        if (self->txtTravelPercent) self->txtTravelPercent->SetText(TravelText(value));
    })
        .SetTarget(this);
}

// A null level leaves the old name on screen and turns ShowDifficulty into a no-op.
void PopupVisitNewCountry::SetNextLevel(LevelDrawFlag* next) {
    nextLevel = next;
    if (txtCountryName && next) txtCountryName->SetText("DRAW " + CountryName::ToUpper(next->countryData.countryName));
}

void PopupVisitNewCountry::ShowDifficulty() {
    GameManager* gm = GameManager::Instance;
    if (!gm || !gm->difficultyDisplay || !nextLevel) return;
    DifficultyDisplay* display = gm->difficultyDisplay->GetComponent<DifficultyDisplay>();
    if (!display) return;
    // Difficulty is judged by the number of colours in the level.
    display->DisplayDifficulty(static_cast<int>(nextLevel->colors.size()));
    if (display->txtCountry) display->txtCountry->SetText(CountryName::ToUpper(nextLevel->countryData.countryName));
}

void PopupVisitNewCountry::DisplayButtonDrawCountry() {
    if (!btnDrawCountry) return;
    btnDrawCountry->SetActive(true);
    Transform* t = btnDrawCountry->transform;
    Tween::Kill(t);
    // Starts from nothing; OutBack then carries the scale slightly past 1 before it settles.
    t->SetLocalScale(Vector3(0));
    DOScale(t, 1.0f, DRAW_BUTTON_SCALE_TIME).SetEase(Ease::OutBack);
    // The fade is optional: without a canvas group the button still scales in.
    if (CanvasGroup* group = btnDrawCountry->GetComponent<CanvasGroup>()) {
        Tween::Kill(group);
        group->alpha = 0;
        DOFade(group, 1, DRAW_BUTTON_FADE_TIME);
    } else {
        Debug::LogWarning("PopupVisitNewCountry: no canvas group on " + btnDrawCountry->name);
    }
}

void PopupVisitNewCountry::Play() {
    if (RemoteConfig().SHOW_INTER_NEW_LEVEL) Service<IAds>::Get().ShowIntertistial(nullptr, "new_country_play");
    // The level comes from the player's record; nextLevel only feeds the name and the difficulty
    // shown.
    if (GameManager::Instance && GameSystem::userdata) GameManager::Instance->LoadLevelAndStartGame(GameSystem::userdata->level);
    gameObject->SetActive(false);
    GameEvents::buttonClicked.Invoke("button_new_country_play");
}

void PopupVisitNewCountry::OnCloned(const CloneMap& map) {
    map.RemapInPlace(txtCountryName);
    map.RemapInPlace(txtTravelPercent);
    map.RemapInPlace(progressBarGroup);
    map.RemapInPlace(imgSlider);
    map.RemapInPlace(btnDrawCountry);
    map.RemapInPlace(btnSkip);
}
