#pragma once
// An SDK's event: listeners run on whatever thread raises it (an SDK thread, usually), so it is
// safe to subscribe, raise and unsubscribe from any thread. A subscription ends when its
// SdkSubscription is reset or destroyed; once that returns, the listener is not running on another
// thread and never runs again, so a component that keeps its subscriptions as members may be
// destroyed while the SDK is busy.
//
// Listeners must not wait for the main thread: the main thread may be waiting for the SDK thread
// (see ServiceClock).
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

namespace detail {
struct SdkEventCore {
    std::recursive_mutex calling;  // held while listeners run: removal waits for them
    std::mutex list;               // guards listeners; never held while a listener runs
    struct Entry {
        uint64_t id;
        std::shared_ptr<void> fn;  // a std::function of the event's type
    };
    std::vector<Entry> listeners;
    uint64_t lastId = 0;

    void Remove(uint64_t id) {
        std::lock_guard wait(calling);  // in-flight calls on other threads end first
        std::lock_guard lock(list);
        std::erase_if(listeners, [id](const Entry& e) { return e.id == id; });
    }
    bool Has(uint64_t id) {
        std::lock_guard lock(list);
        for (auto& e : listeners)
            if (e.id == id) return true;
        return false;
    }
};
}  // namespace detail

class [[nodiscard]] SdkSubscription {
public:
    SdkSubscription() = default;
    SdkSubscription(std::weak_ptr<detail::SdkEventCore> core, uint64_t id) : core(std::move(core)), id(id) {}
    SdkSubscription(SdkSubscription&& o) noexcept : core(std::move(o.core)), id(std::exchange(o.id, 0)) {}
    SdkSubscription& operator=(SdkSubscription&& o) noexcept {
        if (this != &o) {
            Reset();
            core = std::move(o.core);
            id = std::exchange(o.id, 0);
        }
        return *this;
    }
    SdkSubscription(const SdkSubscription&) = delete;
    SdkSubscription& operator=(const SdkSubscription&) = delete;
    ~SdkSubscription() { Reset(); }

    void Reset() {
        if (auto c = core.lock(); c && id) c->Remove(id);
        core.reset();
        id = 0;
    }
    explicit operator bool() const { return id != 0 && !core.expired(); }

private:
    std::weak_ptr<detail::SdkEventCore> core;
    uint64_t id = 0;
};

template <class... Args>
class SdkEvent {
public:
    using Fn = std::function<void(const Args&...)>;

    SdkEvent() : core(std::make_shared<detail::SdkEventCore>()) {}
    SdkEvent(const SdkEvent&) = delete;
    SdkEvent& operator=(const SdkEvent&) = delete;

    SdkSubscription Subscribe(Fn fn) {
        std::lock_guard lock(core->list);
        uint64_t id = ++core->lastId;
        core->listeners.push_back({id, std::make_shared<Fn>(std::move(fn))});
        return {core, id};
    }

    // Runs the listeners on this thread, in subscription order. One added meanwhile waits for the
    // next raise; one removed meanwhile (by a listener on this thread) is skipped.
    void Invoke(const Args&... args) {
        std::lock_guard calling(core->calling);
        std::vector<detail::SdkEventCore::Entry> now;
        {
            std::lock_guard lock(core->list);
            now = core->listeners;
        }
        for (auto& e : now) {
            if (!core->Has(e.id)) continue;
            (*static_cast<Fn*>(e.fn.get()))(args...);
        }
    }

    size_t ListenerCount() const {
        std::lock_guard lock(core->list);
        return core->listeners.size();
    }

private:
    std::shared_ptr<detail::SdkEventCore> core;
};
