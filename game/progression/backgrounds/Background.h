#pragma once
// One gameplay background in the scene. Its full picture is read from the pack only while the
// object is active and dropped when it goes inactive, so at most the one in use holds texture
// memory. It fills the height of `cover`'s view (the gameplay camera) and, on a window wider than
// the picture, carries its edge columns on to the sides, so the landmark is whole on any shape; its
// picture is opaque (kept in three channels), so the renderer draws it without blending.
#include <string>

#include "engine/core/Component.h"
#include "game/progression/backgrounds/BackgroundData.h"

class Camera;
class SpriteRenderer;

class Background : public ComponentT<Background> {
public:
    BackgroundData data;
    std::string picture;         // file of the full picture; empty: none (a plain object in tests)
    float pixelsPerUnit = 100;
    Camera* cover = nullptr;     // the view to fill; none leaves the object's scale alone

    // Bytes of picture held now (0 while inactive).
    size_t LoadedBytes() const;

    void OnCloned(const CloneMap& map) override;

protected:
    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

private:
    SpriteRenderer* View();
};
