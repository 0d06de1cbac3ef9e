#pragma once
// Old-to-new object map of one Instantiate: lets components repoint references into the copy.
#include <unordered_map>

#include "engine/core/Object.h"

class CloneMap {
public:
    void Add(const Object* from, Object* to) { map[from] = to; }
    // The copy of `p` when it lies inside the copied tree, else `p` itself.
    template <class T> T* Remap(T* p) const {
        if (!p) return nullptr;
        auto it = map.find(static_cast<const Object*>(p));
        return it == map.end() ? p : static_cast<T*>(it->second);
    }
    template <class T> void RemapInPlace(T*& p) const { p = Remap(p); }

private:
    std::unordered_map<const Object*, Object*> map;
};
