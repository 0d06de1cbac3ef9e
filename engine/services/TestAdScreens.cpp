/*
 * Builds test adverts as trees of UI objects under one shared root canvas and hands back the
 * TestAdView on each advert's top object. Root finds or creates the canvas, UniqueName picks a
 * free name below it, and the small helpers place, colour and label the children. WireClicks joins
 * the buttons to the view's onClose and onClick, which the caller fills in on the returned view. A
 * press does nothing but call those functions: taking the advert off the screen is left to whoever
 * set them. SetCountdown is then called from outside to keep a rewarded advert's label current.
 */
#include "engine/services/TestAdScreens.h"

#include <cmath>
#include <cstdio>

#include <nlohmann/json.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Font.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace {
// 1080 / 360 = 3, so a 320x50 dp banner becomes 960x150 canvas units.
constexpr float UNITS_PER_DP = 1080.0f / TestAdScreens::SCREEN_WIDTH_DP;
constexpr float BLEED = 4000;  // units a full-screen advert reaches past the column
constexpr Color BACKDROP{0.06f, 0.07f, 0.11f, 1};
constexpr Color CARD{0.13f, 0.15f, 0.22f, 1};
constexpr Color WHITE{1, 1, 1, 1};
constexpr Color MUTED{0.62f, 0.66f, 0.76f, 1};
constexpr Color GOLD{1.0f, 0.80f, 0.22f, 1};
constexpr Color INK{0.10f, 0.10f, 0.14f, 1};

// The banner's accent is a light yellow, which is why ShowBanner writes on it in INK; the other
// accents carry white text.
Color Accent(AdFormat f) {
    switch (f) {
        case AdFormat::Interstitial: return {0.22f, 0.47f, 0.96f, 1};
        case AdFormat::Rewarded: return {0.13f, 0.68f, 0.42f, 1};
        case AdFormat::AppOpen: return {0.56f, 0.36f, 0.92f, 1};
        case AdFormat::Banner: return {1.0f, 0.83f, 0.24f, 1};
        case AdFormat::Mrec: return {0.20f, 0.55f, 0.88f, 1};
    }
    // Reached only by a value outside the cases above, since each of them returns.
    return WHITE;
}

// Diagonal stripes, white in alpha: tinted, they make the "creative" look like an advert.
const SpritePtr& Stripes() {
    // The lambda runs once, on the first call; later adverts share the same texture and differ
    // only in the tint they give it.
    static SpritePtr sprite = [] {
        constexpr int N = 64;
        // Every byte starts at 255, so the colour is white and the loop has to rewrite only the
        // fourth byte of each pixel, its alpha.
        std::vector<uint8_t> px(N * N * 4, 255);
        for (int y = 0; y < N; ++y)
            for (int x = 0; x < N; ++x) px[(y * N + x) * 4 + 3] = ((x + y) / 8) % 2 ? 70 : 30;
        auto tex = Texture::FromPixels(N, N, px.data());
        tex->name = "SdkTestAds/stripes";
        return Sprite::Create(tex);
    }();
    return sprite;
}

// Both anchors sit on one point, so `size` is the object's real size and `pos` is the distance
// from that point to the pivot. The object must already have a RectTransform, as those from
// CreateUiObject do.
RectTransform* Place(GameObject* g, Vector2 anchor, Vector2 pivot, Vector2 pos, Vector2 size) {
    auto* rt = g->GetComponent<RectTransform>();
    rt->SetAnchors(anchor, anchor);
    rt->SetPivot(pivot);
    rt->SetSizeDelta(size);
    rt->SetAnchoredPosition(pos);
    return rt;
}

// Fills the parent, less `inset` units on each side: the lower corner moves in by +inset and the
// upper one by -inset, so 6 leaves a border 6 units wide.
void Stretch(GameObject* g, float inset = 0) {
    auto* rt = g->GetComponent<RectTransform>();
    rt->SetAnchors({0, 0}, {1, 1});
    rt->SetOffsetMin({inset, inset});
    rt->SetOffsetMax({-inset, -inset});
}

// Returns the image so that callers can clear raycastTarget on decoration, which lets a tap
// through to the button behind it.
Image* Fill(GameObject* g, Color c, SpritePtr sprite = nullptr) {
    auto* img = g->AddComponent<Image>();
    img->color = c;
    img->sprite = std::move(sprite);
    return img;
}

