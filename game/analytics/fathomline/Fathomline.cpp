/*
 * Keeps one live tracker and feeds the shared record in FathomlineSaveLoadData, which the static
 * operations reach without an instance. Awake claims the role; Update waits for analytics and a
 * record, starts tracking once, then refreshes and saves at intervals. Level calls and
 * AddUserProperty need just the record and save locally at once, while LogEvent needs analytics as
 * well and drops the event, count included, until both are there. The order in StartTracking
 * matters: the user step may replace the record, and the retention step must work on the one that
 * stays.
 */
#include "game/analytics/fathomline/Fathomline.h"

#include <algorithm>

#include "engine/core/Application.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/services/AnalyticsSdk.h"
#include "engine/services/Services.h"
#include "game/analytics/FirebaseManager.h"
#include "game/analytics/fathomline/FathomlineRemoteConfig.h"
#include "game/analytics/fathomline/FathomlineSaveLoadData.h"

namespace FathomlineSDK {
namespace {
// Fetched anew by each operation, because CreateNewUserData puts another object in place and frees
// the old one.
FathomlineUser* Record() { return FathomlineSaveLoadData::userData.get(); }

std::optional<std::string> NonEmpty(const std::string& s) {
    if (s.empty()) return std::nullopt;
    return s;
}
}  // namespace

void Fathomline::Awake() {
    // A duplicate leaves owner false, so its later OnDestroy can't clear the record or the
    // Instance that belong to the first tracker.
    if (Instance && Instance != this) {
        Destroy(gameObject);
        return;
    }
    Instance = this;
    owner = true;
    DontDestroyOnLoad(gameObject);
    provide = std::make_unique<Provide<ITracker>>(&service);
}

void Fathomline::OnDestroy() {
    if (!owner || Instance != this) return;
    provide.reset();
    Instance = nullptr;
    // The record belongs to the run; a new scene's tracker loads it again.
    FathomlineSaveLoadData::userData.reset();
    FathomlineSaveLoadData::databaseRef.reset();
}

bool Fathomline::IsFirebaseReady() { return FirebaseManager::isReady; }

void Fathomline::Update() {
    if (!owner || !IsFirebaseReady() || !Record()) return;
    if (!inited) StartTracking();
    float now = Time::time;
    if (now - lastAnalytics > FathomlineConstants::MIN_SECONDS_ANALYTICS) {
        lastAnalytics = now;
        FathomlineUser* u = Record();
        // Assigned from a fixed base, not added up, so repeated saves count no second twice: a
        // base of 100 gives 120.5 at clock 20.5 and 141 at 41.
        u->totalPlayTime = previousPlayTime + now;
        FathomlineRemoteConfig::LinkRemoteConfig(u);
        FathomlineSaveLoadData::SaveLocal(*u);
        FathomlineSaveLoadData::SaveServer(*u);
    }
}

void Fathomline::StartTracking() {
    FathomlineSaveLoadData::databaseRef = Services::Database().RootReference();
    TrackUserData();
    TrackRetention();
    inited = true;
}

void Fathomline::TrackUserData() {
    FathomlineUser* u = Record();
    std::string running = Application::version();
    if (!u->originalAppVersion || u->originalAppVersion->empty()) u->originalAppVersion = "1_0";
    if (!u->appVersion || u->appVersion->empty()) u->appVersion = "1_1";
    // A missing version was just set to "1_1", so it counts as an update unless the app's own
    // version is that very text.
    bool reset = *u->appVersion != running;
    if (reset) {
        // An update (or a record from before versions were kept): tracking starts over for this
        // version under the same key.
        std::optional<std::string> id = u->id, original = u->originalAppVersion;
        // Saves under a fresh random key and frees the record u points to; hence the copies above
        // and the new Record() call below.
        FathomlineSaveLoadData::CreateNewUserData();
        u = Record();
        u->id = id;
        u->originalAppVersion = original;
        u->appVersion = running;
        u->startPlayDay = FathomlineSaveLoadData::UtcDays();
        // Makes the first-open event below go out again for this version.
        u->firstOpen = false;
        u->EnsureMembers();
    }
    u->appVersion = running;
    u->language = Application::systemLanguage();
    u->sessionCount += 1;
    u->installerName = NonEmpty(Application::installerName());
    if (!u->firstOpen) {
        u->firstOpen = true;
        Services::Analytics().LogEvent(FathomlineConstants::FIRST_OPEN_EVENT_NAME);
    }
    // Read after the possible reset, so play time continues from the record now in use.
    previousPlayTime = u->totalPlayTime;
    // Replaces the file CreateNewUserData wrote under the random key; without a reset the changes
    // wait for a later save.
    if (reset) FathomlineSaveLoadData::SaveLocal(*u);
}

void Fathomline::TrackRetention() {
    FathomlineUser* u = Record();
    double now = FathomlineSaveLoadData::LocalDays();
    if (u->startPlayDay == 0) u->startPlayDay = now;
    std::string today = FathomlineSaveLoadData::LocalDateText();
    // An empty date becomes today and adds no play day; an absent one falls through to the next
    // test and adds one.
    if (u->lastPlayDay && u->lastPlayDay->empty()) u->lastPlayDay = today;
    if (!u->lastPlayDay || *u->lastPlayDay != today) {
        u->lastPlayDay = today;
        u->totalPlayDay += 1;
    }
    // Full days elapsed, not dates crossed: a difference of 1.75 gives 1.
    u->retentionType = static_cast<int>(now - u->startPlayDay);  // toward zero
}

void Fathomline::SetCurrentLevel(int level) {
    FathomlineUser* u = Record();
    if (!u) return;
    u->level = level;
    if (level > u->maxLevel) u->maxLevel = level;
    FathomlineSaveLoadData::SaveLocal(*u);
}

void Fathomline::LogLevelStart(int level) { SetCurrentLevel(level); }
void Fathomline::LogLevelWin(int level) { CountResult(level, true); }
void Fathomline::LogLevelLose(int level) { CountResult(level, false); }

void Fathomline::CountResult(int level, bool win) {
    SetCurrentLevel(level);
    FathomlineUser* u = Record();
    if (!u) return;
    if (!u->winloseDatas) u->winloseDatas.emplace();
    FathomlineWinLoseData& d = (*u->winloseDatas)[std::to_string(level)];
    (win ? d.winCount : d.loseCount) += 1;
    FathomlineSaveLoadData::SaveLocal(*u);
}

void Fathomline::LogEvent(FathomlineEvent e, const std::vector<std::string>&) {
    FathomlineUser* u = Record();
    if (!IsFirebaseReady() || !u) return;
    if (e == FathomlineEvent::inter_fail &&
        Application::internetReachability() == Application::NetworkReachability::NotReachable) {
        u->noInternetInterFailCount += 1;
        // Strictly greater, so with a limit of 20 the 21st offline failure sets the property.
        if (u->noInternetInterFailCount > DEFINE_USER_NO_INTERNET_COUNT) AddUserProperty(FathomlineUserProperty::no_internet);
    }
    Services::Analytics().LogEvent(FathomlineEventName(e));
    // revenue is dereferenced next and may be absent in a loaded record.
    u->EnsureMembers();
    FathomlineUserRevenue& r = *u->revenue;
    switch (e) {
        case FathomlineEvent::inter_success:
            r.interSuccess += 1;
            if (r.interSuccess > DEFINE_USER_SUPER_INTER_WATCH_COUNT) AddUserProperty(FathomlineUserProperty::super_inter);
            break;
        case FathomlineEvent::reward_success:
            r.rewardSuccess += 1;
            AddUserProperty(FathomlineUserProperty::reward);
            if (r.rewardSuccess > DEFINE_USER_SUPER_REWARD_WATCH_COUNT) AddUserProperty(FathomlineUserProperty::super_reward);
            break;
        case FathomlineEvent::appopen_success: r.appOpenSuccess += 1; break;
        case FathomlineEvent::banner_success: r.bannerSuccess += 1; break;
        default: break;
    }
    Debug::Log(std::string("tracking event e = ") + FathomlineEventName(e));
    FathomlineSaveLoadData::SaveLocal(*u);
}

void Fathomline::AddUserProperty(FathomlineUserProperty p) {
    FathomlineUser* u = Record();
    if (!u) return;
    if (!u->properties) u->properties.emplace();
    std::string name = FathomlineUserPropertyName(p);
    // Keeps each name once, in the order first earned.
    if (std::find(u->properties->begin(), u->properties->end(), name) == u->properties->end())
        u->properties->push_back(name);
    FathomlineSaveLoadData::SaveLocal(*u);
}

bool Fathomline::HaveUserProperty(FathomlineUserProperty p) {
    FathomlineUser* u = Record();
    if (!u || !u->properties) return false;
    return std::find(u->properties->begin(), u->properties->end(), FathomlineUserPropertyName(p)) != u->properties->end();
}

}  // namespace FathomlineSDK
