/*
 * Builds the rewards part of the game scene: the daily, gift box and special offer buttons on the
 * gameplay canvas, and a separate canvas holding the daily reward popup and the gift popup. The
 * builder functions assemble plain objects and pictures, add the component that drives them, hand
 * it pointers to its parts and bind clicks and timeouts to its methods. RewardsModule calls them
 * in Build, popups before buttons because the daily button needs its popup, and wakes most of the
 * result only when its fields are filled. Wire runs later, once the GameManager exists, and passes
 * it the daily button and the offer.
 */
#include "game/scene/SceneRewards.h"

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/gameplay/GameManager.h"
#include "game/gameplay/tutorial/HideOnTutorial.h"
#include "game/progression/rewards/ButtonDailyReward.h"
#include "game/progression/rewards/ButtonGiftBox.h"
#include "game/progression/rewards/ButtonPlayingReward.h"
#include "game/progression/rewards/DailyReward.h"
#include "game/progression/rewards/DailyRewardClock.h"
#include "game/progression/rewards/GiftBoxController.h"
#include "game/progression/rewards/GiftManager.h"
#include "game/progression/rewards/ItemGift.h"
#include "game/progression/rewards/MyReward.h"
#include "game/progression/rewards/PopupGift.h"
#include "game/progression/rewards/SpecialOfferButton.h"
#include "game/progression/rewards/TimeCounter.h"
#include "game/scene/RewardsState.h"
#include "game/scene/SceneArt.h"
#include "game/scene/SceneLayout.h"
#include "game/scene/SceneModule.h"
#include "game/scene/SceneTemplates.h"
#include "game/scene/SceneUi.h"
#include "game/toolkit/Rotate.h"
#include "game/toolkit/audio/ButtonSound.h"
#include "game/toolkit/effects/BounceOnClick.h"
#include "game/toolkit/effects/UiBurst.h"

