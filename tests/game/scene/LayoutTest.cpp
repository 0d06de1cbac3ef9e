// The interface on every window shape a player may have: a landscape monitor, an old 4:3 screen,
// a square window, the reference phone and a tall phone. Nothing the player reads or taps lies
// on another, on the flag, or off the screen, in the gameplay view and on the map.
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "tests/game/scene/SceneFixture.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/render/Bounds.h"
#include "engine/render/Rect.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/services/TestAdScreens.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "game/core/UserData.h"
#include "game/gameplay/FlagPaintElement.h"
#include "game/scene/GameDrive.h"

namespace {
// Width and height are the pixels BootAt hands to Screen::SetSize; the name only labels failures.
struct Shape {
    int w, h;
    const char* name;
};
// The list covers both ways the button size limit in the gameplay test is worked out. On 16:9, 4:3
// and 1:1 the column comes from the height (720 * 9 / 16 = 405); on the two phones it is the full
// width of 540.
const Shape SHAPES[] = {{1280, 720, "16:9"}, {1024, 768, "4:3"}, {720, 720, "1:1"}, {540, 960, "9:16"}, {540, 1170, "9:19.5"}};

// `path` below `root`, names split by '/'.
GameObject* Find(GameObject* root, const std::string& path) {
    // One name is taken per turn, starting with the children of `root`, whose own name is not
    // compared. For "BtnGiftBox/ProgressBar" the first turn cuts at index 10 and the second starts
    // at 11 and takes the rest. The active state is not looked at, so hidden objects can be
    // fetched and switched on.
    GameObject* g = root;
    size_t from = 0;
    while (g && from <= path.size()) {
        size_t to = path.find('/', from);
        std::string name = path.substr(from, to == std::string::npos ? std::string::npos : to - from);
        GameObject* next = nullptr;
        // There is no break, so among children that share a name the last one is returned.
        for (auto& c : g->Children())
            if (c->name == name) next = c.get();
        // A name that is not found makes this null, which ends the loop and is returned to the
        // caller.
        g = next;
        if (to == std::string::npos) break;
        from = to + 1;
    }
    return g;
}

// Corners 0 and 2 are taken as the lowest and the highest, so the result is an upright box in the
// canvas's world units, which the tests compare directly with screen pixels. The corners are as
// fresh as the last layout, so callers step a frame or run UpdateLayout first. The object must
// have a RectTransform.
Rect ScreenRect(GameObject* g) {
    Vector3 c[4];
    g->GetComponent<RectTransform>()->GetWorldCorners(c);
    return Rect(c[0].x, c[0].y, c[2].x - c[0].x, c[2].y - c[0].y);
}

// A measured rect under the name the failure messages print. It is a copy taken at one moment and
// does not follow the object if that moves later.
struct Placed {
    std::string name;
    Rect rect;
};

// Fractions are cut off, not rounded: a rect at 12.7, 3.2 sized 100 by 40 prints as "(12,3
// 100x40)". An overlap of less than a pixel can therefore look like two rects that merely touch.
std::string Describe(const Rect& r) {
    return "(" + std::to_string(int(r.x)) + "," + std::to_string(int(r.y)) + " " + std::to_string(int(r.width)) + "x" +
           std::to_string(int(r.height)) + ")";
}

// A test advert as the stand-in networks draw it, on the screen.
Placed Advert(AdFormat format, BannerSize size, BannerPosition position) {
    TestAdLook look;
    look.format = format;
    look.size = size;
    look.position = position;
    TestAdView* view = TestAdScreens::ShowBanner(look);
    // The layout is run by hand because no frame is stepped between showing the advert and
    // measuring it.
    view->gameObject->GetComponentInParent<Canvas>()->UpdateLayout();
    return {TestAdScreens::ObjectName(look), ScreenRect(view->gameObject)};
}
const BannerSize ADAPTIVE_BANNER = BannerSize::Custom(360, 55);  // the mediation network's, 360 dp across

// Every rect inside the screen and clear of every other (and of `keepClear`, when given).
void ExpectApart(const std::vector<Placed>& items, const Shape& s, const Placed* keepClear = nullptr) {
    // The slack applies to the screen's edges only; the overlap checks below have none.
    const float slack = 0.5f;  // pixels of rounding
    for (size_t i = 0; i < items.size(); ++i) {
        const Rect& r = items[i].rect;
        EXPECT_GE(r.xMin(), -slack) << items[i].name << " " << Describe(r) << " on " << s.name;
        EXPECT_LE(r.xMax(), s.w + slack) << items[i].name << " " << Describe(r) << " on " << s.name;
        EXPECT_GE(r.yMin(), -slack) << items[i].name << " " << Describe(r) << " on " << s.name;
        EXPECT_LE(r.yMax(), s.h + slack) << items[i].name << " " << Describe(r) << " on " << s.name;
        // Starting at i + 1 compares each pair once and never a rect with itself. A parent and a
        // child that lies on it cannot share a list, as they would count as overlapping.
        for (size_t j = i + 1; j < items.size(); ++j)
            EXPECT_FALSE(r.Overlaps(items[j].rect)) << items[i].name << " " << Describe(r) << " overlaps " << items[j].name
                                                    << " " << Describe(items[j].rect) << " on " << s.name;
        // `keepClear` is only compared with the items. Whether it is on the screen itself is not
        // checked here, so a caller that cares must test that separately.
        if (keepClear) {
            EXPECT_FALSE(r.Overlaps(keepClear->rect)) << items[i].name << " " << Describe(r) << " lies on "
                                                      << keepClear->name << " " << Describe(keepClear->rect) << " on " << s.name;
        }
    }
}

// A test boots a fresh scene for each shape with BootAt and drops it with world.reset() at the end
// of the loop body, so no popup or advert state is carried on purpose from one shape to the next.
class LayoutTest : public SceneTest {
protected:
    // Six flags drawn and a free hint: every gameplay button is offered.
    void BootAt(const Shape& s) {
        // The screen size and the record are both set before Boot, so the scene starts in this
        // shape and at the level the record names.
        Screen::SetSize(s.w, s.h);
        UserData u;
        // Levels count from zero: flags 0 to 5 are finished below, so 6 is the next one to draw.
        u.level = 6;
        u.maxLevel = 6;
        u.freeHintCount = 1;
        // The library is an optional, and emplace gives it a new empty map, so it holds exactly
        // the six entries written next.
        u.countryLib.emplace();
        for (int i = 0; i < 6; ++i) (*u.countryLib)[CountryName(i)] = LevelState::Finish;
        SaveRecord(u);
        objects = Boot();
    }
    // The record's keys are country names in upper case. The cast to unsigned char is needed
    // because toupper is undefined for negative char values.
    static std::string CountryName(int i) {
        std::string n = CuratedCountry(i);
        std::transform(n.begin(), n.end(), n.begin(), [](unsigned char ch) { return std::toupper(ch); });
        return n;
    }
    // The flag's card as the gameplay camera puts it on the screen.
    Placed FlagCardOnScreen() {
        GameObject* card = nullptr;
        for (GameObject* root : world->ActiveScene().GetRootGameObjects())
            if (root->name == "FlagCard") card = root;
        EXPECT_NE(card, nullptr);
        // The card is a world object, not part of a canvas, so its bounds go through the gameplay
        // camera. Two opposite corners are enough while the camera looks at it squarely. The
        // result depends on the current zoom, so it should be taken once the zoom-in is over.
        Bounds b = card->GetComponent<SpriteRenderer>()->bounds();
        Vector3 lo = objects.camera->WorldToScreenPoint(b.min()), hi = objects.camera->WorldToScreenPoint(b.max());
        return {"the flag's card", Rect(lo.x, lo.y, hi.x - lo.x, hi.y - lo.y)};
    }
    // Refers to the scene of the latest BootAt; use it only between that call and world.reset().
    GameSceneObjects objects;
};
}  // namespace

