// The designers' operations: colours and orders from the sprites, the template generator, and
// the flag preview.
#include "tests/game/gameplay/GameplayFixture.h"

#include <nlohmann/json.hpp>

#include "game/gameplay/FlagAuthoring.h"
#include "game/gameplay/FlagDemo.h"
#include "game/gameplay/FlagGenerator.h"
#include "game/gameplay/FlagPaintColor.h"
#include "game/gameplay/SplineComputer.h"

// The walk numbers the objects that carry a FlagPaintColor, parents before children, and sets
// sortingOrder to minus that number. Here the base is 0, __color0 is 1 and the nested __color1 is
// 2.
TEST(FlagAuthoringJson, OrdersAndCorrectColoursComeFromTheSpritesAndTheBaseKeepsItsOwn) {
    nlohmann::json level = nlohmann::json::parse(R"({"name": "L", "children": [
        {"name": "_line0", "components": [{"type": "SpriteRenderer", "sortingOrder": 40}]},
        {"name": "__color_base", "components": [{"type": "SpriteRenderer", "color": [1, 1, 1, 1], "sortingOrder": 5},
                                                 {"type": "FlagPaintColor"}]},
        {"name": "__color0", "components": [{"type": "SpriteRenderer", "color": [1, 0, 0, 1], "sortingOrder": 7},
                                             {"type": "FlagPaintColor", "correctColor": [0, 0, 0, 1]}],
         "children": [{"name": "__color1", "components": [
             {"type": "SpriteRenderer", "color": [0, 0, 1, 1]}, {"type": "FlagPaintColor"}]}]}]})");
    // Three objects are counted, the base among them, although its own order and colour are not
    // rewritten. The line has no FlagPaintColor and does not count.
    EXPECT_EQ(FlagAuthoring::UpdateColorAndOrder(level), 3);
    auto& base = level["children"][1]["components"];
    EXPECT_EQ(base[0]["sortingOrder"], 5) << "the base is left alone";
    auto& c0 = level["children"][2]["components"];
    EXPECT_EQ(c0[0]["sortingOrder"], -1) << "k counts the base too";
    // The sprite's red replaces the black stored before. JSON numbers compare by value, so
    // integers here also match stored floats.
    EXPECT_EQ(c0[1]["correctColor"], nlohmann::json::array({1, 0, 0, 1}));
    auto& c1 = level["children"][2]["children"][0]["components"];
    // This sprite had no sortingOrder in the input, so the walk adds the key as well as updating
    // existing ones.
    EXPECT_EQ(c1[0]["sortingOrder"], -2);
    EXPECT_EQ(c1[1]["correctColor"], nlohmann::json::array({0, 0, 1, 1}));
    EXPECT_EQ(level["children"][0]["components"][0]["sortingOrder"], 40) << "lines untouched";
}

TEST_F(GameplayTest, FlagGeneratorBuildsNamedElementsUnderTheBorderAndColoursThem) {
    auto base = GameObject::CreateDetached("LevelBase");
    base->AddComponent<LevelDrawFlag>();
    auto border = GameObject::CreateDetached("Border");
    // An offset away from the origin, so that elements placed at the border can be told from
    // elements left at zero.
    border->transform->SetLocalPosition({0.5f, 0.25f, 0});
    // The border moves into the base, which owns it from here on.
    base->AdoptChild(std::move(border));
    auto source = GameObject::CreateDetached("Source");
    source->AddComponent<SpriteRenderer>()->color = Color(0.2f, 0.3f, 0.4f, 1);

    auto* tool = GameObject::Create("FlagGenerator")->AddComponent<FlagGenerator>();
    // The tool takes plain pointers. Ownership of the base and the source stays with the locals
    // above, which must outlive CreatePrefab.
    tool->levelBase = base.get();
    tool->source = source->GetComponent<SpriteRenderer>();
    auto tex = Texture::Solid(2, 2, Color::White());
    tool->lines = {Sprite::Create(tex), Sprite::Create(tex)};
    tool->colors = {Sprite::Create(tex)};
    // The result is a separate object built from the base, which is why the two can differ in
    // active state below.
    GameObject* level = tool->CreatePrefab();
    ASSERT_NE(level, nullptr);
    EXPECT_FALSE(level->activeSelf()) << "left as a template";
    EXPECT_TRUE(base->activeSelf()) << "the base itself is untouched";
    // The template is inactive, so the search is passed true to take in inactive objects. The
    // results come lines first, then colours, and the checks below rely on that order.
    std::vector<FlagPaintElement*> elements = level->GetComponentsInChildren<FlagPaintElement>(true);
    ASSERT_EQ(elements.size(), 3u);
    EXPECT_EQ(elements[0]->gameObject->name, "_line0");
    EXPECT_EQ(elements[1]->gameObject->name, "_line1");
    EXPECT_EQ(elements[2]->gameObject->name, "__color0");
    EXPECT_FLOAT_EQ(elements[0]->brushSpeed, FlagGenerator::DEFAULT_LINE_SPEED);
    EXPECT_FLOAT_EQ(elements[2]->brushSpeed, FlagGenerator::DEFAULT_COLOR_SPEED);
    EXPECT_EQ(elements[0]->GetComponent<SplineComputer>()->type, SplineType::Linear);
    EXPECT_EQ(elements[2]->GetComponent<SplineComputer>()->type, SplineType::CatmullRom);
    EXPECT_EQ(elements[0]->GetComponent<SplineComputer>()->space(), SplineSpace::Local);
    // The elements sit at the border's position, not at the root's.
    EXPECT_EQ(elements[0]->transform()->position(), Vector3(0.5f, 0.25f, 0));
    EXPECT_EQ(elements[0]->GetComponent<FlagPaintColor>(), nullptr);
    auto* paint = elements[2]->GetComponent<FlagPaintColor>();
    ASSERT_NE(paint, nullptr);
    // The colour is taken from the source renderer, not from the sprite, whose texture is plain
    // white.
    EXPECT_EQ(paint->correctColor, Color(0.2f, 0.3f, 0.4f, 1));
    // With no base colour in the template the first area is number 0, so its order is 0.
    EXPECT_EQ(elements[2]->GetComponent<SpriteRenderer>()->sortingOrder, 0);
    EXPECT_FALSE(elements[0]->inited) << "nothing prepared while authoring";
    tool->Clear();
    EXPECT_TRUE(tool->lines.empty() && tool->colors.empty());
}

