#pragma once
// How one part of the game reaches another without including it: Service<I>::Get() is the
// current provider of interface I, or I's null object while there is none, so a caller never
// checks for null and the null object keeps the game going (an interstitial completes at once,
// remote values are their defaults). A provider holds a Provide<I> member: it registers on
// construction and unregisters on destruction. Tests provide scoped fakes the same way.
//
// Main thread only. The newest live provider wins; when it goes, the one before it is back.
#include <algorithm>
#include <vector>

template <class I>
class Provide;

template <class I>
class Service {
public:
    // I::Null() returns the interface's null object.
    static I& Get() { return providers().empty() ? I::Null() : *providers().back(); }
    static bool IsProvided() { return !providers().empty(); }

private:
    friend class Provide<I>;
    static std::vector<I*>& providers() {
        static std::vector<I*> list;
        return list;
    }
};

template <class I>
class Provide {
public:
    explicit Provide(I* provider) : self(provider) {
        if (self) Service<I>::providers().push_back(self);
    }
    ~Provide() { Clear(); }
    // A copied component is not the provider: it provides nothing until it makes its own Provide.
    Provide(const Provide&) : self(nullptr) {}
    Provide& operator=(const Provide&) { return *this; }

    // Stops providing before the holder is destroyed.
    void Clear() {
        if (!self) return;
        auto& list = Service<I>::providers();
        list.erase(std::remove(list.begin(), list.end(), self), list.end());
        self = nullptr;
    }
    bool IsProviding() const { return self != nullptr; }

private:
    I* self;
};
