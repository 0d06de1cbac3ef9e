#include "game/map/world/MapBorders.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"

void MapBorders::Awake() {
    lines = Mesh::Create();
    lines->name = "MapBorders";
    auto* filter = GetComponent<MeshFilter>();
    if (!filter) filter = gameObject->AddComponent<MeshFilter>();
    filter->mesh = lines;
    renderer = GetComponent<MeshRenderer>();
    if (!renderer) renderer = gameObject->AddComponent<MeshRenderer>();
    look = Material::Create(nullptr, color);
    look->name = "Map Borders";
    renderer->SetSharedMaterial(look);
}

namespace {
// A point to a hundredth of a unit, packed: two countries' copies of one border point agree.
uint32_t Quantise(float v) { return uint32_t(int32_t(std::lround(v * 100))) & 0xFFFFu; }
uint64_t EdgeKey(Vector2 a, Vector2 b) {
    return uint64_t(Quantise(a.x)) << 48 | uint64_t(Quantise(a.y)) << 32 | uint64_t(Quantise(b.x)) << 16 | Quantise(b.y);
}
Vector2 Perp(Vector2 d) { return {-d.y, d.x}; }

// The points at least `apart` from the one kept before them; the first and last always stay.
void Thin(const std::vector<Vector2>& in, float apart, std::vector<Vector2>& out) {
    out.clear();
    out.push_back(in.front());
    const float apart2 = apart * apart;
    for (size_t i = 1; i + 1 < in.size(); ++i) {
        Vector2 d = in[i] - out.back();
        if (d.x * d.x + d.y * d.y >= apart2) out.push_back(in[i]);
    }
    if (in.size() > 1) out.push_back(in.back());
}
}  // namespace

MapBorders::Level MapBorders::MakeLevel(std::vector<Vector2> points, bool closed, float apart) {
    Level level;
    level.apart = apart;
    const size_t n = points.size();
    const size_t count = closed ? n : n - 1;  // segments
    std::vector<Vector2> normals(count);
    for (size_t i = 0; i < count; ++i) {
        Vector2 d = points[(i + 1) % n] - points[i];
        float len = glm::length(d);
        normals[i] = len > 0 ? Perp(d / len) : Vector2(0, 1);
    }
    level.mitres.resize(n);
    for (size_t i = 0; i < n; ++i) {
        bool hasPrev = closed || i > 0, hasNext = closed || i + 1 < n;
        Vector2 a = hasPrev ? normals[(i + count - 1) % count] : normals[0];
        Vector2 b = hasNext ? normals[i % count] : a;
        float cosine = 1 + glm::dot(a, b);
        level.mitres[i] = cosine > 1e-3f ? (a + b) / std::max(cosine, 0.25f) : b;
    }
    if (!closed) {
        // A segment's direction is its normal turned back a quarter.
        level.startOut = -Vector2(normals.front().y, -normals.front().x);
        level.endOut = Vector2(normals.back().y, -normals.back().x);
    }
    level.points = std::move(points);
    return level;
}

void MapBorders::Outlines::AddChain(Chain chain, std::vector<Vector2> points) {
    if (points.size() < 2) return;
    chain.lo = chain.hi = points.front();
    for (const Vector2& p : points) {
        chain.lo = glm::min(chain.lo, p);
        chain.hi = glm::max(chain.hi, p);
    }
    const bool closed = chain.closed && points.size() > 2;
    chain.closed = closed;
    std::vector<Vector2> thinner;
    float apart = LOD_BASE;
    std::vector<Vector2> from = points;
    chain.levels.push_back(MakeLevel(std::move(points), closed, 0));
    chain.pick.push_back(0);
    // A level is kept only where it drops two points in five; until then the finer one serves
    // (its spacing is under the level's anyway), so levels cost little beyond the outline itself.
    while (from.size() > 4) {
        Thin(from, apart, thinner);
        if (closed && thinner.size() > 2 && glm::length(thinner.back() - thinner.front()) < apart) thinner.pop_back();
        if (thinner.size() < 2 || (closed && thinner.size() < 3)) break;
        if (thinner.size() * 5 <= from.size() * 3) {
            chain.levels.push_back(MakeLevel(thinner, closed, apart));
            from.swap(thinner);
        }
        chain.pick.push_back(uint8_t(chain.levels.size() - 1));
        apart *= LOD_STEP;
    }
    chains.push_back(std::move(chain));
}