// The pivot is the centre, so `pos` is where the middle of the box lies relative to the anchor.
// Text never takes taps: they belong to the button or card it is written on.
Text* Label(GameObject* parent, const char* name, const std::string& text, int size, Vector2 anchor, Vector2 pos,
            Vector2 box, Color color, bool title, TextAnchor align = TextAnchor::MiddleCenter) {
    GameObject* g = CreateUiObject(name, parent->transform);
    Place(g, anchor, {0.5f, 0.5f}, pos, box);
    auto* t = g->AddComponent<Text>();
    t->font = title ? Font::Title() : Font::Body();
    t->fontSize = size;
    t->resizeTextForBestFit = true;
    // Long text shrinks to fit its box, but not below a third of the asked size; integer division
    // makes that 19 for a size of 58.
    t->resizeTextMinSize = size / 3;
    t->resizeTextMaxSize = size;
    t->alignment = align;
    t->color = color;
    t->raycastTarget = false;
    t->SetText(text);
    return t;
}

// The background image and the Button share one object, and the caption ignores taps, so the whole
// rectangle is the button. The caption's box is 40 units narrower and 20 lower than the button:
// 260x120 leaves 220x100.
Button* MakeButton(GameObject* parent, const char* name, const std::string& caption, Vector2 anchor, Vector2 pos,
                   Vector2 size, Color bg, Color ink, int fontSize) {
    GameObject* g = CreateUiObject(name, parent->transform);
    Place(g, anchor, {0.5f, 0.5f}, pos, size);
    Fill(g, bg);
    auto* b = g->AddComponent<Button>();
    Label(g, "Label", caption, fontSize, {0.5f, 0.5f}, {0, 0}, size - Vector2{40, 20}, ink, true);
    return b;
}

// Four decimals keep the small value of a single advert visible: 0.012 gives "$0.0120". snprintf
// cuts the text to the buffer and still terminates it.
std::string Money(double usd) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "$%.4f", usd);
    return buf;
}

// Tries the bare name, then numbers from 2 up, among the root's direct children. With BannerBottom
// and BannerBottom2 showing the answer is BannerBottom3; once the first has gone, BannerBottom is
// free again even while BannerBottom2 stays.
std::string UniqueName(GameObject* root, const std::string& base) {
    auto taken = [&](const std::string& n) {
        // An advert on its way out (inactive until the frame's end) leaves its name to the next.
        for (auto& c : root->Children())
            if (c->name == n && c->activeSelf()) return true;
        return false;
    };
    if (!taken(base)) return base;
    for (int i = 2;; ++i)
        if (!taken(base + std::to_string(i))) return base + std::to_string(i);
}

// `close` chooses the callback, which is looked up at the moment of the press. The caller can
// therefore set or replace it after the advert is built, and a press with none set does nothing.
void WireClicks(TestAdView* view, Button* b, bool close) {
    b->onClick.AddListener(view, [view, close] {
        auto& fn = close ? view->onClose : view->onClick;
        if (fn) {
            auto copy = fn;  // the call may destroy the view
            copy();
        }
    });
}
}  // namespace

// TestAdView names this struct as a friend, so ShowFullscreen can hand over the label without the
// view having a public setter for it.
struct TestAdBuilder {
    static void SetCountdownLabel(TestAdView* v, Text* t) { v->countdownLabel = t; }
};

// Can be called every frame: the label is touched only when the wording changes. The text is
// stored even without a label, so countdownText and Describe still report it.
void TestAdView::SetCountdown(double secondsLeft, bool earned) {
    std::string text;
    if (earned) text = "REWARD EARNED";
    else text = "REWARD IN " + std::to_string(static_cast<int>(std::ceil(std::max(secondsLeft, 0.0) - 1e-6)));
    if (text == countdown) return;
    countdown = text;
    if (countdownLabel) countdownLabel->SetText(text);
}

// The countdown key is left out until SetCountdown has run once, so its absence marks an advert
// that has had no countdown.
void TestAdView::Describe(nlohmann::json& out) const {
    out["format"] = AdFormatKey(look.format);
    out["network"] = look.network;
    out["placement"] = look.placement;
    out["adId"] = look.adId;
    if (!countdown.empty()) out["countdown"] = countdown;
}

