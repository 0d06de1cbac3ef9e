#pragma once
// Which re-readable pictures stay in memory. Textures that can be read again (Texture::SetSource),
// such as the content pack's pictures, are tracked here. Holders name the ones they will show
// soon (the level catalogue: the current level, the next and a few recent ones); a texture kept by
// any holder stays. The others go when a holder lets them go (Release), and whenever the tracked
// textures nobody keeps hold more than `budgetBytes`, the least recently drawn go first. A texture
// drawn in this frame or the one before is never released, so nothing on screen is read again
// every frame. A released texture reads itself back when it is drawn or read next.
//
// One per world (world.Module<TextureResidency>()). Main thread only.
#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/render/Texture.h"

class TextureResidency final : public WorldModule {
public:
    // About five flag pictures, or the interface's art and the map once over.
    static constexpr size_t DEFAULT_BUDGET_BYTES = size_t(16) << 20;
    static constexpr int TRIM_EVERY_FRAMES = 30;  // the budget is checked this often

    static TextureResidency* Current();  // the current world's; null without a world

    size_t budgetBytes = DEFAULT_BUDGET_BYTES;  // CPU and GL bytes of unkept resident textures

    // Once per texture; textures without a source cannot be read again and are not tracked.
    void Track(const TexturePtr& texture);
    // `holder`'s kept set becomes exactly `textures` (an empty list lets them all go).
    void Keep(const std::string& holder, std::vector<TexturePtr> textures);
    bool IsKept(const Texture& texture) const;
    // Lets the texture's pixels go unless it is kept or was drawn in this frame or the last; true
    // when it is released now (or was already).
    bool Release(const TexturePtr& texture);
    // The budget rule now: unkept textures, least recently drawn first, until within the budget.
    void Trim();

    size_t ResidentBytes() const;  // CPU and GL bytes held by the tracked textures
    size_t TrackedCount() const;

    ModulePhase Phase() const override { return ModulePhase::Render; }
    // Trims on its schedule, and hands free pages back to the system after a release and on that
    // schedule.
    void EndOfFrame() override;

private:
    void ReturnFreedMemory();

    bool DrawnLately(const Texture& t) const;

    std::vector<std::weak_ptr<Texture>> tracked;
    std::map<std::string, std::vector<TexturePtr>> kept;
    int framesSinceTrim = 0;
    bool freedSinceReturn = false;  // a picture was released since the pages were last handed back
};
