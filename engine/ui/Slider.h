#pragma once
// A value between minValue and maxValue shown by a fill rect (stretched from the start to the
// value) and a handle (placed at the value), both inside their parent rect. Pressing or dragging
// on it sets the value from the pointer, when interactable.
#include "engine/core/Event.h"
#include "engine/ui/Selectable.h"

class RectTransform;

class Slider : public Selectable, public IDragHandler {
public:
    enum class Direction { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

    Slider() = default;
    Slider(const Slider& o);
    std::unique_ptr<Component> Clone() const override { return std::make_unique<Slider>(*this); }

    RectTransform* fillRect = nullptr;
    RectTransform* handleRect = nullptr;
    Direction direction = Direction::LeftToRight;
    bool wholeNumbers = false;
    Event<float> onValueChanged;  // after every change of value, with the new value

    float minValue() const { return minV; }
    float maxValue() const { return maxV; }
    float value() const { return current; }
    float normalizedValue() const;
    void SetMinValue(float v);
    void SetMaxValue(float v);
    void SetValue(float v);  // clamped (and rounded with wholeNumbers); notifies when it changed
    void SetValueWithoutNotify(float v);
    void SetNormalizedValue(float t);

    void OnPointerDown(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;
    const char* SnapshotKey() const override { return "Slider"; }
    void Describe(nlohmann::json& out) const override;

protected:
    void OnCloned(const CloneMap& map) override;
    void OnEnable() override;

private:
    void Set(float v, bool notify);
    void UpdateVisuals();
    void SetFromPointer(Vector2 screenPoint);

    float minV = 0, maxV = 1, current = 0;
};
