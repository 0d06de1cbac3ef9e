#pragma once
// A sprite (or a plain colour without one) stretched over the rect, whole or filled in part.
#include "engine/render/Sprite.h"
#include "engine/ui/Graphic.h"

class Image : public Graphic {
public:
    enum class Type { Simple, Filled };
    enum class FillMethod { Horizontal, Vertical, Radial360 };
    // Horizontal: 0 left, 1 right. Vertical: 0 bottom, 1 top. Radial360: 0 bottom, 1 right, 2 top, 3 left.
    enum Origin { OriginLeft = 0, OriginRight = 1, OriginBottom = 0, OriginTop = 1 };
    enum Origin360 { Origin360Bottom = 0, Origin360Right = 1, Origin360Top = 2, Origin360Left = 3 };

    Image() = default;
    Image(const Image&) = default;
    std::unique_ptr<Component> Clone() const override { return std::make_unique<Image>(*this); }

    SpritePtr sprite;  // null: a plain rectangle of `color`
    Type type = Type::Simple;
    FillMethod fillMethod = FillMethod::Radial360;
    int fillOrigin = 0;
    float fillAmount = 1;       // 0..1
    bool fillClockwise = true;  // Radial360 only
    bool preserveAspect = false;  // fit the sprite inside the rect, placed by the pivot

    void SetNativeSize();  // rect size = the sprite's size in pixels

    void PopulateMesh(UiMesh& mesh, float groupAlpha) override;
    const char* SnapshotKey() const override { return "Image"; }
    void Describe(nlohmann::json& out) const override;

private:
    Rect DrawingRect() const;
};
