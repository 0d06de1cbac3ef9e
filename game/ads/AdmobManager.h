#pragma once
// Starts the second network once the player's consent allows it (or when an adapter asks for an
// advert, at most once a minute) and hands out its adapters (the collapsible banner, the MREC,
// the app-open advert), found among the manager's children. Lives across scene loads; a second
// manager destroys itself.
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "engine/core/Component.h"

struct SecondNetworkInitStatus;

namespace MossgroveGames {

class AdmobAdBanner;
class AdmobAdMREC;
class AdmobAppOpen;

class AdmobManager : public ComponentT<AdmobManager> {
public:
    static constexpr float MIN_TIME_BETWEEN_INIT_CALL = 60.0f;  // seconds between two initialisation attempts

    static inline AdmobManager* Instance = nullptr;
    static inline bool isReady = false;  // the network reported its initialisation complete
    static AdmobAppOpen* appOpen();
    static AdmobAdBanner* banner();
    static AdmobAdMREC* mrec();

    bool showAds = true;  // false: no adapter of this network requests anything
    bool showDebug = true;
    float lastInitTime = -MIN_TIME_BETWEEN_INIT_CALL;  // game clock of the last attempt

    AdmobManager() = default;
    AdmobManager(const AdmobManager& o) : ComponentT(o), showAds(o.showAds), showDebug(o.showDebug) {}

    // Starts the network, unless an attempt was made less than a minute ago.
    void Init();

protected:
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    struct Mailbox {  // network callbacks, for this object's next Update
        std::mutex lock;
        std::vector<std::function<void()>> queue;
    };
    void OnConsentInfoUpdated();
    void OnInitialised(const SecondNetworkInitStatus& status);
    std::shared_ptr<Mailbox> mailbox = std::make_shared<Mailbox>();
    bool owner = false;
};

}  // namespace MossgroveGames

using MossgroveGames::AdmobManager;
