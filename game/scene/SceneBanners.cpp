/*
 * Sets up the bottom banner's strip and flow, the start-up loading screen with the sequence that
 * drives it, and the app-open advert flow. Build makes the objects and links them to one another;
 * Wire runs on what Build left in the module's fields and joins them to the game manager, the gift
 * popups and the internet check. Snapshot keeps nothing of its own: it finds the live banner flow
 * and game manager through their instances, and reaches the loading sequence through the pointer
 * that Wire stored.
 */
#include "game/scene/SceneBanners.h"

#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/platform/Snapshot.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/ads/AdManagerIronsource.h"
#include "game/ads/AppOpenFlowWhenChangeState.h"
#include "game/ads/CollapsibleBannerFlow.h"
#include "game/ads/InternetCheck.h"
#include "game/ads/LoadingShowAppOpen.h"
#include "game/ads/PopupLoading.h"
#include "game/content/ContentNotice.h"
#include "game/gameplay/GameManager.h"
#include "game/scene/SceneArt.h"
#include "game/scene/SceneLayout.h"
#include "game/scene/SceneModule.h"
#include "game/scene/SceneUi.h"
#include "game/toolkit/audio/ButtonSound.h"
#include "game/toolkit/effects/TextMeshProFader.h"

namespace {
using namespace MossgroveGames;
using SceneUi::Label;
using SceneUi::Picture;
using SceneUi::Place;
using SceneUi::Stretch;

const Color STRIP{0.93f, 0.95f, 0.98f, 1};
const Color BAR_TRACK{1, 1, 1, 0.55f};

// Fills the column and reaches on past its sides, for layers that must cover a wide window.
void Bleed(GameObject* g) {
    auto* rt = g->GetComponent<RectTransform>();
    rt->SetAnchors({0, 0}, {1, 1});
    // With the anchors on the parent's two sides, a negative minimum and a positive maximum push
    // the edges outwards, so the layer is wider than its parent by twice COLUMN_BLEED.
    rt->SetOffsetMin({-SceneLayout::COLUMN_BLEED, 0});
    rt->SetOffsetMax({SceneLayout::COLUMN_BLEED, 0});
}

// The strip the bottom banner sits on, across the whole window's width.
GameObject* BuildStrip() {
    GameObject* root = CreateUiObject("CanvasBanner");
    auto* canvas = root->AddComponent<Canvas>();
    canvas->sortingOrder = SceneBanners::STRIP_CANVAS_ORDER;
    canvas->maxAspect = SceneLayout::COLUMN_ASPECT;
    GameObject* strip = CreateUiObject("Strip", root->transform);
    auto* rt = strip->GetComponent<RectTransform>();
    // Both anchors lie on the bottom edge, so the vertical offsets below give the height outright:
    // from 0 up to BANNER_STRIP_HEIGHT, whatever the window's height.
    rt->SetAnchors({0, 0}, {1, 0});
    rt->SetPivot({0.5f, 0});
    rt->SetOffsetMin({-SceneLayout::COLUMN_BLEED, 0});
    rt->SetOffsetMax({SceneLayout::COLUMN_BLEED, SceneLayout::BANNER_STRIP_HEIGHT});
    strip->AddComponent<Image>()->color = STRIP;  // takes the taps that miss the banner
    root->SetActive(false);                          // until a screen wants the banner
    return root;
}

// No advert over the notice that the game cannot be played: it covers everything.
class BannersUnderNotice final : public ComponentT<BannersUnderNotice> {
public:
    ContentNotice* notice = nullptr;
    CollapsibleBannerFlow* flow = nullptr;

protected:
    // Checked every frame rather than once when the notice opens, so a banner that the flow brings
    // back under an open notice is hidden again. Once the flow's visible flag is down, this
    // returns early.
    void LateUpdate() override {
        if (!notice || !flow || !notice->IsShown() || !flow->visible) return;
        flow->SetBannerVisible(false);
        flow->SetCustomBannerVisible(false);
    }
};

// The canvas object is left active by BuildLoading; the popup sits on a child screen, whose own
// active flag decides whether the loading screen is seen.
struct Loading {
    GameObject* canvas = nullptr;
    PopupLoading* popup = nullptr;
};

// The loading screen: the game's backdrop, the plane over its rays, the title, the bar and the
// caption under it; a tap anywhere plays once the bar is full.
Loading BuildLoading(SceneArt& art, AudioClip* click, bool shown) {
    Loading out;
    GameObject* root = CreateUiObject("CanvasLoading");
    // Inactive while the tree is put together, so that the components do not wake before their
    // fields are filled in.
    root->SetActive(false);
    auto* canvas = root->AddComponent<Canvas>();
    canvas->sortingOrder = SceneBanners::LOADING_CANVAS_ORDER;
    canvas->maxAspect = SceneLayout::COLUMN_ASPECT;
    root->AddComponent<ButtonSound>()->buttonSound = click;
    out.canvas = root;

    GameObject* screen = CreateUiObject("PopupLoading", root->transform);
    Bleed(screen);
    // Switched off separately from the root: activating the root at the end must not wake the
    // popup when the screen is not wanted.
    screen->SetActive(false);
    auto* popup = screen->AddComponent<PopupLoading>();
    popup->canvasGroup = screen->AddComponent<CanvasGroup>();
    Picture(screen, art.SpriteOf("backgrounds/Deafult.png"), Color{0.75f, 0.89f, 1.0f, 1});

    // The column's content, laid out on the 1080-wide reference.
    GameObject* column = CreateUiObject("Content", screen->transform);
    auto* crt = column->GetComponent<RectTransform>();
    // Anchored to the horizontal centre at a fixed width, so the extra width that Bleed gives the
    // screen does not move or stretch the content.
    crt->SetAnchors({0.5f, 0}, {0.5f, 1});
    crt->SetSizeDelta({1080, 0});
    GameObject* rays = CreateUiObject("Rays", column->transform);
    Place(rays, {0.5f, 0.5f}, {0, 180}, {1000, 1000});
    Picture(rays, art.SpriteOf("rays"), Color{1, 1, 1, 0.7f})->raycastTarget = false;
    GameObject* plane = CreateUiObject("Plane", column->transform);
    Place(plane, {0.5f, 0.5f}, {0, 180}, {520, 520});
    Picture(plane, art.SpriteOf("plane"))->raycastTarget = false;
    GameObject* plate = CreateUiObject("TitlePlate", column->transform);
    Place(plate, {0.5f, 0.5f}, {0, 620}, {820, 170});
    Picture(plate, art.SpriteOf("title_plate"))->raycastTarget = false;
    Label(plate->transform, "TxtTitle", "FLAGTRAIL", 110, {0, 6}, {760, 140});

    GameObject* bar = CreateUiObject("Slider", column->transform);
    Place(bar, {0.5f, 0.5f}, {0, -330}, {760, 64});
    Picture(bar, art.SpriteOf("progress_bar"), BAR_TRACK)->raycastTarget = false;
    popup->slider = bar->AddComponent<Slider>();
    // The slider only displays progress; a drag must not move it.
    popup->slider->SetInteractable(false);
    popup->barGroup = bar->AddComponent<CanvasGroup>();
    GameObject* fill = CreateUiObject("Fill", bar->transform);
    // Inset by 6 on each side, the fill measures 748 by 52 inside the 760 by 64 track, which shows
    // as a rim around it.
    Stretch(fill, {6, 6});
    Image* fillImg = Picture(fill, art.SpriteOf("progress_bar"), SceneUi::GREEN);
    // A filled image is uncovered from the left instead of being resized, so the sprite's ends
    // keep their shape: at a quarter full, the left 187 of its 748 units show.
    fillImg->type = Image::Type::Filled;
    fillImg->fillMethod = Image::FillMethod::Horizontal;
    fillImg->fillOrigin = Image::OriginLeft;
    fillImg->raycastTarget = false;
    popup->imgFill = fillImg;

    popup->loadingText = Label(column->transform, "TxtLoading", "", 64, {0, -440}, {700, 90});
    auto* fader = popup->loadingText->gameObject->AddComponent<TextMeshProFader>();
    fader->textMesh = popup->loadingText;
    fader->minAlpha = 0.35f;
    fader->fadeDuration = 1.2f;
    popup->fader = fader;

    // The whole screen is the play button: usable once the bar is full.
    GameObject* play = CreateUiObject("BtnPlay", screen->transform);
    Stretch(play);
    // Fully transparent, yet needed: the button has no other graphic to catch taps. Being created
    // after the column, it lies over the whole of the content.
    play->AddComponent<Image>()->color = Color{1, 1, 1, 0};
    popup->playButton = play->AddComponent<Button>();
    // The listeners hold a handle and test it before use, so a click that comes after the popup is
    // destroyed does nothing.
    Handle<PopupLoading> h(popup);
    popup->playButton->onClick.AddListener([h] {
        if (h) h->OnClickTapToPlay();
    });

    // Hidden when the screen wakes; its button loads the scene again.
    GameObject* noInternet = CreateUiObject("NoInternet", screen->transform);
    Stretch(noInternet);
    // Created after the play button, this dim layer lies above it and takes the taps, so a tap
    // beside the card does not start the game.
    noInternet->AddComponent<Image>()->color = Color{0, 0, 0, 0.55f};
    GameObject* card = CreateUiObject("Panel", noInternet->transform);
    Place(card, {0.5f, 0.5f}, {0, 0}, {860, 520});
    Picture(card, art.SpriteOf("panel"));
    Label(card->transform, "TxtTitle", "NO INTERNET", 68, {0, 200}, {740, 70});
    GameObject* retry = CreateUiObject("BtnRetry", card->transform);
    Place(retry, {0.5f, 0.5f}, {0, -150}, {440, 130});
    Picture(retry, art.SpriteOf("pill_button"), SceneUi::GREEN);
    Label(retry->transform, "Caption", "RETRY", 56, {0, 4}, {380, 96}, Color::White());
    retry->AddComponent<Button>()->onClick.AddListener([h] {
        if (h) h->ReloadScene();
    });
    popup->noInternetPopup = noInternet;

    // The root goes first, while the screen is still off; the next line then wakes the popup with
    // everything set, or leaves it asleep when shown is false.
    root->SetActive(true);
    screen->SetActive(shown);
    out.popup = popup;
    return out;
}

class BannersModule final : public SceneModule {
public:
    const char* Name() const override { return "banners"; }