void MapBorders::AddOutline(const Mesh& mesh, Vector2 offset) {
    outlines.Add(mesh, offset);
    builtSize = -1;  // remade on the next frame
}

void MapBorders::SetOutlines(Outlines made) {
    outlines = std::move(made);
    builtSize = -1;
}

int MapBorders::outlineCount() const { return outlines.count(); }

void MapBorders::Outlines::Add(const Mesh& mesh, Vector2 offset) {
    // An outline edge belongs to one triangle only; the triangles' winding orders it, so each
    // outline is a ring of edges end to start. Sorted arrays rather than hash maps: the map's
    // largest countries have tens of thousands of edges, and this runs once for each country.
    const auto& t = mesh.triangles;
    std::vector<uint64_t> edges;
    edges.reserve(t.size());
    for (size_t i = 0; i + 2 < t.size(); i += 3)
        for (int k = 0; k < 3; ++k) edges.push_back(uint64_t(t[i + k]) << 32 | t[i + (k + 1) % 3]);
    std::sort(edges.begin(), edges.end());
    std::vector<uint64_t> outline;  // from << 32 | to, sorted by from
    for (uint64_t e : edges) {
        uint64_t reverse = (e << 32) | (e >> 32);
        if (!std::binary_search(edges.begin(), edges.end(), reverse)) outline.push_back(e);
    }
    edges = std::vector<uint64_t>();
    std::vector<bool> used(outline.size(), false);
    auto nextFrom = [&](uint32_t from) -> long {
        auto it = std::lower_bound(outline.begin(), outline.end(), uint64_t(from) << 32);
        for (; it != outline.end() && uint32_t(*it >> 32) == from; ++it)
            if (!used[size_t(it - outline.begin())]) return long(it - outline.begin());
        return -1;
    };
    std::vector<uint64_t> added;
    for (size_t first = 0; first < outline.size(); ++first) {
        if (used[first]) continue;
        std::vector<Vector2> ring;
        const uint32_t start = uint32_t(outline[first] >> 32);
        long edge = long(first);
        for (size_t guard = 0; edge >= 0 && guard <= outline.size(); ++guard) {
            used[size_t(edge)] = true;
            uint32_t from = uint32_t(outline[size_t(edge)] >> 32), to = uint32_t(outline[size_t(edge)]);
            ring.push_back(Vector2(mesh.vertices[from]) + offset);
            if (to == start) break;
            edge = nextFrom(to);
        }
        const size_t n = ring.size();
        if (n < 2) continue;
        // A neighbour added before drew the edges it shares with this ring (the other way round).
        std::vector<bool> drawn(n);
        bool any = false, all = true;
        for (size_t i = 0; i < n; ++i) {
            Vector2 a = ring[i], b = ring[(i + 1) % n];
            drawn[i] = !std::binary_search(edgesSeen.begin(), edgesSeen.end(), EdgeKey(b, a));
            any = any || drawn[i];
            all = all && drawn[i];
            added.push_back(EdgeKey(a, b));
        }
        if (all) {
            Chain whole;
            whole.closed = true;
            AddChain(std::move(whole), std::move(ring));
            continue;
        }
        if (!any) continue;
        // Runs of drawn edges, starting after an edge left out so none is cut in two.
        size_t cut = 0;
        while (drawn[cut]) ++cut;
        std::vector<Vector2> run;
        for (size_t k = 1; k <= n; ++k) {
            size_t i = (cut + k) % n;
            if (drawn[i]) {
                if (run.empty()) run.push_back(ring[i]);
                run.push_back(ring[(i + 1) % n]);
            } else if (!run.empty()) {
                AddChain(Chain(), std::move(run));
                run.clear();
            }
        }
        if (!run.empty()) AddChain(Chain(), std::move(run));
    }
    // Merged, not sorted again: the map adds hundreds of countries one after the other, and a
    // full sort of everything seen per country made the whole map's borders quadratic.
    std::sort(added.begin(), added.end());
    const auto middle = edgesSeen.insert(edgesSeen.end(), added.begin(), added.end());
    std::inplace_merge(edgesSeen.begin(), middle, edgesSeen.end());
}

