/*
 * Draws a mesh through two cached arrays, one of world-space vertices and one of rebased indices,
 * which Emit copies into the frame. A changed mesh resets both; a moved transform or changed
 * material remakes only the vertices, and a new place in the frame's buffer only the indices.
 * CullingBounds keeps a separate local box, so it does not depend on Emit having run. Drawing and
 * culling use just the x and y part of the transform.
 */
#include "engine/render/MeshRenderer.h"

#include <cstring>
#include <limits>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/detail/FrameData.h"
#include "engine/render/detail/SnapshotJson.h"

// What the last Emit made, and what it was made from. The mesh and material are held, so a new
// one at a freed one's address cannot pass for it.
struct MeshRenderer::DrawCache {
    MeshPtr mesh;
    uint64_t meshRevision = 0;
    // The sizes are compared along with the revision, so an array that grew or shrank without
    // MarkModified still causes a rebuild.
    size_t vertexCount = 0, uvCount = 0, colorCount = 0, indexCount = 0;
    bool meshValid = false;

    // The largest value stands for "nothing built yet", as does the one in indexBase below.
    uint64_t transformVersion = std::numeric_limits<uint64_t>::max();
    MaterialPtr material;
    Color color;
    Vector2 scale{0, 0}, offset{0, 0};
    std::vector<detail::Vertex> vertices;  // world space, ready to copy

    uint32_t indexBase = std::numeric_limits<uint32_t>::max();
    std::vector<uint32_t> indices;  // the mesh's triangles plus indexBase
};

MeshRenderer::MeshRenderer() = default;
MeshRenderer::~MeshRenderer() = default;

// The copy starts on the same material, even if that is the source's own instance, but does not
// own it: its first material() call makes a separate one. The caches and the warning flag are not
// copied.
MeshRenderer::MeshRenderer(const MeshRenderer& o)
    : ComponentT(o), disjoint(o.disjoint), current(o.current), ownsInstance(false) {}

void MeshRenderer::SetSharedMaterial(MaterialPtr m) {
    current = std::move(m);
    ownsInstance = false;
}

// With no material set, this creates a default one. Later calls return the same instance until
// SetSharedMaterial clears the ownership flag.
const MaterialPtr& MeshRenderer::material() {
    if (!ownsInstance) {
        current = current ? current->Copy() : Material::Create();
        ownsInstance = true;
    }
    return current;
}

// Transforms all eight corners of the local box, since under rotation the lowest and highest local
// corners need not be the extremes in the world. Without a mesh the result is a point at the
// transform.
Bounds MeshRenderer::bounds() const {
    auto* mf = GetComponent<MeshFilter>();
    if (!mf || !mf->mesh || !transform()) return Bounds(transform() ? transform()->position() : Vector3(0), Vector3(0));
    const Bounds& lb = mf->mesh->bounds();
    const Matrix4& m = transform()->localToWorldMatrix();
    Vector3 lo = lb.min(), hi = lb.max();
    Bounds b(Vector3(m * Vector4(lo, 1)), Vector3(0));
    for (int i = 1; i < 8; ++i)
        b.Encapsulate(Vector3(m * Vector4(i & 1 ? hi.x : lo.x, i & 2 ? hi.y : lo.y, i & 4 ? hi.z : lo.z, 1)));
    return b;
}

// The box of the vertices themselves (not Mesh::bounds(), which a mesh filled without
// RecalculateBounds leaves at the origin), through the transform's 2D part that Emit uses.
bool MeshRenderer::CullingBounds(Bounds& out) const {
    auto* mf = GetComponent<MeshFilter>();
    if (!mf || !mf->mesh || !transform() || mf->mesh->vertices.empty()) return false;
    const Mesh& mesh = *mf->mesh;
    LocalBox& box = localBox;
    // Scanning the vertices is the costly part, so the local box is kept and only its four corners
    // are transformed on each call.
    if (box.mesh != mf->mesh || box.revision != mesh.revision() || box.vertexCount != mesh.vertices.size()) {
        box.mesh = mf->mesh;
        box.revision = mesh.revision();
        box.vertexCount = mesh.vertices.size();
        box.lo = box.hi = Vector2(mesh.vertices[0]);
        for (const Vector3& p : mesh.vertices) {
            box.lo = glm::min(box.lo, Vector2(p));
            box.hi = glm::max(box.hi, Vector2(p));
        }
    }
    const Matrix4& m = transform()->localToWorldMatrix();
    // Matrices are indexed column first: the first two columns hold the x and y axes, the fourth
    // the translation.
    float a = m[0][0], bb = m[0][1], cc = m[1][0], d = m[1][1], tx = m[3][0], ty = m[3][1];
    Vector2 lo = box.lo, hi = box.hi;
    for (int i = 0; i < 4; ++i) {
        float x = i & 1 ? hi.x : lo.x, y = i & 2 ? hi.y : lo.y;
        Vector3 p(a * x + cc * y + tx, bb * x + d * y + ty, 0);
        if (i == 0) out = Bounds(p, Vector3(0));
        else out.Encapsulate(p);
    }
    return true;
}

