/*
 * Builds short scale and move animations out of linear tweens, and counts numbers in a text with a
 * coroutine. The tween effects are static and need no EasyEffect in the scene. Counting does need
 * one, because the coroutine has to run on a live component: Awake publishes it as Instance and
 * OnDestroy withdraws it.
 */
#include "game/toolkit/effects/EasyEffect.h"

#include <cmath>
#include <limits>

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/tween/LinearTween.h"
#include "engine/ui/Text.h"

namespace {
Vector3 Uniform(float s) { return {s, s, s}; }

// The two halves of a pop: out to `peak`, then to `rest`, `speed` seconds each.
Sequence Pop(Transform* t, float peak, float rest, float speed) {
    // Returned so that Disappear can append its closing callback to the same timeline.
    return Tween::Sequence()
        .SetTarget(t)
        .Append(LTween::Scale(t, Uniform(peak), speed))
        .Append(LTween::Scale(t, Uniform(rest), speed));
}

// Runs on the EasyEffect, not on the text's object, so the text can be destroyed in mid-count; the
// handle is tested before each use. From 0 to 10 by 3 it shows 3, 6, 9, 12 and then 10.
Routine CountText(Handle<Text> text, int64_t from, int64_t to, int64_t increase, std::string endText) {
    int64_t value = from;
    bool goingOn = true;
    while (goingOn) {
        value += increase;
        // The direction comes from the end points, so `increase` must have the matching sign or
        // the loop stops after one step.
        goingOn = from < to ? value < to : to < value;
        if (!text) co_return;  // its screen went away
        text->SetText(std::to_string(value) + endText);
        co_await WaitForEndOfFrame();
    }
    if (text) text->SetText(std::to_string(to) + endText);
}
}  // namespace

void EasyEffect::Awake() { Instance = this; }

void EasyEffect::OnDestroy() {
    // A newer EasyEffect may have taken the slot; destroying an older one must not clear it.
    if (Instance == this) Instance = nullptr;
}

void EasyEffect::Appear(GameObject* obj, float startScale, float endScale, float speed, float maxScale) {
    if (!obj) {
        Debug::LogWarning("EasyEffect.Appear: no object given");
        return;
    }
    obj->SetActive(true);
    obj->transform->SetLocalScale({startScale, startScale, 0});
    // maxScale multiplies endScale. With endScale 0 the peak is 0 as well, so the object shrinks
    // in the first phase and stays there in the second.
    Pop(obj->transform, endScale * maxScale, endScale, speed);
}

void EasyEffect::Appear(float timeDelay, GameObject* obj, float startScale, float endScale, float speed,
                        float maxScale) {
    if (!obj) {
        Debug::LogWarning("EasyEffect.Appear: no object given");
        return;
    }
    // One timeline, so the pop starts in the very frame the delay ends.
    Transform* t = obj->transform;
    Tween::Sequence()
        .SetTarget(t)
        .AppendInterval(timeDelay)
        .AppendCallback([obj, startScale] {
            obj->SetActive(true);
            obj->transform->SetLocalScale({startScale, startScale, 0});
        })
        .Append(LTween::Scale(t, Uniform(endScale * maxScale), speed))
        .Append(LTween::Scale(t, Uniform(endScale), speed));
}

void EasyEffect::Disappear(GameObject* obj, float startScale, float endScale, float speed, float maxScale,
                           std::function<void()> doneAction) {
    if (!obj) {
        Debug::LogWarning("EasyEffect.Disappear: no object given");
        return;
    }
    obj->transform->SetLocalScale({startScale, startScale, 0});
    // doneAction runs while obj is still active, and obj is hidden afterwards even if the action
    // activated it.
    Pop(obj->transform, startScale * maxScale, endScale, speed).AppendCallback([obj, doneAction = std::move(doneAction)] {
        if (doneAction) doneAction();
        obj->SetActive(false);
    });
}

void EasyEffect::Bounce(GameObject* go, float time, float strength) {
    if (!go) {
        Debug::LogWarning("EasyEffect.Bounce: no object given");
        return;
    }
    Transform* t = go->transform;
    Vector3 b = t->localScale();
    // From (1, 1) with strength 0.2: (1.2, 0.8), then (0.8, 1.2), then (1, 1).
    Tween::Sequence()
        .SetTarget(t)
        .Append(LTween::Scale(t, {b.x * (1 + strength), b.y * (1 - strength), 0}, time))
        .Append(LTween::Scale(t, {b.x * (1 - strength), b.y * (1 + strength), 0}, time))
        .Append(LTween::Scale(t, {b.x, b.y, 0}, time));
}

void EasyEffect::UfoCatch(GameObject* obj, float to, float time, std::function<void()> doneAction) {
    if (!obj) {
        Debug::LogWarning("EasyEffect.UfoCatch: no object given");
        return;
    }
    Transform* t = obj->transform;
    LTween::Scale(t, Uniform(0), time);
    // Unlike Disappear, this hides obj before doneAction, so the action can show it again.
    LTween::MoveY(t, to, time).OnComplete([obj, doneAction = std::move(doneAction)] {
        obj->SetActive(false);
        if (doneAction) doneAction();
    });
}

int64_t EasyEffect::TextNumberStep(int64_t from, int64_t to, float effectTime, float frameTime) {
    // Subtracting as doubles keeps far-apart int64 ends from overflowing.
    double span = static_cast<double>(to) - static_cast<double>(from);
    double step = span / (static_cast<double>(effectTime) / static_cast<double>(frameTime));
    // No time to count in (effectTime 0) would divide by zero: land on `to` in one step.
    if (!std::isfinite(step) || std::fabs(step) > std::fabs(span)) step = span;
    // From 0 to 10 in 1 s at 0.25 s a frame: 10 ÷ 4 = 2.5, cut to 2.
    auto increase = static_cast<int64_t>(std::trunc(step));
    if (increase == 0) increase = from < to ? 1 : -1;
    return increase;
}

void EasyEffect::RunTextNumber(Text* text, int64_t from, int64_t to, float effectTime, std::string endText) {
    if (!Instance) {
        Debug::LogError("EasyEffect.RunTextNumber: no EasyEffect in the scene to run the count");
        return;
    }
    if (!text) {
        Debug::LogWarning("EasyEffect.RunTextNumber: no text given");
        return;
    }
    // Fixed for the whole count from this one frame's time, so slower frames later make the count
    // last longer.
    int64_t increase = TextNumberStep(from, to, effectTime, Time::deltaTime);
    Instance->StartCoroutine(CountText(text, from, to, increase, std::move(endText)));
}
