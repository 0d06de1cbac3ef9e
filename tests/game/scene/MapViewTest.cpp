// The world map built from the build's pack: one named child per country with the compiler's
// sizes, flag materials on the shared atlas, and a headless picture of the whole map with some
// countries revealed, checked at points inside them and kept in the build tree to look at.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/content/ContentStore.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/platform/Platform.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Renderer.h"
#include "game/content/TextureAsset.h"
#include "game/scene/SceneMap.h"

#ifndef FLAGTRAIL_PACK_DIR
#error "FLAGTRAIL_PACK_DIR must name the build's content pack"
#endif

namespace {

// BuildCountries puts the countries on this layer and the camera's cullingMask is 1 << 8 = 256, so
// the two uses have to stay in step or the picture comes out as bare sea.
constexpr int MAP_LAYER = 8;
constexpr int WIDTH = 1024, HEIGHT = 680;

// A file that can't be opened leaves the text empty, and parse then throws, so the test fails here
// rather than on a missing key later.
nlohmann::json WorldJson() {
    std::ifstream in(std::filesystem::path(FLAGTRAIL_PACK_DIR) / SceneMap::WORLD_FILE);
    std::stringstream s;
    s << in.rdbuf();
    return nlohmann::json::parse(s.str());
}

// Members are destroyed in reverse order of declaration, so the world goes last, after the
// countries' materials and the store.
class MapViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        Debug::SetConsoleEnabled(false);
        world = std::make_unique<World>("Map");
        store.SetRoot(FLAGTRAIL_PACK_DIR);
        TextureAsset::Register(store);
        mapParent = GameObject::Create("Map");
        built = SceneMap::BuildCountries(mapParent->transform, store, MAP_LAYER);
    }
    std::unique_ptr<World> world;
    ContentStore store;
    GameObject* mapParent = nullptr;
    SceneMap::Countries built;
};

// Each side value is twice the signed area of an edge with the point. Equal signs mean the point
// is inside, whichever way the triangle winds, and zero counts as inside so that points on shared
// edges aren't lost. For (0,0), (4,0), (0,4) the point (1,1) gives 4, 8, 4 and is inside; (5,1)
// gives 4, -8, 20 and is not.
bool InsideMesh(const Mesh& m, Vector2 p) {
    for (size_t t = 0; t + 2 < m.triangles.size(); t += 3) {
        Vector2 a(m.vertices[m.triangles[t]]), b(m.vertices[m.triangles[t + 1]]), c(m.vertices[m.triangles[t + 2]]);
        auto side = [&](Vector2 u, Vector2 v) { return (v.x - u.x) * (p.y - u.y) - (v.y - u.y) * (p.x - u.x); };
        float d0 = side(a, b), d1 = side(b, c), d2 = side(c, a);
        if ((d0 >= 0 && d1 >= 0 && d2 >= 0) || (d0 <= 0 && d1 <= 0 && d2 <= 0)) return true;
    }
    return false;
}

// A world point inside a country, at least `margin` from its outline, whose flag v coordinate
// (0 bottom, 1 top) is `v`: searched along that row of the flag from the middle outwards, so the
// sampled pixel is well inside the country and away from band edges.
bool PointAtFlagHeight(const MeshRenderer& r, float v, Vector2& out, float margin = 1.5f) {
    // The search runs in the mesh's own coordinates and only the object's position is added at the
    // end, so it holds for countries that are neither rotated nor scaled.
    const Mesh& m = *r.GetComponent<MeshFilter>()->mesh;
    // uv is linear in position: v = v0 + y / vSpan. Two vertices of different y give the line.
    size_t i = 0, j = 1;
    while (j < m.vertices.size() && std::abs(m.vertices[j].y - m.vertices[i].y) < 1e-3f) ++j;
    // No second height means no slope to work with; `out` is left as it was.
    if (j >= m.vertices.size()) return false;
    float vPerY = (m.uv[j].y - m.uv[i].y) / (m.vertices[j].y - m.vertices[i].y);
    // With v = 0 at y = -2 and v = 1 at y = 2, vPerY is 0.25, and v = 0.84 lands at y = -2 + 0.84
    // / 0.25 = 1.36.
    float y = m.vertices[i].y + (v - m.uv[i].y) / vPerY;
    const Bounds& b = m.bounds();
    // The width term caps the search at about 100 steps to each side, however small the margin is
    // against the country.
    const float step = std::max(margin / 2, b.size().x / 200);
    for (float dx = 0; dx <= b.size().x / 2; dx += step)
        for (float x : {b.center.x + dx, b.center.x - dx}) {
            bool inside = true;
            // Tests a 3 × 3 grid around the point, `margin` apart: k = 4 is the point itself, k =
            // 5 its right-hand neighbour. One miss ends the loop.
            for (int k = 0; k < 9 && inside; ++k)
                inside = InsideMesh(m, {x + margin * float(k % 3 - 1), y + margin * float(k / 3 - 1)});
            if (inside) {
                out = Vector2(x, y) + Vector2(r.transform()->position());
                return true;
            }
        }
    return false;
}

