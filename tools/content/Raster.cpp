/*
 * Moves pictures between SVG, PNG, cairo surfaces and the plain RGBA Image, and resizes and draws
 * them. Image holds straight alpha while cairo holds premultiplied words, so pixels cross over
 * through FromSurface and ToSurface, which convert in opposite directions. Canvas wraps one cairo
 * surface and its context for drawing, and hands the result back as an Image. Failures in reading,
 * rendering or encoding are thrown as ContentError, with the picture's name or path where one is
 * given.
 */
#include "content/Raster.h"

#include <algorithm>
#include <cmath>
#include <csetjmp>
#include <cstring>
#include <memory>

#include <cairo.h>
#include <fontconfig/fontconfig.h>
#include <librsvg/rsvg.h>
#include <png.h>

namespace content {

// Counts bytes equal to exactly 1; another nonzero value would not be counted.
size_t Mask::Count() const { return size_t(std::count(bits.begin(), bits.end(), uint8_t(1))); }

namespace {

struct SurfaceDeleter {
    void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
};
struct ContextDeleter {
    void operator()(cairo_t* c) const { cairo_destroy(c); }
};
using Surface = std::unique_ptr<cairo_surface_t, SurfaceDeleter>;
using Context = std::unique_ptr<cairo_t, ContextDeleter>;

// Cairo keeps premultiplied native-endian ARGB words.
Image FromSurface(cairo_surface_t* s) {
    // Cairo may hold back drawing, so it has to be flushed before the pixels are read directly.
    cairo_surface_flush(s);
    int w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
    int stride = cairo_image_surface_get_stride(s);
    const unsigned char* data = cairo_image_surface_get_data(s);
    Image img(w, h);
    for (int y = 0; y < h; ++y) {
        const uint32_t* row = reinterpret_cast<const uint32_t*>(data + size_t(y) * stride);
        for (int x = 0; x < w; ++x) {
            uint32_t p = row[x];
            uint8_t a = uint8_t(p >> 24), r = uint8_t(p >> 16), g = uint8_t(p >> 8), b = uint8_t(p);
            uint8_t* o = img.At(x, y);
            // Handled apart because the general case divides by alpha.
            if (a == 0) {
                o[0] = o[1] = o[2] = o[3] = 0;
            } else if (a == 255) {
                o[0] = r, o[1] = g, o[2] = b, o[3] = 255;
            } else {
                // Undoes the premultiplication, rounding to nearest: a stored 64 at alpha 128
                // gives (16320 + 64) / 128 = 128. The cap covers a stored channel larger than its
                // alpha, which would overflow the byte.
                o[0] = uint8_t(std::min(255, (r * 255 + a / 2) / a));
                o[1] = uint8_t(std::min(255, (g * 255 + a / 2) / a));
                o[2] = uint8_t(std::min(255, (b * 255 + a / 2) / a));
                o[3] = a;
            }
        }
    }
    return img;
}

Surface ToSurface(const Image& img) {
    Surface s(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, img.width, img.height));
    int stride = cairo_image_surface_get_stride(s.get());
    unsigned char* data = cairo_image_surface_get_data(s.get());
    for (int y = 0; y < img.height; ++y) {
        uint32_t* row = reinterpret_cast<uint32_t*>(data + size_t(y) * stride);
        for (int x = 0; x < img.width; ++x) {
            const uint8_t* p = img.At(x, y);
            uint32_t a = p[3];
            // Rounded premultiplication: 128 at alpha 128 becomes (16384 + 127) / 255 = 64, which
            // FromSurface turns back into 128. At low alpha, several input colours share one
            // stored value, so the round trip is not exact there.
            uint32_t r = (p[0] * a + 127) / 255, g = (p[1] * a + 127) / 255, b = (p[2] * a + 127) / 255;
            row[x] = (a << 24) | (r << 16) | (g << 8) | b;
        }
    }
    // Tells cairo that the pixels were changed behind its back, so that it doesn't use stale
    // cached content.
    cairo_surface_mark_dirty(s.get());
    return s;
}

struct HandleDeleter {
    void operator()(RsvgHandle* h) const { g_object_unref(h); }
};
using Handle = std::unique_ptr<RsvgHandle, HandleDeleter>;

// The returned handle owns the parsed document. The name is used only in the error message.
Handle LoadHandle(const std::string& svgBytes, const std::string& name) {
    GError* err = nullptr;
    RsvgHandle* h = rsvg_handle_new_from_data(reinterpret_cast<const guint8*>(svgBytes.data()), svgBytes.size(), &err);
    if (!h) {
        std::string msg = name + ": not a readable SVG (" + (err ? err->message : "unknown error") + ")";
        if (err) g_error_free(err);
        throw ContentError(msg);
    }
    return Handle(h);
}

}  // namespace

