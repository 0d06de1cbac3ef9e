/*
 * Opens a shared library on first use and hands out its function addresses, or logs one warning
 * and remembers the failure, so later calls return the same answer without trying again.
 */
#include "engine/core/LazyLibrary.h"

#include <dlfcn.h>

#include <vector>

#include "engine/core/Debug.h"

bool LazyLibrary::Open(std::initializer_list<Symbol> symbols) {
    std::call_once(once, [&] {
        std::string why;
        if (void* lib = dlopen(file, RTLD_NOW | RTLD_LOCAL)) {
            // Addresses are gathered first and stored only once every symbol is found, so a
            // missing one leaves all slots untouched.
            std::vector<void*> addresses;
            for (const Symbol& s : symbols) {
                void* p = dlsym(lib, s.name);
                if (!p) {
                    why = std::string(file) + " has no " + s.name;
                    break;
                }
                addresses.push_back(p);
            }
            if (why.empty()) {
                size_t i = 0;
                for (const Symbol& s : symbols) s.store(addresses[i++]);
                found = true;
                return;
            }
            dlclose(lib);
        } else {
            const char* text = dlerror();
            why = text ? text : file;
        }
        Debug::LogWarning(std::string(what) + " is not available: " + why + "; " + without);
    });
    return found;
}
