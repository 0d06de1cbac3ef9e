#pragma once
// A thread of an SDK's own: callbacks posted to it run there, in order of due time (then of
// posting), each at most once. Stand-ins raise every SDK event through one of these, so game code
// meets real cross-thread traffic. Delays are measured on a ServiceClock (see there for how the
// thread keeps step with the frames); without a clock the thread is a plain worker that runs each
// item as soon as it is posted.
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>

class ServiceClock;

enum class SdkDelivery {
    Stepped,  // callbacks fall due only inside ServiceClock::Advance, which waits for them
    Free,     // the thread runs what is due as soon as it can, racing the main thread
};

class SdkThread {
public:
    SdkThread(std::string name, ServiceClock* clock, SdkDelivery delivery = SdkDelivery::Stepped);
    ~SdkThread();  // stops the thread; items still queued are dropped without running
    SdkThread(const SdkThread&) = delete;
    SdkThread& operator=(const SdkThread&) = delete;

    // Any thread, this one included. Returns an id for Cancel (never 0).
    uint64_t Post(std::function<void()> fn) { return PostAfter(0, std::move(fn)); }
    uint64_t PostAfter(double seconds, std::function<void()> fn);  // due at clock Now() + seconds
    bool Cancel(uint64_t id);  // false once it has started (or never existed)

    void SetDelivery(SdkDelivery d);
    SdkDelivery delivery() const;
    bool IsCurrent() const { return std::this_thread::get_id() == worker.get_id(); }
    std::thread::id threadId() const { return worker.get_id(); }
    const std::string& name() const { return threadName; }
    size_t PendingCount() const;  // queued, due or not
    // Returns once nothing that is due is queued or running (called on this thread it returns at once).
    void WaitIdle();

private:
    friend class ServiceClock;
    struct Item {
        uint64_t postTick;  // clock ticks when posted: stepped items wait for a later Advance
        std::function<void()> fn;
    };
    using Key = std::pair<double, uint64_t>;  // due time, id (posting order)

    void Run();
    bool Runnable(const Key& key, const Item& item) const;  // lock held
    std::map<Key, Item>::iterator FirstRunnable();          // lock held
    void CatchUp();  // from ServiceClock::Advance

    std::string threadName;
    ServiceClock* clock;
    SdkDelivery mode;
    mutable std::mutex lock;
    std::condition_variable wake;  // the worker: new items, a new time, stop
    std::condition_variable idle;  // waiters: an item finished, or nothing is runnable
    std::map<Key, Item> queue;
    uint64_t lastId = 0;
    bool running = false;
    bool stopping = false;
    std::thread worker;
};
