#pragma once
// The reminder card with the flag to draw: at a level start, and for a hint, after which the
// small preview of the target flag stays on screen.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Routine.h"
#include "game/core/GameSeams.h"

class Image;
class Transform;

class PopupRemember : public ComponentT<PopupRemember>, public IPopupRemember {
public:
    static constexpr float REMEMBER_TIME = 1;  // seconds: every move, scale and wait

    Image* imgFlag = nullptr;
    Transform* body = nullptr;
    Vector3 startPos{0}, center{0}, endPos{0};

    void SetData(const CountryData& data) override;
    void ShowRemember() override;
    void ShowHint() override;

    void OnCloned(const CloneMap& map) override;

private:
    void Show(float endScale, bool showFlagDemo);
    static Routine Sequence(Handle<PopupRemember> self, float endScale, bool showFlagDemo);
};
