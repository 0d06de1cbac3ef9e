#pragma once
// Seams between the game's top folders: level play, progression, the map, and the pieces later
// added beside them (tutorials, gifts, achievements, the loading screen). Each is reached through
// Service<I>::Get() (see Service.h) or, where the session controller holds the scene reference,
// through that field; the null objects let the game go on as if the call did nothing.
#include <functional>
#include <string>

#include "game/core/Service.h"

class GameObject;
class LevelDrawFlag;
struct CountryData;

// Switches between the gameplay and map views. Null: always in gameplay.
class ISceneFlow {
public:
    virtual ~ISceneFlow() = default;
    virtual void ShowGameplay() = 0;
    virtual void ShowNormalCanvas() = 0;
    virtual bool IsGameplayScene() const = 0;  // currentScene == Gameplay

    static ISceneFlow& Null();
};

// The flight to the next country and the new-country popup that starts its level.
class IFlight {
public:
    virtual ~IFlight() = default;
    virtual void StartFlying(const std::string& countryLeft, const std::string& countryNext) = 0;
    virtual void SetNextLevel(LevelDrawFlag* nextLevel) = 0;

    static IFlight& Null();
};

class ILevelCamera {
public:
    virtual ~ILevelCamera() = default;
    virtual void ZoomIn() = 0;

    static ILevelCamera& Null();
};

enum class GiftItem { AutoDraw, ShowFlag };

// The gift popup: shows `amount` of `item` and flies it to `target`; `onArrived` runs when it
// lands. Null: the gift lands at the next tween update, never inside the call.
class IGiftPopup {
public:
    virtual ~IGiftPopup() = default;
    virtual void ShowPopupGift(int amount, GameObject* target, GiftItem item, std::function<void()> onArrived) = 0;

    static IGiftPopup& Null();
};

// The tutorial hand. Null: no hand.
class ITutorials {
public:
    virtual ~ITutorials() = default;
    virtual void ShowTutorialPickColor(GameObject* target, float delay) = 0;  // delay in seconds
    virtual void ShowTutorialHint(GameObject* target, float delay) = 0;

    static ITutorials& Null();
};

// The gameplay backdrop, hidden while the map shows.
class IBackgroundVisibility {
public:
    virtual ~IBackgroundVisibility() = default;
    virtual void SetBackgroundVisible(bool visible) = 0;

    static IBackgroundVisibility& Null();
};

// Scene references of the session controller, typed by what it asks of them.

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