namespace {
using namespace SceneRewards;
using SceneUi::GREEN;
using SceneUi::INK;
using SceneUi::Label;
using SceneUi::Picture;
using SceneUi::Place;
using SceneUi::Stretch;

const Color DIM{0.04f, 0.08f, 0.16f, 0.72f};
const Color RED{0.88f, 0.27f, 0.27f, 1};
const Color GOLD{1.0f, 0.72f, 0.01f, 1};
const Color BAR_TRACK{0.11f, 0.21f, 0.34f, 0.35f};
// Sizes the row and also marks its end: the card whose slot equals this number is flagged as
// final, so ROW and this count have to change together.
constexpr int GIFT_ROW = 4;
// The row: amount and whether it takes an advert; the last one ends the row.
struct RowGift {
    int amount;
    // Decides four things on the card: its icon, the claim caption, the button colour and which
    // claim method the tap calls.
    bool advert;
};
// Slots count from 1 while this table counts from 0, so ROW[1] = {2, true} is the card "GIFT 2",
// worth 2 and claimed through an advert.
constexpr RowGift ROW[GIFT_ROW] = {{1, false}, {2, true}, {2, false}, {5, true}};
constexpr int FREE_GIFT_AMOUNT = 2;
constexpr double OFFER_SECONDS = 30;  // how long the special offer stays up

GameObject* Child(Transform* parent, const char* name, Vector2 anchor, Vector2 pos, Vector2 size) {
    GameObject* g = CreateUiObject(name, parent);
    Place(g, anchor, pos, size);
    return g;
}

// The picture keeps its proportions inside the given size, so the size is a limit and not an exact
// fit. It takes no taps, which lets an icon lie on a button without blocking it.
Image* Art(Transform* parent, const char* name, SceneArt& art, const char* picture, Vector2 pos, Vector2 size,
           Vector2 anchor = {0.5f, 0.5f}) {
    Image* img = Picture(Child(parent, name, anchor, pos, size), art.SpriteOf(picture));
    img->preserveAspect = true;
    img->raycastTarget = false;
    return img;
}

// A countdown on a dark pill.
TimeCounter* Countdown(Transform* parent, SceneArt& art, Vector2 pos, Vector2 size, int fontSize) {
    // The pill and its text are one object with the TimeCounter on it. The caller sets WAIT_TIME,
    // and listens to timeUp where something has to happen at zero.
    GameObject* g = Child(parent, "TimeCounter", {0.5f, 0.5f}, pos, size);
    Picture(g, art.SpriteOf("pill_button"), INK)->raycastTarget = false;
    auto* counter = g->AddComponent<TimeCounter>();
    counter->type = TimeShowType::Minutes_Seconds;
    // The text box is inset from the pill so the digits stay clear of its round ends: a 210 by 64
    // pill gets a 190 by 56 box. "00:00" is only the text it starts with.
    counter->timer = Label(g->transform, "TxtTime", "00:00", fontSize, {0, 2}, {size.x - 20, size.y - 8}, Color::White());
    return counter;
}

// The returned button has no click listener yet; the caller adds it. The caption may be empty when
// a component writes it later, as with the play reward's claim button.
Button* Pill(Transform* parent, SceneArt& art, const char* name, const std::string& caption, Vector2 pos, Vector2 size,
             Color tint = GREEN, int fontSize = 44) {
    GameObject* g = Child(parent, name, {0.5f, 0.5f}, pos, size);
    Picture(g, art.SpriteOf("pill_button"), tint);
    Label(g->transform, "Caption", caption, fontSize, {0, 4}, {size.x - 30, size.y - 20}, Color::White());
    return g->AddComponent<Button>();
}

// Anchored to the parent's top right corner and moved 40 inwards on both axes, so it keeps to the
// corner whatever the panel's size. The caller adds the click listener.
GameObject* CloseButton(Transform* parent, SceneArt& art) {
    GameObject* g = Child(parent, "BtnClose", {1, 1}, {-40, -40}, {120, 120});
    Picture(g, art.SpriteOf("button_round"), RED);
    Label(g->transform, "Glyph", "\u2716", 64, {0, 0}, {100, 100}, Color::White(), false);
    g->AddComponent<Button>();
    return g;
}

// Makes the shared base of both popups: a dim, full-size object that starts inactive, so what is
// added to it stays hidden until the popup is activated. A popup's content goes in as its
// children.
GameObject* Popup(Transform* canvas, const char* name) {
    GameObject* g = CreateUiObject(name, canvas);
    Stretch(g, {-SceneLayout::COLUMN_BLEED, 0});  // the dim reaches past the column on a wide window
    Picture(g, nullptr, DIM);  // takes the taps behind it
    g->SetActive(false);
    return g;
}

// ---- On the gameplay canvas ----------------------------------------------------------------

ButtonDailyReward* BuildDailyButton(Transform* c, SceneArt& art, GameObject* popup) {
    // The root carries the components and the tap area, while glow, face, icon and countdown are
    // children, created back to front. The popup is only stored here; opening it is left to
    // ButtonDailyReward.
    GameObject* g = Child(c, "BtnDailyReward", {0, 0}, DAILY_POS, {BUTTON, BUTTON});
    g->SetActive(false);  // wakes once wired (the gameplay canvas is awake already)
    GameObject* glow = Child(g->transform, "Highlight", {0.5f, 0.5f}, {0, 0}, {200, 200});
    Picture(glow, art.SpriteOf("glow_ring"))->raycastTarget = false;
    glow->AddComponent<Rotate>()->spinSpeed = 40;
    Picture(Child(g->transform, "Face", {0.5f, 0.5f}, {0, 0}, {BUTTON, BUTTON}), art.SpriteOf("button_round"));
    Art(g->transform, "Icon", art, "icon_daily", {0, 5}, {84, 84});
    auto* b = g->AddComponent<ButtonDailyReward>();
    b->hightlight = glow;
    b->group = g->AddComponent<CanvasGroup>();
    b->timeDisplay = Countdown(g->transform, art, {0, PILL_Y}, {DAILY_WIDTH, PILL_HEIGHT}, 32);
    b->popup = popup;
    auto* image = g->AddComponent<Image>();  // the tap area
    // Fully transparent but still a tap target, so the whole square answers and not just the
    // visible face.
    image->color = Color::Clear();
    Button* button = g->AddComponent<Button>();
    // Without a target graphic the button has nothing to tint when pressed; its own image is
    // invisible anyway.
    button->targetGraphic = nullptr;
    // The listener captures a Handle instead of the raw pointer and tests it before the call, so a
    // click that comes after the component is gone does nothing. The other listeners below follow
    // the same pattern.
    Handle<ButtonDailyReward> h(b);
    button->onClick.AddListener([h] {
        if (h) h->OnClick();
    });
    g->AddComponent<BounceOnClick>();
    g->AddComponent<HideOnTutorial>()->levelToShow = DAILY_LEVEL;
    g->AddComponent<ButtonSound>();
    return b;
}

// Made inactive and woken by Build after its ButtonGiftBox has all its parts. The win bar is
// created before the face and box, so it lies behind them.
ButtonGiftBox* BuildGiftBoxButton(Transform* c, SceneArt& art) {
    GameObject* g = Child(c, "BtnGiftBox", {0, 0}, GIFT_BOX_POS, {BUTTON, BUTTON});
    g->SetActive(false);
    // The win bar opens out under the box, from its middle.
    GameObject* bar = Child(g->transform, "ProgressBar", {0.5f, 0.5f}, {0, PILL_Y}, {GIFT_WIDTH, PILL_HEIGHT});
    Picture(bar, art.SpriteOf("progress_bar"), BAR_TRACK)->raycastTarget = false;
    GameObject* fill = Child(bar->transform, "Fill", {0.5f, 0.5f}, {0, 0}, {0, 0});
    // Replaces the zero size given above: the fill follows the bar's size with a margin of 5,
    // which leaves the track visible as a rim.
    Stretch(fill, {5, 5});
    Image* fillImg = Picture(fill, art.SpriteOf("progress_bar"), GREEN);
    // The fill shows progress by cutting the picture and not by resizing it, so its round end is
    // not squashed. fillAmount runs from 0, empty, to 1, full; 5 wins of 10 would be 0.5.
    fillImg->type = Image::Type::Filled;
    fillImg->fillMethod = Image::FillMethod::Horizontal;
    fillImg->fillOrigin = Image::OriginLeft;
    fillImg->fillAmount = 0;
    fillImg->raycastTarget = false;
    Label(bar->transform, "TxtWins", "10 WINS = 1 GIFT", 28, {0, 2}, {GIFT_WIDTH - 16, PILL_HEIGHT - 6}, Color::White());
    // Starts closed; ButtonGiftBox gets both the bar and its fill and so can open it and set the
    // progress.
    bar->SetActive(false);

    Picture(Child(g->transform, "Face", {0.5f, 0.5f}, {0, 0}, {BUTTON, BUTTON}), art.SpriteOf("button_round"));
    Art(g->transform, "Box", art, "icon_giftbox", {0, 4}, {90, 90});
    // Same place and size as the box picture, so the two line up as one closed box, yet the lid
    // has its own transform and can move alone.
    Image* lid = Art(g->transform, "Lid", art, "icon_giftbox_lid", {0, 4}, {90, 90});
    auto* image = g->AddComponent<Image>();
    image->color = Color::Clear();
    Button* button = g->AddComponent<Button>();
    auto* b = g->AddComponent<ButtonGiftBox>();
    b->buttonInteract = button;
    b->_progressGiftBox = fillImg;
    b->progressBar = bar;
    b->lid = lid->transform();
    Handle<ButtonGiftBox> h(b);
    button->onClick.AddListener([h] {
        if (h) h->OnClickTrigger();
    });
    g->AddComponent<BounceOnClick>();
    g->AddComponent<HideOnTutorial>()->levelToShow = GIFT_BOX_LEVEL;
    return b;
}

// The countdown and the tap are the two ways out of the offer: a tap calls Claim, running out of
// time calls Close.
SpecialOfferButton* BuildSpecialOffer(Transform* c, SceneArt& art) {
    GameObject* g = Child(c, "SpecialOffer", {1, 0}, OFFER_POS, OFFER_SIZE);
    auto* offer = g->AddComponent<SpecialOfferButton>();
    offer->group = g->AddComponent<CanvasGroup>();
    GameObject* rays = Child(g->transform, "Rays", {0.5f, 0.5f}, {0, 27}, {140, 140});  // short of the flag's card
    Picture(rays, art.SpriteOf("rays"), Color{1, 0.9f, 0.5f, 0.8f})->raycastTarget = false;
    rays->AddComponent<Rotate>()->spinSpeed = 30;
    auto* face = Picture(Child(g->transform, "Badge", {0.5f, 0.5f}, {0, 27}, {170, 136}), art.SpriteOf("special_offer"));
    face->preserveAspect = true;
    // "+6" on a white pill under the badge, the advert it costs beside it.
    GameObject* tag = Child(g->transform, "Tag", {0.5f, 0.5f}, {0, -42}, {136, 46});
    Picture(tag, art.SpriteOf("pill_button"))->raycastTarget = false;
    Art(tag->transform, "IconAds", art, "icon_ads", {-42, 2}, {40, 40});
    Label(tag->transform, "TxtAmount", "+6", 40, {18, 2}, {84, 42}, INK);
    offer->timeCounter = Countdown(g->transform, art, {0, -79}, {120, 30}, 26);
    offer->timeCounter->WAIT_TIME = OFFER_SECONDS;
    offer->button = g->AddComponent<Button>();
    // The badge is the graphic that reacts to the press, so unlike the tags and rays it is left
    // able to take taps.
    offer->button->targetGraphic = face;
    offer->defaultPos = OFFER_POS;
    // Only x differs from the resting position, so moving between startPos and defaultPos is a
    // purely horizontal slide.
    offer->startPos = {OFFER_START_X, OFFER_POS.y};
    Handle<SpecialOfferButton> h(offer);
    offer->button->onClick.AddListener([h] {
        if (h) h->Claim();
    });
    // Left alone, the offer goes when its countdown runs out.
    offer->timeCounter->timeUp.AddListener(offer, [h] {
        if (h) h->Close();
    });
    g->AddComponent<ButtonSound>();
    // Left inactive, and Build does not wake it as it does the other two buttons. GameManager
    // receives the object in Wire.
    g->SetActive(false);
    return offer;
}

// ---- On the rewards canvas -----------------------------------------------------------------

MyReward* RowCard(Transform* row, SceneArt& art, int slot, const RowGift& gift, DailyReward* popup, float x) {
    // Builds one card of the row. `slot` counts from 1 and becomes both the reward's index and its
    // title; `x` is the card's centre measured from the middle of the row.
    GameObject* card = Child(row, ("Gift" + std::to_string(slot)).c_str(), {0.5f, 0.5f}, {x, 0}, {200, 290});
    // At 250 by 320 it is larger than the 200 by 290 card and is created before it, so only its
    // edge shows, as a glow around the card.
    GameObject* active = Child(card->transform, "ActiveGroup", {0.5f, 0.5f}, {0, 10}, {250, 320});
    Picture(active, art.SpriteOf("glow_ring"))->raycastTarget = false;
    Picture(Child(card->transform, "Card", {0.5f, 0.5f}, {0, 0}, {200, 290}), art.SpriteOf("reward_card"))->raycastTarget = false;
    Label(card->transform, "TxtDay", "GIFT " + std::to_string(slot), 34, {0, 110}, {180, 44}, INK);
    Art(card->transform, "Icon", art, gift.advert ? "gift_box" : "icon_autodraw", {0, 30}, {110, 110});
    auto* r = card->AddComponent<MyReward>();
    r->index = slot;
    r->amount = gift.amount;
    // True for slot 4 alone, the last of the row.
    r->final = slot == GIFT_ROW;
    r->dailyReward = popup;
    r->activeGroup = active;
    r->amountTxt = Label(card->transform, "TxtAmount", "", 30, {0, -42}, {180, 70}, INK, false);
    // The box is 180 wide and 70 high, so a longer amount text breaks onto a second line instead
    // of running over the card's edge.
    r->amountTxt->horizontalOverflow = HorizontalWrapMode::Wrap;
    // The spaces before "GET" push the word to the right to make room for the advert icon, which
    // is centred at -44 and 46 wide and so covers -67 to -21 of the button. Without them the two
    // overlap.
    r->claimButton = Pill(card->transform, art, "BtnClaim", gift.advert ? "   GET" : "FREE", {0, -108}, {170, 70},
                          gift.advert ? GOLD : GREEN, 34);
    if (gift.advert) Art(r->claimButton->transform(), "IconAds", art, "icon_ads", {-44, 2}, {46, 46});
    Handle<MyReward> h(r);
    // Copied into a local so the listener keeps the value itself and not a reference to this
    // function's parameter.
    bool advert = gift.advert;
    r->claimButton->onClick.AddListener([h, advert] {
        if (!h) return;
        // The choice follows the advert flag and not `final`: slots 2 and 4 call GetRewardFinal,
        // slots 1 and 3 call GetReward.
        if (advert) h->GetRewardFinal();
        else h->GetReward();
    });
    // Claimed: washed out with a tick; not reachable yet: greyed with a lock. Both on the card's shape.
    GameObject* done = Child(card->transform, "UnlockedGroup", {0.5f, 0.5f}, {0, 0}, {200, 290});
    // Created after the card's content, so it covers it. It takes no taps, so it only shows the
    // state and does not by itself keep the claim button from being pressed.
    Picture(done, art.SpriteOf("reward_card"), Color{1, 1, 1, 0.6f})->raycastTarget = false;
    Art(done->transform, "Tick", art, "icon_tick", {0, 30}, {110, 110});
    r->unlockedGroup = done;
    GameObject* locked = Child(card->transform, "LockedGroup", {0.5f, 0.5f}, {0, 0}, {200, 290});
    Picture(locked, art.SpriteOf("reward_card"), Color{0.55f, 0.6f, 0.68f, 0.55f})->raycastTarget = false;
    Art(locked->transform, "Lock", art, "icon_lock", {0, 30}, {90, 90});
    r->lockedGroup = locked;
    return r;
}

// Four blocks stand on one panel, top to bottom: what the player owns, the timed free gift, the
// row and the play reward. DailyReward sits on the popup's root and is given the text fields and
// rewards, while each MyReward gets a pointer back to it.
GameObject* BuildDailyPopup(Transform* c, SceneArt& art) {
    GameObject* popup = Popup(c, "PopupDailyReward");
    auto* daily = popup->AddComponent<DailyReward>();
    GameObject* body = Child(popup->transform, "Body", {0.5f, 0.5f}, {0, 0}, {960, 1400});
    Picture(body, art.SpriteOf("panel"));
    Transform* b = body->transform;
    Label(b, "TxtTitle", "DAILY REWARD", 80, {0, 600}, {760, 110}, Color::White());

    // What the player owns.
    GameObject* owned = Child(b, "Owned", {0.5f, 0.5f}, {0, 440}, {600, 90});
    Art(owned->transform, "IconHint", art, "icon_hint", {-200, 0}, {80, 80});
    daily->hint = Label(owned->transform, "TxtHint", "0", 56, {-110, 0}, {120, 80}, INK);
    Art(owned->transform, "IconAutoDraw", art, "icon_autodraw", {60, 0}, {80, 80});
    daily->autoDraw = Label(owned->transform, "TxtAutoDraw", "0", 56, {150, 0}, {120, 80}, INK);

    // The free gift, back every 10 minutes.
    GameObject* freeCard = Child(b, "FreeGift", {0.5f, 0.5f}, {0, 220}, {860, 300});
    Picture(freeCard, art.SpriteOf("wide_card"))->raycastTarget = false;
    GameObject* rays = Child(freeCard->transform, "Rays", {0.5f, 0.5f}, {-270, 0}, {300, 300});
    Picture(rays, art.SpriteOf("rays"), Color{1, 0.85f, 0.4f, 0.7f})->raycastTarget = false;
    rays->AddComponent<Rotate>()->spinSpeed = 25;
    Art(freeCard->transform, "Icon", art, "gift_box", {-270, 0}, {220, 220});
    Label(freeCard->transform, "TxtFreeTitle", "FREE GIFT", 52, {90, 90}, {460, 70}, INK);
    auto* timed = freeCard->AddComponent<MyReward>();
    // The timed gift uses the same MyReward class as the row. Index 0 is its own, which is why the
    // row's slots start at 1.
    timed->index = 0;
    timed->amount = FREE_GIFT_AMOUNT;
    timed->dailyReward = daily;
    timed->amountTxt = Label(freeCard->transform, "TxtAmount", "", 38, {90, 30}, {460, 56}, INK, false);
    timed->free = Label(freeCard->transform, "TxtFree", "READY!", 40, {-60, -80}, {220, 60}, GREEN);
    // Takes the same spot as the "READY!" text, so the two are legible only when one of them is
    // hidden. MyReward holds both.
    timed->timeCounter = Countdown(freeCard->transform, art, {-60, -80}, {210, 64}, 40);
    timed->timeCounter->WAIT_TIME = MyReward::FREE_INTERVAL;
    timed->claimButton = Pill(freeCard->transform, art, "BtnClaim", "CLAIM", {210, -80}, {240, 90});
    Handle<MyReward> th(timed);
    timed->claimButton->onClick.AddListener([th] {
        if (th) th->GetReward();
    });
    // When the countdown ends the gift is checked again at once, so it can become claimable while
    // the popup is still open.
    timed->timeCounter->timeUp.AddListener(timed, [th] {
        if (th) th->CheckFreeGift();
    });
    daily->timeReward = timed;

    // The row, claimed one after the other.
    Label(b, "TxtRow", "GIFTS IN A ROW", 44, {0, 20}, {700, 60}, INK);
    GameObject* row = Child(b, "Row", {0.5f, 0.5f}, {0, -180}, {880, 300});
    // Centres fall at -330, -110, 110 and 330. Cards 200 wide then leave gaps of 20 and span -430
    // to 430, inside the row's 880. One more gift would need a new spacing, not just a new table
    // entry. The cards are pushed in slot order, so rewards[0] is slot 1.
    for (int i = 0; i < GIFT_ROW; ++i)
        daily->rewards.push_back(RowCard(row->transform, art, i + 1, ROW[i], daily, -330.0f + 220 * i));

    // The play reward: ten wins in a run.
    GameObject* play = Child(b, "PlayReward", {0.5f, 0.5f}, {0, -470}, {860, 190});
    Picture(play, art.SpriteOf("wide_card"))->raycastTarget = false;
    Art(play->transform, "Icon", art, "icon_giftbox", {-330, 0}, {130, 130});
    Label(play->transform, "TxtPlayTitle", "10 WINS: +1 AUTO DRAW", 40, {-40, 0}, {420, 120}, INK);
    Button* claim = Pill(play->transform, art, "BtnClaimReward", "", {270, 0}, {260, 130}, GOLD, 36);
    auto* pr = play->AddComponent<ButtonPlayingReward>();
    pr->btnClaimReward = claim;
    // Pill returns only the button, so its caption is looked up here. The `true` includes inactive
    // objects; it is needed because the popup is inactive at this point.
    pr->txtClaim = claim->gameObject->GetComponentInChildren<Text>(true);
    pr->mainDisplay = play;
    Handle<ButtonPlayingReward> ph(pr);
    claim->onClick.AddListener([ph] {
        if (ph) ph->OnClickClaimReward();
    });

    GameObject* close = CloseButton(b, art);
    Handle<DailyReward> dh(daily);
    close->GetComponent<Button>()->onClick.AddListener([dh] {
        if (dh) dh->OnClickClose();
    });
    // The panel and not the popup root, so whatever is done to mainDisplay leaves the dim behind
    // it alone.
    daily->mainDisplay = b;
    daily->btnClose = close;
    return popup;
}

// Returns the popup and also hands the box controller out through `boxOut`, because GiftManager
// needs both.
PopupGift* BuildGiftPopup(Transform* c, SceneArt& art, GiftBoxController*& boxOut) {
    GameObject* popup = Popup(c, "PopupGift");
    auto* gift = popup->AddComponent<PopupGift>();
    gift->canvasGroup = popup->AddComponent<CanvasGroup>();
    // Under the box: the "+n" jumps 500 over it, and the top of the screen is the country's.
    Label(popup->transform, "TxtGift", "A GIFT FOR YOU!", 84, {0, -400}, {900, 120}, Color::White());
    GameObject* rays = Child(popup->transform, "Rays", {0.5f, 0.5f}, {0, -40}, {900, 900});
    Picture(rays, art.SpriteOf("rays"), Color{1, 0.88f, 0.45f, 0.75f})->raycastTarget = false;
    rays->AddComponent<Rotate>()->spinSpeed = 20;

    GameObject* boxObj = Child(popup->transform, "GiftBox", {0.5f, 0.5f}, {0, -80}, {360, 360});
    boxObj->AddComponent<Image>()->color = Color::Clear();  // a touch of the box opens it
    Art(boxObj->transform, "Body", art, "gift_box", {0, 0}, {360, 360});
    // The lid turns about its bottom-left corner.
    GameObject* lid = Child(boxObj->transform, "Top", {0.5f, 0.5f}, {0, 0}, {360, 180});
    auto* lidRect = lid->GetComponent<RectTransform>();
    // Rotation turns about the pivot, and moving the pivot shifts the picture, so the next line
    // makes up for it.
    lidRect->SetPivot({0.1f, 0.1f});
    // With the pivot at a tenth of the width, the lid's centre lies 144 to its right, and x = -144
    // brings it back to the box's middle. For y, 180 - 162 + 6 = 24 puts the lid's top edge at
    // 186, just 6 above the top of the 360 high box. Changing the pivot or either size means
    // working these out again.
    lidRect->SetAnchoredPosition({-360 * 0.4f, 360 * 0.5f - 180 * 0.9f + 6});
    Picture(lid, art.SpriteOf("gift_lid"))->raycastTarget = false;
    GameObject* fx = Child(boxObj->transform, "OpenFx", {0.5f, 0.5f}, {0, 60}, {10, 10});
    auto* burst = fx->AddComponent<UiBurst>();
    burst->distance = 320;
    const Color sparks[] = {{1, 0.82f, 0.25f, 1}, {1, 1, 1, 1}, {0.36f, 0.78f, 0.65f, 1}, {1, 0.48f, 0.54f, 1}};
    // Twelve sparks take the four colours in turn, three of each, and all start stacked at the
    // centre of the burst.
    for (int i = 0; i < 12; ++i) {
        GameObject* s = Child(fx->transform, ("Spark" + std::to_string(i)).c_str(), {0.5f, 0.5f}, {0, 0}, {70, 70});
        Picture(s, art.SpriteOf("sparkle"), sparks[i % 4])->raycastTarget = false;
    }
    // Kept off until needed; the box controller receives it as openFx.
    fx->SetActive(false);
    // A nearly sizeless holder created after the body and lid, so items placed in it appear in
    // front of the box.
    GameObject* parentItem = Child(boxObj->transform, "ParentItem", {0.5f, 0.5f}, {0, 40}, {10, 10});

    auto* box = boxObj->AddComponent<GiftBoxController>();
    box->top = lid->transform;
    box->openFx = fx;
    box->parentItem = parentItem->transform;
    box->scale = {1.25f, 0.8f};
    Handle<GiftBoxController> bh(box);
    boxObj->AddComponent<Button>()->onClick.AddListener([bh] {
        if (bh) bh->Open();
    });
    gift->giftBox = box;
    boxOut = box;
    return gift;
}

// Makes a gift item that belongs to no canvas: it is created detached and handed to `templates` to
// be kept. GiftManager gets one for the auto-draw and one for the hint, differing only in name and
// icon.
ItemGift* BuildItemTemplate(SceneTemplates& templates, SceneArt& art, const char* name, const char* icon) {
    GameObject* g = templates.Keep(GameObject::CreateDetached(name));
    // The other builders start from CreateUiObject; a detached object gets its RectTransform by
    // hand, before it is sized and has children placed under it.
    auto* rt = g->AddComponent<RectTransform>();
    rt->SetSizeDelta({150, 150});
    Picture(g, art.SpriteOf("gift_item"))->raycastTarget = false;
    Art(g->transform, "Icon", art, icon, {0, 6}, {104, 104});
    auto* item = g->AddComponent<ItemGift>();
    item->txtAmount = Label(g->transform, "TxtAmount", "+1", 56, {48, -52}, {120, 70}, Color{0.91f, 0.29f, 0.37f, 1});
    return item;
}

// Keeps what Build made until Wire needs it. Without a gameplay canvas the three button pointers
// stay null, and both steps allow for that.
class RewardsModule final : public SceneModule {
public:
    const char* Name() const override { return "rewards"; }