// Each shape is one scene that fills up as the test goes on: the palette, the hidden extras, the
// bottom banner and last the lose popup. The rects in `items` are measured once and reused for the
// banner checks, so the order of the steps matters.
TEST_F(LayoutTest, GameplayInterfaceKeepsClearOfItselfAndOfTheFlagOnEveryShape) {
    for (const Shape& s : SHAPES) {
        SCOPED_TRACE(s.name);
        BootAt(s);
        ASSERT_NE(Level(), nullptr);
        // On to the first colour: the palette opens; then the level's zoom-in has ended.
        auto step = [this](int frames) { Step(frames); };
        // The draw command refuses a colour element, so the loop tests for one before each draw.
        // The guard ends it after 20 draws if no colour turns up.
        for (int guard = 0; guard < 20 && !Level()->CurrentElement()->IsColorElement(); ++guard)
            ASSERT_TRUE(GameDrive::Draw({{"cmd", "draw"}}, step)["ok"].get<bool>());
        Step(90);
        GameObject* canvas = objects.canvas->gameObject;
        // What the hint, two losses, the rewards and the timed offer add, all at once: the
        // preview, the skip button, the reward buttons with their countdown and win bar, and
        // the offer slid in.
        for (const char* hidden : {"FlagDemo", "SkipLevel", "BtnDailyReward", "BtnGiftBox", "SpecialOffer"})
            Find(canvas, hidden)->SetActive(true);
        // These frames let the offer slide in. The countdown and the win bar are switched on only
        // afterwards, with no frame stepped before measuring, so no update can change the scale
        // set on them.
        Step(120);
        for (const char* hidden : {"BtnDailyReward/TimeCounter", "BtnGiftBox/ProgressBar"}) {
            Find(canvas, hidden)->SetActive(true);
            Find(canvas, hidden)->transform->SetLocalScale(Vector3(1, 1, 1));  // the win bar fully open
        }
        // Places what was just switched on, since no further frame does it.
        objects.canvas->UpdateLayout();
        std::vector<Placed> items;
        for (const char* path : {"TitlePlate", "TxtLevel", "BtnPreviousLevel", "BtnSetting", "ButtonNameGroup",
                                 "BtnSelectLevel", "BtnHint", "BtnReplay", "ColorGroup", "FlagDemo", "SkipLevel",
                                 "BtnBackground", "BtnDailyReward", "BtnDailyReward/TimeCounter", "BtnGiftBox",
                                 "BtnGiftBox/ProgressBar", "SpecialOffer"}) {
            GameObject* g = Find(canvas, path);
            ASSERT_NE(g, nullptr) << path;
            // A hidden object still has a rect, so without this check a control nobody sees would
            // count as placed.
            ASSERT_TRUE(g->activeInHierarchy()) << path;
            items.push_back({path, ScreenRect(g)});
        }
        Placed card = FlagCardOnScreen();
        ExpectApart(items, s, &card);
        // The win bar's caption within its bar.
        Rect bar = ScreenRect(Find(canvas, "BtnGiftBox/ProgressBar"));
        // The caption lies on its bar by design, so it stays out of the list above and is tested
        // for containment instead.
        Rect caption = ScreenRect(Find(canvas, "BtnGiftBox/ProgressBar/TxtWins"));
        EXPECT_TRUE(caption.xMin() >= bar.xMin() && caption.xMax() <= bar.xMax() && caption.yMin() >= bar.yMin() &&
                    caption.yMax() <= bar.yMax())
            << "the caption " << Describe(caption) << " leaves its bar " << Describe(bar);
        // No control shrinks past the caption row's round buttons: 30 dp (a twelfth of the column) each way.
        const float column = std::min(float(s.w), s.h * 9.0f / 16);
        // On the 16:9 window the limit is 405 / 12 - 0.5 = 33.25 pixels, on the 9:16 phone 540 /
        // 12 - 0.5 = 44.5. The plate, the level text, the palette and parts named with a slash are
        // not single buttons and are left out.
        for (const Placed& p : items)
            if (p.name != "TitlePlate" && p.name != "TxtLevel" && p.name != "ColorGroup" && p.name.find('/') == std::string::npos) {
                EXPECT_GE(p.rect.width, column / 12 - 0.5f) << p.name << " " << Describe(p.rect) << " on " << s.name;
                EXPECT_GE(p.rect.height, column / 12 - 0.5f) << p.name << " " << Describe(p.rect) << " on " << s.name;
            }
        // The bottom banner and its strip along the bottom edge, clear of all of it.
        GameObject* strip = nullptr;
        for (GameObject* root : world->ActiveScene().GetRootGameObjects())
            if (root->name == "CanvasBanner") strip = Find(root, "Strip");
        ASSERT_NE(strip, nullptr);
        // Strip is a direct child of CanvasBanner, so this switches on the whole banner canvas.
        strip->transform->parent()->gameObject->SetActive(true);
        strip->GetComponentInParent<Canvas>()->UpdateLayout();
        Placed stripRect{"CanvasBanner/Strip", ScreenRect(strip)};
        Placed banner = Advert(AdFormat::Banner, ADAPTIVE_BANNER, BannerPosition::Bottom);
        // The card joins the list so that the strip and the banner must stay off the flag too.
        // They are passed one at a time because the banner lies on the strip.
        items.push_back(card);
        ExpectApart(items, s, &stripRect);
        ExpectApart(items, s, &banner);
        // Screen y grows upwards from 0 at the bottom edge.
        EXPECT_NEAR(stripRect.rect.yMin(), 0, 0.5f);
        EXPECT_GE(stripRect.rect.yMax() + 0.5f, banner.rect.yMax()) << "the banner stands out of its strip";
        items.pop_back();
        // The lose popup's card leaves the flag in sight, so its blinking area can be seen.
        GameObject* lose = Gm()->popupLose;
        lose->SetActive(true);
        Step(60);
        objects.popupCanvas->UpdateLayout();
        ExpectApart({{"PopupLose/Body", ScreenRect(Find(lose, "Body"))}}, s, &card);
        // ExpectApart does not hold the card to the screen, so its left and right sides are
        // checked here, without slack.
        EXPECT_GE(card.rect.xMin(), 0);
        EXPECT_LE(card.rect.xMax(), float(s.w));
        world.reset();
    }
}

