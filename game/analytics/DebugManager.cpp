/*
 * Switches the diagnostic objects on and off: Start hides them, and later taps and buttons bring
 * them back. The scene references may be left unset, as each is checked before use.
 */
#include "game/analytics/DebugManager.h"

#include "engine/core/CloneMap.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/PlayerPrefs.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"

namespace {
void SetShown(GameObject* g, bool shown) {
    if (g) g->SetActive(shown);
}
}  // namespace

void DebugManager::Awake() { Instance = this; }

void DebugManager::OnDestroy() {
    // Awake lets the newest object take Instance, so an older one must not clear it on its way
    // out.
    if (Instance == this) Instance = nullptr;
}

// Points the references of a cloned manager at the cloned objects instead of the originals.
void DebugManager::OnCloned(const CloneMap& map) {
    map.RemapInPlace(debugConsole);
    map.RemapInPlace(debugPanel);
    map.RemapInPlace(textDebugGroup);
    map.RemapInPlace(debugButtonGroup);
    map.RemapInPlace(buttonShowDebugPanel);
    map.RemapInPlace(canvasGroupGameplay);
}

void DebugManager::Start() {
    SetShown(textDebugGroup, false);
    SetShown(debugPanel, false);
    if (buttonShowDebugPanel) buttonShowDebugPanel->gameObject->SetActive(false);
    SetShown(debugButtonGroup, false);
    if (canvasGroupGameplay) canvasGroupGameplay->SetEnabled(false);
}

void DebugManager::ClickActiveDebug() {
    ++_clickCount;
    // Taps 1 to 10 stop here; tap 11 and later ones show the console and the text.
    if (_clickCount <= CLICK_LIMIT) return;
    SetShown(debugConsole, true);
    SetShown(textDebugGroup, true);
}

void DebugManager::AddDebug(const std::string& text) { Debug::Log(text); }

void DebugManager::ShowDebugPanel() {
    SetShown(debugPanel, true);
    PlayerPrefs::SetInt(PREF_DEBUG_PANEL, 1);
}

void DebugManager::HideDebugPanel() {
    SetShown(debugPanel, false);
    PlayerPrefs::SetInt(PREF_DEBUG_PANEL, 0);
}
