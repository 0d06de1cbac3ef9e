#pragma once
// Scale-in, scale-out, squash-and-stretch, fly-away and number-counting effects on the toolkit's
// linear tweens (LTween). Nothing here cancels a running effect: start one again on the same
// object and both act. Every effect's tweens target the object's Transform, so
// Tween::Kill(obj->transform) stops it and it dies quietly with the object.
//
//   EasyEffect::Appear(star, 0, 1, 0.2f, 1.2f);                 // 0 → 1.2 → 1 in 0.4 s
//   EasyEffect::Disappear(popup, 1, 0.8f, 0.15f, 1.2f, [] { ... });
#include <cstdint>
#include <functional>
#include <string>

#include "engine/core/Component.h"

class GameObject;
class Text;

class EasyEffect : public ComponentT<EasyEffect> {
public:
    static inline EasyEffect* Instance = nullptr;  // hosts the number runner
    static constexpr float DEFAULT_BOUNCE_STRENGTH = 0.5f;

    // Activates obj, sets its scale to (startScale, startScale, 0), scales it to endScale × maxScale
    // over `speed` seconds and then to endScale over `speed` again.
    static void Appear(GameObject* obj, float startScale, float endScale, float speed, float maxScale);
    // The same, all of it (the activation too) `timeDelay` seconds from now.
    static void Appear(float timeDelay, GameObject* obj, float startScale, float endScale, float speed, float maxScale);
    // Scale (startScale, startScale, 0) → startScale × maxScale → endScale, `speed` seconds each;
    // then doneAction (when given), then obj is deactivated.
    static void Disappear(GameObject* obj, float startScale, float endScale, float speed, float maxScale,
                          std::function<void()> doneAction = {});
    // Squash, stretch and back around the current (x, y) scale, `time` seconds each (3 × time in all).
    static void Bounce(GameObject* go, float time, float strength = DEFAULT_BOUNCE_STRENGTH);
    // Scale to 0 and world y to `to`, both over `time`; when the move ends obj is deactivated, then
    // doneAction runs (when given).
    static void UfoCatch(GameObject* obj, float to, float time, std::function<void()> doneAction = {});
    // Counts the text from `from` to `to`, one step a frame, each shown with endText after it. The
    // step is (to − from) ÷ (effectTime ÷ this frame's time), towards zero, at least ±1; the last
    // step may show one value past `to` for a frame before `to` itself. Runs on Instance.
    static void RunTextNumber(Text* text, int64_t from, int64_t to, float effectTime, std::string endText = "");

    // The step RunTextNumber takes for a count over `effectTime` seconds at frames of `frameTime`.
    static int64_t TextNumberStep(int64_t from, int64_t to, float effectTime, float frameTime);

protected:
    void Awake() override;
    void OnDestroy() override;
};