// The map is switched on directly instead of being reached by winning a level, so only the places
// of its parts are tested, not the way there.
TEST_F(LayoutTest, MapPopupKeepsClearOfItselfOnEveryShape) {
    for (const Shape& s : SHAPES) {
        SCOPED_TRACE(s.name);
        BootAt(s);
        GameObject* mapCanvas = nullptr;
        for (GameObject* root : world->ActiveScene().GetRootGameObjects())
            if (root->name == "CanvasMap") mapCanvas = root;
        ASSERT_NE(mapCanvas, nullptr);
        mapCanvas->SetActive(true);
        GameObject* popup = Find(mapCanvas, "PopupVisitNewCountry");
        ASSERT_NE(popup, nullptr);
        popup->SetActive(true);
        Find(popup, "BtnDrawCountry")->SetActive(true);
        // One frame lets the newly active objects run before the layout is measured.
        Step(1);
        mapCanvas->GetComponent<Canvas>()->UpdateLayout();
        std::vector<Placed> items;
        for (const char* path : {"PopupVisitNewCountry/TitlePlate", "PopupVisitNewCountry/ProgressBar",
                                 "PopupVisitNewCountry/BtnDrawCountry", "PopupVisitNewCountry/BtnSkip",
                                 "PopupVisitNewCountry/BtnTicket", "DifficultyDisplay/Body"}) {
            GameObject* g = Find(mapCanvas, path);
            ASSERT_NE(g, nullptr) << path;
            items.push_back({path, ScreenRect(g)});
        }
        ExpectApart(items, s);
        // The map shows the mediation network's MREC at the bottom and the custom banner at the top.
        Placed mrec = Advert(AdFormat::Mrec, BannerSize::MediumRectangle(), BannerPosition::BottomCenter);
        Placed top = Advert(AdFormat::Banner, ADAPTIVE_BANNER, BannerPosition::TopCenter);
        // Each advert is checked against the same measured parts in its own call; the two adverts
        // are not compared with each other.
        ExpectApart(items, s, &mrec);
        ExpectApart(items, s, &top);
        world.reset();
    }
}

