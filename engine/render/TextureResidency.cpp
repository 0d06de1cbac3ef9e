/*
 * Decides which re-readable textures may lose their pixels, and when the heap's free pages go back
 * to the system. The tracked list holds weak pointers, so tracking alone keeps no texture alive,
 * while the kept lists own theirs. Release and Trim apply the same two guards, kept and drawn
 * lately, and note a success in freedSinceReturn. EndOfFrame acts on that flag, so several
 * releases in one frame cost one return of memory.
 */
#include "engine/render/TextureResidency.h"

#include <algorithm>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "engine/core/Time.h"

TextureResidency* TextureResidency::Current() {
    World* w = World::Current();
    return w ? &w->Module<TextureResidency>() : nullptr;
}

void TextureResidency::Track(const TexturePtr& texture) {
    // Duplicates are not looked for: a texture tracked twice would have its bytes counted twice by
    // Trim and ResidentBytes.
    if (texture && texture->HasSource()) tracked.push_back(texture);
}

void TextureResidency::Keep(const std::string& holder, std::vector<TexturePtr> textures) {
    std::erase(textures, nullptr);
    if (textures.empty()) kept.erase(holder);
    else kept[holder] = std::move(textures);
}

bool TextureResidency::IsKept(const Texture& texture) const {
    for (auto& [holder, list] : kept)
        for (auto& t : list)
            if (t.get() == &texture) return true;
    return false;
}

bool TextureResidency::DrawnLately(const Texture& t) const {
    // The first test matters when frameCount is 0, as frameCount - 1 is then -1 and would match a
    // texture never drawn. In frame 100, a last draw in 99 counts and one in 98 does not.
    return t.lastDrawnFrame() >= 0 && t.lastDrawnFrame() >= Time::frameCount - 1;
}

bool TextureResidency::Release(const TexturePtr& texture) {
    if (!texture) return false;
    if (!texture->resident()) return true;
    if (IsKept(*texture) || DrawnLately(*texture)) return false;
    if (!texture->Release()) return false;
    freedSinceReturn = true;
    return true;
}

void TextureResidency::Trim() {
    std::erase_if(tracked, [](const std::weak_ptr<Texture>& w) { return w.expired(); });
    std::vector<TexturePtr> candidates;
    size_t bytes = 0;
    for (auto& w : tracked) {
        TexturePtr t = w.lock();
        if (!t || !t->resident() || IsKept(*t)) continue;
        bytes += t->StoredBytes() + t->GLBytes();
        candidates.push_back(std::move(t));
    }
    if (bytes <= budgetBytes) return;
    // Oldest draw first; a picture loaded and never drawn (-1) is the first to go.
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const TexturePtr& a, const TexturePtr& b) { return a->lastDrawnFrame() < b->lastDrawnFrame(); });
    for (auto& t : candidates) {
        if (bytes <= budgetBytes) break;
        // Skipped, yet its bytes stay in the total, so textures drawn lately can leave the sum
        // above the budget.
        if (DrawnLately(*t)) continue;
        // Read before Release, which lets go of the storage these sizes come from.
        size_t held = t->StoredBytes() + t->GLBytes();
        if (t->Release()) {
            bytes -= held;
            freedSinceReturn = true;
        }
    }
}

size_t TextureResidency::ResidentBytes() const {
    size_t bytes = 0;
    for (auto& w : tracked)
        if (TexturePtr t = w.lock()) bytes += t->StoredBytes() + t->GLBytes();
    return bytes;
}

size_t TextureResidency::TrackedCount() const {
    return size_t(std::count_if(tracked.begin(), tracked.end(), [](const std::weak_ptr<Texture>& w) { return !w.expired(); }));
}

void TextureResidency::EndOfFrame() {
    if (++framesSinceTrim >= TRIM_EVERY_FRAMES) {
        framesSinceTrim = 0;
        Trim();
        freedSinceReturn = true;  // and whatever else the run freed since: levels, flights, popups
    }
    if (freedSinceReturn) ReturnFreedMemory();
}

void TextureResidency::ReturnFreedMemory() {
    freedSinceReturn = false;
#if defined(__GLIBC__)
    // Pictures are large and come and go in other sizes, so the allocator's free pages sit between
    // live blocks where it never gives them back by itself.
    malloc_trim(0);
#endif
}
