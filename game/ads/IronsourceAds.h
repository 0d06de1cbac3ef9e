#pragma once
// The contract every advert adapter keeps, whatever its network: initialise, load, show, and say
// whether an advert is loaded and whether one is on screen. Network events arrive on the network's
// own thread; an adapter brings each one to the main thread through the runner on its object
// before it touches anything, so its handlers, flags and completions only ever run there.
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/services/SdkEvent.h"

class MainThreadScriptRunner;

namespace MossgroveGames {

class AdAdapter : public Component {
public:
    bool showDebug = true;  // the adapter's diagnostic lines

    virtual void Init() = 0;     // subscribe to the network's events, create ad objects
    virtual void LoadAds() = 0;  // request an advert
    // True when the advert is being shown (a banner: when one is loaded).
    virtual bool ShowAds(std::function<void()> onComplete) = 0;
    virtual bool IsAdsAvailable() = 0;
    virtual bool IsShowingAds() = 0;

protected:
    AdAdapter() = default;
    AdAdapter(const AdAdapter& o) : Component(o), showDebug(o.showDebug) {}  // a copy is not subscribed

    void Awake() override;
    void OnDestroy() override;

    // Main thread: finds (or adds) the runner on this object; Awake and Init call it.
    void TakeRunner();
    // Any thread: `fn` runs on the main thread in the runner's next pass.
    void OnMain(std::function<void()> fn);
    // For one-shot network callbacks that cannot be unsubscribed: any thread, any time, also after
    // the adapter has gone (then what it is handed is dropped).
    std::function<void(std::function<void()>)> MainPoster();
    // Keeps a subscription until the adapter goes; it then ends before any other component of the
    // object is freed, so no network thread calls into a dead runner.
    void Keep(SdkSubscription s) { subscriptions.push_back(std::move(s)); }
    void DebugLog(const std::string& line) const;       // when showDebug
    void DebugLogError(const std::string& line) const;  // when showDebug

private:
    struct Poster {
        std::mutex lock;
        MainThreadScriptRunner* runner = nullptr;  // null once the adapter has gone
    };
    MainThreadScriptRunner* runner = nullptr;
    std::vector<SdkSubscription> subscriptions;
    std::shared_ptr<Poster> poster;
};

// The mediation network's adapters.
class IronsourceAds : public AdAdapter {
protected:
    using AdAdapter::AdAdapter;
};

}  // namespace MossgroveGames
