/*
 * Holds the game's tunable settings and replaces them with fetched ones. InitializeRemoteConfig
 * registers the current fields as defaults, and its continuation starts the fetch. A successful
 * fetch fills a fresh set of fields and swaps it in on the main thread; after a failed one the
 * fields stay as they were. Values copies the fields into a snapshot on each call, so readers pick
 * up fetched settings the next time they ask.
 */
#include "game/ads/RemoteConfigManager.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <map>

#include "engine/core/Debug.h"
#include "engine/services/RemoteConfig.h"
#include "engine/services/Services.h"

namespace {
// Indexed by the integer value of RemoteConfigKey, so the order must match the enum: two swapped
// names would compile and read each other's settings. A count larger than the list would leave
// null names at the end, while a smaller one does not compile.
constexpr const char* KEY_NAMES[REMOTE_CONFIG_KEY_COUNT] = {
    "collapsible_banner_enabled",
    "collapsible_banner_fallback_enabled",
    "collapsible_banner_interval",
    "show_interstitial_ads_interval",
    "min_level_to_show_ads",
    "first_time_user_intertistial_interval",
    "min_session_seconds_to_show_ads",
    "loading_time",
    "show_app_open_start_game",
    "show_app_open_background",
    "special_gif_interval",
    "allow_play_no_internet",
    "show_inter_win_game",
    "show_inter_new_level",
    "show_popup_remember_start_game",
    "level_order_type",
    "yandex_aoa_enabled",
};

// Toward zero, as a 32-bit integer; out of range or not a number saturates instead of wrapping.
int32_t Truncate(double v) {
    // Not a number fails both range tests below, and casting it to an integer would be undefined.
    if (std::isnan(v)) return 0;
    double t = std::trunc(v);
    // A double holds both 32-bit limits exactly, so the cast only sees values that fit. 3.9 gives
    // 3, -3.9 gives -3 and 1e12 gives 2147483647.
    if (t >= double(std::numeric_limits<int32_t>::max())) return std::numeric_limits<int32_t>::max();
    if (t <= double(std::numeric_limits<int32_t>::min())) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(t);
}
}  // namespace

const char* KeyName(RemoteConfigKey key) {
    int i = static_cast<int>(key);
    // A key outside the table gives an empty name instead of a read past the end.
    return i >= 0 && i < REMOTE_CONFIG_KEY_COUNT ? KEY_NAMES[i] : "";
}

// The returned reference leads to one snapshot that each call rewrites, so a caller that needs
// settings that stay fixed must copy them. A new setting needs its line here as well, or readers
// keep seeing the snapshot's initial value.
const RemoteConfigValues& RemoteConfigManager::Values() const {
    RemoteConfigValues& v = snapshot;
    v.COLLAPSIBLE_BANNER_ENABLED = values._collapsibleBannerEnabled;
    v.COLLAPSIBLE_FALLBACK_ENABLED = values._collapsibleBannerFallbackEnabled;
    v.COLLAPSIBLE_BANNER_INTERVAL = values._collapsibleBannerInterval;
    v.TIME_BETWEEN_ADS = values._timeBetweenAds;
    v.MIN_LEVEL_TO_SHOW_ADS = values._minLevelToShowAds;
    v.FIRST_TIME_USER_INTERTISTIAL_INTERVAL = values._firstTimeUserInterval;
    v.MIN_SESSION_SECONDS_TO_SHOW_ADS = values._minSessionSecondsToShowAds;
    v.LOADING_TIME = values._loadingTime;
    v.SHOW_APP_OPEN_START_GAME = values._showAppOpenStartGame;
    v.SHOW_APP_OPEN_BACKGROUND = values._showAppOpenBackground;
    v.SPECIAL_GIF_INTERVAL = values._specialGiftInterval;
    v.ALLOW_PLAY_NO_INTERET = values._allowPlayNoInternet;
    v.SHOW_INTER_WIN_GAME = values._showInterWinGame;
    v.SHOW_INTER_NEW_LEVEL = values._showInterNewLevel;
    v.SHOW_POPUP_REMEMBER_START_GAME = values._showPopupRememberStartGame;
    v.LEVEL_ORDER_TYPE = values._levelOrderType;
    v.YANDEX_AOA_ENABLED = values._yandexAOAEnabled;
    return v;
}