    void Build(SceneContext& ctx) override {
        GameObject* root = CreateUiObject("CanvasRewards");
        // Held inactive while it is filled, so its components do not wake with half their fields
        // unset. The SetActive(true) at the end of Build wakes them.
        root->SetActive(false);
        auto* canvas = root->AddComponent<Canvas>();
        canvas->sortingOrder = CANVAS_ORDER;
        canvas->maxAspect = SceneLayout::COLUMN_ASPECT;  // laid out on the gameplay's column
        root->AddComponent<DailyRewardClock>();
        Transform* c = root->transform;
        dailyPopup = BuildDailyPopup(c, ctx.art);
        GiftBoxController* box = nullptr;
        PopupGift* popup = BuildGiftPopup(c, ctx.art, box);
        auto* gifts = root->AddComponent<GiftManager>();
        gifts->popupGift = popup;
        gifts->giftBox = box;
        // ctx.templates is dereferenced without a test, so the module that sets it has to come
        // before this one in the list.
        gifts->autoDraw = BuildItemTemplate(*ctx.templates, ctx.art, "ItemAutoDraw", "icon_autodraw");
        gifts->showFlag = BuildItemTemplate(*ctx.templates, ctx.art, "ItemShowFlag", "icon_hint");
        root->AddComponent<ButtonSound>()->buttonSound = ctx.click;

        // The buttons live on the gameplay canvas, made by an earlier module. If there is none,
        // the popups are still built and only the buttons are left out.
        if (ctx.canvas) {
            Transform* gameplay = ctx.canvas->transform();
            daily = BuildDailyButton(gameplay, ctx.art, dailyPopup);
            daily->GetComponent<ButtonSound>()->buttonSound = ctx.click;
            giftBox = BuildGiftBoxButton(gameplay, ctx.art);
            offer = BuildSpecialOffer(gameplay, ctx.art);
            offer->GetComponent<ButtonSound>()->buttonSound = ctx.click;
            // The record and the clock are up by now: the buttons wake showing what they hold.
            daily->gameObject->SetActive(true);
            giftBox->gameObject->SetActive(true);
        }
        // Wakes the canvas and its managers; the two popups stay hidden because each was switched
        // off on its own.
        root->SetActive(true);
        // Registered last, when all the parts exist. The three buttons may be null here, so users
        // of these parts must expect it.
        RewardsState::Register(RewardsState::Parts{daily, giftBox, offer, dailyPopup});
    }

    // Needs ctx.gameManager, which is made after every Build; this could not be done there. A
    // missing button is passed on as null.
    void Wire(SceneContext& ctx) override {
        GameManager& gm = *ctx.gameManager;
        gm.buttonDailyReward = daily ? daily->gameObject : nullptr;
        gm.specialOffer = offer ? offer->gameObject : nullptr;
    }

private:
    // Plain pointers to objects in the scene; the module does not own or delete them.
    GameObject* dailyPopup = nullptr;
    ButtonDailyReward* daily = nullptr;
    ButtonGiftBox* giftBox = nullptr;
    SpecialOfferButton* offer = nullptr;
};
}  // namespace

std::unique_ptr<SceneModule> SceneRewards::Module() { return std::make_unique<RewardsModule>(); }
