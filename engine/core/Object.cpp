/*
 * Gives each object a slot in a shared table, which a Handle checks by index and generation; freed
 * slots are reused, last freed first.
 */
#include "engine/core/Object.h"

namespace {
std::vector<uint32_t>& FreeSlots() {
    static std::vector<uint32_t> free;
    return free;
}
uint32_t nextInstanceId = 1;
}  // namespace

std::vector<detail::ObjectSlot>& detail::ObjectSlots() {
    static std::vector<ObjectSlot> slots;
    return slots;
}

Object::Object() : instanceId(nextInstanceId++) {
    auto& slots = detail::ObjectSlots();
    auto& free = FreeSlots();
    if (!free.empty()) {
        slot = free.back();
        free.pop_back();
    } else {
        slot = static_cast<uint32_t>(slots.size());
        slots.push_back({});
    }
    slots[slot].ptr = this;
    generation = slots[slot].generation;
}

Object::~Object() {
    auto& s = detail::ObjectSlots()[slot];
    s.ptr = nullptr;
    // A handle taken at generation 0 stops matching here, even after a new object fills the slot
    // at generation 1.
    ++s.generation;
    FreeSlots().push_back(slot);
}
