/*
 * Defines SDL_image functions under their own names, forwarding each call through a pointer filled
 * at run time. When a pointer is null, the wrapper sets the SDL error and returns that function's
 * failure value.
 */
#include "engine/render/detail/ImageLibrary.h"

#include <SDL.h>
#include <SDL_image.h>

#include "engine/core/LazyLibrary.h"

namespace {
struct Api {
    decltype(&::IMG_Init) init = nullptr;
    decltype(&::IMG_Load) load = nullptr;
    decltype(&::IMG_Load_RW) loadRW = nullptr;
    decltype(&::IMG_SavePNG) savePNG = nullptr;
};
Api api;
LazyLibrary library("libSDL2_image-2.0.so.0", "SDL_image", "pictures cannot be read or saved");

const Api& Loaded() {
    library.Open({LazyLibrary::Fn("IMG_Init", api.init), LazyLibrary::Fn("IMG_Load", api.load),
                  LazyLibrary::Fn("IMG_Load_RW", api.loadRW), LazyLibrary::Fn("IMG_SavePNG", api.savePNG)});
    return api;
}

constexpr const char* MISSING = "SDL_image is not available";
}  // namespace

// Tests the IMG_Load_RW pointer alone; the other wrappers check their own on each call.
bool ImageLibrary::Available() { return Loaded().loadRW != nullptr; }

// SDL_image's own names and signatures. They are not exported from the program, so the library's
// calls to its own functions never come back here.
int IMG_Init(int flags) {
    auto f = Loaded().init;
    if (f) return f(flags);
    SDL_SetError("%s", MISSING);
    return 0;
}

SDL_Surface* IMG_Load(const char* file) {
    if (auto f = Loaded().load) return f(file);
    SDL_SetError("%s", MISSING);
    return nullptr;
}

SDL_Surface* IMG_Load_RW(SDL_RWops* src, int freesrc) {
    if (auto f = Loaded().loadRW) return f(src, freesrc);
    // A non-zero freesrc hands the stream over, so it must be closed on failure too or it leaks.
    // Closing first keeps the message below as the last error.
    if (src && freesrc) SDL_RWclose(src);
    SDL_SetError("%s", MISSING);
    return nullptr;
}

int IMG_SavePNG(SDL_Surface* surface, const char* file) {
    if (auto f = Loaded().savePNG) return f(surface, file);
    SDL_SetError("%s", MISSING);
    // Zero would mean success here, unlike in IMG_Init.
    return -1;
}
