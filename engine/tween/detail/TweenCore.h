#pragma once
// Tween internals: the record the manager pools, value plugins, the timeline walk.
// No compatibility promise; game code uses Tween, Sequence and the shortcuts.
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/tween/Ease.h"

enum class LoopType : uint8_t {
    Restart,      // each loop starts again from the start value
    Yoyo,         // every second loop runs backwards
    Incremental,  // each loop carries on from where the last one ended
};

enum class RotateMode : uint8_t {
    Fast,           // the short way round, never more than 180 degrees per axis
    FastBeyond360,  // exactly the difference asked for, full turns included
};

using EaseFunction = std::function<float(float)>;
using TweenCallback = std::function<void()>;

namespace detail {

constexpr double TWEEN_EPSILON = 1e-6;  // seconds: stepped frames of 1/60 s land exactly on deadlines

// --- value arithmetic ---------------------------------------------------------------------------

template <class T, class = void> struct TweenOps {
    static T Lerp(const T& a, const T& b, float t) { return a + (b - a) * t; }
    static T Sub(const T& a, const T& b) { return a - b; }
    static T Add(const T& a, const T& b) { return a + b; }
    static T Mad(const T& a, const T& d, double k) { return a + d * static_cast<float>(k); }
};

template <class T> struct TweenOps<T, std::enable_if_t<std::is_integral_v<T>>> {
    static T Lerp(const T& a, const T& b, float t) {
        return static_cast<T>(std::llround(static_cast<double>(a) + (static_cast<double>(b) - a) * t));
    }
    static T Sub(const T& a, const T& b) { return a - b; }
    static T Add(const T& a, const T& b) { return a + b; }
    static T Mad(const T& a, const T& d, double k) { return static_cast<T>(std::llround(a + d * k)); }
};

template <> struct TweenOps<Color> {
    static Color Lerp(const Color& a, const Color& b, float t) { return Color::Lerp(a, b, t); }
    static Color Sub(const Color& a, const Color& b) { return {a.r - b.r, a.g - b.g, a.b - b.b, a.a - b.a}; }
    static Color Add(const Color& a, const Color& b) { return {a.r + b.r, a.g + b.g, a.b + b.b, a.a + b.a}; }
    static Color Mad(const Color& a, const Color& d, double k) {
        float f = static_cast<float>(k);
        return {a.r + d.r * f, a.g + d.g * f, a.b + d.b * f, a.a + d.a * f};
    }
};

template <class T>
constexpr bool IsTweenable = (std::is_arithmetic_v<T> && !std::is_same_v<T, bool>) || std::is_same_v<T, Vector2> || std::is_same_v<T, Vector3> ||
                             std::is_same_v<T, Vector4> || std::is_same_v<T, Color>;

// --- plugins: read the start value, write eased values ---------------------------------------------

class TweenPlugin {
public:
    virtual ~TweenPlugin() = default;
    virtual void Capture(bool relative) = 0;  // start from the getter; relative: end = start + end
    virtual void MakeFrom(bool relative) = 0; // swap: from the given value to the current one, applied now
    // `eased` in [0, 1] for built-in curves; `increments` whole loops already added (Incremental).
    virtual void Apply(float eased, int increments) = 0;
    bool captured = false;
};

template <class T> class ValuePlugin : public TweenPlugin {
public:
    ValuePlugin(std::function<T()> get, std::function<void(T)> set, T endValue)
        : getter(std::move(get)), setter(std::move(set)), end(endValue) {}

    void Capture(bool relative) override {
        if (captured) return;
        start = getter();
        if (relative) end = TweenOps<T>::Add(start, end);
        Prepare();
        captured = true;
    }
    void MakeFrom(bool relative) override {
        if (captured) return;
        T current = getter();
        T from = relative ? TweenOps<T>::Add(current, end) : end;
        start = from;
        end = current;
        Prepare();
        captured = true;
        setter(start);
    }
    void Apply(float eased, int increments) override {
        if (increments != 0) {
            setter(TweenOps<T>::Mad(start, change, increments + static_cast<double>(eased)));
        } else if (eased == 1.0f) {
            setter(end);
        } else if (eased == 0.0f) {
            setter(start);
        } else {
            setter(TweenOps<T>::Lerp(start, end, eased));
        }
    }

protected:
    virtual void Prepare() { change = TweenOps<T>::Sub(end, start); }

    std::function<T()> getter;
    std::function<void(T)> setter;
    T start{};
    T end{};
    T change{};
};

// Euler angles; Fast turns each axis the short way round and still lands on the given end value.
class RotationPlugin final : public ValuePlugin<Vector3> {
public:
    RotationPlugin(std::function<Vector3()> get, std::function<void(Vector3)> set, Vector3 endValue, RotateMode m)
        : ValuePlugin(std::move(get), std::move(set), endValue), mode(m) {}
    void Capture(bool relative) override {
        if (relative) mode = RotateMode::FastBeyond360;
        ValuePlugin::Capture(relative);
    }
    void Apply(float eased, int increments) override {
        if (increments == 0 && eased != 0.0f && eased != 1.0f) {
            setter(start + change * eased);  // `end` may lie a whole turn away from start + change
            return;
        }
        ValuePlugin::Apply(eased, increments);
    }

private:
    void Prepare() override {
        change = end - start;
        if (mode != RotateMode::Fast) return;
        for (int i = 0; i < 3; ++i) {
            float d = std::fmod(change[i], 360.0f);
            if (d > 180.0f) d -= 360.0f;
            if (d < -180.0f) d += 360.0f;
            change[i] = d;
        }
    }
    RotateMode mode;
};

// The alpha of a colour; the other channels are read fresh at every step.
class AlphaPlugin final : public TweenPlugin {
public:
    AlphaPlugin(std::function<Color()> get, std::function<void(Color)> set, float endAlpha)
        : getter(std::move(get)), setter(std::move(set)), end(endAlpha) {}
    void Capture(bool relative) override {
        if (captured) return;
        start = getter().a;
        if (relative) end += start;
        captured = true;
    }
    void MakeFrom(bool relative) override {
        if (captured) return;
        Color c = getter();
        start = relative ? c.a + end : end;
        end = c.a;
        captured = true;
        c.a = start;
        setter(c);
    }
    void Apply(float eased, int increments) override {
        Color c = getter();
        float change = end - start;
        if (increments != 0) c.a = start + change * (increments + eased);
        else c.a = eased == 1.0f ? end : (eased == 0.0f ? start : start + change * eased);
        setter(c);
    }

private:
    std::function<Color()> getter;
    std::function<void(Color)> setter;
    float start = 0;
    float end;
};

// --- the pooled record ----------------------------------------------------------------------------

enum class TweenKind : uint8_t { Tweener, Sequence };

// Forward fires every callback; Backward (a yoyo pass of a parent) only value updates; Quiet none.
enum class GotoMode : uint8_t { Forward, Backward, Quiet };

struct TweenCore;

struct SequenceItem {
    TweenCore* tween = nullptr;  // owned by the sequence; null for a callback
    TweenCallback callback;
    double start = 0;  // seconds on the sequence's timeline
    double end = 0;
};

struct TweenCore {
    TweenCore() = default;
    TweenCore(const TweenCore&) = delete;
    TweenCore& operator=(const TweenCore&) = delete;
    ~TweenCore() { DestroyPlugin(); }

