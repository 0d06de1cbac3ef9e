#include "engine/ui/Font.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <filesystem>
#include <unordered_map>

#include "engine/core/Debug.h"

namespace {
constexpr const char* TITLE_FONT_PATH = "/usr/share/fonts/opentype/league-spartan/LeagueSpartan-Bold.otf";
constexpr const char* BODY_FONT_PATH = "/usr/share/fonts/truetype/quicksand/Quicksand-Medium.ttf";
constexpr const char* FALLBACK_FONT_PATH = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr int GLYPH_PAGE_SIZE = 512;
constexpr int PADDING = 1;  // empty texels between glyphs, so bilinear sampling never bleeds

bool EnsureTtf() {
    // Runs once, and a failed start is remembered, so every later load fails without trying again.
    static bool ok = [] {
        if (TTF_WasInit() || TTF_Init() == 0) return true;
        Debug::LogError(std::string("Font: SDL2_ttf init failed: ") + TTF_GetError());
        return false;
    }();
    return ok;
}

// Weak pointers let a font go once its last user drops it; Load then finds an expired entry and
// replaces it.
std::unordered_map<std::string, std::weak_ptr<Font>>& Cache() {
    static std::unordered_map<std::string, std::weak_ptr<Font>> cache;
    return cache;
}

// The built-in fonts' folder: the content pack's fonts/ once the game names it; before that (the
// engine's own tests and tools) the system's copies from the same packages.
std::string& BuiltinFolder() {
    static std::string dir;
    return dir;
}

std::string BuiltinPath(const char* systemPath) {
    if (BuiltinFolder().empty()) return systemPath;
    return BuiltinFolder() + "/" + std::filesystem::path(systemPath).filename().string();
}

std::unordered_map<std::string, FontPtr>& Kept() {
    static std::unordered_map<std::string, FontPtr> kept;  // built-in fonts live for the run
    return kept;
}

FontPtr Builtin(const char* systemPath) {
    std::string path = BuiltinPath(systemPath);
    auto& f = Kept()[path];
    if (!f) f = Font::Load(path);
    if (!f && path != systemPath) f = Font::Load(systemPath);  // a pack built without its fonts
    if (!f && std::string(systemPath) != FALLBACK_FONT_PATH) return Font::Fallback();
    return f;
}
}  // namespace

struct Font::Face {
    TTF_Font* ttf = nullptr;
    TTF_Font* fallback = nullptr;  // same size, opened when first needed
    bool fallbackTried = false;
    Metrics metrics;
    std::vector<TexturePtr> pages;
    int penX = GLYPH_PAGE_SIZE, penY = 0, rowHeight = 0;  // shelf packer, rows from the top of the page
    std::unordered_map<char32_t, Glyph> glyphs;

    ~Face() {
        if (fallback) TTF_CloseFont(fallback);
        if (ttf) TTF_CloseFont(ttf);
    }
};

FontPtr Font::Load(const std::string& path) {
    auto& cache = Cache();
    if (auto it = cache.find(path); it != cache.end())
        if (auto f = it->second.lock()) return f;
    if (!EnsureTtf()) return nullptr;
    if (!std::filesystem::exists(path)) {
        Debug::LogWarning("Font: no font file " + path);
        return nullptr;
    }
    // Opened only to learn whether SDL2_ttf can read the file; the sizes really used are opened
    // later by FaceAt.
    TTF_Font* probe = TTF_OpenFont(path.c_str(), 16);
    if (!probe) {
        Debug::LogWarning("Font: cannot open " + path + ": " + TTF_GetError());
        return nullptr;
    }
    TTF_CloseFont(probe);
    // The constructor is private, which rules out std::make_shared.
    FontPtr f(new Font());
    f->filePath = path;
    f->name = std::filesystem::path(path).stem().string();
    cache[path] = f;
    return f;
}

FontPtr Font::Title() { return Builtin(TITLE_FONT_PATH); }
FontPtr Font::Body() { return Builtin(BODY_FONT_PATH); }
FontPtr Font::Fallback() { return Builtin(FALLBACK_FONT_PATH); }

void Font::UseBuiltinFolder(const std::string& dir) {
    if (dir == BuiltinFolder()) return;
    BuiltinFolder() = dir;
    Kept().clear();  // texts made earlier keep the faces they hold
}

// Defined here because destroying the faces needs the full Face type, which the header only
// declares.
Font::~Font() = default;

Font::Face* Font::FaceAt(int pixelSize) {
    // Sizes outside the range share the face at its end: 0 uses 1, and 2000 uses 1024.
    pixelSize = std::clamp(pixelSize, 1, 1024);
    auto& slot = faces[pixelSize];
    if (slot) return slot.get();
    slot = std::make_unique<Face>();
    slot->ttf = TTF_OpenFont(filePath.c_str(), pixelSize);
    // The face is kept even when opening fails, so the warning comes once per size. Callers never
    // get a null face, but must check ttf; the metrics stay zero.
    if (!slot->ttf) {
        Debug::LogWarning("Font: cannot open " + filePath + " at " + std::to_string(pixelSize) + ": " + TTF_GetError());
        return slot.get();
    }
    slot->metrics = {TTF_FontAscent(slot->ttf), TTF_FontDescent(slot->ttf), TTF_FontLineSkip(slot->ttf),
                     TTF_FontHeight(slot->ttf)};
    return slot.get();
}

Font::Metrics Font::GetMetrics(int pixelSize) { return FaceAt(pixelSize)->metrics; }