// The three adverts go up once per shape, before any popup, and stay while the popups open and
// close in turn.
TEST_F(LayoutTest, PopupsWithTheCustomBannerKeepClearOfTheBannersAndTheMrec) {
    for (const Shape& s : SHAPES) {
        SCOPED_TRACE(s.name);
        BootAt(s);
        Placed top = Advert(AdFormat::Banner, ADAPTIVE_BANNER, BannerPosition::TopCenter);
        Placed bottom = Advert(AdFormat::Banner, ADAPTIVE_BANNER, BannerPosition::Bottom);
        Placed mrec = Advert(AdFormat::Mrec, BannerSize::MediumRectangle(), BannerPosition::Bottom);
        // `parts` are paths below the popup, which is itself a path below the root object named by
        // `canvas`.
        struct Popup {
            const char* canvas;
            const char* popup;
            std::vector<const char*> parts;
            bool withMrec;  // the second network's MREC shows while it is open
        } popups[] = {
            {"CanvasPopup", "PopupSelectLevel", {"Body", "Body/BtnClose", "Body/BtnPrevious", "Body/BtnNext"}, true},
            {"CanvasAchievements", "PopupAchievement", {"Book", "Book/BtnClose"}, true},
            {"CanvasRewards", "PopupDailyReward", {"Body", "Body/BtnClose"}, false},
            {"CanvasSetting", "PopupSetting", {"SettingBoard", "SettingBoard/BtnClose", "SettingBoard/BtnBackgrounds"}, true},
        };
        for (const Popup& p : popups) {
            GameObject* canvas = nullptr;
            for (GameObject* root : world->ActiveScene().GetRootGameObjects())
                if (root->name == p.canvas) canvas = root;
            ASSERT_NE(canvas, nullptr) << p.canvas;
            GameObject* popup = Find(canvas, p.popup);
            ASSERT_NE(popup, nullptr) << p.popup;
            popup->SetActive(true);
            Step(90);  // grown in
            canvas->GetComponent<Canvas>()->UpdateLayout();
            for (const char* part : p.parts) {
                GameObject* g = Find(popup, part);
                ASSERT_NE(g, nullptr) << p.popup << "/" << part;
                // Each part is checked alone, because "Body/BtnClose" lies on "Body" and the pair
                // would fail as an overlap.
                std::vector<Placed> one{{std::string(p.popup) + "/" + part, ScreenRect(g)}};
                ExpectApart(one, s, &top);
                ExpectApart(one, s, &bottom);
                if (p.withMrec) ExpectApart(one, s, &mrec);
            }
            // Closed again so that the next popup is measured without this one open.
            popup->SetActive(false);
        }
        world.reset();
    }
}