namespace TestAdScreens {

// Looks the canvas up by name on each call instead of caching a pointer, so a new world gets its
// own root and no pointer into an old one is kept. Returns null when there is no current world,
// and both Show functions pass that null on.
GameObject* Root() {
    World* world = World::Current();
    if (!world) return nullptr;
    for (GameObject* g : world->PersistentScene().GetRootGameObjects())
        if (g->name == ROOT) return g;
    GameObject* root = CreateUiObject(ROOT);
    auto* canvas = root->AddComponent<Canvas>();
    canvas->sortingOrder = SORTING_ORDER;
    canvas->maxAspect = MAX_ASPECT;
    // Keeps the root through scene loads, in the persistent scene that the search above goes
    // through.
    DontDestroyOnLoad(root);
    return root;
}

// Full-screen formats ignore the position. For the others Top and TopCenter share a name, as do
// Bottom and BottomCenter, so an MREC at TopCenter is "MrecTop".
std::string ObjectName(const TestAdLook& look) {
    switch (look.format) {
        case AdFormat::Interstitial: return "Interstitial";
        case AdFormat::Rewarded: return "Rewarded";
        case AdFormat::AppOpen: return "AppOpen";
        case AdFormat::Banner:
        case AdFormat::Mrec: break;
    }
    std::string pos;
    switch (look.position) {
        case BannerPosition::Top:
        case BannerPosition::TopCenter: pos = "Top"; break;
        case BannerPosition::Bottom:
        case BannerPosition::BottomCenter: pos = "Bottom"; break;
        case BannerPosition::Center: pos = "Center"; break;
    }
    return (look.format == AdFormat::Mrec ? "Mrec" : "Banner") + pos;
}

// The view is added before the buttons because WireClicks captures its pointer. The object names
// form the tap paths, so renaming one or moving it to another parent breaks scripts that use them.
TestAdView* ShowFullscreen(const TestAdLook& look) {
    GameObject* root = Root();
    if (!root) return nullptr;
    Color accent = Accent(look.format);
    GameObject* ad = CreateUiObject(UniqueName(root, ObjectName(look)), root->transform);
    Stretch(ad);
    Fill(ad, BACKDROP);
    // Past the column's sides too, catching every tap: nothing of the game is reachable under it.
    GameObject* bleed = CreateUiObject("Backdrop", ad->transform);
    auto* brt = bleed->GetComponent<RectTransform>();
    brt->SetAnchors({0, 0}, {1, 1});
    // Only the sides reach out: over a 1080-unit column the backdrop is 1080 + 2 * 4000 = 9080
    // units wide, while its height stays the parent's.
    brt->SetOffsetMin({-BLEED, 0});
    brt->SetOffsetMax({BLEED, 0});
    Fill(bleed, BACKDROP);
    auto* view = ad->AddComponent<TestAdView>();
    view->look = look;

    GameObject* header = CreateUiObject("Header", ad->transform);
    auto* band = header->GetComponent<RectTransform>();
    band->SetAnchors({0, 1}, {1, 1});  // the full width, 190 units down from the top
    band->SetPivot({0.5f, 1});
    band->SetSizeDelta({0, 190});
    band->SetAnchoredPosition({0, 0});
    Fill(header, accent);
    // Centred 300 units from the left edge and 480 wide, so the text starts 60 units in.
    Label(header, "Title", "TEST AD", 80, {0, 0.5f}, {300, 0}, {480, 120}, WHITE, true, TextAnchor::MiddleLeft);
    // A child of the advert, not of the header, which keeps its path at .../BtnClose. The offset
    // of -95 centres it on the 190-unit header, and its right edge ends 160 - 130 = 30 units from
    // the side.
    WireClicks(view, MakeButton(ad, "BtnClose", "CLOSE", {1, 1}, {-160, -95}, {260, 120},
                                {0, 0, 0, 0.45f}, WHITE, 56), true);

    GameObject* card = CreateUiObject("Creative", ad->transform);
    Place(card, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 120}, {900, 1000});
    Fill(card, CARD);
    GameObject* stripes = CreateUiObject("Stripes", card->transform);
    Stretch(stripes);
    // Decoration on the card gives up its taps, so that they reach the Button on the card itself.
    Fill(stripes, accent, Stripes())->raycastTarget = false;
    GameObject* title = CreateUiObject("Band", card->transform);
    Place(title, {0.5f, 1}, {0.5f, 1}, {0, -70}, {900, 200});
    Fill(title, {0, 0, 0, 0.35f})->raycastTarget = false;
    Label(title, "Format", AdFormatTitle(look.format), 96, {0.5f, 0.5f}, {0, 0}, {840, 160}, WHITE, true);
    Label(card, "Network", look.network, 84, {0.5f, 0.5f}, {0, 130}, {840, 120}, WHITE, true);
    Label(card, "Placement", "placement: " + (look.placement.empty() ? std::string("(none)") : look.placement), 56,
          {0.5f, 0.5f}, {0, -20}, {840, 90}, WHITE, false);
    Label(card, "AdId", "ad #" + std::to_string(look.adId) + "   " + Money(look.revenue), 46, {0.5f, 0.5f},
          {0, -120}, {840, 80}, MUTED, false);
    WireClicks(view, card->AddComponent<Button>(), false);  // a tap on the creative is a click, as on a real advert

    // The label starts empty and stays so until the first SetCountdown. Other formats keep a null
    // countdownLabel, which SetCountdown checks for.
    if (look.format == AdFormat::Rewarded) {
        GameObject* pill = CreateUiObject("Reward", card->transform);
        Place(pill, {0.5f, 0}, {0.5f, 0}, {0, 70}, {720, 150});
        Fill(pill, {0, 0, 0, 0.5f})->raycastTarget = false;
        Text* t = Label(pill, "Countdown", "", 80, {0.5f, 0.5f}, {0, 0}, {680, 120}, GOLD, true);
        TestAdBuilder::SetCountdownLabel(view, t);
    }

