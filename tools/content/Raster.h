#pragma once
// Pixel buffers and the librsvg/cairo seam: SVG in, PNG out, PNG back in for the self-check.
#include <cstdint>
#include <string>
#include <vector>

#include <cairo.h>

#include "content/Geometry.h"
#include "content/Util.h"

namespace content {

// 8-bit RGBA, straight (not premultiplied) alpha, rows top to bottom.
struct Image {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;

    Image() = default;
    Image(int w, int h) : width(w), height(h), rgba(size_t(w) * size_t(h) * 4, 0) {}
    uint8_t* At(int x, int y) { return &rgba[(size_t(y) * width + x) * 4]; }
    const uint8_t* At(int x, int y) const { return &rgba[(size_t(y) * width + x) * 4]; }
};

// One bit of membership per pixel (stored as bytes for speed).
struct Mask {
    int width = 0, height = 0;
    std::vector<uint8_t> bits;

    Mask() = default;
    Mask(int w, int h) : width(w), height(h), bits(size_t(w) * size_t(h), 0) {}
    bool Get(int x, int y) const { return bits[size_t(y) * width + x] != 0; }
    void Set(int x, int y, bool v = true) { bits[size_t(y) * width + x] = v ? 1 : 0; }
    size_t Count() const;
};

// Renders an SVG document scaled to fill width x height. With `overWhite` the result is
// composited over opaque white (flags are cut as opaque pictures). Throws ContentError naming
// `name` when the document cannot be parsed or rendered.
Image RasterizeSvg(const std::string& svgBytes, const std::string& name, int width, int height, bool overWhite);
// The document's own size in pixels (from width/height or the viewBox), or throws.
void SvgIntrinsicSize(const std::string& svgBytes, const std::string& name, double& width, double& height);

// Area-averaged (box filter) scaling to w x h, with alpha weighting colours, as a picture shown
// smaller than its pixels looks.
Image Resample(const Image& image, int w, int h);

std::string EncodePng(const Image& image);   // deterministic: no time stamps are written
Image DecodePng(const fs::path& path);       // throws ContentError naming the file

// A cairo drawing surface for the few things the compiler paints: line art, the contact sheet.
class Canvas {
public:
    Canvas(int width, int height);  // transparent
    ~Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    void Fill(double r, double g, double b, double a = 1);
    void DrawImage(const Image& src, double x, double y, double w, double h);  // scaled, blended
    // Round-capped, round-joined strokes; coordinates in pixels.
    void StrokePolylines(const std::vector<Polyline>& lines, double width, double r, double g, double b, double a = 1);
    void Text(double x, double y, const std::string& text, double size, double r, double g, double b);
    Image ToImage() const;

private:
    cairo_surface_t* surface;
    cairo_t* cr;
};

// Frees cairo's and fontconfig's process-wide caches, so leak checkers see a clean exit. Call once
// when all drawing is done (end of main, end of a test run); drawing afterwards starts them afresh.
void ReleaseLibraryCaches();

}  // namespace content
