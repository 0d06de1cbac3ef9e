#pragma once
// Sharp flags on the map. Every country's flag material samples the map's small flag atlas, which
// blurs once a country is large on screen (at the landing zoom). While a revealed country shows
// larger than the atlas can draw, and its full-size flag picture is already in memory (the levels
// played and the next one are), its material draws a half-size copy of that picture, made then
// and dropped when the country is small again (it goes back to the atlas). Nothing is loaded for
// it; at most MAX_SHARP copies live at once (a third of a megabyte each, one draw call each).
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/render/Material.h"

class Camera;
class MeshRenderer;

class MapFlagDetail : public ComponentT<MapFlagDetail> {
public:
    static constexpr int MAX_SHARP = 8;
    static constexpr float ATLAS_PIXELS = 48;  // height of a flag in the atlas
    static constexpr float SHARP_FROM = 1.3f;  // on-screen height over the atlas's before it swaps
    static constexpr float ATLAS_BELOW = 1.1f; // and under which it goes back, so it does not flicker

    // A picture at half its size, each pixel the mean of four.
    static TexturePtr HalfSize(const Texture& picture);

    Camera* mapCamera = nullptr;
    // The loaded full-size picture for a key, or null when it is not in memory.
    std::function<TexturePtr(const std::string&)> findPicture;

    // A country's flag material (atlas texture, offset and scale as set) and its picture's key.
    void Add(MeshRenderer* renderer, MaterialPtr flag, std::string pictureKey);
    void Refresh();  // every frame the map is shown
    int sharpCount() const;

protected:
    void LateUpdate() override;

private:
    struct Entry {
        MeshRenderer* renderer;
        MaterialPtr flag;
        std::string key;
        TexturePtr atlas;
        Vector2 offset, scale;
        TexturePtr copy;  // while sharp
        bool sharp = false;
    };
    void SetSharp(Entry& e, TexturePtr copy);
    std::vector<Entry> entries;
};
