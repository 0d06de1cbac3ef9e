#pragma once
// The outside services the game reaches through Service<I>::Get(): adverts and their reward
// actions, banners and the other networks' adverts, remote configuration, analytics, the in-house tracker and the review prompt.
// Include the one header you need; this one brings them all.
#include "game/core/Service.h"
#include "game/services/IAds.h"
#include "game/services/IAnalytics.h"
#include "game/services/IBanners.h"
#include "game/services/IRemoteConfig.h"
#include "game/services/ISecondNetworkAds.h"
#include "game/services/IReview.h"
#include "game/services/IRewardActions.h"
#include "game/services/ITracker.h"
