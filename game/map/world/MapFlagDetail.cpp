/*
 * Switches flag materials between their atlas region and a half-size copy of the full picture,
 * according to how tall each country appears in the orthographic view. Add records the material's
 * atlas state so that it can be put back later. Refresh runs from LateUpdate: it first measures
 * the entries and drops copies no longer needed, then ranks the rest and hands out copies.
 * SetSharp does the writing to the material, which keeps the flag, the copy and the texture in
 * step.
 */
#include "game/map/world/MapFlagDetail.h"

#include <algorithm>
#include <utility>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"

void MapFlagDetail::Add(MeshRenderer* renderer, MaterialPtr flag, std::string pictureKey) {
    if (!renderer || !flag || pictureKey.empty()) return;
    // The texture, offset and scale are read off the material now, so it must still be in its
    // atlas state; SetSharp restores exactly these values.
    Entry e{renderer, flag, std::move(pictureKey), flag->mainTexture, flag->mainTextureOffset, flag->mainTextureScale};
    entries.push_back(std::move(e));
}

int MapFlagDetail::sharpCount() const {
    return int(std::count_if(entries.begin(), entries.end(), [](const Entry& e) { return e.sharp; }));
}

TexturePtr MapFlagDetail::HalfSize(const Texture& picture) {
    const int w = std::max(1, picture.width() / 2), h = std::max(1, picture.height() / 2);
    std::vector<uint8_t> px(size_t(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            Color a = picture.GetPixel(2 * x, 2 * y), b = picture.GetPixel(2 * x + 1, 2 * y);
            Color c = picture.GetPixel(2 * x, 2 * y + 1), d = picture.GetPixel(2 * x + 1, 2 * y + 1);
            uint8_t* p = &px[(size_t(y) * w + x) * 4];
            const float sum[4] = {a.r + b.r + c.r + d.r, a.g + b.g + c.g + d.g, a.b + b.b + c.b + d.b, a.a + b.a + c.a + d.a};
            // Adding 0.5 before the cast rounds to the nearest byte: values 1, 1, 0, 0 have the
            // mean 0.5, which gives 127.5 + 0.5 = 128.
            for (int k = 0; k < 4; ++k) p[k] = static_cast<uint8_t>(std::clamp(sum[k] * 0.25f, 0.0f, 1.0f) * 255 + 0.5f);
        }
    TexturePtr t = Texture::FromPixels(w, h, px.data());
    t->name = picture.name + " (map)";
    return t;
}

void MapFlagDetail::SetSharp(Entry& e, TexturePtr copy) {
    // Must be read before the move below empties the parameter. A null copy means back to the
    // atlas, and storing it also lets go of the old picture.
    e.sharp = copy != nullptr;
    e.copy = std::move(copy);
    e.flag->mainTexture = e.sharp ? e.copy : e.atlas;
    e.flag->mainTextureOffset = e.sharp ? Vector2(0, 0) : e.offset;
    e.flag->mainTextureScale = e.sharp ? Vector2(1, 1) : e.scale;
}

void MapFlagDetail::LateUpdate() { Refresh(); }

void MapFlagDetail::Refresh() {
    if (!mapCamera || !mapCamera->gameObject->activeInHierarchy()) return;
    const float size = mapCamera->orthographicSize;
    if (size <= 0) return;
    // The orthographic size is half the visible height: 1920 pixels at size 5 give 192 pixels per
    // unit.
    const float pixelsPerUnit = float(Screen::height()) / (2 * size);
    Vector2 c(mapCamera->transform()->position());
    Vector2 half(size * mapCamera->aspect(), size);
    // The countries showing their flag on screen, larger than the atlas draws them; the largest first.
    std::vector<std::pair<float, Entry*>> wanted;
    for (Entry& e : entries) {
        bool showsFlag = e.renderer->sharedMaterial() == e.flag && e.renderer->gameObject->activeInHierarchy();
        float pixels = 0;
        if (showsFlag) {
            Bounds b = e.renderer->bounds();
            Vector2 lo(b.min()), hi(b.max());
            bool inView = hi.x >= c.x - half.x && lo.x <= c.x + half.x && hi.y >= c.y - half.y && lo.y <= c.y + half.y;
            if (inView) pixels = (hi.y - lo.y) * pixelsPerUnit;
        }
        // Gaining a copy takes more than 62.4 pixels (48 * 1.3), keeping one more than 52.8 (48 *
        // 1.1). At 58 pixels an entry therefore stays as it is.
        float from = ATLAS_PIXELS * (e.sharp ? ATLAS_BELOW : SHARP_FROM);
        if (pixels > from) wanted.push_back({pixels, &e});
        else if (e.sharp) SetSharp(e, nullptr);
    }
    std::sort(wanted.begin(), wanted.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    int shown = 0;  // a country whose picture is not in memory takes no place
    for (auto& [pixels, entry] : wanted) {
        Entry& e = *entry;
        if (shown >= MAX_SHARP) {
            if (e.sharp) SetSharp(e, nullptr);
            continue;
        }
        // A picture that was not found is asked for again at the next refresh, so the flag
        // sharpens once the picture is in memory.
        if (!e.sharp)
            if (TexturePtr picture = findPicture ? findPicture(e.key) : nullptr) SetSharp(e, HalfSize(*picture));
        if (e.sharp) ++shown;
    }
}
