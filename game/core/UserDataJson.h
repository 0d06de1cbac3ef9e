#pragma once
// The player record in JSON, for nlohmann (the functions are declared next to each record):
//   ordered_json j = record;             members in field order, absent ones as null
//   auto record = j.get<UserData>();     defaults, then every member present; throws JsonRead::Error
// Reading: unknown members are ignored, missing ones keep their defaults, null leaves an object,
// map, list or text absent, enumerations come as numbers or names, anything of the wrong kind
// (a null number included) fails the whole read.
#include <nlohmann/json.hpp>

#include "game/core/DailyRewardInfo.h"
#include "game/core/UserData.h"
#include "game/core/UserDataOld.h"
