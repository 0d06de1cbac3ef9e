/*
 * Makes materials on the heap; a copy gets its own settings but still points at the same texture.
 */
#include "engine/render/Material.h"

MaterialPtr Material::Create(TexturePtr mainTexture, Color color) {
    auto m = std::make_shared<Material>();
    m->mainTexture = std::move(mainTexture);
    m->color = color;
    return m;
}

MaterialPtr Material::Copy() const {
    auto m = std::make_shared<Material>(*this);
    m->name = name + " (Instance)";
    return m;
}
