/*
 * Keeps a skip button invisible and deaf to clicks until a delayed fade has finished. OnEnable
 * resets the alpha and canClick, then starts the coroutine if the player's level is high enough;
 * the coroutine waits, fades in and raises canClick at the end, and OnClick ignores anything
 * earlier.
 */
#include "game/map/visit/ButtonSkipFlyMap.h"

#include "engine/core/CloneMap.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Routine.h"
#include "engine/tween/Tween.h"
#include "engine/ui/UiTweens.h"
#include "game/core/GameSystem.h"
#include "game/gameplay/GameManager.h"
#include "game/core/GameEvents.h"
#include "game/services/IAds.h"
#include "game/services/IRemoteConfig.h"

namespace {
constexpr float DELAY_SHOW = 1.0f;  // real seconds after the popup opens

Routine FadeInLater(Handle<ButtonSkipFlyMap> self) {
    // Real time, so a paused or slowed game clock does not hold the button back.
    co_await WaitForSecondsRealtime(DELAY_SHOW);
    if (!self || !self->canvasGroup) co_return;
    DOFade(self->canvasGroup, 1, ButtonSkipFlyMap::FADE_TIME).OnComplete([self] {
        if (self) self->canClick = true;
    });
}
}  // namespace

void ButtonSkipFlyMap::Awake() {
    if (!canvasGroup) canvasGroup = GetComponent<CanvasGroup>();
    if (!canvasGroup) Debug::LogWarning("ButtonSkipFlyMap: no canvas group on " + gameObject->name);
}

void ButtonSkipFlyMap::OnEnable() {
    canClick = false;
    if (canvasGroup) {
        // A fade left from an earlier showing would raise the alpha again and could set canClick
        // too soon.
        Tween::Kill(canvasGroup);
        canvasGroup->alpha = 0;
    }
    UserData* u = GameSystem::userdata.get();
    // Without a player record the button simply stays hidden.
    if (u && u->level >= CAN_SKIP_LEVEL) StartCoroutine(FadeInLater(Handle<ButtonSkipFlyMap>(this)));
}

void ButtonSkipFlyMap::OnClick() {
    if (!canClick) return;
    // The level is started first and does not depend on whether an advert is shown.
    if (GameManager::Instance && GameSystem::userdata) GameManager::Instance->LoadLevelAndStartGame(GameSystem::userdata->level);
    GameEvents::buttonClicked.Invoke("button_skip_fly_map");
    if (RemoteConfig().SHOW_INTER_NEW_LEVEL) Service<IAds>::Get().ShowIntertistial(nullptr, "skip_fly_map");
}

void ButtonSkipFlyMap::OnCloned(const CloneMap& map) { map.RemapInPlace(canvasGroup); }
