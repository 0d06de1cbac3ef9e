/*
 * Builds the advert objects of the scene in code and reports their state as JSON. Build works in
 * dependency order: remote values and analytics, the three advert networks, the popups on their
 * own canvas, and last the advert manager, which receives two of the popups. Holders whose
 * children or fields must be in place first are made inactive, filled, then activated, so their
 * components wake with the setup complete. Wire runs after Build and hands the suggestion popup to
 * the game manager. Snapshot reads the live objects through their static instances and tolerates
 * the absence of the ones it looks up.
 */
#include "game/scene/SceneAds.h"

#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/ads/AdManagerIronsource.h"
#include "game/ads/AdmobAdapters.h"
#include "game/ads/AdmobManager.h"
#include "game/ads/YandexAdsManager.h"
#include "game/ads/YandexAppOpen.h"
#include "game/ads/InternetCheck.h"
#include "game/ads/IronsourceAdapters.h"
#include "game/ads/IronsourceManager.h"
#include "game/ads/PopupAdbreak.h"
#include "game/ads/PopupNoRewardManager.h"
#include "game/ads/PopupSuggetWatchAds.h"
#include "game/ads/RemoteConfigManager.h"
#include "game/analytics/AnalyticsManager.h"
#include "game/analytics/FirebaseManager.h"
#include "game/core/GameSystem.h"
#include "game/gameplay/GameManager.h"
#include "game/gameplay/palette/ButtonWatchAdsAutoDraw.h"
#include "game/gameplay/palette/ButtonWatchAdsHint.h"
#include "game/scene/SceneArt.h"
#include "game/scene/SceneModule.h"
#include "game/scene/SceneUi.h"
#include "game/toolkit/MainThreadScriptRunner.h"
#include "game/toolkit/audio/ButtonSound.h"

