#pragma once
// Seams from the palette and the boosters to the parts of the game around them: rewarded adverts
// and their reward actions, the gift popup and the tutorial hand. The component that provides a
// seam sets its pointer in Awake and clears it in OnDestroy. While a pointer is null the palette
// goes on as if the call did nothing: no advert means no reward, no tutorial means no hand. The
// gift popup is only the show around a gift, so without it the gift lands in the next frame.
#include <functional>
#include <map>

class GameObject;

// Rewarded adverts. The service pays out through the scene's reward actions (PaletteLinks::rewardActions).
class IRewardedAds {
public:
    virtual ~IRewardedAds() = default;
    // Shows a rewarded advert; reward action `id` runs once it has been watched, or not at all.
    virtual void ShowAds(int id) = 0;
};

enum class GiftItem { AutoDraw, ShowFlag };

// The gift popup: shows `amount` of `item` and flies it to `target`; `onArrived` runs when it lands.
class IGiftPopup {
public:
    virtual ~IGiftPopup() = default;
    virtual void ShowPopupGift(int amount, GameObject* target, GiftItem item, std::function<void()> onArrived) = 0;
};

// The tutorial hand.
class ITutorials {
public:
    virtual ~ITutorials() = default;
    virtual void ShowTutorialPickColor(GameObject* target, float delay) = 0;  // delay in seconds
    virtual void ShowTutorialHint(GameObject* target, float delay) = 0;
};

struct PaletteLinks {
    static inline IRewardedAds* ads = nullptr;
    static inline IGiftPopup* gifts = nullptr;
    static inline ITutorials* tutorials = nullptr;
    // The scene's binding of reward actions (id 0 the hint, id 1 the auto-draw). The advert service
    // runs one after its advert has been watched; a free booster runs it directly.
    static inline std::map<int, std::function<void()>> rewardActions;

    // ShowAds, or a log line and no reward when there is no advert service.
    static void ShowAds(int id);
    // Reward action `id` at once, without an advert; a warning when the scene bound none.
    static void RunRewardAction(int id);
    // ShowPopupGift; without a gift popup, `onArrived` runs at the next tween update (this frame's
    // when called from a component's Update), never inside this call, as after a popup's flight.
    static void ShowPopupGift(int amount, GameObject* target, GiftItem item, std::function<void()> onArrived);
    static void ShowTutorialPickColor(GameObject* target, float delay);
    static void ShowTutorialHint(GameObject* target, float delay);

    static void ResetAll() {
        ads = nullptr;
        gifts = nullptr;
        tutorials = nullptr;
        rewardActions.clear();
    }
};
