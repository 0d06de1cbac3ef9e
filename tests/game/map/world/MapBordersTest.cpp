// The lines between countries: drawn once where two countries meet, the same width on screen at
// every zoom of the map, covering the seam between the two meshes, remade only when needed.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "game/map/world/MapBorders.h"

namespace {
// A w × h rectangle from (x, y), as two counter-clockwise triangles, in local units.
MeshPtr Box(float x, float y, float w, float h) {
    auto m = Mesh::Create();
    m->vertices = {{x, y, 0}, {x + w, y, 0}, {x + w, y + h, 0}, {x, y + h, 0}};
    m->triangles = {0, 1, 2, 0, 2, 3};
    return m;
}

// Whether the mesh's triangles cover the point.
bool Covers(const Mesh& m, Vector2 p) {
    auto side = [](Vector2 a, Vector2 b, Vector2 c) { return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x); };
    for (size_t i = 0; i + 2 < m.triangles.size(); i += 3) {
        Vector2 a(m.vertices[m.triangles[i]]), b(m.vertices[m.triangles[i + 1]]), c(m.vertices[m.triangles[i + 2]]);
        float d1 = side(a, b, p), d2 = side(b, c, p), d3 = side(c, a, p);
        bool neg = d1 < 0 || d2 < 0 || d3 < 0, pos = d1 > 0 || d2 > 0 || d3 > 0;
        if (!(neg && pos)) return true;
    }
    return false;
}

class MapBordersTest : public ::testing::Test {
protected:
    void SetUp() override {
        Debug::SetConsoleEnabled(false);
        Screen::SetSize(540, 960);
        GameObject* cam = GameObject::Create("MapCamera");
        cam->transform->SetPosition({5, 2, -10});
        camera = cam->AddComponent<Camera>();
        camera->orthographicSize = 10;
        GameObject* g = GameObject::Create("Borders");
        g->AddComponent<MeshFilter>();
        g->AddComponent<MeshRenderer>();
        borders = g->AddComponent<MapBorders>();
        borders->mapCamera = camera;
        // Two neighbours sharing the edge x = 4, the second placed by its offset, and an island.
        borders->AddOutline(*Box(0, 0, 4, 4), {0, 0});
        borders->AddOutline(*Box(0, 0, 4, 4), {4, 0});
        borders->AddOutline(*Box(0, 0, 1, 1), {20, 20});
    }
    void TearDown() override { Debug::SetConsoleEnabled(true); }

    World world;
    Camera* camera = nullptr;
    MapBorders* borders = nullptr;
};
}  // namespace

TEST_F(MapBordersTest, SharedEdgeIsDrawnOnceAndCoversTheSeam) {
    camera->transform()->SetPosition({10, 10, -10});  // the island in view too
    camera->orthographicSize = 20;
    borders->Rebuild();
    // The first square whole, the second without the edge it shares, the island whole.
    EXPECT_EQ(borders->segmentCount(), 4 + 3 + 4);
    const Mesh& m = *borders->mesh();
    for (float y : {0.5f, 2.0f, 3.5f}) {
        EXPECT_TRUE(Covers(m, {4, y})) << "the seam at y = " << y;
        EXPECT_TRUE(Covers(m, {4 + borders->lineWidth() * 0.45f, y})) << "its right side at y = " << y;
    }
    EXPECT_TRUE(Covers(m, {0, 0})) << "a corner";
    EXPECT_TRUE(Covers(m, {8, 4})) << "the second square's far corner";
    EXPECT_FALSE(Covers(m, {2, 2})) << "inside a country: no line";
    EXPECT_FALSE(Covers(m, {4 + borders->lineWidth() * 1.5f, 2})) << "no wider than the line";
}

TEST_F(MapBordersTest, LinesKeepTheirScreenWidthFromCloseUpToTheWholeWorld) {
    for (float size : {0.5f, 2.0f, 10.0f, 60.0f, 500.0f}) {
        camera->orthographicSize = size;
        borders->Rebuild();
        float pixelsWide = borders->lineWidth() * 960 / (2 * size);
        EXPECT_NEAR(pixelsWide, borders->widthPixels, 1e-3f) << "size " << size;
        // Each point's two vertices lie a line's width apart across it (square ends and corners aside).
        const Mesh& m = *borders->mesh();
        ASSERT_GE(m.vertices.size(), 4u);
        float across = glm::length(Vector2(m.vertices[2]) - Vector2(m.vertices[3]));
        EXPECT_GE(across, borders->lineWidth() * 0.999f) << "size " << size;
    }
}

TEST_F(MapBordersTest, RemadeOnlyWhenTheCameraZoomsOrLeavesTheBuiltArea) {
    world.Step(1.0 / 60);  // the first frame builds
    ASSERT_GT(borders->segmentCount(), 0);
    EXPECT_FALSE(borders->Refresh()) << "nothing moved";
    camera->orthographicSize *= 1 + MapBorders::REBUILD_ZOOM / 2;
    EXPECT_FALSE(borders->Refresh()) << "a zoom below the threshold keeps the mesh";
    camera->orthographicSize *= 1.05f;
    EXPECT_TRUE(borders->Refresh());
    camera->transform()->SetPosition({5 + camera->orthographicSize * camera->aspect() * MapBorders::MARGIN, 2, -10});
    EXPECT_FALSE(borders->Refresh()) << "still inside the margin built";
    camera->transform()->SetPosition({5 + camera->orthographicSize * 4, 2, -10});
    EXPECT_TRUE(borders->Refresh());
    // Far from the island at a close zoom: it is left out.
    camera->orthographicSize = 2;
    camera->transform()->SetPosition({4, 2, -10});
    borders->Rebuild();
    EXPECT_EQ(borders->segmentCount(), 4 + 3);
    // Hidden camera: nothing is remade.
    camera->gameObject->SetActive(false);
    camera->orthographicSize = 50;
    EXPECT_FALSE(borders->Refresh());
}
