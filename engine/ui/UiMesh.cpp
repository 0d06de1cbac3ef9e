/*
 * Collects textured triangles into runs and submits them in the order they were added.
 */
#include "engine/ui/UiMesh.h"

// Only the last run is compared, so textures A, B, A make three runs. Merging the two A runs would
// change what draws on top.
UiMesh::Run& UiMesh::RunFor(const TexturePtr& texture) {
    if (runs.empty() || runs.back().texture != texture) runs.push_back({texture, {}, {}});
    return runs.back();
}

void UiMesh::AddQuad(const TexturePtr& texture, const UIVertex corners[4]) {
    Run& r = RunFor(texture);
    // Indices count from the run's own first vertex: its second quad has base 4 and adds 4, 5, 6,
    // 4, 6, 7.
    auto base = static_cast<uint32_t>(r.vertices.size());
    r.vertices.insert(r.vertices.end(), corners, corners + 4);
    for (uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) r.indices.push_back(base + i);
}

void UiMesh::AddFan(const TexturePtr& texture, const std::vector<UIVertex>& vertices) {
    if (vertices.size() < 3) return;
    Run& r = RunFor(texture);
    auto base = static_cast<uint32_t>(r.vertices.size());
    r.vertices.insert(r.vertices.end(), vertices.begin(), vertices.end());
    // Each triangle shares the first vertex, so five vertices give three triangles.
    for (uint32_t i = 1; i + 1 < vertices.size(); ++i) {
        r.indices.push_back(base);
        r.indices.push_back(base + i);
        r.indices.push_back(base + i + 1);
    }
}

size_t UiMesh::VertexCount() const {
    size_t n = 0;
    for (auto& r : runs) n += r.vertices.size();
    return n;
}

void UiMesh::Submit(OverlayContext& ctx) const {
    for (auto& r : runs)
        if (!r.indices.empty())
            ctx.DrawTriangles(r.texture, r.vertices.data(), r.vertices.size(), r.indices.data(), r.indices.size());
}
