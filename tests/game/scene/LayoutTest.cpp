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
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "game/core/UserData.h"
#include "game/gameplay/FlagPaintElement.h"
#include "game/scene/GameDrive.h"

namespace {
struct Shape {
    int w, h;
    const char* name;
};
const Shape SHAPES[] = {{1280, 720, "16:9"}, {1024, 768, "4:3"}, {720, 720, "1:1"}, {540, 960, "9:16"}, {540, 1170, "9:19.5"}};

// `path` below `root`, names split by '/'.
GameObject* Find(GameObject* root, const std::string& path) {
    GameObject* g = root;
    size_t from = 0;
    while (g && from <= path.size()) {
        size_t to = path.find('/', from);
        std::string name = path.substr(from, to == std::string::npos ? std::string::npos : to - from);
        GameObject* next = nullptr;
        for (auto& c : g->Children())
            if (c->name == name) next = c.get();
        g = next;
        if (to == std::string::npos) break;
        from = to + 1;
    }
    return g;
}

Rect ScreenRect(GameObject* g) {
    Vector3 c[4];
    g->GetComponent<RectTransform>()->GetWorldCorners(c);
    return Rect(c[0].x, c[0].y, c[2].x - c[0].x, c[2].y - c[0].y);
}

struct Placed {
    std::string name;
    Rect rect;
};

std::string Describe(const Rect& r) {
    return "(" + std::to_string(int(r.x)) + "," + std::to_string(int(r.y)) + " " + std::to_string(int(r.width)) + "x" +
           std::to_string(int(r.height)) + ")";
}

// Every rect inside the screen and clear of every other (and of `keepClear`, when given).
void ExpectApart(const std::vector<Placed>& items, const Shape& s, const Placed* keepClear = nullptr) {
    const float slack = 0.5f;  // pixels of rounding
    for (size_t i = 0; i < items.size(); ++i) {
        const Rect& r = items[i].rect;
        EXPECT_GE(r.xMin(), -slack) << items[i].name << " " << Describe(r) << " on " << s.name;
        EXPECT_LE(r.xMax(), s.w + slack) << items[i].name << " " << Describe(r) << " on " << s.name;
        EXPECT_GE(r.yMin(), -slack) << items[i].name << " " << Describe(r) << " on " << s.name;
        EXPECT_LE(r.yMax(), s.h + slack) << items[i].name << " " << Describe(r) << " on " << s.name;
        for (size_t j = i + 1; j < items.size(); ++j)
            EXPECT_FALSE(r.Overlaps(items[j].rect)) << items[i].name << " " << Describe(r) << " overlaps " << items[j].name
                                                    << " " << Describe(items[j].rect) << " on " << s.name;
        if (keepClear) {
            EXPECT_FALSE(r.Overlaps(keepClear->rect)) << items[i].name << " " << Describe(r) << " lies on "
                                                      << keepClear->name << " " << Describe(keepClear->rect) << " on " << s.name;
        }
    }
}

class LayoutTest : public SceneTest {
protected:
    // Six flags drawn and a free hint: every gameplay button is offered.
    void BootAt(const Shape& s) {
        Screen::SetSize(s.w, s.h);
        UserData u;
        u.level = 6;
        u.maxLevel = 6;
        u.freeHintCount = 1;
        u.countryLib.emplace();
        for (int i = 0; i < 6; ++i) (*u.countryLib)[CountryName(i)] = LevelState::Finish;
        SaveRecord(u);
        objects = Boot();
    }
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
        Bounds b = card->GetComponent<SpriteRenderer>()->bounds();
        Vector3 lo = objects.camera->WorldToScreenPoint(b.min()), hi = objects.camera->WorldToScreenPoint(b.max());
        return {"the flag's card", Rect(lo.x, lo.y, hi.x - lo.x, hi.y - lo.y)};
    }
    GameSceneObjects objects;
};
}  // namespace

TEST_F(LayoutTest, GameplayInterfaceKeepsClearOfItselfAndOfTheFlagOnEveryShape) {
    for (const Shape& s : SHAPES) {
        SCOPED_TRACE(s.name);
        BootAt(s);
        ASSERT_NE(Level(), nullptr);
        // On to the first colour: the palette opens; then the level's zoom-in has ended.
        auto step = [this](int frames) { Step(frames); };
        for (int guard = 0; guard < 20 && !Level()->CurrentElement()->IsColorElement(); ++guard)
            ASSERT_TRUE(GameDrive::Draw({{"cmd", "draw"}}, step)["ok"].get<bool>());
        Step(90);
        GameObject* canvas = objects.canvas->gameObject;
        // What the hint and two losses add.
        for (const char* hidden : {"FlagDemo", "SkipLevel"}) Find(canvas, hidden)->SetActive(true);
        objects.canvas->UpdateLayout();
        std::vector<Placed> items;
        for (const char* path : {"TitlePlate", "TxtLevel", "BtnPreviousLevel", "BtnSetting", "ButtonNameGroup",
                                 "BtnSelectLevel", "BtnHint", "BtnReplay", "ColorGroup", "FlagDemo", "SkipLevel",
                                 "BtnBackground"}) {
            GameObject* g = Find(canvas, path);
            ASSERT_NE(g, nullptr) << path;
            ASSERT_TRUE(g->activeInHierarchy()) << path;
            items.push_back({path, ScreenRect(g)});
        }
        Placed card = FlagCardOnScreen();
        ExpectApart(items, s, &card);
        // The lose popup's card leaves the flag in sight, so its blinking area can be seen.
        GameObject* lose = Gm()->popupLose;
        lose->SetActive(true);
        Step(60);
        objects.popupCanvas->UpdateLayout();
        ExpectApart({{"PopupLose/Body", ScreenRect(Find(lose, "Body"))}}, s, &card);
        EXPECT_GE(card.rect.xMin(), 0);
        EXPECT_LE(card.rect.xMax(), float(s.w));
        world.reset();
    }
}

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
        struct Popup {
            GameObject* parent;
            const char* path;
            const char* board;
            std::vector<std::string> parts;
        };
        std::vector<std::string> cells;
        for (const char* id : {"Deafult", "Japan", "USA", "Italy", "Singapore", "VietNam", "Egypt", "Italy_Pisa", "India", "Russia"})
            cells.push_back(std::string("Grid/") + id);
        cells.push_back("TxtTitle");
        const Popup popups[] = {
            {canvas, "PopupSetting", "SettingBoard", {"TxtTitle", "RowSound", "RowMusic", "RowVibration", "BtnBackgrounds"}},
            {canvas, "PopupBackground", "Board", cells},
            {mapCanvas, "PopupWatchAdsTicket", "Board", {"TxtTitle", "Frame", "TxtDescription", "BtnWatch"}},
        };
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
        Time::timeScale = 1;
        world.reset();
    }
}