::testing::AssertionResult Near(Color got, Color want, float tol) {
    // Alpha is not compared. A tolerance of 0.02 is about 5 steps of 255 in each channel.
    if (std::abs(got.r - want.r) > tol || std::abs(got.g - want.g) > tol || std::abs(got.b - want.b) > tol)
        return ::testing::AssertionFailure() << "got (" << got.r * 255 << ", " << got.g * 255 << ", " << got.b * 255 << ") want ("
                                             << want.r * 255 << ", " << want.g * 255 << ", " << want.b * 255 << ")";
    return ::testing::AssertionSuccess();
}

}  // namespace

TEST_F(MapViewTest, EveryCountryBecomesANamedChildWithItsSizeAndFlag) {
    const nlohmann::json doc = WorldJson();
    const auto& entries = doc["countries"];
    ASSERT_TRUE(built.ok);
    // The loop below uses one index for the entries, the built countries and the children, so the
    // counts must agree before it starts.
    ASSERT_EQ(built.countries.size(), entries.size());
    ASSERT_EQ(mapParent->transform->childCount(), int(entries.size()));
    ASSERT_NE(built.flagAtlas, nullptr);
    EXPECT_EQ(built.groundNormal->mainTexture, nullptr);
    EXPECT_NE(built.groundChoose->color, built.groundNormal->color);
    size_t flagged = 0;
    for (size_t i = 0; i < entries.size(); ++i) {
        const auto& e = entries[i];
        const std::string name = e["name"];
        Transform* child = mapParent->transform->GetChild(int(i));
        ASSERT_EQ(child->gameObject->name, name) << "child order follows world.json";
        EXPECT_EQ(child->gameObject->layer, MAP_LAYER) << name;
        const SceneMap::MapCountry& c = built.countries[i];
        EXPECT_EQ(c.object, child->gameObject);
        EXPECT_EQ(c.renderer, child->gameObject->GetComponent<MeshRenderer>());
        // Compares pointers: unrevealed countries share one ground material, not equal copies.
        EXPECT_EQ(c.renderer->sharedMaterial(), built.groundNormal) << name;
        EXPECT_NEAR(child->position().x, e["position"][0].get<float>(), 1e-3f) << name;
        EXPECT_NEAR(child->position().y, e["position"][1].get<float>(), 1e-3f) << name;
        // Country.sizeCountry is the diagonal of the renderer's world bounds: it must give the compiler's.
        Vector3 size = c.renderer->bounds().size();
        // The tolerance below grows with the country: a diagonal of 100 may be off by 0.003 + 0.01
        // = 0.013.
        float diagonal = std::sqrt(size.x * size.x + size.y * size.y + size.z * size.z);
        // Vertices are stored to 0.001, the size to 0.0001: a few thousandths apart at most.
        EXPECT_NEAR(diagonal, e["sizeCountry"].get<float>(), 3e-3f + 1e-4f * diagonal) << name;
        EXPECT_NEAR(c.renderer->bounds().min().x, e["bounds"]["min"][0].get<float>(), 0.01f) << name;
        EXPECT_NEAR(c.renderer->bounds().max().y, e["bounds"]["max"][1].get<float>(), 0.01f) << name;
        ASSERT_NE(c.flag, nullptr);
        EXPECT_EQ(c.flag->name, name);
        if (e["material"]["texture"].is_string()) {
            ++flagged;
            EXPECT_EQ(c.flag->mainTexture, built.flagAtlas) << name;
            const auto& r = e["material"]["atlas"];
            EXPECT_FLOAT_EQ(c.flag->mainTextureOffset.x, r[0].get<float>()) << name;
            // The atlas rectangle holds edges while the material holds offset and scale, so the
            // top edge is their sum: offset 0.5 and scale 0.125 must match 0.625.
            EXPECT_FLOAT_EQ(c.flag->mainTextureOffset.y + c.flag->mainTextureScale.y, r[3].get<float>()) << name;
        } else {
            EXPECT_EQ(c.flag->mainTexture, nullptr) << name;
        }
    }
    // Integer arithmetic: 195 entries would give 175, so at least 176 would need a flag.
    EXPECT_GT(flagged, entries.size() * 9 / 10) << "nearly every map country has a flag";
    EXPECT_NEAR(built.bounds.min().x, doc["bounds"]["min"][0].get<float>(), 0.01f);
    EXPECT_NEAR(built.bounds.max().y, doc["bounds"]["max"][1].get<float>(), 0.01f);
}

