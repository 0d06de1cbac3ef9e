/*
 * Builds the achievements part of the scene: the badge button on the gameplay canvas, the popup
 * that presents a new achievement, and the book that lists them all. One list is read from the
 * content pack, sorted, then copied into the button, the gift popup and the book's entries, so an
 * index has the same meaning in each. Build creates the objects while they are inactive, fills in
 * their references and only then activates them; Wire afterwards hands the gift popup to the game
 * manager. A snapshot provider reports the state of all three through handles, which it tests
 * before reading.
 */
#include "game/scene/SceneAchievements.h"

#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/content/ContentStore.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/platform/Snapshot.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/gameplay/GameManager.h"
#include "game/progression/achievements/Achievement.h"
#include "game/progression/achievements/AchievementsReadable.h"
#include "game/progression/achievements/ArchievementGiftPopup.h"
#include "game/progression/achievements/ButtonAchievement.h"
#include "game/progression/achievements/InfoAchievement.h"
#include "game/progression/achievements/PopupAchievement.h"
#include "game/progression/achievements/TitleProgress.h"
#include "game/scene/SceneArt.h"
#include "game/scene/SceneLayout.h"
#include "game/scene/SceneModule.h"
#include "game/scene/ScenePath.h"
#include "game/scene/SceneUi.h"
#include "game/toolkit/Rotate.h"
#include "game/toolkit/audio/ButtonSound.h"
#include "game/toolkit/effects/BounceOnClick.h"
#include "game/toolkit/effects/UiBurst.h"

