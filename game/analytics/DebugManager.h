#pragma once
// The hidden diagnostic overlay's switchboard: hidden at start; tapping the hidden control more
// than CLICK_LIMIT times opens the console with the live debug text. The debug panel (frame rate,
// level, advert state) is shown and hidden by its buttons and remembered in the "debugPanel"
// preference.
#include <string>

#include "engine/core/Component.h"

class Button;
class CanvasGroup;
class GameObject;

class DebugManager : public ComponentT<DebugManager> {
public:
    static inline DebugManager* Instance = nullptr;
    static constexpr int CLICK_LIMIT = 10;  // taps that still open nothing; the next one opens the console
    static constexpr bool TEST_MODE = false;
    static constexpr bool SHOW_DEBUG_TEXT = false;
    static constexpr const char* PREF_DEBUG_PANEL = "debugPanel";

    GameObject* debugConsole = nullptr;
    GameObject* debugPanel = nullptr;
    GameObject* textDebugGroup = nullptr;
    GameObject* debugButtonGroup = nullptr;
    Button* buttonShowDebugPanel = nullptr;
    CanvasGroup* canvasGroupGameplay = nullptr;
    int _clickCount = 0;  // not stored: every run starts at 0

    void ClickActiveDebug();
    static void AddDebug(const std::string& text);  // to the engine log
    void ShowDebugPanel();
    void HideDebugPanel();

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    void OnCloned(const CloneMap& map) override;
};
