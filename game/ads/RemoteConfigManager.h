/*
 * Holds the tunable values in one private struct and hands each out through an inline getter that
 * reads the struct on every call, so a caller that asks again sees a value changed since its last
 * read. The struct's initialisers are the defaults, which makes every getter usable from
 * construction on, before any network work. InitializeRemoteConfig is the entry point and leads on
 * to FetchRemoteConfig. Readers that know only IRemoteConfig go through Values() instead of the
 * getters.
 */
#pragma once
// The seventeen tunable values: defaults until the remote configuration service delivers its
// values, once a run. Provides IRemoteConfig while it lives; readers ask at the moment of use.
#include <string>

#include "engine/core/Component.h"
#include "game/services/IRemoteConfig.h"

// Member names are the service's key strings.
enum class RemoteConfigKey {
    collapsible_banner_enabled,
    collapsible_banner_fallback_enabled,
    collapsible_banner_interval,
    show_interstitial_ads_interval,
    min_level_to_show_ads,
    first_time_user_intertistial_interval,
    min_session_seconds_to_show_ads,
    loading_time,
    show_app_open_start_game,
    show_app_open_background,
    special_gif_interval,
    allow_play_no_internet,
    show_inter_win_game,
    show_inter_new_level,
    show_popup_remember_start_game,
    level_order_type,
    yandex_aoa_enabled,
};
// The enumerators carry no explicit numbers, so they run from 0 (collapsible_banner_enabled) to 16
// (yandex_aoa_enabled) and the count is the last one plus one. It is written by hand: adding or
// removing a key means changing it too.
constexpr int REMOTE_CONFIG_KEY_COUNT = 17;
const char* KeyName(RemoteConfigKey key);

class RemoteConfigManager : public ComponentT<RemoteConfigManager>, public IRemoteConfig {
public:
    bool COLLAPSIBLE_BANNER_ENABLED() const { return values._collapsibleBannerEnabled; }
    bool COLLAPSIBLE_FALLBACK_ENABLED() const { return values._collapsibleBannerFallbackEnabled; }
    float COLLAPSIBLE_BANNER_INTERVAL() const { return values._collapsibleBannerInterval; }
    float TIME_BETWEEN_ADS() const { return values._timeBetweenAds; }
    // A float, although levels are counted in whole numbers elsewhere; the default is 1.
    float MIN_LEVEL_TO_SHOW_ADS() const { return values._minLevelToShowAds; }
    float FIRST_TIME_USER_INTERTISTIAL_INTERVAL() const { return values._firstTimeUserInterval; }
    float MIN_SESSION_SECONDS_TO_SHOW_ADS() const { return values._minSessionSecondsToShowAds; }
    float LOADING_TIME() const { return values._loadingTime; }
    bool SHOW_APP_OPEN_START_GAME() const { return values._showAppOpenStartGame; }
    bool SHOW_APP_OPEN_BACKGROUND() const { return values._showAppOpenBackground; }
    float SPECIAL_GIF_INTERVAL() const { return values._specialGiftInterval; }
    bool ALLOW_PLAY_NO_INTERET() const { return values._allowPlayNoInternet; }
    bool SHOW_INTER_WIN_GAME() const { return values._showInterWinGame; }
    bool SHOW_INTER_NEW_LEVEL() const { return values._showInterNewLevel; }
    bool SHOW_POPUP_REMEMBER_START_GAME() const { return values._showPopupRememberStartGame; }
    int LEVEL_ORDER_TYPE() const { return values._levelOrderType; }
    bool YANDEX_AOA_ENABLED() const { return values._yandexAOAEnabled; }

    // Returns a reference, not a copy; snapshot is mutable so that this const method may write to
    // it.
    const RemoteConfigValues& Values() const override;

    // Registers the defaults with the service, then fetches. Once a run: a second call is ignored.
    void InitializeRemoteConfig();
    void FetchRemoteConfig();  // from InitializeRemoteConfig's continuation only

    bool fetched() const { return fetchedFlag; }

private:
    // These initialisers are what the getters answer until something overwrites them:
    // TIME_BETWEEN_ADS() gives 30 on a fresh object.
    struct Fields {
        bool _collapsibleBannerEnabled = true;
        bool _collapsibleBannerFallbackEnabled = true;
        float _collapsibleBannerInterval = 40;
        float _timeBetweenAds = 30;
        float _minLevelToShowAds = 1;
        float _firstTimeUserInterval = 60;
        float _minSessionSecondsToShowAds = 90;
        float _loadingTime = 7.5f;
        bool _showAppOpenStartGame = true;
        bool _showAppOpenBackground = true;
        float _specialGiftInterval = 120;
        bool _allowPlayNoInternet = false;
        bool _showInterWinGame = true;
        bool _showInterNewLevel = false;
        bool _showPopupRememberStartGame = false;
        int32_t _levelOrderType = 0;
        bool _yandexAOAEnabled = true;
    } values;
    mutable RemoteConfigValues snapshot;
    bool initialised = false;
    bool fetchedFlag = false;
    // Declared last, so it is built after the values and destroyed before them: the object is
    // never provided without its fields.
    Provide<IRemoteConfig> provide{this};
};
