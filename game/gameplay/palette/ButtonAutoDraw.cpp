/*
 * Links a button on the same object to the pen's automatic drawing.
 */
#include "game/gameplay/palette/ButtonAutoDraw.h"

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "game/gameplay/GameManager.h"
#include "game/gameplay/Pen.h"

void ButtonAutoDraw::Start() {
    auto* button = GetComponent<Button>();
    if (!button) {
        Debug::LogWarning("ButtonAutoDraw: no Button on " + gameObject->name);
        return;
    }
    button->onClick.AddListener(this, [] {
        // Looked up at each tap, not in Start, so a GameManager or pen that is set later is still
        // found.
        Pen* pen = GameManager::Instance ? GameManager::Instance->pen : nullptr;
        if (!pen) {
            Debug::LogError("ButtonAutoDraw: no pen on GameManager");
            return;
        }
        pen->DrawAuto();
    });
}