namespace {
using namespace MossgroveGames;
using SceneUi::Label;
using SceneUi::Picture;
using SceneUi::Place;
using SceneUi::Stretch;

const Color DIM{0, 0, 0, 0.55f};

// The returned object is the popup's root: the builders put their card under it and switch it on
// or off as a whole, so the dimming and the card appear together.
GameObject* Dimmer(Transform* parent, const char* name) {
    GameObject* g = CreateUiObject(name, parent);
    Stretch(g);
    g->AddComponent<Image>()->color = DIM;  // takes the taps behind it
    return g;
}

// Green with a white caption for the way on; white with an ink caption for the way out.
Button* PillButton(Transform* parent, SceneArt& art, const char* name, const char* caption, Vector2 pos,
                   bool primary = true, Vector2 size = {440, 130}) {
    // The caption box is the button less 60 across and 34 down: the default 440 x 130 leaves 380 x
    // 96 for the text, raised by 4. A button with a longer caption needs a larger size passed in.
    GameObject* g = CreateUiObject(name, parent);
    Place(g, {0.5f, 0.5f}, pos, size);
    Picture(g, art.SpriteOf("pill_button"), primary ? SceneUi::GREEN : Color::White());
    Label(g->transform, "Caption", caption, 56, {0, 4}, size - Vector2{60, 34}, primary ? Color::White() : SceneUi::INK);
    return g->AddComponent<Button>();
}

// A card of the panel art with its title in the art's header band (rows 8 to 88 of its 384).
GameObject* Panel(Transform* parent, SceneArt& art, const char* name, Vector2 size, const char* title) {
    GameObject* g = CreateUiObject(name, parent);
    Place(g, {0.5f, 0.5f}, {0, 0}, size);
    Picture(g, art.SpriteOf("panel"));
    // The art's band is 80 rows high with its middle 48 rows from the top, and both scale with the
    // card. For a card 600 high the band is 125 and its middle 225 above the centre; the title box
    // takes 0.8 of the band, so 100. New panel art with another header needs these figures
    // changed.
    float band = size.y * 80 / 384, bandMiddle = size.y / 2 - size.y * 48 / 384;
    Label(g->transform, "TxtTitle", title, 68, {0, bandMiddle}, {size.x - 120, band * 0.8f});
    return g;
}

// The width comes from the panel's sizeDelta less 120, so the panel must have been given its size
// first, as Panel does: 860 across leaves 740 for the text.
Text* Message(GameObject* panel, const char* text, float y, float height) {
    return Label(panel->transform, "TxtMessage", text, 48, {0, y}, {panel->GetComponent<RectTransform>()->sizeDelta().x - 120, height},
                 SceneUi::INK, false);
}

// Dims the game under a small card for the 0.2 s before an interstitial; a touch anywhere on the
// overlay hides it, so nothing under it takes touches of its own.
PopupAdbreak* BuildAdbreak(Transform* c, SceneArt& art) {
    GameObject* g = Dimmer(c, "PopupAdbreak");
    GameObject* card = Panel(g->transform, art, "Card", {720, 380}, "AD BREAK");
    // The card would otherwise catch the touch itself; with its raycast off the touch goes on to
    // the dimmed root, which carries the PopupAdbreak component.
    card->GetComponent<Image>()->raycastTarget = false;
    Message(card, "An advert starts in a moment.", -40, 140);
    g->SetActive(false);
    return g->AddComponent<PopupAdbreak>();
}

// The two panels share one group; each closes through its own button.
PopupNoRewardManager* BuildNoReward(Transform* c, SceneArt& art) {
    GameObject* group = Dimmer(c, "NoRewardGroup");
    // The manager sits on the very object it is given as noRewardGroup. A panel is therefore
    // visible when two switches are on, the group's and its own, and both start off.
    auto* manager = group->AddComponent<PopupNoRewardManager>();
    manager->noRewardGroup = group;
    auto panel = [&](const char* name, const char* title, const char* message) {
        GameObject* p = Panel(group->transform, art, name, {860, 600}, title);
        Message(p, message, 40, 200);
        Button* ok = PillButton(p->transform, art, "BtnClose", "OK", {0, -175});
        // The listener holds handles instead of raw pointers, so a tap that comes after the
        // manager or the panel has been destroyed does nothing. The panel is passed along so that
        // one manager can tell which of its two to close.
        Handle<PopupNoRewardManager> h(manager);
        Handle<GameObject> self(p);
        ok->onClick.AddListener([h, self] {
            if (h && self) h->UnDisplayerPanel(self.Get());
        });
        p->SetActive(false);
        return p;
    };
    manager->panelNoWifi = panel("PanelNoWifi", "NO INTERNET", "Connect to the internet to watch an advert.");
    manager->panelNoAdsAtMoment = panel("PanelNoAds", "NO ADVERT", "No advert at the moment. Try again soon.");
    group->SetActive(false);
    return manager;
}

// Opened by the lose popup: a hint for the flag that keeps beating the player.
GameObject* BuildSuggestion(Transform* c, SceneArt& art) {
    GameObject* root = Dimmer(c, "PopupSuggetWatchAds");
    root->SetActive(false);
    GameObject* board = Panel(root->transform, art, "SuggetBoard", {880, 780}, "STUCK?");
    // At scale zero the board cannot be seen even once the root is active; something has to scale
    // it up. The popup component is given the board's transform as suggetBoard below.
    board->transform->SetLocalScale(Vector3(0));
    Message(board, "Watch an advert for a hint that shows the whole flag.", 110, 200);
    Button* watch = PillButton(board->transform, art, "BtnWatch", "WATCH AD", {0, -110});
    Button* close = PillButton(board->transform, art, "BtnClose", "NO THANKS", {0, -255}, false, {440, 110});
    auto* popup = root->AddComponent<PopupSuggetWatchAds>();
    popup->suggetBoard = board->transform;
    // This button gets no listener here, unlike the watch button: it is handed to the popup
    // component instead.
    popup->btnClose = close;
    Handle<PopupSuggetWatchAds> h(popup);
    watch->onClick.AddListener([h] {
        if (!h) return;
        // The popup is turned off before the advert is asked for, so the request starts with the
        // suggestion already closing. The advert service is looked up at the tap, not at build
        // time, because Build makes the advert manager after this popup.
        h->TurnOff();
        Service<IAds>::Get().ShowAds(ButtonWatchAdsHint::AD_ID);
    });
    return root;
}

// There is no button on this popup, so the player cannot dismiss it. Its root goes to
// InternetCheck at the end of Build.
GameObject* BuildNoInternet(Transform* c, SceneArt& art) {
    GameObject* g = Dimmer(c, "PopupNoInternet");
    GameObject* p = Panel(g->transform, art, "Panel", {860, 520}, "NO INTERNET");
    Message(p, "Flagtrail needs the internet. It goes on by itself once you are back online.", -30, 240);
    g->SetActive(false);
    return g;
}

// Build fills the two pointers below and Wire uses the suggestion, so Build has to run first.
class AdsModule final : public SceneModule {
public:
    const char* Name() const override { return "ads"; }