Image RasterizeSvg(const std::string& svgBytes, const std::string& name, int width, int height, bool overWhite) {
    Handle h = LoadHandle(svgBytes, name);
    Surface s(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height));
    Context cr(cairo_create(s.get()));
    // White goes down before the drawing, so transparent parts of the SVG blend into it and the
    // result is opaque.
    if (overWhite) {
        cairo_set_source_rgb(cr.get(), 1, 1, 1);
        cairo_paint(cr.get());
    }
    // Flags are drawn to fill the whole picture even where their aspect differs slightly.
    double iw = 0, ih = 0;
    SvgIntrinsicSize(svgBytes, name, iw, ih);
    // The SVG is laid out at its own size and the context does the stretching, each axis on its
    // own: 900 x 600 drawn into 300 x 150 scales by 1/3 and 1/4. Passing the target size as the
    // viewport would let the SVG keep its aspect and leave bands.
    cairo_scale(cr.get(), width / iw, height / ih);
    RsvgRectangle viewport{0, 0, iw, ih};
    GError* err = nullptr;
    if (!rsvg_handle_render_document(h.get(), cr.get(), &viewport, &err)) {
        std::string msg = name + ": SVG cannot be rendered (" + (err ? err->message : "unknown error") + ")";
        if (err) g_error_free(err);
        throw ContentError(msg);
    }
    // A cairo context keeps its first error and ignores later calls, so one check at the end
    // covers all the drawing above.
    if (cairo_status(cr.get()) != CAIRO_STATUS_SUCCESS)
        throw ContentError(name + ": cairo error " + cairo_status_to_string(cairo_status(cr.get())));
    return FromSurface(s.get());
}

void SvgIntrinsicSize(const std::string& svgBytes, const std::string& name, double& width, double& height) {
    Handle h = LoadHandle(svgBytes, name);
    gdouble w = 0, hh = 0;
    // Fails when the size can't be turned into pixels, for instance when it is given in percent.
    // The viewBox then supplies the proportions, and without a usable one there is nothing to
    // scale by. The outputs are written only on success.
    if (!rsvg_handle_get_intrinsic_size_in_pixels(h.get(), &w, &hh) || w <= 0 || hh <= 0) {
        gboolean hasW, hasH, hasVb;
        RsvgLength lw, lh;
        RsvgRectangle vb;
        rsvg_handle_get_intrinsic_dimensions(h.get(), &hasW, &lw, &hasH, &lh, &hasVb, &vb);
        if (!hasVb || vb.width <= 0 || vb.height <= 0) throw ContentError(name + ": SVG has no size and no viewBox");
        w = vb.width, hh = vb.height;
    }
    width = w, height = hh;
}