int Font::Kerning(char32_t left, char32_t right, int pixelSize) {
    Face* f = FaceAt(pixelSize);
    // Kerning pairs exist only within one font, so a pair with a glyph borrowed from the fallback
    // gets 0.
    if (!f->ttf || !TTF_GlyphIsProvided32(f->ttf, left) || !TTF_GlyphIsProvided32(f->ttf, right)) return 0;
    return TTF_GetFontKerningSizeGlyphs32(f->ttf, left, right);
}

TexturePtr Font::Page(int pixelSize, int page) {
    Face* f = FaceAt(pixelSize);
    return page >= 0 && page < static_cast<int>(f->pages.size()) ? f->pages[static_cast<size_t>(page)] : nullptr;
}

const Font::Glyph& Font::GetGlyph(char32_t cp, int pixelSize) {
    Face* f = FaceAt(pixelSize);
    if (auto it = f->glyphs.find(cp); it != f->glyphs.end()) return it->second;
    Glyph& g = f->glyphs[cp];
    if (!f->ttf) return g;
    TTF_Font* ttf = f->ttf;
    if (!TTF_GlyphIsProvided32(ttf, cp)) {
        if (!f->fallbackTried) {
            f->fallbackTried = true;
            f->fallback = TTF_OpenFont(BuiltinPath(FALLBACK_FONT_PATH).c_str(), std::clamp(pixelSize, 1, 1024));
        }
        if (f->fallback && TTF_GlyphIsProvided32(f->fallback, cp)) ttf = f->fallback;
    }
    int minx = 0, maxx = 0, miny = 0, maxy = 0, advance = 0;
    if (TTF_GlyphMetrics32(ttf, cp, &minx, &maxx, &miny, &maxy, &advance) != 0) return g;
    g.advance = advance;
    SDL_Surface* rendered = TTF_RenderGlyph32_Blended(ttf, cp, SDL_Color{255, 255, 255, 255});
    if (!rendered) return g;  // no ink (space), or a glyph SDL2_ttf cannot draw
    SDL_Surface* s = SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(rendered);
    if (!s) return g;
    // Ink box inside the surface. SDL2_ttf puts the baseline at row `ascent` of the glyph's own
    // font and starts the surface at the pen, or at the ink when the glyph reaches left of it.
    int x0 = s->w, x1 = -1, y0 = s->h, y1 = -1;
    for (int y = 0; y < s->h; ++y) {
        auto* row = static_cast<const uint8_t*>(s->pixels) + y * s->pitch;
        for (int x = 0; x < s->w; ++x)
            if (row[x * 4 + 3]) {
                x0 = std::min(x0, x), x1 = std::max(x1, x);
                y0 = std::min(y0, y), y1 = std::max(y1, y);
            }
    }
    if (x1 < 0) {
        SDL_FreeSurface(s);
        return g;
    }
    int w = x1 - x0 + 1, h = y1 - y0 + 1;
    // The ink waits here until a layout draws it (PlacedGlyph): best fit measures sizes it never
    // shows, and those would each fill atlas pages.
    g.ink.resize(size_t(w) * h);
    for (int y = 0; y < h; ++y) {
        auto* src = static_cast<const uint8_t*>(s->pixels) + (y0 + y) * s->pitch + x0 * 4;
        for (int x = 0; x < w; ++x) g.ink[size_t(y) * w + x] = src[x * 4 + 3];
    }
    SDL_FreeSurface(s);
    int ascent = TTF_FontAscent(ttf);
    g.hasInk = true;
    g.size = {static_cast<float>(w), static_cast<float>(h)};
    g.offset = {static_cast<float>(std::min(0, minx) + x0), static_cast<float>(ascent - y1 - 1)};
    return g;
}

const Font::Glyph& Font::PlacedGlyph(char32_t cp, int pixelSize) {
    Glyph& g = const_cast<Glyph&>(GetGlyph(cp, pixelSize));
    if (!g.hasInk || g.page >= 0) return g;
    Face* f = FaceAt(pixelSize);
    int w = int(g.size.x), h = int(g.size.y);
    int pageSize = std::max(GLYPH_PAGE_SIZE, std::max(w, h) + 2 * PADDING);
    if (f->penX + w + PADDING > GLYPH_PAGE_SIZE) {
        f->penX = PADDING;
        f->penY += f->rowHeight;
        f->rowHeight = 0;
    }
    if (f->pages.empty() || f->penY + h + 2 * PADDING > f->pages.back()->height() ||
        f->pages.back()->width() < w + 2 * PADDING) {
        // Ink is white, so a page keeps only its alpha (a quarter of RGBA, on the CPU and in GL).
        auto page = std::make_shared<Texture>(pageSize, pageSize, TextureFormat::Alpha);
        page->name = name + "@" + std::to_string(pixelSize) + "#" + std::to_string(f->pages.size());
        f->pages.push_back(page);
        f->penX = PADDING;
        f->penY = PADDING;
        f->rowHeight = 0;
    }
    Texture& page = *f->pages.back();
    int ph = page.height(), pw = page.width();
    auto& px = page.MutableData();
    for (int y = 0; y < h; ++y) {
        int texRow = ph - 1 - (f->penY + y);  // pages are stored bottom row first
        std::copy_n(g.ink.data() + size_t(y) * w, w, px.data() + static_cast<size_t>(texRow) * pw + f->penX);
    }
    std::vector<uint8_t>().swap(g.ink);
    g.page = static_cast<int>(f->pages.size()) - 1;
    float u0 = static_cast<float>(f->penX) / pw, v0 = static_cast<float>(ph - f->penY - h) / ph;
    g.uv = {u0, v0, static_cast<float>(w) / pw, static_cast<float>(h) / ph};
    f->penX += w + PADDING;
    f->rowHeight = std::max(f->rowHeight, h + PADDING);
    return g;
}
