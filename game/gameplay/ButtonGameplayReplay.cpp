/*
 * Puts GameManager's ConTrolZ behind the button's click and an interstitial, with CanUndo checked
 * before the ad is requested so that a click with nothing to undo shows none.
 */
#include "game/gameplay/ButtonGameplayReplay.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "game/gameplay/FlagPaintElement.h"
#include "game/gameplay/GameManager.h"
#include "game/gameplay/LevelDrawFlag.h"
#include "game/gameplay/Pen.h"
#include "game/services/IAds.h"

void ButtonGameplayReplay::Start() {
    if (auto* button = GetComponent<Button>()) button->onClick.AddListener(this, [this] { OnClick(); });
}

bool ButtonGameplayReplay::CanUndo() {
    GameManager* gm = GameManager::Instance;
    LevelDrawFlag* level = gm ? gm->currentLevel() : nullptr;
    if (!level || level->current() == 0) return false;
    Pen* pen = gm->pen;
    if (!pen) return false;
    if (pen->autoDraw == DrawStatus::AutoComplete || pen->penState == PenState::Drawing) return false;
    FlagPaintElement* e = pen->element();
    return e && e->IsColorElement();
}

void ButtonGameplayReplay::OnClick() {
    if (!CanUndo()) return;
    // The callback captures nothing and looks the manager up again when it runs, so it does not
    // depend on this button or on the manager seen at the click.
    Service<IAds>::Get().ShowIntertistial(
        [] {
            if (GameManager::Instance) GameManager::Instance->ConTrolZ();
        },
        PLACEMENT);
}
