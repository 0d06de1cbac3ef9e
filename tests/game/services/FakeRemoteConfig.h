#pragma once
// Remote values a test sets, provided while the fake lives.
#include "game/services/IRemoteConfig.h"

struct FakeRemoteConfig : IRemoteConfig {
    RemoteConfigValues values;
    Provide<IRemoteConfig> provide{this};
    const RemoteConfigValues& Values() const override { return values; }
};