Image Resample(const Image& img, int w, int h) {
    // Each output pixel averages the input over its footprint, partial pixels by their share:
    // rows first, then columns, on premultiplied values.
    struct Tap {
        int at;
        float weight;
    };
    // Lists, for each output position, the input pixels it covers and their shares, which sum to
    // about 1. From 3 to 2, each output spans 1.5 inputs: the first takes pixel 0 at 2/3 and pixel
    // 1 at 1/3, the second pixel 1 at 1/3 and pixel 2 at 2/3. From 2 to 4, each output lies inside
    // one input and copies it.
    auto taps = [](int from, int to) {
        std::vector<std::vector<Tap>> out(static_cast<size_t>(to));
        const double s = double(from) / to;
        for (int i = 0; i < to; ++i) {
            double a = i * s, b = (i + 1) * s;
            for (int k = int(a); k < std::min(from, int(std::ceil(b))); ++k) {
                double wgt = std::min(b, k + 1.0) - std::max(a, double(k));
                // Drops slivers that exist only through rounding of the footprint's ends.
                if (wgt > 1e-9) out[size_t(i)].push_back({k, float(wgt / s)});
            }
        }
        return out;
    };
    const auto tx = taps(img.width, w), ty = taps(img.height, h);
    // Already at the output width but still at the input height; the second pass shrinks or
    // stretches the columns.
    std::vector<float> rows(size_t(w) * img.height * 4, 0.0f);
    for (int y = 0; y < img.height; ++y) {
        const uint8_t* src = img.At(0, y);
        float* o = &rows[size_t(y) * w * 4];
        for (int x = 0; x < w; ++x, o += 4)
            for (const Tap& t : tx[size_t(x)]) {
                const uint8_t* p = src + size_t(t.at) * 4;
                // Colour is weighted by alpha as well as by share, so the hidden colour of
                // transparent pixels can't bleed into the edges. Alpha itself adds up on a 0 to 1
                // scale.
                float a = p[3] * (t.weight / 255.0f);
                o[0] += p[0] * a, o[1] += p[1] * a, o[2] += p[2] * a, o[3] += a;
            }
    }
    Image out(w, h);
    std::vector<float> acc(size_t(w) * 4);
    for (int y = 0; y < h; ++y) {
        std::fill(acc.begin(), acc.end(), 0.0f);
        for (const Tap& t : ty[size_t(y)]) {
            const float* r = &rows[size_t(t.at) * w * 4];
            for (size_t i = 0; i < acc.size(); ++i) acc[i] += r[i] * t.weight;
        }
        uint8_t* o = out.At(0, y);
        for (int x = 0; x < w; ++x, o += 4) {
            const float* a = &acc[size_t(x) * 4];
            // A practically transparent pixel stays as Image created it, which also avoids
            // dividing by almost nothing.
            if (a[3] <= 1e-6f) continue;
            // Dividing by the summed alpha gives straight colour again, and the added half rounds
            // to nearest.
            for (int c = 0; c < 3; ++c) o[c] = uint8_t(std::min(255.0f, a[c] / a[3] + 0.5f));
            o[3] = uint8_t(std::min(255.0f, a[3] * 255 + 0.5f));
        }
    }
    return out;
}

namespace {

// The smallest colour type that holds the picture exactly: white masks as grey + alpha, opaque
// flags as RGB. Fewer bytes to deflate is most of the build's time.
void WritePngBody(png_structp png, png_infop info, const Image& image) {
    auto all = [&](auto test) {
        for (size_t i = 0; i < image.rgba.size(); i += 4)
            if (!test(&image.rgba[i])) return false;
        return true;
    };
    const bool opaque = all([](const uint8_t* p) { return p[3] == 255; });
    const bool grey = all([](const uint8_t* p) { return p[0] == p[1] && p[1] == p[2]; });
    const int type = grey ? (opaque ? PNG_COLOR_TYPE_GRAY : PNG_COLOR_TYPE_GRAY_ALPHA) : (opaque ? PNG_COLOR_TYPE_RGB : PNG_COLOR_TYPE_RGBA);
    // One row without padding, at 1 byte per pixel for grey, 2 for grey with alpha, 3 for RGB and
    // 4 for RGBA. The write loop below has to emit the same channels in the same order.
    std::vector<uint8_t> row(size_t(image.width) * ((grey ? 1 : 3) + (opaque ? 0 : 1)));
    png_set_IHDR(png, info, png_uint_32(image.width), png_uint_32(image.height), 8, type, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_SUB);  // flat areas: no need for adaptive filters
    png_write_info(png, info);
    for (int y = 0; y < image.height; ++y) {
        const uint8_t* src = image.At(0, y);
        uint8_t* d = row.data();
        for (int x = 0; x < image.width; ++x, src += 4) {
            *d++ = src[0];
            if (!grey) *d++ = src[1], *d++ = src[2];
            if (!opaque) *d++ = src[3];
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
}

}  // namespace

std::string EncodePng(const Image& image) {
    std::string out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        throw ContentError("PNG encoder unavailable");
    }
    // Libpng reports errors by jumping back here, so this has to be set before the calls below
    // that may fail. The second arrival frees both structs and turns the error into an exception.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        throw ContentError("PNG encoding failed");
    }
    png_set_write_fn(
        png, &out,
        [](png_structp p, png_bytep data, png_size_t len) {
            // Libpng delivers the file in pieces, so each is appended; the string is complete once
            // the end has been written.
            static_cast<std::string*>(png_get_io_ptr(p))->append(reinterpret_cast<const char*>(data), len);
        },
        nullptr);
    WritePngBody(png, info, image);
    png_destroy_write_struct(&png, &info);
    return out;
}

