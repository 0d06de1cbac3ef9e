#pragma once
// A shared library opened the first time it is needed instead of linked. Every linked library is
// loaded and bound before main() runs, and each one in the program's scope also slows every later
// load (the GL driver's, at window creation): libraries the first frames can do without, or can
// wait for on another thread, are cheaper opened like this. The library's functions are found all
// or none; when it cannot be opened, one warning says why and every slot stays null, so its
// callers fail the way the library itself reports failure. Thread-safe: the first caller opens it,
// later ones wait for that. It stays open for the whole run.
#include <functional>
#include <initializer_list>
#include <mutex>
#include <string>

class LazyLibrary {
public:
    // A function to find: its name and where its address goes.
    struct Symbol {
        const char* name;
        std::function<void(void*)> store;
    };
    template <class F>
    static Symbol Fn(const char* name, F*& slot) {
        return {name, [&slot](void* p) { slot = reinterpret_cast<F*>(p); }};
    }

    // `file` as the dynamic loader finds it ("libfoo.so.1"); `what` names it in the warning.
    constexpr LazyLibrary(const char* file, const char* what, const char* without) : file(file), what(what), without(without) {}

    // Opens the library and fills every slot, once; true when it and every function were found.
    bool Open(std::initializer_list<Symbol> symbols);
    // Another file for the first Open (tests name one that does not exist).
    void SetFileName(const char* name) { file = name; }

private:
    const char* file;
    const char* what;
    const char* without;  // what the game does without it, for the warning
    std::once_flag once;
    bool found = false;
};