TEST_F(LayoutTest, WinPopupKeepsClearOfTheMrecItShows) {
    for (const Shape& s : SHAPES) {
        SCOPED_TRACE(s.name);
        BootAt(s);
        // The test puts the MREC up itself and opens the popup directly, without playing the level
        // to a win.
        Placed mrec = Advert(AdFormat::Mrec, BannerSize::MediumRectangle(), BannerPosition::Bottom);
        GameObject* win = Gm()->popupWin;
        win->SetActive(true);
        Step(60);
        objects.popupCanvas->UpdateLayout();
        ExpectApart({{"PopupWin/Body", ScreenRect(Find(win, "Body"))}}, s, &mrec);
        world.reset();
    }
}

// The settings popup, the background chooser and the ticket dialog: each board on the screen, and
// what lies on it clear of each other, on every shape.
TEST_F(LayoutTest, SettingsChooserAndTicketDialogFitOnEveryShape) {
    for (const Shape& s : SHAPES) {
        SCOPED_TRACE(s.name);
        BootAt(s);
        GameObject* canvas = nullptr;
        GameObject* mapCanvas = nullptr;
        for (GameObject* root : world->ActiveScene().GetRootGameObjects()) {
            if (root->name == "CanvasSetting") canvas = root;
            if (root->name == "CanvasMap") mapCanvas = root;
        }
        ASSERT_NE(canvas, nullptr);
        ASSERT_NE(mapCanvas, nullptr);
        // `parent` is the canvas whose layout is run, `path` the popup below it, `board` a child
        // of the popup, and `parts` lie below the board.
        struct Popup {
            GameObject* parent;
            const char* path;
            const char* board;
            std::vector<std::string> parts;
        };
        std::vector<std::string> cells;
        // These must match the object names letter for letter, "Deafult" included, or Find returns
        // null and the test stops.
        for (const char* id : {"Deafult", "Japan", "USA", "Italy", "Singapore", "VietNam", "Egypt", "Italy_Pisa", "India", "Russia"})
            cells.push_back(std::string("Grid/") + id);
        // The title is listed with the cells so that it is checked against the grid as well.
        cells.push_back("TxtTitle");
        const Popup popups[] = {
            {canvas, "PopupSetting", "SettingBoard", {"TxtTitle", "RowSound", "RowMusic", "RowVibration", "BtnBackgrounds"}},
            {canvas, "PopupBackground", "Board", cells},
            {mapCanvas, "PopupWatchAdsTicket", "Board", {"TxtTitle", "Frame", "TxtDescription", "BtnWatch"}},
        };
        // The ticket dialog sits under the map canvas and would stay inactive in the hierarchy if
        // only the dialog were switched on.
        mapCanvas->SetActive(true);
        for (const Popup& p : popups) {
            SCOPED_TRACE(p.path);
            GameObject* popup = Find(p.parent, p.path);
            ASSERT_NE(popup, nullptr);
            popup->SetActive(true);
            Step(60);  // grown in
            p.parent->GetComponent<Canvas>()->UpdateLayout();
            GameObject* board = Find(popup, p.board);
            ASSERT_NE(board, nullptr);
            // The board goes in a call of its own, since its parts lie on it and would count as
            // overlaps.
            ExpectApart({{std::string(p.path) + "/" + p.board, ScreenRect(board)}}, s);
            std::vector<Placed> items;
            for (const std::string& part : p.parts) {
                GameObject* g = Find(board, part);
                ASSERT_NE(g, nullptr) << part;
                items.push_back({part, ScreenRect(g)});
            }
            ExpectApart(items, s);
            popup->SetActive(false);
        }
        // The time scale is a static, not a member of the world, so it is set back by hand; a
        // value left by a popup could otherwise carry over into the next shape.
        Time::timeScale = 1;
        world.reset();
    }
}