    uint32_t id = 0;  // 0 while the record is free; never reused, so stale handles read dead
    uint32_t slot = 0;
    TweenKind kind = TweenKind::Tweener;

    // settings
    double duration = 0;  // seconds, one loop
    double delay = 0;     // seconds before the first loop
    int loops = 1;        // -1: forever
    LoopType loopType = LoopType::Restart;
    Ease ease = DEFAULT_EASE;
    float easeParam = -1;  // Back overshoot / Elastic amplitude; < 0: the curve's default
    float easePeriod = 0;  // Elastic period; <= 0: the default
    EaseFunction customEase;
    bool unscaled = false;
    bool autoKill = true;
    bool relative = false;
    bool hasTarget = false;
    bool hasLink = false;
    Handle<Object> target;
    Handle<Object> link;

    // state
    double elapsedDelay = 0;
    double elapsed = 0;  // seconds since the first loop began, all loops
    int completedLoops = 0;
    bool delayDone = false;
    bool started = false;
    bool complete = false;
    bool killed = false;
    bool paused = false;
    bool nested = false;
    bool busy = false;               // inside its own update: Complete waits for it to return
    bool completeRequested = false;
    bool killRequested = false;
    TweenCore* parent = nullptr;

    TweenCallback onStart, onUpdate, onStepComplete, onComplete, onKill;

    // tweener
    TweenPlugin* plugin = nullptr;

    // sequence
    std::vector<SequenceItem> items;
    double lastInsert = 0;
    double seqPos = 0;        // timeline position within the current loop
    bool atLoopStart = true;  // callbacks at the loop's first instant are still due

    double Full() const { return loops < 0 ? INFINITY : duration * loops; }
    bool TargetAlive() const { return (!hasTarget || target) && (!hasLink || link); }
    bool Dead() const { return id == 0 || killed; }

    static constexpr size_t INLINE_PLUGIN_BYTES = 176;  // the usual plugins live in the record itself

    template <class P, class... A> P* EmplacePlugin(A&&... args) {
        DestroyPlugin();
        P* p;
        if constexpr (sizeof(P) <= sizeof(storage) && alignof(P) <= alignof(std::max_align_t)) {
            p = ::new (static_cast<void*>(storage)) P(std::forward<A>(args)...);
            inlinePlugin = true;
        } else {
            heapPlugin = std::make_unique<P>(std::forward<A>(args)...);
            p = static_cast<P*>(heapPlugin.get());
            inlinePlugin = false;
        }
        plugin = p;
        return p;
    }
    void DestroyPlugin() {
        if (plugin && inlinePlugin) plugin->~TweenPlugin();
        heapPlugin.reset();
        plugin = nullptr;
    }
    void Reset();  // back to a fresh record, keeping slot and capacity

    // Timeline walk (TweenCore.cpp): moves to `e` seconds into the loops, applying values and
    // firing what was passed on the way as `mode` allows.
    void Goto(double e, GotoMode mode);
    void Rewind();  // to the first instant, quietly: the start values are shown again
    void Fire(TweenCallback TweenCore::*cb);

private:
    void Start(GotoMode mode);
    void GotoTweener(double e, GotoMode mode);
    void GotoSequence(double e, GotoMode mode);
    void RewindTimeline();
    void ApplyTimeline(double from, double to, bool inclusive, GotoMode mode);
    float EaseAt(float t) const;

    std::unique_ptr<TweenPlugin> heapPlugin;
    bool inlinePlugin = false;
    alignas(std::max_align_t) unsigned char storage[INLINE_PLUGIN_BYTES];
};

}  // namespace detail