Image DecodePng(const fs::path& path) {
    Surface s(cairo_image_surface_create_from_png(path.c_str()));
    if (cairo_surface_status(s.get()) != CAIRO_STATUS_SUCCESS)
        throw ContentError(path.string() + ": cannot read PNG (" + cairo_status_to_string(cairo_surface_status(s.get())) + ")");
    // A PNG without alpha can load in another pixel format, whose unused top byte or different
    // word size FromSurface would misread. Painting it onto an ARGB32 surface converts it.
    if (cairo_image_surface_get_format(s.get()) != CAIRO_FORMAT_ARGB32) {
        Surface conv(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, cairo_image_surface_get_width(s.get()),
                                                cairo_image_surface_get_height(s.get())));
        Context cr(cairo_create(conv.get()));
        cairo_set_source_surface(cr.get(), s.get(), 0, 0);
        cairo_paint(cr.get());
        return FromSurface(conv.get());
    }
    return FromSurface(s.get());
}

// The context is made from the surface, so surface has to be declared before cr in the class. The
// new canvas starts fully transparent.
Canvas::Canvas(int width, int height)
    : surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height)), cr(cairo_create(surface)) {}

Canvas::~Canvas() {
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
}

// Paints over what is there, so with an alpha below 1 the old content shows through instead of
// being replaced.
void Canvas::Fill(double r, double g, double b, double a) {
    cairo_set_source_rgba(cr, r, g, b, a);
    cairo_paint(cr);
}

void Canvas::DrawImage(const Image& src, double x, double y, double w, double h) {
    // An empty picture has nothing to draw, and its size would be a divisor below.
    if (src.width == 0 || src.height == 0) return;
    Surface sp = ToSurface(src);
    cairo_save(cr);
    // Moving before scaling keeps x and y in canvas units. A picture 200 pixels wide drawn at w =
    // 50 is then scaled by 0.25 from that corner.
    cairo_translate(cr, x, y);
    cairo_scale(cr, w / src.width, h / src.height);
    cairo_set_source_surface(cr, sp.get(), 0, 0);
    // The filter belongs to the source pattern, so it can only be set once the source above is in
    // place.
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
    cairo_paint(cr);
    cairo_restore(cr);
}

// All lines go into one path that is stroked once, so where they cross a translucent colour is
// laid down once and doesn't darken.
void Canvas::StrokePolylines(const std::vector<Polyline>& lines, double width, double r, double g, double b, double a) {
    cairo_save(cr);
    cairo_set_line_width(cr, width);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_source_rgba(cr, r, g, b, a);
    cairo_new_path(cr);
    for (const Polyline& l : lines) {
        if (l.empty()) continue;
        cairo_move_to(cr, l[0].x, l[0].y);
        for (size_t i = 1; i < l.size(); ++i) cairo_line_to(cr, l[i].x, l[i].y);
        // Closing a ring gives its meeting point a proper join instead of two line ends. Two
        // points or fewer can't form a ring.
        if (l.size() > 2 && l.front() == l.back()) cairo_close_path(cr);
        if (l.size() == 1) cairo_line_to(cr, l[0].x, l[0].y);  // a dot still shows with round caps
    }
    cairo_stroke(cr);
    cairo_restore(cr);
}

// The position is the left end of the text's baseline, not its top corner, and the text is
// expected in UTF-8.
void Canvas::Text(double x, double y, const std::string& text, double size, double r, double g, double b) {
    cairo_save(cr);
    cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    cairo_set_font_size(cr, size);
    cairo_set_source_rgb(cr, r, g, b);
    cairo_move_to(cr, x, y);
    cairo_show_text(cr, text.c_str());
    cairo_restore(cr);
}

// Copies the pixels out, so the canvas can be drawn on further without changing the returned
// picture.
Image Canvas::ToImage() const { return FromSurface(surface); }

// For the end of the program, when no cairo object is alive any more; a Canvas still in use would
// lose data it relies on. Cairo goes first because its font caches can hold fontconfig objects.
void ReleaseLibraryCaches() {
    cairo_debug_reset_static_data();
    FcFini();
}

}  // namespace content
