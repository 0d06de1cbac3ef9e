#pragma once
// A TrueType / OpenType font through SDL2_ttf, rasterised per pixel size into glyph atlases
// (white glyphs, coverage in alpha). Glyphs the font lacks come from the fallback font (DejaVu
// Sans) into the same atlas, so one text stays one texture.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/Rect.h"
#include "engine/render/Texture.h"

class Font;
using FontPtr = std::shared_ptr<Font>;  // fonts are assets shared by every text

class Font {
public:
    // Cached by path: loading a path twice gives the same font. Null, with a warning, on failure.
    static FontPtr Load(const std::string& path);
    static FontPtr Title();     // League Spartan Bold: titles and big numbers
    static FontPtr Body();      // Quicksand Medium: everything else
    static FontPtr Fallback();  // DejaVu Sans: glyphs the others lack
    // Where the three above are read from (the content pack's fonts/); until set, the system's
    // font folders. Fonts already handed out are kept.
    static void UseBuiltinFolder(const std::string& dir);

    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    std::string name;
    const std::string& path() const { return filePath; }

    struct Metrics {
        int ascent = 0;    // pixels above the baseline
        int descent = 0;   // pixels below it, negative
        int lineSkip = 0;  // baseline to baseline
        int height = 0;    // rows a line's glyphs may cover, ascent down to the lowest descender
    };
    struct Glyph {
        bool hasInk = false;    // false for a space, or a glyph SDL2_ttf cannot draw
        int page = -1;          // atlas page, once placed (PlacedGlyph); -1 before, and without ink
        Rect uv;                // on the page, 0..1, v up
        Vector2 offset{0, 0};   // ink's lower-left from the pen on the baseline, pixels, y up
        Vector2 size{0, 0};     // ink size in pixels
        int advance = 0;        // pixels
        std::vector<uint8_t> ink;  // alpha rows, top first, until placed on a page
    };
    Metrics GetMetrics(int pixelSize);
    // Its measures (and ink, not yet on an atlas page): enough to lay text out.
    const Glyph& GetGlyph(char32_t codepoint, int pixelSize);
    // The same glyph on an atlas page, with its uv, for drawing.
    const Glyph& PlacedGlyph(char32_t codepoint, int pixelSize);
    int Kerning(char32_t left, char32_t right, int pixelSize);
    TexturePtr Page(int pixelSize, int page);

private:
    struct Face;
    Font() = default;
    Face* FaceAt(int pixelSize);

    std::string filePath;
    std::map<int, std::unique_ptr<Face>> faces;
};
