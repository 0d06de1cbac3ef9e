#pragma once
// Fathomline, the game's own small tracking kit: per-frame upkeep of the record (tracking starts
// once analytics is ready; the record is saved locally and to the database every 20 s of game
// clock) and the static operations the game calls, which it also offers as ITracker. Lives across
// scene loads; a second tracker destroys its object. Main thread only.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "game/analytics/fathomline/FathomlineUser.h"
#include "game/core/Service.h"
#include "game/services/ITracker.h"

namespace FathomlineSDK {

class Fathomline : public ComponentT<Fathomline> {
public:
    static inline Fathomline* Instance = nullptr;
    static constexpr int DEFINE_USER_SUPER_REWARD_WATCH_COUNT = 5;
    static constexpr int DEFINE_USER_SUPER_INTER_WATCH_COUNT = 12;
    static constexpr int DEFINE_USER_NO_INTERNET_COUNT = 20;

    float lastAnalytics = 0;     // game clock at the last periodic save
    float previousPlayTime = 0;  // the record's play time when tracking started this run
    bool inited = false;         // tracking started this run

    Fathomline() = default;
    Fathomline(const Fathomline& o) : ComponentT(o) {}  // a copy tracks nothing

    // `level` is the number of flags drawn, as the game passes it.
    static void LogLevelStart(int level);
    static void LogLevelWin(int level);
    static void LogLevelLose(int level);
    static void LogEvent(FathomlineEvent e, const std::vector<std::string>& messages = {});
    static void AddUserProperty(FathomlineUserProperty p);
    static bool HaveUserProperty(FathomlineUserProperty p);
    static void SetCurrentLevel(int level);
    static bool IsFirebaseReady();

protected:
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    void StartTracking();
    void TrackUserData();
    static void TrackRetention();
    static void CountResult(int level, bool win);

    // The game reaches the tracker through ITracker as well.
    struct Service final : ITracker {
        void LogLevelStart(int n) override { Fathomline::LogLevelStart(n); }
        void LogLevelWin(int n) override { Fathomline::LogLevelWin(n); }
        void LogLevelLose(int n) override { Fathomline::LogLevelLose(n); }
        void LogEvent(FathomlineEvent e) override { Fathomline::LogEvent(e); }
    } service;
    std::unique_ptr<Provide<ITracker>> provide;
    bool owner = false;
};

}  // namespace FathomlineSDK

using FathomlineSDK::Fathomline;