    // Raises the same onClick as a tap on the card, so the caller can't tell the two apart.
    WireClicks(view, MakeButton(ad, "BtnLearnMore", "LEARN MORE", {0.5f, 0}, {0, 300}, {700, 150}, accent, WHITE, 64),
               false);
    Label(ad, "Footer", "Stand-in advert: no real ad network was called", 38, {0.5f, 0}, {0, 120}, {1000, 60}, MUTED,
          false);
    return view;
}

// A banner has no close button: the whole rectangle is its click, and the children let taps
// through to it. The size comes in dp, so a 300x250 MREC is drawn 900x750 units.
TestAdView* ShowBanner(const TestAdLook& look) {
    GameObject* root = Root();
    if (!root) return nullptr;
    bool mrec = look.format == AdFormat::Mrec;
    Vector2 size{look.size.width * UNITS_PER_DP, look.size.height * UNITS_PER_DP};
    // Anchor and pivot are kept equal, so with a zero offset the banner lies flush against its
    // edge. Bottom and BottomCenter take this starting value through the default case.
    Vector2 anchor{0.5f, 0}, pivot{0.5f, 0};
    switch (look.position) {
        case BannerPosition::Top:
        case BannerPosition::TopCenter: anchor = pivot = {0.5f, 1}; break;
        case BannerPosition::Center: anchor = pivot = {0.5f, 0.5f}; break;
        default: break;
    }
    Color accent = Accent(look.format);
    Color ink = mrec ? WHITE : INK;

    GameObject* ad = CreateUiObject(UniqueName(root, ObjectName(look)), root->transform);
    Place(ad, anchor, pivot, {0, 0}, size);
    // Seen only as a border, since the face on top is inset by 6 units. It is also the image that
    // receives the banner's taps, so its raycastTarget stays on.
    Fill(ad, INK);  // the frame
    auto* view = ad->AddComponent<TestAdView>();
    view->look = look;
    WireClicks(view, ad->AddComponent<Button>(), false);

    GameObject* face = CreateUiObject("Face", ad->transform);
    Stretch(face, 6);
    Fill(face, accent)->raycastTarget = false;
    GameObject* stripes = CreateUiObject("Stripes", face->transform);
    Stretch(stripes);
    Fill(stripes, mrec ? Color{1, 1, 1, 0.5f} : Color{1, 1, 1, 0.8f}, Stripes())->raycastTarget = false;

    // The caption gives the size in dp as requested, such as "320x50", not in canvas units.
    std::string dims = std::to_string(look.size.width) + "x" + std::to_string(look.size.height);
    if (mrec) {
        Label(face, "Title", "TEST MREC", 110, {0.5f, 0.5f}, {0, 200}, {size.x - 80, 150}, ink, true);
        Label(face, "Network", look.network, 72, {0.5f, 0.5f}, {0, 50}, {size.x - 80, 110}, ink, true);
        Label(face, "Size", dims + " dp", 52, {0.5f, 0.5f}, {0, -80}, {size.x - 80, 80}, ink, false);
        Label(face, "Placement", "placement: " + (look.placement.empty() ? std::string("(none)") : look.placement), 46,
              {0.5f, 0.5f}, {0, -180}, {size.x - 80, 70}, ink, false);
    } else {
        // Sits at the left edge, and the texts beside it are moved 60 right and narrowed by 200 to
        // clear it. On a 960-unit banner the badge ends 346 units left of the middle and the text
        // boxes begin at 320.
        GameObject* badge = CreateUiObject("Badge", face->transform);
        Place(badge, {0, 0.5f}, {0, 0.5f}, {18, 0}, {110, size.y - 50});
        Fill(badge, INK)->raycastTarget = false;
        Label(badge, "Label", "AD", 56, {0.5f, 0.5f}, {0, 0}, {100, size.y - 60}, accent, true);
        float h = size.y - 30;
        // A note goes in the middle of the title: "COLLAPSIBLE" gives "TEST COLLAPSIBLE BANNER".
        Label(face, "Title", look.note.empty() ? std::string("TEST BANNER") : "TEST " + look.note + " BANNER", 58, {0.5f, 0.5f}, {60, h * 0.2f}, {size.x - 200, h * 0.55f}, ink, true);
        Label(face, "Network", look.network + "   " + dims + " dp", 40, {0.5f, 0.5f}, {60, -h * 0.27f},
              {size.x - 200, h * 0.4f}, ink, false);
    }
    return view;
}

}  // namespace TestAdScreens