    void Build(SceneContext& ctx) override {
        GameObject* strip = BuildStrip();
        GameObject* flowObject = GameObject::Create("CollapsibleBannerFlow");
        // Off until the strip and the guard are attached, so the flow does not wake without its
        // strip.
        flowObject->SetActive(false);
        flow = flowObject->AddComponent<CollapsibleBannerFlow>();
        flow->canvasBanner = strip;
        // The notice must already be in the context when this module is built; without one, no
        // guard is added and the flow runs unchecked.
        if (ctx.out.contentNotice) {
            auto* guard = flowObject->AddComponent<BannersUnderNotice>();
            guard->notice = ctx.out.contentNotice;
            guard->flow = flow;
        }
        flowObject->SetActive(true);

        loadingScreen = BuildLoading(ctx.art, ctx.click, ctx.options.loadingScreen);
        GameObject* sequence = GameObject::Create("LoadingShowAppOpen");
        loading = sequence->AddComponent<LoadingShowAppOpen>();
        loading->popupLoading = loadingScreen.popup;

        GameObject* back = GameObject::Create("AppOpenFlowWhenChangeState");
        back->SetActive(false);
        back->AddComponent<AppOpenFlowWhenChangeState>()->loading = loading;
        back->SetActive(true);

        // The provider captures nothing and looks its objects up on each call, so it holds no
        // pointer into a scene that may since have been reloaded.
        SnapshotProviders::Register("loading", [] { return SceneBanners::Snapshot(); });
    }