void MeshRenderer::CollectItems(std::vector<detail::RenderItem>& out, uint32_t seq) {
    // Without the promise of no overlap, the base class adds the item in the usual way.
    if (!disjoint) {
        RenderComponent::CollectItems(out, seq);
        return;
    }
    // The group is the draw state in 31 bits; a clash only costs a draw call, never a wrong picture.
    const Texture* tex = current && current->mainTexture ? current->mainTexture.get() : Texture::White().get();
    uint64_t h = reinterpret_cast<uintptr_t>(tex) * 0x9E3779B97F4A7C15ull;
    // The shift puts the blend mode above the low three bits, which leaves those to the mask
    // interaction.
    h ^= (uint64_t(current ? int(current->blend) : 0) << 3 | uint64_t(maskInteraction)) * 0xC2B2AE3D27D4EB4Full;
    uint32_t group = uint32_t(h >> 33) | 0x80000000u;  // never 0, so turning `disjoint` on changes the item
    out.push_back({detail::MakeSortKey(int64_t(sortingOrder) * 2, seq), this, group, detail::ITEM_DISJOINT});
}

void MeshRenderer::Emit(detail::FrameBuilder& b, const detail::RenderItem&) {
    auto* mf = GetComponent<MeshFilter>();
    if (!mf || !mf->mesh) return;
    const Mesh& mesh = *mf->mesh;
    if (mesh.vertices.empty() || mesh.triangles.empty()) return;
    if (!cache) cache = std::make_unique<DrawCache>();
    DrawCache& c = *cache;

    const bool sameMesh = c.mesh == mf->mesh && c.meshRevision == mesh.revision() && c.vertexCount == mesh.vertices.size() &&
                          c.uvCount == mesh.uv.size() && c.colorCount == mesh.colors.size() && c.indexCount == mesh.triangles.size();
    if (!sameMesh) {
        c.mesh = mf->mesh;
        c.meshRevision = mesh.revision();
        c.vertexCount = mesh.vertices.size();
        c.uvCount = mesh.uv.size();
        c.colorCount = mesh.colors.size();
        c.indexCount = mesh.triangles.size();
        c.meshValid = mesh.IsValid();
        // Both caches depend on the mesh, so resetting these two makes the checks below rebuild
        // them. Validity is also worked out just once per change, as IsValid walks every index.
        c.transformVersion = std::numeric_limits<uint64_t>::max();
        c.indexBase = std::numeric_limits<uint32_t>::max();
    }
    if (!c.meshValid) {
        if (!warnedBadMesh) Debug::LogWarning("MeshRenderer: mesh of " + gameObject->name + " has bad indices or sizes; not drawn");
        warnedBadMesh = true;
        return;
    }
    // One default material for all renderers without one; its steady address also keeps the cache
    // comparison below from failing each frame.
    static const MaterialPtr fallback = Material::Create();
    const MaterialPtr& matPtr = current ? current : fallback;
    const Material& mat = *matPtr;
    b.SetState(mat.mainTexture, mat.blend, b.StencilFor(maskInteraction));
    uint32_t* idx = nullptr;
    uint32_t base = 0;
    detail::Vertex* v = b.AddIndexed(mesh.vertices.size(), mesh.triangles.size(), idx, base);

    const uint64_t tv = transform()->version();
    // The texture and blend mode are not compared because they do not affect the vertices;
    // SetState passes them on in each call.
    if (c.transformVersion != tv || c.material != matPtr || !(c.color == mat.color) || c.scale != mat.mainTextureScale ||
        c.offset != mat.mainTextureOffset) {
        c.transformVersion = tv;
        c.material = matPtr;
        c.color = mat.color;
        c.scale = mat.mainTextureScale;
        c.offset = mat.mainTextureOffset;
        c.vertices.resize(mesh.vertices.size());
        const Matrix4& m = transform()->localToWorldMatrix();
        float a = m[0][0], bb = m[0][1], cc = m[1][0], d = m[1][1], tx = m[3][0], ty = m[3][1];
        uint32_t plain = detail::PackColor(mat.color);
        bool hasUv = !mesh.uv.empty(), hasColors = !mesh.colors.empty();
        for (size_t i = 0; i < mesh.vertices.size(); ++i) {
            const Vector3& p = mesh.vertices[i];
            // Scale first, then offset: a u of 0.5 with scale 2 and offset 0.25 becomes 1.25. A
            // mesh without uv puts every vertex at the offset.
            Vector2 uv = hasUv ? mesh.uv[i] * mat.mainTextureScale + mat.mainTextureOffset : mat.mainTextureOffset;
            c.vertices[i] = {a * p.x + cc * p.y + tx, bb * p.x + d * p.y + ty, uv.x, uv.y,
                             hasColors ? detail::PackColor(mesh.colors[i] * mat.color) : plain};
        }
    }
    // The cached array has exactly as many entries as were reserved, because a changed vertex
    // count forces a rebuild above.
    std::memcpy(v, c.vertices.data(), c.vertices.size() * sizeof(detail::Vertex));

    // Frames that draw the same things put this mesh at the same place, so the rebased indices keep too.
    if (c.indexBase != base) {
        c.indexBase = base;
        c.indices.resize(mesh.triangles.size());
        // Mesh indices count from 0, the frame's from its shared buffer: with base 100, triangle
        // 0, 1, 2 becomes 100, 101, 102.
        for (size_t i = 0; i < mesh.triangles.size(); ++i) c.indices[i] = base + mesh.triangles[i];
    }
    std::memcpy(idx, c.indices.data(), c.indices.size() * sizeof(uint32_t));
}

void MeshRenderer::Describe(nlohmann::json& out) const {
    detail::DescribeRenderer(*this, out);
    out["material"] = current ? current->name : "";
    if (current) out["color"] = detail::ColorJson(current->color);
    // True once material() has made this renderer its own instance, false again after a shared one
    // is set.
    out["instance"] = ownsInstance;
}