// The view may open on the map with its camera already placed: drawn from the first frame.
void MapBorders::OnEnable() { Refresh(); }

bool MapBorders::CameraShown() const { return mapCamera && mapCamera->gameObject && mapCamera->gameObject->activeInHierarchy(); }

bool MapBorders::Refresh() {
    if (!CameraShown() || !NeedsRebuild()) return false;
    Rebuild();
    return true;
}

bool MapBorders::NeedsRebuild() const {
    if (!mapCamera) return false;
    if (builtSize <= 0 || Screen::width() != builtScreenW || Screen::height() != builtScreenH) return true;
    float size = mapCamera->orthographicSize;
    if (std::abs(size - builtSize) > REBUILD_ZOOM * builtSize) return true;
    Vector2 c(mapCamera->transform()->position());
    float halfH = size, halfW = size * mapCamera->aspect();
    return c.x - halfW < builtLo.x || c.x + halfW > builtHi.x || c.y - halfH < builtLo.y || c.y + halfH > builtHi.y;
}

void MapBorders::LateUpdate() {
    if (look) look->color = color;
    Refresh();
}

void MapBorders::Rebuild() {
    if (!mapCamera || !lines) return;
    const int screenH = std::max(1, Screen::height());
    builtScreenW = Screen::width();
    builtScreenH = Screen::height();
    builtSize = mapCamera->orthographicSize;
    const float worldPerPixel = 2 * builtSize / float(screenH);
    const float pixels = std::max(1.0f, widthPixels * float(screenH) / 960.0f);
    builtWidth = pixels * worldPerPixel;
    const float half = builtWidth / 2;
    Vector2 c(mapCamera->transform()->position());
    Vector2 view(builtSize * mapCamera->aspect(), builtSize);
    builtLo = c - view * (1 + 2 * MARGIN);
    builtHi = c + view * (1 + 2 * MARGIN);

    const float keepApart = KEEP_APART * worldPerPixel;
    std::vector<Vector3>& v = lines->vertices;
    std::vector<uint32_t>& tri = lines->triangles;
    v.clear();
    tri.clear();
    segments = 0;
    // The coarsest level still at most KEEP_APART pixels between its points: level k > 0 keeps
    // points LOD_BASE × LOD_STEP^(k-1) apart.
    size_t lod = 0;
    if (keepApart >= LOD_BASE) lod = 1 + size_t(std::floor(std::log(keepApart / LOD_BASE) / std::log(LOD_STEP) + 1e-4f));
    for (const Chain& chain : outlines.chains) {
        if (chain.hi.x < builtLo.x || chain.lo.x > builtHi.x || chain.hi.y < builtLo.y || chain.lo.y > builtHi.y) continue;
        if (chain.closed && std::max(chain.hi.x - chain.lo.x, chain.hi.y - chain.lo.y) < keepApart) continue;  // a speck
        const Level* level = &chain.levels[chain.pick[std::min(lod, chain.pick.size() - 1)]];
        const size_t n = level->points.size();
        const size_t count = chain.closed ? n : n - 1;
        const auto base = uint32_t(v.size());
        for (size_t i = 0; i < n; ++i) {
            Vector2 p = level->points[i], off = level->mitres[i] * half;
            if (!chain.closed && i == 0) p += level->startOut * half;
            if (!chain.closed && i + 1 == n) p += level->endOut * half;
            v.push_back({p.x + off.x, p.y + off.y, 0});
            v.push_back({p.x - off.x, p.y - off.y, 0});
        }
        for (size_t i = 0; i < count; ++i) {
            uint32_t a = base + uint32_t(2 * i), b = base + uint32_t(2 * ((i + 1) % n));
            for (uint32_t k : {a, a + 1, b + 1, a, b + 1, b}) tri.push_back(k);
        }
        segments += int(count);
    }
    lines->MarkModified();
}
