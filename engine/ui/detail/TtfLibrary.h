#pragma once
// SDL_ttf, opened on first use instead of linked (native builds): it brings FreeType, HarfBuzz and
// GLib, which then stay out of the start-up's scope. The TTF_* functions the engine calls are
// defined in TtfLibrary.cpp and forward to it; callers include <SDL_ttf.h> as usual.
namespace TtfLibrary {
// Opens it on the first call from any thread; whether it and its functions were found.
bool Available();
}  // namespace TtfLibrary
