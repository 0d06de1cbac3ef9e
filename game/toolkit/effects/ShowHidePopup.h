#pragma once
// Popup helpers for screens: a quick pop in and out, and pausing the game behind a panel.
class GameObject;

class ShowHidePopup {
public:
    static constexpr float POP_SPEED = 0.15f;  // seconds a phase
    static constexpr float POP_MAX = 1.2f;

    // Pops obj in: 0.8 → 1.2 → 1 in 0.3 s.
    static void ShowPopup(GameObject* obj);
    // Pops obj out: 1 → 1.2 → 0.8 in 0.3 s, then deactivates it.
    static void HidePopup(GameObject* obj);
    // Shows the panel on top of its siblings and stops the game clock (time scale 0, whatever it was).
    static void PauseGame(GameObject* panel);
    // Hides the panel and runs the game clock at time scale 1 (not at any earlier value).
    static void ResumeGame(GameObject* panel);
};