    void Build(SceneContext& ctx) override {
        // Remote values first: everything after may read them. The holder starts their fetch once
        // the analytics platform's check has passed.
        GameObject* firebase = GameObject::Create("FirebaseManager");
        // Inactive while the two children and the manager are attached, so that nothing wakes half
        // built; SetActive(true) below then wakes them together.
        firebase->SetActive(false);
        GameObject::Create("RemoteConfigManager", firebase->transform)->AddComponent<RemoteConfigManager>();
        GameObject::Create("AnalyticsManager", firebase->transform)->AddComponent<AnalyticsManager>();
        firebase->AddComponent<FirebaseManager>();
        firebase->SetActive(true);

        // The adapters are the manager's children, in place before it wakes and starts the network.
        GameObject* network = GameObject::Create("IronsourceManager");
        network->SetActive(false);
        network->AddComponent<MainThreadScriptRunner>();
        // Gives an adapter its own object under the network with its own MainThreadScriptRunner,
        // in addition to the one on the network object itself.
        auto adapter = [&](const char* name) {
            GameObject* g = GameObject::Create(name, network->transform);
            g->AddComponent<MainThreadScriptRunner>();
            return g;
        };
        adapter("Banner")->AddComponent<IronsourceBanner>();
        adapter("Intertistial")->AddComponent<IronsourceIntertistial>();
        adapter("Reward")->AddComponent<IronsourceReward>();
        // The ad unit id has to be set while the network is still inactive, so that it is there
        // when the adapter wakes. The same holds for APP_KEY below.
        adapter("BannerCustom")->AddComponent<IronsourceBannerCustom>()->adUnitId = "top_banner_unit";
        adapter("MREC")->AddComponent<IronsourceMREC>()->adUnitId = "mrec_unit";
        auto* manager = network->AddComponent<IronsourceManager>();
        manager->APP_KEY = "flagtrail";
        network->SetActive(true);

        // The second network (collapsible banner, MREC, app-open) behind its consent step, and the
        // third (app-open only); each manager finds its adapters among its children as it wakes.
        GameObject* second = GameObject::Create("AdmobManager");
        second->SetActive(false);
        // Like the adapter helper above, but the parent is a parameter because both the second and
        // the third manager use it.
        auto child = [](GameObject* parent, const char* name) {
            GameObject* g = GameObject::Create(name, parent->transform);
            g->AddComponent<MainThreadScriptRunner>();
            return g;
        };
        child(second, "AdmobBanner")->AddComponent<AdmobAdBanner>()->BANNER_ID = "admob_collapsible_banner";
        auto* mrec = child(second, "AdmobMREC")->AddComponent<AdmobAdMREC>();
        mrec->MREC_ID = "admob_mrec";
        mrec->TEST_ID = "admob_test_mrec";
        child(second, "AdmobAppOpen")->AddComponent<AdmobAppOpen>()->APPOPEN_ID = "admob_app_open";
        second->AddComponent<AdmobManager>();
        second->SetActive(true);

        GameObject* third = GameObject::Create("YandexAdsManager");
        third->SetActive(false);
        child(third, "YandexAppOpen")->AddComponent<YandexAppOpen>()->APPOPEN_ID = "yandex_app_open";
        third->AddComponent<YandexAdsManager>();
        third->SetActive(true);

        GameObject* canvasObj = CreateUiObject("CanvasAds");
        // Stays inactive until the popups are built and the click sound is attached, so
        // ButtonSound wakes with the buttons already beneath it. Activating the canvas shows
        // nothing yet, since the popups' roots are switched off themselves.
        canvasObj->SetActive(false);
        auto* canvas = canvasObj->AddComponent<Canvas>();
        canvas->sortingOrder = SceneAds::CANVAS_ORDER;
        Transform* c = canvasObj->transform;
        PopupAdbreak* adbreak = BuildAdbreak(c, ctx.art);
        PopupNoRewardManager* noReward = BuildNoReward(c, ctx.art);
        suggestion = BuildSuggestion(c, ctx.art);
        GameObject* noInternet = BuildNoInternet(c, ctx.art);
        canvasObj->AddComponent<ButtonSound>()->buttonSound = ctx.click;
        canvasObj->SetActive(true);

        GameObject* adsObj = GameObject::Create("AdManagerIronsource");
        ads = adsObj->AddComponent<AdManagerIronsource>();
        ads->popupAdbreak = adbreak;
        ads->popupNoRewardManager = noReward;
        ads->rewardPlacementNames = {"hint", "auto_draw"};
        // InternetCheck shares the advert manager's object, and Snapshot depends on that: it finds
        // the check with GetComponent on the manager.
        auto* check = adsObj->AddComponent<InternetCheck>();
        check->popupNoInternet = noInternet;
    }

