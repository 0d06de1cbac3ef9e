#pragma once
// Starts the third network on the first frame and hands out its app-open adapter, found among the
// manager's children. Lives across scene loads; a second manager destroys itself.
#include "engine/core/Component.h"

namespace MossgroveGames {

class YandexAppOpen;

class YandexAdsManager : public ComponentT<YandexAdsManager> {
public:
    static constexpr float MIN_TIME_BETWEEN_INIT_CALL = 60.0f;

    static inline YandexAdsManager* Instance = nullptr;
    static inline bool isReady = false;
    static YandexAppOpen* appOpen();

    bool showDebug = true;
    float lastInitTime = -MIN_TIME_BETWEEN_INIT_CALL;

    YandexAdsManager() = default;
    YandexAdsManager(const YandexAdsManager& o) : ComponentT(o), showDebug(o.showDebug) {}

protected:
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    bool owner = false;
};

}  // namespace MossgroveGames

using MossgroveGames::YandexAdsManager;
