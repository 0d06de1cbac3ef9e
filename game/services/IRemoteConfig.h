#pragma once
// The tunable values and their built-in defaults, in one place. Read them at the moment of use:
// a fetch may change them once per run.
#include "game/core/Service.h"

struct RemoteConfigValues {
    bool COLLAPSIBLE_BANNER_ENABLED = true;
    bool COLLAPSIBLE_FALLBACK_ENABLED = true;
    float COLLAPSIBLE_BANNER_INTERVAL = 40;  // seconds
    float TIME_BETWEEN_ADS = 30;             // seconds
    float MIN_LEVEL_TO_SHOW_ADS = 1;         // a whole number
    float FIRST_TIME_USER_INTERTISTIAL_INTERVAL = 60;
    float MIN_SESSION_SECONDS_TO_SHOW_ADS = 90;
    float LOADING_TIME = 7.5f;
    bool SHOW_APP_OPEN_START_GAME = true;
    bool SHOW_APP_OPEN_BACKGROUND = true;
    float SPECIAL_GIF_INTERVAL = 120;
    bool ALLOW_PLAY_NO_INTERET = false;
    bool SHOW_INTER_WIN_GAME = true;
    bool SHOW_INTER_NEW_LEVEL = false;
    bool SHOW_POPUP_REMEMBER_START_GAME = false;
    int LEVEL_ORDER_TYPE = 0;
    bool YANDEX_AOA_ENABLED = true;
};

class IRemoteConfig {
public:
    virtual ~IRemoteConfig() = default;
    virtual const RemoteConfigValues& Values() const = 0;

    static IRemoteConfig& Null();  // the defaults, for good
};

// The values as they stand now.
inline const RemoteConfigValues& RemoteConfig() { return Service<IRemoteConfig>::Get().Values(); }
