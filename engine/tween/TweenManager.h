#pragma once
// The world's tween engine: owns every tween record (pooled), runs the top-level ones once a frame
// in creation order, and answers the handles. Reached through World::Current()->Module<TweenManager>().
//
// Timing: a tween made before the tween update of frame N counts frame N's delta time (a 1 s tween
// made in frame N's Update completes in frame N + 59 at 1/60 s steps). A tween made during the tween
// update itself (in another tween's callback) begins counting in the next frame's update, so a chain
// of 0.5 s + 0.5 s ends in the same frame as one 1 s tween.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/World.h"
#include "engine/tween/detail/TweenCore.h"

class TweenManager final : public WorldModule {
public:
    TweenManager();
    ~TweenManager() override;
    TweenManager(const TweenManager&) = delete;
    TweenManager& operator=(const TweenManager&) = delete;

    static TweenManager* Current();      // of the current world, made on first use; null without a world
    static TweenManager* FindCurrent();  // null until something tweened in the current world

    ModulePhase Phase() const override { return ModulePhase::Tweens; }
    void Update() override;

    // For the handles and the facade.
    detail::TweenCore* Create(detail::TweenKind kind);
    detail::TweenCore* Resolve(uint32_t slot, uint32_t id) const;
    void Kill(detail::TweenCore& t, bool complete);
    void Complete(detail::TweenCore& t);
    void Restart(detail::TweenCore& t);
    bool Nest(detail::TweenCore& sequence, detail::TweenCore& child, double at, bool prepend);
    int KillTarget(const Object* target, bool complete);
    int CompleteTarget(const Object* target);
    int KillAll(bool complete);
    bool IsTweening(const Object* target, bool playing) const;
    int PlayingCount() const;
    int ActiveCount() const;

private:
    void Advance(detail::TweenCore& t, double dt);
    void RunToEnd(detail::TweenCore& t);
    void AfterStep(detail::TweenCore& t);
    void KillNow(detail::TweenCore& t, bool quiet);
    void Release(detail::TweenCore& t);
    void Sweep();
    template <class F> int ForEachTopLevel(F&& fn) const;

    std::vector<std::unique_ptr<detail::TweenCore>> records;  // stable addresses; index = slot
    std::vector<uint32_t> freeSlots;
    std::vector<detail::TweenCore*> active;  // top-level tweens in creation order
    std::vector<detail::TweenCore*> scratch;
    bool updating = false;
    bool needsSweep = false;
    int lastFrame = -1000;  // frame of the last update: its clock readings give exact deltas
    double lastScaled = 0;
    double lastUnscaled = 0;
};
