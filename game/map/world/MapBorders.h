#pragma once
// The lines between countries: every country's outline drawn as one mesh of thin quads, kept the
// same width on screen at every zoom of the map camera. It also covers the hairline seams where
// two countries' meshes meet, which would otherwise show the sea through.
//
// A border two countries share is drawn once. The mesh is remade only when the camera's size
// changes by more than REBUILD_ZOOM, or when the view leaves the area last built (the view and a
// margin around it); outlines are thinned to KEEP_APART pixels and only those near the view are
// built, as mitred strips (two vertices a point).
#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"

class Camera;
class MeshRenderer;

class MapBorders : public ComponentT<MapBorders> {
public:
    static constexpr float REBUILD_ZOOM = 0.01f;  // share of the size change that remakes the mesh
    static constexpr float MARGIN = 0.25f;        // of the view's size, built past each edge
    static constexpr float KEEP_APART = 2.0f;     // pixels between the points kept of an outline

    Camera* mapCamera = nullptr;
    float widthPixels = 1.6f;    // line width on a 960-pixel-high screen; scaled with the height
    Color color{0.55f, 0.51f, 0.44f, 1};

    class Outlines;
    // Adds the outline of one country's mesh (edges of one triangle only), placed at `offset`.
    void AddOutline(const Mesh& mesh, Vector2 offset);
    // Takes outlines made elsewhere (off the main thread, while the map loads) in place of its own.
    void SetOutlines(Outlines made);
    // Remakes the mesh for the camera as it is now.
    void Rebuild();
    // Remakes it when the camera has zoomed or moved past the area built (each frame, after the
    // camera moved); true when it did.
    bool Refresh();

    int outlineCount() const;  // runs of border, shared ones once
    int segmentCount() const { return segments; }  // in the mesh now
    float lineWidth() const { return builtWidth; }  // world units, as last built
    const MeshPtr& mesh() const { return lines; }

protected:
    void Awake() override;
    void OnEnable() override;
    void LateUpdate() override;

private:
    // One run of border at one spacing: its points and, at each, the unit mitre (the sum of the
    // two segments' unit normals over 1 + their dot product; scaled by half the width it reaches
    // the line's edges), so a rebuild only scales and adds.
    struct Level {
        float apart = 0;  // world units between its points, at least
        std::vector<Vector2> points, mitres;
        Vector2 startOut{0, 0}, endOut{0, 0};  // open runs: how the ends reach on past their points
    };
    struct Chain {
        bool closed = false;  // the last point joins the first
        Vector2 lo, hi;
        std::vector<Level> levels;  // the outline as given, then thinned (each two in five fewer points at least)
        std::vector<uint8_t> pick;  // level to draw at spacing step k: LOD_BASE × LOD_STEP^(k-1), k = 0 as given
    };
    static constexpr float LOD_BASE = 0.02f;     // world units between the points of the first thinned level
    static constexpr float LOD_STEP = 1.41421f;  // spacing ratio of one level to the next
    static Level MakeLevel(std::vector<Vector2> points, bool closed, float apart);
    bool NeedsRebuild() const;
    bool CameraShown() const;

public:
    // Every outline added, as plain data: touches nothing of the world, so any thread may make one.
    class Outlines {
    public:
        void Add(const Mesh& mesh, Vector2 offset);  // as AddOutline
        int count() const { return int(chains.size()); }

    private:
        friend class MapBorders;
        void AddChain(Chain chain, std::vector<Vector2> points);
        std::vector<Chain> chains;
        std::vector<uint64_t> edgesSeen;  // quantised directed edges of the outlines added, sorted
    };

private:
    Outlines outlines;
    MeshPtr lines;
    MaterialPtr look;
    MeshRenderer* renderer = nullptr;
    float builtSize = -1, builtWidth = 0;
    Vector2 builtLo{0, 0}, builtHi{0, 0};
    int builtScreenW = 0, builtScreenH = 0;
    int segments = 0;
};