    void Wire(SceneContext& ctx) override {
        // Snapshot reads the sequence back from this field, so until Wire has run it reports a
        // null screen.
        ctx.gameManager->loading = loading;
        // The gift popups come from the rewards module, built before this one.
        flow->popupGifts.clear();
        // The gift popup is found by name, so renaming CanvasRewards or PopupGift leaves the list
        // empty without any error.
        for (GameObject* root : SceneManager::GetActiveScene().GetRootGameObjects())
            if (root->name == "CanvasRewards")
                if (Transform* gift = root->transform->Find("PopupGift")) flow->popupGifts.push_back(gift->gameObject);
        // Both the advert manager and its internet check may be absent; the link is then skipped.
        if (AdManagerIronsource* ads = AdManagerIronsource::Instance)
            if (auto* check = ads->GetComponent<InternetCheck>()) check->popupLoading = loadingScreen.popup->gameObject;
    }

private:
    CollapsibleBannerFlow* flow = nullptr;
    LoadingShowAppOpen* loading = nullptr;
    Loading loadingScreen;
};
}  // namespace

std::unique_ptr<SceneModule> SceneBanners::Module() { return std::make_unique<BannersModule>(); }

// The banner part does not depend on the loading sequence: without a sequence the result still
// holds the banner, if a flow exists, with a null screen and no loadComplete.
nlohmann::json SceneBanners::Snapshot() {
    using nlohmann::json;
    json out = json::object();
    CollapsibleBannerFlow* flow = CollapsibleBannerFlow::Instance;
    if (flow) {
        // Indexed by the enum's number, so the names must keep the enum's order and a new value
        // needs a name here: 2 gives "Normal".
        static const char* const TYPES[] = {"None", "Collapsible", "Normal"};
        out["banner"] = {{"current", TYPES[int(flow->currentShowBanner)]},
                         {"visible", flow->visible},
                         {"strip", flow->canvasBanner && flow->canvasBanner->activeSelf()},
                         {"nextRenewal", flow->lastChangeUUID}};
    }
    GameManager* gm = GameManager::Instance;
    // The cast gives null both for an empty field and for a loading object of another type, and
    // both cases take the early return.
    auto* sequence = gm ? dynamic_cast<LoadingShowAppOpen*>(gm->loading) : nullptr;
    if (!sequence) {
        out["screen"] = nullptr;
        return out;
    }
    PopupLoading* p = sequence->popupLoading;
    out["loadComplete"] = sequence->loadComplete;
    // A sequence without a popup gives a null screen, though loadComplete is still reported. A
    // missing text reads as empty and a missing play button as not playable.
    out["screen"] = p ? json{{"shown", p->gameObject->activeInHierarchy()},
                             {"progress", p->progress()},
                             {"loadFinished", p->loadFinished},
                             {"closing", p->closing()},
                             {"text", p->loadingText ? p->loadingText->text() : ""},
                             {"playable", p->playButton && p->playButton->interactable()}}
                      : json(nullptr);
    return out;
}
