/*
 * Init copies the source picture into a working texture and keeps untouched pixels beside it for
 * the filter and for clearing. Each frame Update turns the held pointer into a world point and, if
 * this object owns the static currentPaint, hands it to UpdateTexture. That maps the point to a
 * pixel, stamps the disc there and along the gap from the last point, then uploads and shows the
 * texture. GetDrawPercent compares the result with the brush colour.
 */
#include "game/gameplay/paintable/PaintableObject.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/core/CloneMap.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/platform/Input.h"
#include "engine/render/Camera.h"
#include "game/gameplay/paintable/BoxCollider2D.h"
#include "game/toolkit/audio/Vibration.h"

namespace MossgroveGames {
namespace {
// The texture's own rounding, so a painted pixel compares equal to the colour it was painted with.
void Quantise(const Color& c, uint8_t out[4]) {
    // Adding 0.5 before the cut rounds to the nearest step: 0.5 gives 127.5, then 128.
    auto ch = [](float v) { return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
    out[0] = ch(c.r);
    out[1] = ch(c.g);
    out[2] = ch(c.b);
    out[3] = ch(c.a);
}
}  // namespace

void PaintableObject::SetSize(int radius) {
    size = std::max(0, radius);
    CreateListOffset();
}

void PaintableObject::CreateListOffset() {
    disc.clear();
    // Both ranges stop one short of size, so the disc reaches one pixel less far on the positive
    // side. Radius 1 gives (-1,0), (0,-1) and (0,0); radius 0 gives an empty list.
    for (int i = -size; i < size; ++i)
        for (int j = -size; j < size; ++j)
            if (i * i + j * j <= size * size) disc.push_back({i, j});
}

void PaintableObject::Start() {
    mainCamera = Camera::main();
    CreateListOffset();
    Init();
}

void PaintableObject::Init() {
    TexturePtr source = GetSourceTexture();
    // Once our copy is what the renderer shows, the picture to start again from is the one read first.
    if (source && source == work.texture && work.source) source = work.source;
    if (!source) {
        Debug::LogWarning("PaintableObject on " + gameObject->name + ": no picture to paint");
        return;
    }
    int w = source->width(), h = source->height();
    auto copy = std::make_shared<Texture>(w, h);
    copy->name = source->name + " (painted)";
    copy->filterMode = FilterMode::Bilinear;
    copy->wrapMode = TextureWrapMode::Clamp;
    // m_Colors is not painted on afterwards. Accepts reads its alpha, so the set of reachable
    // pixels stays the same however much has been painted over.
    work.m_Colors = source->pixels();
    work.originalColors = source->pixels();
    copy->MutablePixels() = work.m_Colors;
    copy->Apply();
    work.texture = copy;
    work.source = source;
    work.width = w;
    work.height = h;
    points.clear();
    strokeHasLast = false;
    if (!drawBoundCollider) drawBoundCollider = GetComponent<BoxCollider2D>();
    if (!drawBoundCollider)
        Debug::LogWarning("PaintableObject on " + gameObject->name + ": no BoxCollider2D, nothing can be painted");
    RefreshBounds();
    ApplyTexture(copy);
    Debug::Log("this is mipmap count: 1");  // the copy never has mipmaps
}

void PaintableObject::RefreshBounds() {
    if (!drawBoundCollider) {
        // An empty rectangle makes the strict comparisons in Update fail for every point, so
        // nothing is painted.
        minPoint = maxPoint = {0, 0};
        return;
    }
    Bounds b = drawBoundCollider->bounds();
    minPoint = {b.center.x - b.extents.x, b.center.y - b.extents.y};
    maxPoint = {b.center.x + b.extents.x, b.center.y + b.extents.y};
}

void PaintableObject::Update() {
    Camera* cam = mainCamera.Get();
    if (!cam) {
        mainCamera = Camera::main();
        cam = mainCamera.Get();
    }
    // The rectangle follows the object when it moves.
    RefreshBounds();
    auto pointer = [cam]() -> Vector2 {
        Vector3 w = cam->ScreenToWorldPoint(Input::mousePosition());
        return {w.x, w.y};
    };

    if (cam && Input::GetMouseButtonDown(0)) {
        // Stays set after the first press; from then on the held button decides. A press outside
        // the rectangle that is dragged inside therefore paints too.
        canDraw = true;
        strokeHasLast = false;
        Vector2 pos = pointer();
        if (drawBoundCollider && drawBoundCollider->OverlapPoint(pos)) {
            Vibration::Vibrate();
            Debug::Log("Virrrrrrrr");
        }
    }
    if (cam && canDraw && Input::GetMouseButton(0) && Time::time > nextUpdate) {
        nextUpdate = Time::time + TIME_PER_UPDATE;
        Vector2 pos = pointer();
        if (pos.x > minPoint.x && pos.x < maxPoint.x && pos.y > minPoint.y && pos.y < maxPoint.y) {
            // The claim is made at the first paint step inside, not at the press. Another
            // paintable under the same pointer then finds the claim taken and falls through to the
            // idle path below.
            if (!currentPaint) currentPaint = this;
            if (currentPaint == this) {
                UpdateTexture(pos);
                drawing = true;
                // Returning here keeps strokeHasLast, which lets the next step join up with this
                // one.
                return;
            }
        }
    }
    if (Input::GetMouseButtonUp(0) && currentPaint == this) currentPaint = nullptr;
    drawing = false;
    // The finger left the rectangle or lifted: the next paint step starts a new stroke, with no
    // line drawn back to where this one ended.
    strokeHasLast = false;
}

bool PaintableObject::Accepts(int column, int row) const {
    if (paintPosition == PaintPosition::AnyWhere) return true;
    // Four bytes per pixel with alpha last: at width 100, row 2, column 5 the index is 205 * 4 + 3
    // = 823.
    uint8_t alpha = work.m_Colors[(static_cast<size_t>(row) * work.width + column) * 4 + 3];
    return paintPosition == PaintPosition::VisibleArea ? alpha != 0 : alpha == 0;
}

void PaintableObject::PaintDisc(glm::ivec2 centre, const uint8_t rgba[4]) {
    std::vector<uint8_t>& px = work.texture->MutablePixels();
    for (const glm::ivec2& o : disc) {
        // Offsets beyond the picture are pulled onto its edge pixels. Without the clamp a column
        // of -1 would land in the row before.
        int column = std::clamp(centre.x + o.x, 0, work.width - 1);
        int row = std::clamp(centre.y + o.y, 0, work.height - 1);
        if (!Accepts(column, row)) continue;
        std::copy(rgba, rgba + 4, px.begin() + (static_cast<ptrdiff_t>(row) * work.width + column) * 4);
    }
}

void PaintableObject::UpdateTexture(Vector2 p) {
    if (size == 0) {
        Debug::LogError("size is 0");
        return;
    }
    changed = true;
    lastWorld = p;
    // The point is recorded, and the object marked as changed, even if the checks below stop the
    // painting.
    points.push_back(p);
    if (!work.texture || !drawBoundCollider) return;  // not prepared: Init said why
    Bounds b = drawBoundCollider->bounds();
    float ex = b.extents.x, ey = b.extents.y;
    if (ex <= 0 || ey <= 0) return;
    // Truncated toward zero, as the conversion does.
    glm::ivec2 pixel{static_cast<int>((p.x - (b.center.x - ex)) * work.width / (2 * ex)),
                     static_cast<int>((p.y - (b.center.y - ey)) * work.height / (2 * ey))};
    uint8_t rgba[4];
    Quantise(paintColor, rgba);
    PaintDisc(pixel, rgba);

    // Sub-steps between the last paint point of this stroke and this one, never further apart
    // than half the brush radius, so a fast stroke leaves no holes.
    if (strokeHasLast && pixel != lastPixel) {
        Vector2 from(lastPixel), to(pixel);
        float distance = glm::length(to - from);
        float spacing = std::max(1.0f, size * 0.5f);
        // For radius 20 the spacing is 10: a distance of 100 gives 9 sub-steps and so 10 gaps of
        // 10 pixels. A distance of 30 would need only 2, so the minimum of 5 applies.
        int steps = std::max(GAP_SUB_STEPS, static_cast<int>(std::ceil(distance / spacing)) - 1);
        for (int i = 1; i <= steps; ++i) {
            Vector2 q = from + (to - from) * (static_cast<float>(i) / static_cast<float>(steps + 1));
            PaintDisc({static_cast<int>(std::lround(q.x)), static_cast<int>(std::lround(q.y))}, rgba);
        }
    }
    lastPixel = pixel;
    strokeHasLast = true;
    work.texture->Apply();
    ApplyTexture(work.texture);
}

// Walks the whole picture at each call, and Describe calls it too. The comparison uses the current
// paintColor, so changing that colour changes the share, and a pixel that had the colour from the
// start counts as painted.
float PaintableObject::GetDrawPercent() const {
    if (!work.texture) return 0;
    uint8_t rgba[4];
    Quantise(paintColor, rgba);
    const std::vector<uint8_t>& px = work.texture->pixels();
    size_t reachable = 0, painted = 0;
    for (int row = 0; row < work.height; ++row)
        for (int column = 0; column < work.width; ++column) {
            if (!Accepts(column, row)) continue;
            ++reachable;
            const uint8_t* p = px.data() + (static_cast<size_t>(row) * work.width + column) * 4;
            painted += std::equal(p, p + 4, rgba);
        }
    return reachable ? static_cast<float>(static_cast<double>(painted) / static_cast<double>(reachable)) : 0.0f;
}

void PaintableObject::ClearDraw() {
    if (!changed) return;
    changed = false;
    if (work.texture) {
        // The shown copy is restored before Init runs, so the picture is clean even if Init finds
        // no source and returns early. Otherwise Init replaces this copy with a new one and
        // empties the point list.
        work.texture->MutablePixels() = work.originalColors;
        work.texture->Apply();
        ApplyTexture(work.texture);
    }
    Init();
    if (currentPaint == this) currentPaint = nullptr;
}

void PaintableObject::OnDisable() {
    // Releasing the claim here matters because a disabled object gets no Update to notice the
    // lift, and its claim would keep other paintables from painting.
    if (currentPaint == this) currentPaint = nullptr;
    drawing = false;
}

void PaintableObject::OnDestroy() {
    // The static pointer must not outlive the object it points to.
    if (currentPaint == this) currentPaint = nullptr;
}

void PaintableObject::OnCloned(const CloneMap& map) { map.RemapInPlace(drawBoundCollider); }

void PaintableObject::Describe(nlohmann::json& out) const {
    out["drawPercent"] = GetDrawPercent();
    out["isDrawing"] = drawing;
    out["size"] = size;
    out["drawPoints"] = points.size();
}
}  // namespace MossgroveGames
