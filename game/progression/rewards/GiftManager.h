#pragma once
// Hands out gifts: the gift popup shows the box, the box lets out a "+n" item, the item flies to
// the button the gift is for, and when it lands the giver's completion runs. One gift shows at a
// time; a gift asked for while another shows waits its turn, so every gift flies and every
// completion runs exactly once, in the order they were asked for. Provides IGiftPopup.
#include <deque>
#include <functional>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "game/core/GameSeams.h"

class GameObject;
class GiftBoxController;
class ItemGift;
class PopupGift;

class GiftManager : public ComponentT<GiftManager>, public IGiftPopup {
public:
    static inline GiftManager* Instance = nullptr;

    // Set in the scene.
    PopupGift* popupGift = nullptr;
    GiftBoxController* giftBox = nullptr;
    ItemGift* autoDraw = nullptr;  // item templates: the auto-draw and the hint
    ItemGift* showFlag = nullptr;
    int amount = 0;                // the number on the current gift's item

    void ShowPopupGift(int number, GameObject* target, ItemGift* item, std::function<void()> action);
    void ShowPopupGift(int number, GameObject* target, GiftItem item, std::function<void()> onArrived) override;
    void HidePopupGift();

    size_t waiting() const { return queue.size(); }  // gifts asked for behind the one showing
    bool presenting() const { return current; }

    GiftManager() = default;
    GiftManager(const GiftManager& o);
    void OnCloned(const CloneMap& map) override;

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    struct Request {
        int number = 0;
        Handle<GameObject> target;
        ItemGift* item = nullptr;
        std::function<void()> action;
    };
    void PresentNext();

    Provide<IGiftPopup> provide{this};
    std::deque<Request> queue;
    bool current = false;
};
