#pragma once
// Base of everything that lives in a scene, and the weak handle that outlives it.
#include <cstdint>
#include <string>
#include <vector>

struct ObjectLifecycle;  // engine internals: instantiate, destroy, scene moves

class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    std::string name;

    uint32_t GetInstanceID() const { return instanceId; }

private:
    template <class T> friend class Handle;
    uint32_t slot;
    uint32_t generation;
    uint32_t instanceId;
};

namespace detail {
struct ObjectSlot {
    Object* ptr = nullptr;
    uint32_t generation = 0;
};
// Main thread only; slots are recycled with a new generation so stale handles read null.
std::vector<ObjectSlot>& ObjectSlots();
}  // namespace detail

// Weak reference to an Object: reads null once the object is destroyed.
template <class T>
class Handle {
public:
    Handle() = default;
    Handle(T* p) {  // NOLINT: implicit on purpose, handles are taken from raw pointers everywhere
        if (p) {
            slot = static_cast<const Object*>(p)->slot;
            generation = static_cast<const Object*>(p)->generation;
        }
    }
    T* Get() const {
        if (slot == kNone) return nullptr;
        const auto& s = detail::ObjectSlots()[slot];
        return s.generation == generation ? static_cast<T*>(s.ptr) : nullptr;
    }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool operator==(const Handle& o) const { return slot == o.slot && generation == o.generation; }
    void Reset() { slot = kNone; }

private:
    static constexpr uint32_t kNone = 0xffffffffu;
    uint32_t slot = kNone;
    uint32_t generation = 0;
};