namespace {
using namespace SceneAchievements;
using SceneUi::GREEN;
using SceneUi::INK;
using SceneUi::Label;
using SceneUi::Picture;
using SceneUi::Place;
using SceneUi::Stretch;

const Color BACKDROP{0.04f, 0.08f, 0.16f, 1};  // its alpha is the popup's fade
const Color DIM{0.04f, 0.08f, 0.16f, 0.72f};
const Color RED{0.88f, 0.27f, 0.27f, 1};
const Color TRACK{0.11f, 0.21f, 0.34f, 0.2f};
constexpr int COLUMNS = 4;

GameObject* Child(Transform* parent, const std::string& name, Vector2 anchor, Vector2 pos, Vector2 size) {
    GameObject* g = CreateUiObject(name, parent);
    Place(g, anchor, pos, size);
    return g;
}

// Used for badges laid over something tappable: the picture takes no raycasts, so a tap reaches
// the object beneath. The sprite may be null for a badge whose picture is set later, as on the
// button and in the gift popup.
Image* Art(Transform* parent, const std::string& name, SpritePtr sprite, Vector2 pos, Vector2 size) {
    Image* img = Picture(Child(parent, name, {0.5f, 0.5f}, pos, size), std::move(sprite));
    img->preserveAspect = true;
    img->raycastTarget = false;
    return img;
}

// Gives an empty list when the pack has no achievements file. The button, popup and book are still
// built then, just without entries.
std::vector<AchievementsReadable> Load(ContentStore& store, SceneArt& art) {
    std::string path = store.root() + "/" + PACK_FILE;
    std::ifstream in(path);
    if (!in) {
        Debug::LogWarning("Achievements: no " + path + " in the pack (rebuild the content pack); there are none");
        return {};
    }
    // Exceptions are turned off, so malformed JSON yields a discarded value instead of throwing,
    // and that value goes on to Parse.
    nlohmann::json doc = nlohmann::json::parse(in, nullptr, false);
    auto list = Achievements::Parse(doc, [&art](const std::string& texture) {
        // "ui/achievement_05.png" is the UI picture achievement_05.
        std::string name = texture;
        // "ui/achievement_05.png" loses its first 3 characters, then its last 4, leaving
        // "achievement_05". The length test keeps size() - 4 from wrapping round on short names,
        // and a name without the prefix or the ending passes through unchanged.
        if (name.rfind("ui/", 0) == 0) name = name.substr(3);
        if (name.size() > 4 && name.compare(name.size() - 4, 4, ".png") == 0) name.resize(name.size() - 4);
        return art.SpriteOf(name);
    });
    // Sorted before any copy is made. Code that indexes its own copy, such as the snapshot with
    // lastedArchievement() and shown(), relies on the copies not being reordered separately.
    Achievements::Sort(list);
    return list;
}

// A bar the traveller title fills: a slider with a track and a fill, not for the player to drag.
Slider* Bar(Transform* parent, SceneArt& art, const char* name, Vector2 pos, Vector2 size) {
    GameObject* g = Child(parent, name, {0.5f, 0.5f}, pos, size);
    Picture(g, art.SpriteOf("progress_bar"), TRACK)->raycastTarget = false;
    GameObject* area = CreateUiObject("FillArea", g->transform);
    Stretch(area, {6, 6});
    GameObject* fill = CreateUiObject("Fill", area->transform);
    Stretch(fill);
    Picture(fill, art.SpriteOf("progress_bar"), GREEN)->raycastTarget = false;
    auto* slider = g->AddComponent<Slider>();
    slider->fillRect = fill->GetComponent<RectTransform>();
    slider->SetInteractable(false);
    // Starts empty without telling listeners, since this is only the initial state and not a
    // change of value.
    slider->SetValueWithoutNotify(0);
    return slider;
}

// Builds the button under a canvas that is already awake, so it has to switch the object off
// itself while the references are set.
ButtonAchievement* BuildButton(Transform* gameplay, SceneArt& art, const std::vector<AchievementsReadable>& list,
                               GameObject* book) {
    GameObject* g = Child(gameplay, "BtnAchievement", {0, 1}, BUTTON_POS, {150, 150});
    g->SetActive(false);  // wakes once its list is in place (the gameplay canvas is awake already)
    Picture(g, art.SpriteOf("button_round"));
    Image* badge = Art(g->transform, "Badge", nullptr, {0, 6}, {118, 118});
    Button* button = g->AddComponent<Button>();
    auto* b = g->AddComponent<ButtonAchievement>();
    b->image = badge;
    b->archivementReadableList = list;
    b->popupAchievement = book;
    g->AddComponent<BounceOnClick>();
    // The listener keeps a handle instead of the raw pointer and tests it on each click, so a
    // click that comes after the component is gone does nothing. The other buttons here follow the
    // same pattern.
    Handle<ButtonAchievement> h(b);
    button->onClick.AddListener([h] {
        if (h) h->OnClick();
    });
    // Activated only after the image, list and book are set, because the component may read them
    // as soon as it wakes.
    g->SetActive(true);
    return b;
}

// The controller sits on the canvas root and not on the popup it shows. The popup can therefore be
// switched off while the controller stays active and able to present the next achievement.
ArchievementGiftPopup* BuildGiftPopup(GameObject* root, SceneArt& art) {
    auto* controller = root->AddComponent<ArchievementGiftPopup>();
    GameObject* popup = CreateUiObject("PopupNewAchievement", root->transform);
    Stretch(popup, {-SceneLayout::COLUMN_BLEED, 0});
    Picture(popup, nullptr, BACKDROP)->color.a = 0;  // takes the taps behind it
    // Child 0 the glow, child 1 the badge: the two parts that fly to the button.
    GameObject* glow = Child(popup->transform, "Glow", {0.5f, 0.5f}, {0, 0}, {900, 900});
    Picture(glow, art.SpriteOf("rays"), Color{1, 0.88f, 0.45f, 0.8f})->raycastTarget = false;
    glow->AddComponent<Rotate>()->spinSpeed = 18;
    GameObject* holder = Child(popup->transform, "Badge", {0.5f, 0.5f}, {0, 0}, {420, 420});
    // The holder is the popup's child 1, and the image sits inside it. The controller gets the
    // image itself, while the child order above concerns the holder, so nothing may be inserted
    // before these two.
    controller->archievementImage = Art(holder->transform, "ImgBadge", nullptr, {0, 0}, {420, 420});
    // Makes one burst of ten sparks, all starting at the same point. The two bursts differ in
    // distance and colour but share the 1.1 second duration.
    auto burst = [&](const char* name, float distance, const Color& color) {
        GameObject* fx = Child(popup->transform, name, {0.5f, 0.5f}, {0, 9}, {10, 10});
        auto* b = fx->AddComponent<UiBurst>();
        b->distance = distance;
        b->duration = 1.1f;
        for (int i = 0; i < 10; ++i)
            Picture(Child(fx->transform, "Spark" + std::to_string(i), {0.5f, 0.5f}, {0, 0}, {80, 80}), art.SpriteOf("sparkle"),
                    color)
                ->raycastTarget = false;
        // Left inactive, so opening the popup does not show the sparks by itself; the effect has
        // to be activated separately.
        fx->SetActive(false);
        return fx;
    };
    controller->obtainAchievementFx = burst("ObtainFx", 360, Color{1, 0.84f, 0.25f, 1});
    controller->obtainAchievementFx2 = burst("ObtainFx2", 240, Color{1, 1, 1, 1});
    controller->textAchievement = Label(popup->transform, "TxtAchievement", "NEW ACHIEVEMENT!", 80, {0, 470}, {960, 120}, Color::White());
    controller->textAchievementTitle = Label(popup->transform, "TxtTitle", "", 92, {0, -300}, {960, 120}, Color::White());
    controller->textAchievementInfo = Label(popup->transform, "TxtInfo", "", 50, {0, -400}, {900, 80}, Color::White(), false);
    GameObject* claim = Child(popup->transform, "BtnClaim", {0.5f, 0.5f}, {0, -560}, {420, 140});
    Picture(claim, art.SpriteOf("pill_button"), GREEN);
    Label(claim->transform, "Caption", "CLAIM", 64, {0, 4}, {380, 110}, Color::White());
    Handle<ArchievementGiftPopup> h(controller);
    claim->AddComponent<Button>()->onClick.AddListener([h] {
        if (h) h->ClaimAndUnPopupNewArchievement();
    });
    controller->btnClaim = claim;
    controller->achievementGiftPopup = popup;
    // Only the popup is hidden, once everything under it is built. The root and its controller are
    // not affected.
    popup->SetActive(false);
    return controller;
}

// Builds the book hidden: a dimmed backdrop with the body on it, holding the title progress, the
// grid of entries, the detail panel and the close button.
GameObject* BuildBook(Transform* c, SceneArt& art, const std::vector<AchievementsReadable>& list) {
    GameObject* popup = CreateUiObject("PopupAchievement", c);
    // The 1460 repeats the height of the body below, so a change to one has to be made to the
    // other as well.
    SceneUi::FitBetweenTopBannerAndMrec(popup, 1460 + 40);  // the book and its close button
    Picture(popup, nullptr, DIM);
    auto* book = popup->AddComponent<PopupAchievement>();
    book->canvasGroup = popup->AddComponent<CanvasGroup>();
    // The popup keeps to the band between the top banner and the MREC, which are up while the book is.
    GameObject* body = Child(popup->transform, "Book", {0.5f, 0.5f}, {0, 0}, {1000, 1460});
    Picture(body, art.SpriteOf("panel"));
    Transform* b = body->transform;
    Label(b, "TxtTitle", "ACHIEVEMENTS", 80, {0, 620}, {760, 110}, Color::White());

    // The traveller title, in the header band.
    GameObject* rank = Child(b, "TitleProgress", {0.5f, 0.5f}, {0, 450}, {880, 150});
    Label(rank->transform, "TxtRank", "TRAVELLER TITLE", 34, {-250, 44}, {360, 50}, Color::White(), false);
    auto* title = rank->AddComponent<TitleProgress>();
    title->titleText = Label(rank->transform, "TxtTitle", "", 56, {170, 44}, {480, 70}, Color::White());
    title->progressBar = Bar(rank->transform, art, "Bar", {0, -30}, {820, 52});

    // Every achievement: reached ones in full, the rest faint; a tap shows it below.
    GameObject* grid = Child(b, "Grid", {0.5f, 0.5f}, {0, -20}, {920, 720});
    // Rounds up so a part-filled last row counts: 10 entries give (10 + 3) / 4 = 3 rows.
    int rows = (int(list.size()) + COLUMNS - 1) / COLUMNS;
    for (size_t i = 0; i < list.size(); ++i) {
        int col = int(i) % COLUMNS, row = int(i) / COLUMNS;
        // Centres the grid on its parent. The four columns lie at x = -337.5, -112.5, 112.5 and
        // 337.5, and three rows at y = 240, 0 and -240, with row 0 on top. Three rows take up the
        // grid's full height of 720, which makes room for 12 entries; the spacing does not shrink
        // for more.
        float x = (col - (COLUMNS - 1) / 2.0f) * 225, y = ((rows - 1) / 2.0f - row) * 240;
        GameObject* e = Child(grid->transform, "Achievement" + std::to_string(i), {0.5f, 0.5f}, {x, y}, {210, 230});
        // An invisible image over the whole cell gives the entry's button an area to be tapped,
        // since the badge on it ignores raycasts.
        e->AddComponent<Image>()->color = Color::Clear();
        auto* entry = e->AddComponent<Achievement>();
        // Each entry gets its own record from the list, so it can show its details without knowing
        // its index.
        entry->achievementsReadable = list[i];
        entry->canvasGroup = e->AddComponent<CanvasGroup>();
        Art(e->transform, "Badge", list[i].achievementImage, {0, 24}, {170, 170});
        Label(e->transform, "TxtName", list[i].achievementTitle, 30, {0, -92}, {210, 44}, INK, false);
        Handle<Achievement> h(entry);
        e->AddComponent<Button>()->onClick.AddListener([h] {
            if (h) h->OnClickDisplay();
        });
        // Kept in list order, the same order as the cells in the grid.
        book->entries.push_back(entry);
    }

    // The detail panel.
    GameObject* info = Child(b, "InfoAchievement", {0.5f, 0.5f}, {0, -535}, {880, 260});
    Picture(info, art.SpriteOf("wide_card"))->raycastTarget = false;
    auto* detail = info->AddComponent<InfoAchievement>();
    detail->title = Label(info->transform, "TxtTitle", "", 54, {0, 80}, {800, 70}, INK);
    detail->description = Label(info->transform, "TxtDescription", "", 38, {0, 15}, {800, 56}, INK, false);
    GameObject* bar = Child(info->transform, "Bar", {0.5f, 0.5f}, {-60, -70}, {640, 50});
    Picture(bar, art.SpriteOf("progress_bar"), TRACK)->raycastTarget = false;
    GameObject* fill = CreateUiObject("Fill", bar->transform);
    Stretch(fill, {6, 6});
    // This bar is a filled image and not a Slider like the title's, so its progress is fillAmount
    // from 0 to 1, growing from the left: 0.5 shows the left half.
    Image* fillImg = Picture(fill, art.SpriteOf("progress_bar"), GREEN);
    fillImg->type = Image::Type::Filled;
    fillImg->fillMethod = Image::FillMethod::Horizontal;
    fillImg->fillOrigin = Image::OriginLeft;
    fillImg->fillAmount = 0;
    fillImg->raycastTarget = false;
    detail->progressBar = fillImg;
    detail->progressText = Label(info->transform, "TxtProgress", "", 40, {330, -70}, {150, 56}, INK);

    GameObject* close = Child(b, "BtnClose", {1, 1}, {-40, -40}, {120, 120});
    Picture(close, art.SpriteOf("button_round"), RED);
    Label(close->transform, "Glyph", "\u2716", 64, {0, 0}, {100, 100}, Color::White(), false);
    Handle<PopupAchievement> h(book);
    close->AddComponent<Button>()->onClick.AddListener([h] {
        if (h) h->Close();
    });
    // The body is handed over, not the popup around it, so moving or scaling it leaves the dimmed
    // backdrop in place.
    book->achievementBook = b;
    book->btnClose = close;
    popup->SetActive(false);
    return popup;
}

// The "achievements" snapshot section (docs/drive.md).
nlohmann::json Snapshot(ArchievementGiftPopup* gift, ButtonAchievement* button, GameObject* book) {
    // Without the gift popup, for instance once the scene's objects are gone, the whole section is
    // null.
    if (!gift) return nullptr;
    nlohmann::json list = nlohmann::json::array();
    for (const AchievementsReadable& a : gift->archivementReadableList)
        list.push_back({{"title", a.achievementTitle}, {"flags", a.Requirement()}, {"badge", a.badge}});
    // An index into the gift popup's list; a negative value means none is presented, and is
    // reported as null.
    int last = gift->lastedArchievement();
    GameObject* popup = gift->achievementGiftPopup;
    // The button and book keys start as null and are filled in below, so they are present even
    // when the objects are not.
    nlohmann::json j = {
        {"list", list},
        {"flagsDrawn", Achievements::FlagsDrawn()},
        {"presented", last >= 0 ? nlohmann::json(gift->archivementReadableList[last].achievementTitle) : nlohmann::json(nullptr)},
        {"waiting", gift->waiting()},
        {"popup", popup && popup->activeInHierarchy()},
        {"claiming", gift->flying()},
        {"claimButton", gift->btnClaim ? nlohmann::json(ScenePath::Of(*gift->btnClaim)) : nlohmann::json(nullptr)},
        {"popupTitle", gift->textAchievementTitle ? gift->textAchievementTitle->text() : ""},
        {"button", nullptr},
        {"book", nullptr}};
    if (button) {
        // A negative index means the button shows no badge, so it must be checked before the list
        // is read.
        int shown = button->shown();
        const Button* b = button->GetComponent<Button>();
        j["button"] = {{"badge", shown >= 0 ? nlohmann::json(button->archivementReadableList[shown].badge) : nlohmann::json(nullptr)},
                       {"usable", b && b->IsInteractable()},
                       {"alpha", button->image ? button->image->color.a : 0}};
    }
    if (book) {
        nlohmann::json entries = nlohmann::json::array();
        // Passing true includes inactive objects, so the entries are listed even while the book is
        // closed. Their alpha tells reached ones from faint ones.
        for (Achievement* e : book->GetComponentsInChildren<Achievement>(true))
            entries.push_back({{"title", e->achievementsReadable.achievementTitle},
                               {"alpha", e->canvasGroup ? e->canvasGroup->alpha : 0},
                               {"path", ScenePath::Of(*e->gameObject)}});
        InfoAchievement* info = book->GetComponentInChildren<InfoAchievement>(true);
        TitleProgress* title = book->GetComponentInChildren<TitleProgress>(true);
        auto* popupBook = book->GetComponent<PopupAchievement>();
        j["book"] = {{"shown", book->activeInHierarchy()},
                     {"closing", popupBook && popupBook->closing()},
                     {"closeButton", popupBook && popupBook->btnClose ? nlohmann::json(ScenePath::Of(*popupBook->btnClose))
                                                                     : nlohmann::json(nullptr)},
                     {"entries", entries},
                     {"info", info ? nlohmann::json{{"title", info->title ? info->title->text() : ""},
                                                    {"fill", info->progressBar ? info->progressBar->fillAmount : 0}}
                                   : nlohmann::json(nullptr)},
                     {"title", title ? nlohmann::json{{"text", title->titleText ? title->titleText->text() : ""},
                                                      {"bar", title->progressBar ? title->progressBar->value() : 0}}
                                     : nlohmann::json(nullptr)}};
    }
    return j;
}

// Keeps the built parts between Build and Wire. Build must come first, as gift is null until then.
class AchievementsModule final : public SceneModule {
public:
    const char* Name() const override { return "achievements"; }