TEST_F(GameplayTest, FlagDemoShowsTheCurrentLevelsFlagWhenEnabled) {
    GameObject* obj = Hidden("FlagDemo");
    auto* image = obj->AddComponent<Image>();
    obj->AddComponent<FlagDemo>();
    Boot();
    // Activated only after Boot, because the demo reads the current level when it is enabled and
    // needs one to be there.
    obj->SetActive(true);
    ASSERT_NE(image->sprite, nullptr);
    EXPECT_EQ(image->sprite, Level()->countryData.flag);
}

// The points go in as world positions. Switching to Local stores them relative to the object at
// (2, 1): (3, 1) becomes (1, 0). GetPoints adds the position back, so (4, 2) is still reported as
// (4, 2).
TEST_F(GameplayTest, SplineSpaceChangeKeepsWorldPositions) {
    GameObject* g = GameObject::Create("Path");
    g->transform->SetPosition({2, 1, 0});
    auto* s = g->AddComponent<SplineComputer>();
    s->SetPoints({{3, 1, 0}, {4, 2, 0}});
    s->SetSpace(SplineSpace::Local);
    EXPECT_EQ(s->storedPoints()[0], Vector3(1, 0, 0));
    EXPECT_EQ(s->GetPoints()[1], Vector3(4, 2, 0));
}

// The JSON counterpart of the generator test above: the same names, speeds, spline types and
// placement, but written as data without creating any GameObject.
TEST(FlagAuthoringJson, GeneratedTemplateHasTheGeneratorsElementsAtTheBorder) {
    nlohmann::json base = nlohmann::json::parse(R"({"name": "Base",
        "components": [{"type": "LevelDrawFlag", "colors": [[1, 0, 0, 1]]}],
        "children": [{"name": "Border", "position": [0.5, 0.25, 0]}]})");
    // A sprite is only described here, so the image paths need not exist.
    auto sprite = [](const char* path) { return nlohmann::json{{"texture", path}, {"pixelsPerUnit", 160}}; };
    std::string warning;
    nlohmann::json level =
        FlagAuthoring::CreatePrefab(base, {sprite("l0.png"), sprite("l1.png")}, {sprite("c0.png"), sprite("c1.png")}, &warning);
    EXPECT_TRUE(warning.empty());
    auto& kids = level["children"];
    ASSERT_EQ(kids.size(), 5u);  // Border + two lines + two colours, in that order
    // The values one generated child must have; color tells whether it carries a FlagPaintColor.
    struct Want { const char* name; float speed; const char* spline; bool color; int order; };
    // Lines all stay at order 0, while colour areas count down from 0, so the second one gets -1.
    const Want want[] = {{"_line0", 3, "Linear", false, 0}, {"_line1", 3, "Linear", false, 0},
                         {"__color0", 5, "CatmullRom", true, 0}, {"__color1", 5, "CatmullRom", true, -1}};
    for (size_t i = 0; i < 4; ++i) {
        // Child 0 is the Border itself, so the generated elements start one place later.
        const nlohmann::json& e = kids[i + 1];
        const Want& w = want[i];
        EXPECT_EQ(e["name"], w.name);
        EXPECT_EQ(e["position"], nlohmann::json::array({0.5, 0.25, 0})) << w.name;
        bool hasColor = false;
        for (auto& c : e["components"]) {
            if (c["type"] == "FlagPaintElement") { EXPECT_FLOAT_EQ(c["brushSpeed"].get<float>(), w.speed) << w.name; }
            if (c["type"] == "SplineComputer") { EXPECT_EQ(c["splineType"], w.spline) << w.name; }
            if (c["type"] == "SpriteRenderer") { EXPECT_EQ(c["sortingOrder"], w.order) << w.name; }
            hasColor |= c["type"] == "FlagPaintColor";
        }
        EXPECT_EQ(hasColor, w.color) << w.name;
    }
    // Without a Border there is no position to copy: the element falls back to the origin and the
    // caller is told through the warning text. The line is then child 0.
    nlohmann::json noBorder = nlohmann::json::parse(R"({"name": "Base"})");
    level = FlagAuthoring::CreatePrefab(noBorder, {sprite("l0.png")}, {}, &warning);
    EXPECT_FALSE(warning.empty());
    EXPECT_EQ(level["children"][0]["position"], nlohmann::json::array({0.0, 0.0, 0.0}));
}
