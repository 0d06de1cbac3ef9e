#pragma once
// Finger painting on a picture: while the pointer is held inside the paintable rectangle, a disc
// brush of one colour paints a working copy of the picture, pixel by pixel, optionally only where
// the picture is opaque or only where it is transparent. Three kinds show the copy: the main
// texture of a mesh's material (PaintableMesh), a sprite renderer's sprite (PaintableSprite) and
// a sprite mask's sprite (PaintableSpriteMask: painting reveals or hides what it masks).
//
// Only one paintable paints at a time: the first touched inside its rectangle keeps the finger
// until it lifts. The rectangle is a BoxCollider2D (drawBoundCollider, else the object's own);
// it maps onto the whole source texture, row 0 at the bottom.
#include <cstdint>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/platform/Snapshot.h"
#include "engine/render/Texture.h"

class Camera;

namespace MossgroveGames {
class BoxCollider2D;

enum class PaintPosition : int32_t {
    AnyWhere = 0,       // every pixel under the brush
    VisibleArea = 1,    // only where the source alpha is not 0
    InvisibleArea = 2,  // only where the source alpha is 0
};

class PaintableObject : public Component, public ISnapshotSource {
public:
    static constexpr float TIME_PER_UPDATE = 0;  // seconds, least time between two paint steps
    static constexpr int GAP_SUB_STEPS = 5;      // least sub-steps between two paint points
    // The one paintable being painted, until the finger lifts; null when none.
    static inline PaintableObject* currentPaint = nullptr;

    PaintPosition paintPosition = PaintPosition::AnyWhere;
    Color paintColor = Color::Clear();
    BoxCollider2D* drawBoundCollider = nullptr;  // null: the object's own, found at Init

    int Size() const { return size; }
    void SetSize(int radius);  // brush radius in texture pixels, >= 0; rebuilds the disc

    const std::vector<Vector2>& drawPoints() const { return points; }  // world points painted since Init
    glm::ivec2 lastPos() const { return lastPixel; }                    // texture pixel of the last step
    Vector2 lastWorldPos() const { return lastWorld; }
    bool isDrawing() const { return drawing; }  // a paint step happened this frame
    const std::vector<glm::ivec2>& offsets() const { return disc; }
    const TexturePtr& texture() const { return work.texture; }  // the working copy shown; null before Init

    void UpdateTexture(Vector2 worldPoint);
    // Share (0..1) of the pixels the filter lets the brush reach whose working colour equals
    // paintColor; 0 before Init or when the filter reaches none.
    float GetDrawPercent() const;
    void ClearDraw();
    void CreateListOffset();
    void Init();

    void OnCloned(const CloneMap& map) override;
    const char* SnapshotKey() const override { return "PaintableObject"; }
    void Describe(nlohmann::json& out) const override;  // drawPercent, isDrawing, size, drawPoints (a count)

protected:
    PaintableObject() = default;
    PaintableObject(const PaintableObject&) = default;  // settings; the working state starts empty

    void Start() override;
    void Update() override;
    void OnDisable() override;
    void OnDestroy() override;

    virtual TexturePtr GetSourceTexture() = 0;
    virtual void ApplyTexture(const TexturePtr& texture) = 0;

private:
    // What Init prepares; a copy (Instantiate) starts without it.
    struct Working {
        Working() = default;
        Working(const Working&) {}
        Working& operator=(const Working&) { return *this; }

        TexturePtr texture;
        TexturePtr source;  // the picture Init read, kept so a repeated Init never reads the copy
        int width = 0, height = 0;
        std::vector<uint8_t> originalColors, m_Colors;  // RGBA, row 0 at the bottom
    };

    void PaintDisc(glm::ivec2 centre, const uint8_t rgba[4]);
    bool Accepts(int column, int row) const;
    void RefreshBounds();

    int size = 20;
    std::vector<glm::ivec2> disc;
    Working work;
    std::vector<Vector2> points;
    glm::ivec2 lastPixel{0, 0};
    Vector2 lastWorld{0, 0};
    bool drawing = false;
    bool canDraw = false;
    bool changed = false;
    bool strokeHasLast = false;  // lastPixel belongs to the stroke being painted
    float nextUpdate = 0;
    Vector2 minPoint{0, 0}, maxPoint{0, 0};
    Handle<Camera> mainCamera;
};
}  // namespace MossgroveGames