    void Wire(SceneContext& ctx) override { ctx.gameManager->popupSuggetWatchAds = suggestion; }

private:
    AdManagerIronsource* ads = nullptr;
    GameObject* suggestion = nullptr;
};
}  // namespace

std::unique_ptr<SceneModule> SceneAds::Module() { return std::make_unique<AdsModule>(); }

nlohmann::json SceneAds::Snapshot() {
    using nlohmann::json;
    AdManagerIronsource* m = AdManagerIronsource::Instance;
    if (!m) return nullptr;
    // Asks for active in the hierarchy, so a panel whose own switch is on but whose group is
    // hidden counts as down, and so does a null object.
    auto up = [](const GameObject* g) { return g && g->activeInHierarchy(); };
    const RemoteConfigValues& remote = RemoteConfig();
    const UserData* u = GameSystem::userdata.get();
    // The interval depends on the player: a first-time user gets a remote value of their own,
    // others the general time between adverts.
    float capping = AdManagerIronsource::isFirstTimeUser ? remote.FIRST_TIME_USER_INTERTISTIAL_INTERVAL : remote.TIME_BETWEEN_ADS;
    json panel = nullptr;
    // One name at the most is reported, and the no-wifi panel wins if both are up; null means
    // neither is.
    if (PopupNoRewardManager* p = m->popupNoRewardManager) {
        if (up(p->panelNoWifi)) panel = "PanelNoWifi";
        else if (up(p->panelNoAdsAtMoment)) panel = "PanelNoAds";
    }
    const InternetCheck* check = m->GetComponent<InternetCheck>();
    const GameManager* gm = GameManager::Instance;
    IronsourceIntertistial* inter = IronsourceManager::intertistial();
    IronsourceReward* reward = IronsourceManager::rewarded();
    // Missing objects turn into plain values instead of leaving keys out: without a user record
    // the level and the totals read 0, and without an adapter its showing flag reads false.
    return {{"showAds", m->showAds},
            {"isFirstTimeUser", AdManagerIronsource::isFirstTimeUser},
            {"sessionSeconds", Time::time},
            {"level", u ? u->level : 0},
            {"minSessionSeconds", remote.MIN_SESSION_SECONDS_TO_SHOW_ADS},
            {"minLevel", remote.MIN_LEVEL_TO_SHOW_ADS},
            {"cappingSeconds", capping},
            {"lastShowIntertistial", m->lastShowIntertistial},
            {"interCappingTime", m->interCappingTime},
            {"totalIntertistial", u ? u->totalIntertistial : 0},
            {"totalRewarded", u ? u->totalRewarded : 0},
            {"networkReady", IronsourceManager::isReady},
            {"interstitialShowing", inter && inter->IsShowingAds()},
            {"rewardedShowing", reward && reward->IsShowingAds()},
            {"adBreak", up(m->popupAdbreak ? m->popupAdbreak->gameObject : nullptr)},
            {"noRewardPanel", panel},
            {"noInternet", up(check ? check->popupNoInternet : nullptr)},
            {"suggestion", up(gm ? gm->popupSuggetWatchAds : nullptr)}};
}