    void Build(SceneContext& ctx) override {
        std::vector<AchievementsReadable> list = Load(ctx.store, ctx.art);
        GameObject* root = CreateUiObject("CanvasAchievements");
        // The root stays inactive during the build, so the components under it wake with their
        // references already set when it is activated at the end.
        root->SetActive(false);
        auto* canvas = root->AddComponent<Canvas>();
        canvas->sortingOrder = CANVAS_ORDER;
        canvas->maxAspect = SceneLayout::COLUMN_ASPECT;  // laid out on the gameplay's column
        // The book comes before the button because the button needs it as the popup to open.
        book = BuildBook(root->transform, ctx.art, list);
        gift = BuildGiftPopup(root, ctx.art);
        gift->archivementReadableList = list;
        // Without a gameplay canvas there is no button: the gift popup then gets no target to fly
        // to, and the snapshot reports the button as null.
        if (ctx.canvas) {
            button = BuildButton(ctx.canvas->transform(), ctx.art, list, book);
            button->gameObject->AddComponent<ButtonSound>()->buttonSound = ctx.click;
            // The place the glow and badge fly to when a new achievement is claimed.
            gift->btnArchievementTargetTransform = button->transform();
            gift->btnAchievement = button;
        }
        root->AddComponent<ButtonSound>()->buttonSound = ctx.click;
        root->SetActive(true);
        // The provider can be called after these objects are destroyed, so it captures handles and
        // looks each one up at every call. It captures nothing of the module, which therefore need
        // not outlive the build.
        Handle<ArchievementGiftPopup> g(gift);
        Handle<ButtonAchievement> b(button);
        Handle<GameObject> k(book);
        SnapshotProviders::Register("achievements", [g, b, k] { return Snapshot(g.Get(), b.Get(), k.Get()); });
    }

    void Wire(SceneContext& ctx) override { ctx.gameManager->canvasAchievementGift = gift; }

private:
    // Plain pointers that own nothing: the objects belong to the scene.
    ArchievementGiftPopup* gift = nullptr;
    ButtonAchievement* button = nullptr;
    GameObject* book = nullptr;
};
}  // namespace

std::unique_ptr<SceneModule> SceneAchievements::Module() { return std::make_unique<AchievementsModule>(); }
