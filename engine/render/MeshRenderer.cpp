#include "engine/render/MeshRenderer.h"

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/detail/FrameData.h"
#include "engine/render/detail/SnapshotJson.h"

MeshRenderer::MeshRenderer(const MeshRenderer& o) : ComponentT(o), current(o.current), ownsInstance(false) {}

void MeshRenderer::SetSharedMaterial(MaterialPtr m) {
    current = std::move(m);
    ownsInstance = false;
}

const MaterialPtr& MeshRenderer::material() {
    if (!ownsInstance) {
        current = current ? current->Copy() : Material::Create();
        ownsInstance = true;
    }
    return current;
}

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

void MeshRenderer::Emit(detail::FrameBuilder& b, const detail::RenderItem&) {
    auto* mf = GetComponent<MeshFilter>();
    if (!mf || !mf->mesh) return;
    const Mesh& mesh = *mf->mesh;
    if (mesh.vertices.empty() || mesh.triangles.empty()) return;
    if (!mesh.IsValid()) {
        if (!warnedBadMesh) Debug::LogWarning("MeshRenderer: mesh of " + gameObject->name + " has bad indices or sizes; not drawn");
        warnedBadMesh = true;
        return;
    }
    static const MaterialPtr fallback = Material::Create();
    const Material& mat = current ? *current : *fallback;
    b.SetState(mat.mainTexture, mat.blend, b.StencilFor(maskInteraction));
    uint32_t* idx = nullptr;
    uint32_t base = 0;
    detail::Vertex* v = b.AddIndexed(mesh.vertices.size(), mesh.triangles.size(), idx, base);
    const Matrix4& m = transform()->localToWorldMatrix();
    float a = m[0][0], bb = m[0][1], c = m[1][0], d = m[1][1], tx = m[3][0], ty = m[3][1];
    uint32_t plain = detail::PackColor(mat.color);
    bool hasUv = !mesh.uv.empty(), hasColors = !mesh.colors.empty();
    for (size_t i = 0; i < mesh.vertices.size(); ++i) {
        const Vector3& p = mesh.vertices[i];
        Vector2 uv = hasUv ? mesh.uv[i] * mat.mainTextureScale + mat.mainTextureOffset : mat.mainTextureOffset;
        v[i] = {a * p.x + c * p.y + tx, bb * p.x + d * p.y + ty, uv.x, uv.y,
                hasColors ? detail::PackColor(mesh.colors[i] * mat.color) : plain};
    }
    for (size_t i = 0; i < mesh.triangles.size(); ++i) idx[i] = base + mesh.triangles[i];
}

void MeshRenderer::Describe(nlohmann::json& out) const {
    detail::DescribeRenderer(*this, out);
    out["material"] = current ? current->name : "";
    if (current) out["color"] = detail::ColorJson(current->color);
    out["instance"] = ownsInstance;
}
