#pragma once
// Copies the two remote settings the tracker keeps into its record, at every periodic save.
#include "engine/core/Component.h"
#include "game/analytics/fathomline/FathomlineUser.h"

namespace FathomlineSDK {

class FathomlineRemoteConfig : public ComponentT<FathomlineRemoteConfig> {
public:
    // Replaces the record's "remoteConfigs" with "show_popup_remember_start_game" ("True"/"False")
    // and "level_order_type" (decimal text) as remote configuration holds them now.
    static FathomlineUser* LinkRemoteConfig(FathomlineUser* user);
};

}  // namespace FathomlineSDK