void RemoteConfigManager::InitializeRemoteConfig() {
    // Marked before the asynchronous work starts, so a second call in the meantime does not start
    // a second chain.
    if (initialised) return;
    initialised = true;
    const Fields& f = values;
    // Every key but level_order_type, in key order, with the field's current value.
    std::map<std::string, ConfigDefault> defaults = {
        {KeyName(RemoteConfigKey::collapsible_banner_enabled), f._collapsibleBannerEnabled},
        {KeyName(RemoteConfigKey::collapsible_banner_fallback_enabled), f._collapsibleBannerFallbackEnabled},
        {KeyName(RemoteConfigKey::collapsible_banner_interval), double(f._collapsibleBannerInterval)},
        {KeyName(RemoteConfigKey::show_interstitial_ads_interval), double(f._timeBetweenAds)},
        {KeyName(RemoteConfigKey::min_level_to_show_ads), double(f._minLevelToShowAds)},
        {KeyName(RemoteConfigKey::first_time_user_intertistial_interval), double(f._firstTimeUserInterval)},
        {KeyName(RemoteConfigKey::min_session_seconds_to_show_ads), double(f._minSessionSecondsToShowAds)},
        {KeyName(RemoteConfigKey::loading_time), double(f._loadingTime)},
        {KeyName(RemoteConfigKey::show_app_open_start_game), f._showAppOpenStartGame},
        {KeyName(RemoteConfigKey::show_app_open_background), f._showAppOpenBackground},
        {KeyName(RemoteConfigKey::special_gif_interval), double(f._specialGiftInterval)},
        {KeyName(RemoteConfigKey::allow_play_no_internet), f._allowPlayNoInternet},
        {KeyName(RemoteConfigKey::show_inter_win_game), f._showInterWinGame},
        {KeyName(RemoteConfigKey::show_inter_new_level), f._showInterNewLevel},
        {KeyName(RemoteConfigKey::show_popup_remember_start_game), f._showPopupRememberStartGame},
        {KeyName(RemoteConfigKey::yandex_aoa_enabled), f._yandexAOAEnabled},
    };
    Handle<RemoteConfigManager> self(this);
    // The fetch waits for the defaults task, so the defaults are dealt with before any value is
    // read back. The continuation ignores how that task ended and fetches in either case.
    Services::RemoteConfig().SetDefaultsAsync(defaults).ContinueWithOnMainThread([self](const Task<void>&) {
        if (RemoteConfigManager* m = self.Get()) m->FetchRemoteConfig();
    });
}

void RemoteConfigManager::FetchRemoteConfig() {
    Handle<RemoteConfigManager> self(this);
    Services::RemoteConfig().FetchAndActivateAsync().ContinueWithOnMainThread([self](const Task<bool>& task) {
        RemoteConfigManager* m = self.Get();
        // Only successful completion counts. The task's bool result is not read, so the fields are
        // refilled from the service whether it is true or false.
        if (!m || !task.IsCompletedSuccessfully()) return;  // faulted or cancelled: the defaults stay
        IRemoteConfigService& service = Services::RemoteConfig();
        auto b = [&](RemoteConfigKey k) { return service.GetValue(KeyName(k)).BooleanValue(); };
        auto d = [&](RemoteConfigKey k) { return service.GetValue(KeyName(k)).DoubleValue(); };
        using K = RemoteConfigKey;
        // All read first, in key order, then stored at once.
        Fields f;
        f._collapsibleBannerEnabled = b(K::collapsible_banner_enabled);
        f._collapsibleBannerFallbackEnabled = b(K::collapsible_banner_fallback_enabled);
        f._collapsibleBannerInterval = float(d(K::collapsible_banner_interval));
        f._timeBetweenAds = float(d(K::show_interstitial_ads_interval));
        // Cut to a whole level before it is stored as a float: a fetched 4.9 becomes 4.
        f._minLevelToShowAds = float(Truncate(d(K::min_level_to_show_ads)));
        f._firstTimeUserInterval = float(d(K::first_time_user_intertistial_interval));
        f._minSessionSecondsToShowAds = float(d(K::min_session_seconds_to_show_ads));
        f._loadingTime = float(d(K::loading_time));
        f._showAppOpenStartGame = b(K::show_app_open_start_game);
        f._showAppOpenBackground = b(K::show_app_open_background);
        f._specialGiftInterval = float(d(K::special_gif_interval));
        f._allowPlayNoInternet = b(K::allow_play_no_internet);
        f._showInterWinGame = b(K::show_inter_win_game);
        f._showInterNewLevel = b(K::show_inter_new_level);
        f._showPopupRememberStartGame = b(K::show_popup_remember_start_game);
        // Loses its fraction, so 2.7 becomes 2, and a value too large for 32 bits is held at the
        // limit.
        f._levelOrderType = Truncate(d(K::level_order_type));
        f._yandexAOAEnabled = b(K::yandex_aoa_enabled);
        // One assignment on the main thread, so a Values call made there never sees a mix of old
        // and new settings. A field that is not read above would fall back to its initial value
        // here, so each new setting needs a read too.
        m->values = f;
        // Set after the fields, so code on the main thread that sees the flag also finds the
        // fetched values.
        m->fetchedFlag = true;
        Debug::Log("Remote configuration fetched");
    });
}
