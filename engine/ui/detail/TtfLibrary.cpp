/*
 * Defines the TTF_* functions as thin forwarders to function pointers looked up in the SDL_ttf
 * shared library. Every forwarder goes through Loaded, which asks for the library to be opened and
 * returns the shared pointer table. Without the library, starting up and opening a font report
 * failure through SDL's error string, so callers need no separate path.
 */
#include "engine/ui/detail/TtfLibrary.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include "engine/core/LazyLibrary.h"

namespace {
// Types come from SDL_ttf's own declarations, so each pointer has the signature its forwarder
// needs. Null means not loaded.
struct Api {
    decltype(&::TTF_Init) init = nullptr;
    decltype(&::TTF_WasInit) wasInit = nullptr;
    decltype(&::TTF_OpenFont) openFont = nullptr;
    decltype(&::TTF_CloseFont) closeFont = nullptr;
    decltype(&::TTF_FontHeight) fontHeight = nullptr;
    decltype(&::TTF_FontAscent) fontAscent = nullptr;
    decltype(&::TTF_FontDescent) fontDescent = nullptr;
    decltype(&::TTF_FontLineSkip) fontLineSkip = nullptr;
    decltype(&::TTF_GlyphIsProvided32) glyphIsProvided = nullptr;
    decltype(&::TTF_GlyphMetrics32) glyphMetrics = nullptr;
    decltype(&::TTF_RenderGlyph32_Blended) renderGlyph = nullptr;
    decltype(&::TTF_GetFontKerningSizeGlyphs32) kerning = nullptr;
};
Api api;
LazyLibrary library("libSDL2_ttf-2.0.so.0", "SDL_ttf", "text cannot be drawn");

// Each name must be paired with its own field. A new forwarder needs a field, an entry here and a
// definition below.
const Api& Loaded() {
    using L = LazyLibrary;
    library.Open({L::Fn("TTF_Init", api.init), L::Fn("TTF_WasInit", api.wasInit), L::Fn("TTF_OpenFont", api.openFont),
                  L::Fn("TTF_CloseFont", api.closeFont), L::Fn("TTF_FontHeight", api.fontHeight),
                  L::Fn("TTF_FontAscent", api.fontAscent), L::Fn("TTF_FontDescent", api.fontDescent),
                  L::Fn("TTF_FontLineSkip", api.fontLineSkip), L::Fn("TTF_GlyphIsProvided32", api.glyphIsProvided),
                  L::Fn("TTF_GlyphMetrics32", api.glyphMetrics), L::Fn("TTF_RenderGlyph32_Blended", api.renderGlyph),
                  L::Fn("TTF_GetFontKerningSizeGlyphs32", api.kerning)});
    return api;
}

constexpr const char* MISSING = "SDL_ttf is not available";
}  // namespace

// Judges by the openFont pointer alone, the one without which no font can exist.
bool TtfLibrary::Available() { return Loaded().openFont != nullptr; }

// SDL_ttf's own names and signatures, answering as it does on failure. They are not exported from
// the program, so the library's calls to its own functions never come back here.
int TTF_Init() {
    if (auto f = Loaded().init) return f();
    SDL_SetError("%s", MISSING);
    return -1;
}

// Zero is also SDL_ttf's answer before TTF_Init, so a missing library reads as not initialised.
int TTF_WasInit() {
    auto f = Loaded().wasInit;
    return f ? f() : 0;
}

TTF_Font* TTF_OpenFont(const char* file, int ptsize) {
    if (auto f = Loaded().openFont) return f(file, ptsize);
    SDL_SetError("%s", MISSING);
    return nullptr;
}

// Only fonts the library opened reach these: without it there are none.
void TTF_CloseFont(TTF_Font* font) {
    if (auto f = Loaded().closeFont) f(font);
}
// From here on the pointers are called unchecked: pass only a font that TTF_OpenFont returned,
// which also means the table was filled.
int TTF_FontHeight(const TTF_Font* font) { return Loaded().fontHeight(font); }
int TTF_FontAscent(const TTF_Font* font) { return Loaded().fontAscent(font); }
int TTF_FontDescent(const TTF_Font* font) { return Loaded().fontDescent(font); }
int TTF_FontLineSkip(const TTF_Font* font) { return Loaded().fontLineSkip(font); }
int TTF_GlyphIsProvided32(TTF_Font* font, Uint32 ch) { return Loaded().glyphIsProvided(font, ch); }
int TTF_GlyphMetrics32(TTF_Font* font, Uint32 ch, int* minx, int* maxx, int* miny, int* maxy, int* advance) {
    return Loaded().glyphMetrics(font, ch, minx, maxx, miny, maxy, advance);
}
// The caller owns the returned surface and frees it with SDL_FreeSurface.
SDL_Surface* TTF_RenderGlyph32_Blended(TTF_Font* font, Uint32 ch, SDL_Color fg) { return Loaded().renderGlyph(font, ch, fg); }
int TTF_GetFontKerningSizeGlyphs32(TTF_Font* font, Uint32 previous, Uint32 ch) { return Loaded().kerning(font, previous, ch); }
