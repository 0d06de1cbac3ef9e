#pragma once
// Seams from the scene flow and result popups to adverts, analytics, review, background and the
// map flight. Each provider sets its pointer while it exists; while one is null the call is
// skipped and remote settings read their built-in defaults.
#include <string>

#include "game/progression/levelselect/ProgressionLinks.h"

class LevelDrawFlag;

class IFlowBanners {
public:
    virtual ~IFlowBanners() = default;
    virtual void SetNetworkMrecVisible(bool visible) = 0;  // the mediation network's own MREC
    virtual void SetMrecVisible(bool visible, MrecPosition position) = 0;
    virtual void SetBannerVisible(bool visible) = 0;
    virtual void SetCustomBannerVisible(bool visible) = 0;
};

class IFlowAnalytics {
public:
    virtual ~IFlowAnalytics() = default;
    virtual void LogUIAppear(const std::string& name) = 0;
    virtual void LogButtonClick(const std::string& name) = 0;
    virtual void SetUserLastLevel(int level) = 0;
    virtual void SetUserLevelMax(int maxLevel) = 0;
};

class IFlowRemoteSettings {
public:
    virtual ~IFlowRemoteSettings() = default;
    virtual bool SHOW_INTER_WIN_GAME() const = 0;
};

class IReviewManager {
public:
    virtual ~IReviewManager() = default;
    virtual void ShowReview() = 0;
};

class IBackgroundVisibility {
public:
    virtual ~IBackgroundVisibility() = default;
    virtual void SetBackgroundVisible(bool visible) = 0;
};

// The flight to the next country and the new-country popup that starts its level.
class IFlight {
public:
    virtual ~IFlight() = default;
    virtual void StartFlying(const std::string& countryLeft, const std::string& countryNext) = 0;
    virtual void SetNextLevel(LevelDrawFlag* nextLevel) = 0;
};

struct FlowLinks {
    static inline IFlowBanners* banners = nullptr;
    static inline IFlowAnalytics* analytics = nullptr;
    static inline IFlowRemoteSettings* remoteSettings = nullptr;
    static inline IReviewManager* review = nullptr;
    static inline IBackgroundVisibility* background = nullptr;
    static inline IFlight* flight = nullptr;

    static constexpr bool DEFAULT_SHOW_INTER_WIN_GAME = true;

    static bool ShowInterWinGame() {
        return remoteSettings ? remoteSettings->SHOW_INTER_WIN_GAME() : DEFAULT_SHOW_INTER_WIN_GAME;
    }
    static void LogUIAppear(const std::string& name) { if (analytics) analytics->LogUIAppear(name); }
    static void SetMrecVisible(bool visible) { if (banners) banners->SetMrecVisible(visible, MrecPosition::Bottom); }
    // The adverts around the map view and the congratulation: network MREC on, banner off, custom banner on.
    static void MapAdverts() {
        if (!banners) return;
        banners->SetNetworkMrecVisible(true);
        banners->SetBannerVisible(false);
        banners->SetCustomBannerVisible(true);
    }
    static void ResetAll() {
        banners = nullptr; analytics = nullptr; remoteSettings = nullptr;
        review = nullptr; background = nullptr; flight = nullptr;
    }
};
