/*
 * Supplies implementations of six seam interfaces that let callers go on without a real one behind
 * them, each handed out by its interface's Null(). Each object is a function-local static, built
 * on the first call and shared by later callers, and it holds no state. Most calls do nothing; the
 * gift popup still runs the caller's callback.
 */
#include "game/core/GameSeams.h"

#include <utility>

#include "engine/core/Debug.h"
#include "engine/tween/Tween.h"

namespace {
class NullSceneFlow final : public ISceneFlow {
public:
    void ShowGameplay() override {}
    void ShowNormalCanvas() override {}
    bool IsGameplayScene() const override { return true; }
};

class NullFlight final : public IFlight {
public:
    void StartFlying(const std::string&, const std::string&) override {}
    void SetNextLevel(LevelDrawFlag*) override {}
};

class NullLevelCamera final : public ILevelCamera {
public:
    void ZoomIn() override {}
};

class NullGiftPopup final : public IGiftPopup {
public:
    void ShowPopupGift(int amount, GameObject*, GiftItem, std::function<void()> onArrived) override {
        Debug::Log("ShowPopupGift: no gift popup in the scene, the gift of " + std::to_string(amount) + " lands at once");
        // Going through a tween lets the caller finish its own code before onArrived runs. The
        // amount is only logged, so any crediting is up to the callback. Calling an empty
        // std::function would throw, hence the test.
        if (onArrived) Tween::DelayedCall(0, std::move(onArrived), true);
    }
};

class NullTutorials final : public ITutorials {
public:
    void ShowTutorialPickColor(GameObject*, float) override {}
    void ShowTutorialHint(GameObject*, float) override {}
};

class NullBackground final : public IBackgroundVisibility {
public:
    void SetBackgroundVisible(bool) override {}
};
}  // namespace

ISceneFlow& ISceneFlow::Null() {
    static NullSceneFlow n;
    return n;
}
IFlight& IFlight::Null() {
    static NullFlight n;
    return n;
}
ILevelCamera& ILevelCamera::Null() {
    static NullLevelCamera n;
    return n;
}
IGiftPopup& IGiftPopup::Null() {
    static NullGiftPopup n;
    return n;
}
ITutorials& ITutorials::Null() {
    static NullTutorials n;
    return n;
}
IBackgroundVisibility& IBackgroundVisibility::Null() {
    static NullBackground n;
    return n;
}
