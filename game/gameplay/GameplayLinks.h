#pragma once
// Seams from level play to the parts of the game around it (scene flow, popups, camera,
// remote settings, adverts, analytics, tracking, review). Each seam is a small
// interface; the component that provides it sets its pointer in Awake and clears it in OnDestroy
// (scene references are set on GameManager instead). While a pointer is null, level play goes on
// as if the call did nothing: settings read their built-in defaults and an interstitial request
// counts as "no advert shown", so its completion runs at once.
#include <cstdint>
#include <functional>
#include <string>


class GameObject;
class LevelDrawFlag;
struct CountryData;

// Switches between the gameplay and map views.
class ISceneFlow {
public:
    virtual ~ISceneFlow() = default;
    virtual void ShowGameplay() = 0;
    virtual void ShowNormalCanvas() = 0;
    virtual bool IsGameplayScene() const = 0;  // currentScene == Gameplay
};

// The reminder popup that shows the target flag.
class IPopupRemember {
public:
    virtual ~IPopupRemember() = default;
    virtual void SetData(const CountryData& data) = 0;
    virtual void ShowRemember() = 0;
    virtual void ShowHint() = 0;
};

// The colour palette.
class IColorGroup {
public:
    virtual ~IColorGroup() = default;
    virtual void Show(LevelDrawFlag* level) = 0;
    virtual void Hide() = 0;
};

// The start-up loading screen (it may show an app-open advert).
class ILoadingScreen {
public:
    virtual ~ILoadingScreen() = default;
    virtual bool IsLoadingObjectActive() const = 0;
    virtual bool IsPopupLoadingShowing() const = 0;
    virtual void StartLoadingAndShowAppOpen(std::function<void()> onDone) = 0;  // onDone runs once
};

class IAchievementGift {
public:
    virtual ~IAchievementGift() = default;
    virtual void GetLastedArchievement() = 0;
};

class ILevelCamera {
public:
    virtual ~ILevelCamera() = default;
    virtual void ZoomIn() = 0;
};

// Remote settings read by level play; null means the built-in defaults below.
class IGameplayRemoteSettings {
public:
    virtual ~IGameplayRemoteSettings() = default;
    virtual bool SHOW_POPUP_REMEMBER_START_GAME() const = 0;
    virtual float SPECIAL_GIF_INTERVAL() const = 0;  // seconds
};

class IInterstitialService {
public:
    virtual ~IInterstitialService() = default;
    // onClosed runs exactly once: after the advert closes, or at once when none is shown.
    virtual void ShowIntertistial(std::function<void()> onClosed, const std::string& placement) = 0;
};

class IBannerFlow {
public:
    virtual ~IBannerFlow() = default;
    virtual void SetCustomBannerVisible(bool visible) = 0;
};

// Analytics and attribution reports of a level.
class ILevelAnalytics {
public:
    virtual ~ILevelAnalytics() = default;
    virtual void LogLevelStart(int level, bool restart) = 0;
    virtual void LogLevelPassed(int level, float seconds) = 0;
    virtual void LogLevelFailed(int level, float seconds) = 0;
    virtual void OnStartLevel() = 0;  // attribution
    virtual void OnPassLevel() = 0;
    virtual void OnFailLevel() = 0;
};

// The in-house tracker; given the number of flags drawn so far, not the level number.
class ILevelTracker {
public:
    virtual ~ILevelTracker() = default;
    virtual void LogLevelStart(int flagsDrawn) = 0;
    virtual void LogLevelWin(int flagsDrawn) = 0;
    virtual void LogLevelLose(int flagsDrawn) = 0;
};

class IReviewPrompt {
public:
    virtual ~IReviewPrompt() = default;
    // Starts the step-wise IEPrepareReview routine on the review manager's own object.
    virtual void StartPrepareReview() = 0;
};

struct GameplayLinks {
    static inline ISceneFlow* sceneFlow = nullptr;
    static inline ILevelCamera* camera = nullptr;
    static inline IGameplayRemoteSettings* remoteSettings = nullptr;
    static inline IInterstitialService* ads = nullptr;
    static inline IBannerFlow* banners = nullptr;
    static inline ILevelAnalytics* analytics = nullptr;
    static inline ILevelTracker* tracker = nullptr;
    static inline IReviewPrompt* review = nullptr;

    static constexpr bool DEFAULT_SHOW_POPUP_REMEMBER_START_GAME = false;
    static constexpr float DEFAULT_SPECIAL_GIF_INTERVAL = 120.0f;

    static bool ShowPopupRememberStartGame() {
        return remoteSettings ? remoteSettings->SHOW_POPUP_REMEMBER_START_GAME() : DEFAULT_SHOW_POPUP_REMEMBER_START_GAME;
    }
    static float SpecialGifInterval() {
        return remoteSettings ? remoteSettings->SPECIAL_GIF_INTERVAL() : DEFAULT_SPECIAL_GIF_INTERVAL;
    }
    // Interstitial with `placement`, then `then` (at once without an advert service).
    static void ShowInterstitialThen(const std::string& placement, std::function<void()> then) {
        if (ads) ads->ShowIntertistial(std::move(then), placement);
        else if (then) then();
    }
    static void ResetAll() {
        sceneFlow = nullptr; camera = nullptr; remoteSettings = nullptr;
        ads = nullptr; banners = nullptr; analytics = nullptr; tracker = nullptr; review = nullptr;
    }
};
