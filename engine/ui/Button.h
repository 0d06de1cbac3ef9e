#pragma once
// A tap target: onClick fires when the pointer goes down and up on it while it is interactable.
#include "engine/core/Event.h"
#include "engine/ui/Selectable.h"

class Button : public Selectable, public IPointerClickHandler {
public:
    Button() = default;
    Button(const Button& o) : Selectable(o) {}  // listeners belong to the original's owners
    std::unique_ptr<Component> Clone() const override { return std::make_unique<Button>(*this); }

    Event<> onClick;

    void OnPointerClick(PointerEventData& e) override;
    const char* SnapshotKey() const override { return "Button"; }
};
