/*
 * Builds a fresh two-entry dictionary from the current remote settings and moves it over the old
 * one whole, so entries loaded from an earlier file vanish; a null record comes back untouched.
 */
#include "game/analytics/fathomline/FathomlineRemoteConfig.h"

#include <string>

#include "game/services/IRemoteConfig.h"

namespace FathomlineSDK {

FathomlineUser* FathomlineRemoteConfig::LinkRemoteConfig(FathomlineUser* user) {
    if (!user) return user;
    const RemoteConfigValues& remote = RemoteConfig();
    OrderedDictionary<std::string, std::string> configs;
    configs["show_popup_remember_start_game"] = remote.SHOW_POPUP_REMEMBER_START_GAME ? "True" : "False";
    configs["level_order_type"] = std::to_string(remote.LEVEL_ORDER_TYPE);
    user->remoteConfigs = std::move(configs);
    return user;
}

}  // namespace FathomlineSDK
