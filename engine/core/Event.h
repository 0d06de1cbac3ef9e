#pragma once
// Multicast callback list: button clicks, timers, reward actions.
// A listener added with an owner is dropped once that owner is destroyed.
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "engine/core/Object.h"

struct ListenerId {
    uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
};

template <class... Args>
class Event {
public:
    using Fn = std::function<void(Args...)>;

    Event() = default;
    Event(const Event& o) : listeners(o.listeners), lastId(o.lastId) { Compact(); }
    Event& operator=(const Event& o) {
        if (this != &o) {
            listeners = o.listeners;
            lastId = o.lastId;
            Compact();
        }
        return *this;
    }
    ~Event() {
        if (aliveFlag) *aliveFlag = false;
    }

    ListenerId AddListener(Fn fn) { return Add(std::move(fn), {}, false); }
    ListenerId AddListener(Object* owner, Fn fn) { return Add(std::move(fn), Handle<Object>(owner), true); }
    void RemoveListener(ListenerId id) {
        for (auto& l : listeners)
            if (l.id == id.id) l.fn = nullptr;
    }
    void RemoveAllListeners() {
        for (auto& l : listeners) l.fn = nullptr;
    }
    // Listeners added during Invoke wait for the next one; removed ones are skipped at once.
    // A listener may destroy the object that owns this event: Invoke then stops at once.
    void Invoke(Args... args) {
        size_t n = listeners.size();
        bool alive = true;
        bool* outer = aliveFlag;
        aliveFlag = &alive;
        ++depth;
        for (size_t i = 0; i < n; ++i) {
            if (!listeners[i].fn) continue;
            if (listeners[i].owned && !listeners[i].owner) {
                listeners[i].fn = nullptr;
                continue;
            }
            auto fn = listeners[i].fn;  // a listener may remove itself while it runs
            fn(args...);
            if (!alive) {
                if (outer) *outer = false;
                return;
            }
        }
        aliveFlag = outer;
        if (--depth == 0) Compact();
    }
    size_t ListenerCount() const {
        size_t n = 0;
        for (auto& l : listeners)
            if (l.fn && (!l.owned || l.owner)) ++n;
        return n;
    }

private:
    struct Listener {
        uint64_t id;
        Fn fn;
        Handle<Object> owner;
        bool owned;
    };
    ListenerId Add(Fn fn, Handle<Object> owner, bool owned) {
        listeners.push_back({++lastId, std::move(fn), owner, owned});
        return {lastId};
    }
    void Compact() {
        std::erase_if(listeners, [](const Listener& l) { return !l.fn; });
    }
    std::vector<Listener> listeners;
    uint64_t lastId = 0;
    int depth = 0;
    bool* aliveFlag = nullptr;  // set while Invoke runs; cleared by the destructor
};
