#pragma once
// What buttons and sliders share: the interactable switch (ANDed with the canvas groups above)
// and the colour-tint transition of a target graphic between normal, highlighted, pressed and
// disabled. Highlighted means "pointer inside, not pressed"; with touch input the pointer is only
// inside while held, so phones show normal, pressed and disabled.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/platform/Snapshot.h"
#include "engine/ui/PointerEvents.h"

class Graphic;

struct ColorBlock {
    Color normalColor = Color::White();
    Color highlightedColor{245 / 255.0f, 245 / 255.0f, 245 / 255.0f, 1};
    Color pressedColor{200 / 255.0f, 200 / 255.0f, 200 / 255.0f, 1};
    Color disabledColor{200 / 255.0f, 200 / 255.0f, 200 / 255.0f, 0.5f};
    float colorMultiplier = 1;  // 1..5, brightens every state
    float fadeDuration = 0.1f;  // seconds, unscaled
};

class Selectable : public Component,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public IPointerEnterHandler,
                   public IPointerExitHandler,
                   public ISnapshotSource {
public:
    enum class Transition { None, ColorTint };
    enum class SelectionState { Normal, Highlighted, Pressed, Disabled };

    Transition transition = Transition::ColorTint;
    ColorBlock colors;
    Graphic* targetGraphic = nullptr;  // the graphic on this object when left unset

    bool interactable() const { return interactableSelf; }
    void SetInteractable(bool value);
    // Its own switch, every canvas group above, and being active and enabled.
    bool IsInteractable() const;
    SelectionState currentSelectionState() const;

    void OnPointerDown(PointerEventData& e) override;
    void OnPointerUp(PointerEventData& e) override;
    void OnPointerEnter(PointerEventData& e) override;
    void OnPointerExit(PointerEventData& e) override;

    void Describe(nlohmann::json& out) const override;

protected:
    Selectable() = default;
    Selectable(const Selectable& o);
    void OnCloned(const CloneMap& map) override;
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;  // follows canvas groups turning interaction off and on
    void ApplyState(bool instant);

    bool pointerDown = false;
    bool pointerInside = false;

private:
    bool interactableSelf = true;
    SelectionState shownState = SelectionState::Normal;
    bool stateShown = false;
};