TEST_F(MapViewTest, WholeMapPictureShowsFlagsUprightInTheirCountries) {
    ASSERT_TRUE(built.ok);
    auto platform = CreateSdlPlatform();
    PlatformOptions po;
    po.width = WIDTH;
    po.height = HEIGHT;
    po.headless = true;
    // The checks short-circuit in order, so GL is set up only once the platform has started and
    // has a context. A machine without one skips the test instead of failing it.
    if (!platform->Init(po) || !platform->HasGL() || !Renderer::InitGL()) GTEST_SKIP() << "no headless GL context";
    Screen::SetSize(WIDTH, HEIGHT);

    GameObject* camObj = GameObject::Create("MapCamera");
    Vector3 centre = built.bounds.center;
    camObj->transform->SetLocalPosition({centre.x, centre.y, -10});
    auto* cam = camObj->AddComponent<Camera>();
    cam->cullingMask = 1u << MAP_LAYER;
    cam->backgroundColor = Color(0.55f, 0.75f, 0.90f, 1);  // sea
    Vector3 size = built.bounds.size();
    // orthographicSize is half the visible height, so the half width is divided by the aspect
    // ratio and the larger need wins. A 360 × 180 map needs 90 for its height and 180 / 1.506 =
    // 119.5 for its width; with the 2% border that makes 121.9.
    cam->orthographicSize = std::max(size.y / 2, size.x / 2 / (float(WIDTH) / HEIGHT)) * 1.02f;

    // The pointer leads into built.countries, so it holds only while that list is left unchanged.
    auto find = [&](const std::string& name) -> const SceneMap::MapCountry* {
        for (auto& c : built.countries)
            if (c.name == name) return &c;
        return nullptr;
    };
    // Revealed: every other level country, and the ones checked below.
    for (size_t i = 0; i < built.countries.size(); i += 2)
        if (!built.countries[i].level.empty()) built.countries[i].renderer->SetMaterial(built.countries[i].flag);
    const auto *germany = find("Germany"), *brazil = find("Brazil"), *india = find("India"), *canada = find("Canada");
    ASSERT_TRUE(germany && brazil && india && canada);
    germany->renderer->SetMaterial(germany->flag);
    india->renderer->SetMaterial(india->flag);
    // The loop above may have revealed Brazil and Canada, depending on their index, so both are
    // put back to plain ground.
    brazil->renderer->SetSharedMaterial(built.groundNormal);
    canada->renderer->SetSharedMaterial(built.groundNormal);
    // The colour goes on Canada's own instance, made after the ground material is back in place.
    // Changing the shared material would recolour Brazil too and break its check below.
    canada->renderer->material()->color = built.groundChoose->color;  // mid-blink: its own instance

    Renderer::Render();
    CapturedFrame f = Renderer::CaptureFrame();
    ASSERT_FALSE(f.empty());
    const std::string shot = std::string(SCREENSHOT_DIR) + "/world_map.png";
    std::filesystem::create_directories(SCREENSHOT_DIR);
    EXPECT_TRUE(f.SavePNG(shot)) << shot;
    // Must be read before the zoomed renders below. Flags can share a draw call because their
    // materials use the same atlas.
    EXPECT_LE(Renderer::stats().drawCalls, 2) << "ground (with the blinking instance) and flags";

    // Projects through the camera as it stands now, so a frame must be sampled before the camera
    // moves on. That is why the checks on `f` come before the first call of `framed`.
    auto pixel = [&](const CapturedFrame& frame, Vector2 p) {
        Vector3 s = cam->WorldToScreenPoint({p.x, p.y, 0});
        return frame.At(int(std::lround(s.x)), int(std::lround(s.y)));
    };
    Vector2 mid;
    ASSERT_TRUE(PointAtFlagHeight(*brazil->renderer, 0.5f, mid));
    EXPECT_TRUE(Near(pixel(f, mid), built.groundNormal->color, 0.02f)) << "Brazil is still plain ground";
    ASSERT_TRUE(PointAtFlagHeight(*canada->renderer, 0.3f, mid));
    EXPECT_TRUE(Near(pixel(f, mid), built.groundChoose->color, 0.02f)) << "Canada blinks in the highlight colour";
    // The 2% border is at least 6 pixels wide on the axis that fills the view, so pixel (2, 2)
    // lies outside the map's bounds.
    EXPECT_TRUE(Near(f.At(2, 2), cam->backgroundColor, 0.02f)) << "off the map's corner: sea";

    // Framed as the map camera frames a country: the bands of its flag, top to bottom. Upside down
    // would swap the first and the last.
    auto framed = [&](const SceneMap::MapCountry& c, const std::string& file) {
        Vector3 p = c.renderer->transform()->position();
        camObj->transform->SetLocalPosition({p.x, p.y, -10});
        // sizeCountry is the diagonal, so the view is 1.2 diagonals high and wider still, and the
        // country fits whatever its shape.
        cam->orthographicSize = c.sizeCountry * 0.6f;
        Renderer::Render();
        CapturedFrame shot = Renderer::CaptureFrame();
        shot.SavePNG(std::string(SCREENSHOT_DIR) + "/" + file);
        return shot;
    };
    // Rows of one country stay together so that it is rendered once. The heights sit near the
    // middles of three equal bands: 5/6, 1/2 and 1/6.
    struct Band { const SceneMap::MapCountry* country; float v; Color want; const char* what; } bands[] = {
        {germany, 0.84f, Color(0, 0, 0, 1), "Germany: black on top"},
        {germany, 0.5f, Color(1, 0, 0, 1), "Germany: red in the middle"},
        {germany, 0.16f, Color(1, 0.8f, 0, 1), "Germany: gold at the bottom"},
        {india, 0.85f, Color(1, 0.6f, 0.2f, 1), "India: saffron on top"},
        {india, 0.15f, Color(0.07f, 0.53f, 0.03f, 1), "India: green at the bottom"},
    };
    const SceneMap::MapCountry* shown = nullptr;
    CapturedFrame zoomed;
    for (const Band& b : bands) {
        // `framed` also sets the zoom, so it has to run before the pixel size below is worked out.
        if (b.country != shown) zoomed = framed(*b.country, b.country->id + "_framed.png"), shown = b.country;
        // Turns a margin of 4 pixels into world units at this zoom: a size of 6 shows 12 units
        // over 680 rows, about 0.018 each, so the margin is about 0.07.
        const float unitsPerPixel = 2 * cam->orthographicSize / HEIGHT;
        Vector2 p;
        ASSERT_TRUE(PointAtFlagHeight(*b.country->renderer, b.v, p, 4 * unitsPerPixel)) << b.what;
        // A tolerance of 0.1 allows for a slightly different shade but still tells the listed
        // bands of a flag apart.
        EXPECT_TRUE(Near(pixel(zoomed, p), b.want, 0.1f)) << b.what;
    }
}
