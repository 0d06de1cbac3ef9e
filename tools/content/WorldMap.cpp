/*
 * Turns the map SVG into country shapes and cuts those into triangles. ParseWorldMap runs GLib's
 * markup parser, whose start-element callback hands each usable path to ParsePathData; that
 * replays the commands into a cairo path and reads it back as straight-sided rings. ParseWorldMap
 * then flips y and measures bounds. Tessellate is a separate later step that needs the rings and
 * feeds them to GLU. Both C libraries call back through a state struct in which failures are
 * noted, to be thrown once the library has returned.
 */
#include "content/WorldMap.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <limits>
#include <memory>

#include <GL/glu.h>
#include <cairo.h>
#include <glib.h>

#include "content/Util.h"

namespace content {

namespace {

// Number and flag scanner for path data: "10e-4", "-.5.5", "1,2" all occur in the wild.
struct PathScanner {
    const char* s;
    const char* end;

    void SkipSeparators() {
        while (s < end && (std::isspace(static_cast<unsigned char>(*s)) || *s == ',')) ++s;
    }
    // Looks at one character, so a lone "-" passes here and is refused by Number. Separators are
    // skipped as a side effect.
    bool AtNumber() {
        SkipSeparators();
        return s < end && (std::isdigit(static_cast<unsigned char>(*s)) || *s == '-' || *s == '+' || *s == '.');
    }
    // On failure `out` keeps its value. "-.5.5" reads as -0.5 and then 0.5, because a second point
    // ends the number.
    bool Number(double& out) {
        if (!AtNumber()) return false;
        const char* p = s;
        if (*p == '+' || *p == '-') ++p;
        bool digits = false;
        while (p < end && std::isdigit(static_cast<unsigned char>(*p))) ++p, digits = true;
        if (p < end && *p == '.') {
            ++p;
            while (p < end && std::isdigit(static_cast<unsigned char>(*p))) ++p, digits = true;
        }
        if (!digits) return false;
        if (p < end && (*p == 'e' || *p == 'E')) {
            const char* q = p + 1;
            if (q < end && (*q == '+' || *q == '-')) ++q;
            // The exponent is taken when digits follow it; otherwise the scan stops before the
            // "e", which is left for the caller to read.
            if (q < end && std::isdigit(static_cast<unsigned char>(*q))) {
                while (q < end && std::isdigit(static_cast<unsigned char>(*q))) ++q;
                p = q;
            }
        }
        out = std::strtod(std::string(s, p).c_str(), nullptr);
        s = p;
        return true;
    }
};

// The context exists to build paths, not to draw, so one pixel is enough. The destructor frees
// both handles also when a parse error is thrown halfway.
struct SurfaceAndContext {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_A8, 1, 1);
    cairo_t* cr = cairo_create(surface);
    ~SurfaceAndContext() {
        cairo_destroy(cr);
        cairo_surface_destroy(surface);
    }
};

}  // namespace

std::vector<Polyline> ParsePathData(const std::string& d, const std::string& where) {
    SurfaceAndContext sc;
    cairo_t* cr = sc.cr;
    cairo_set_tolerance(cr, 0.01);  // map units; far below a pixel of any zoom the map uses
    cairo_new_path(cr);
    PathScanner in{d.data(), d.data() + d.size()};
    double cx = 0, cy = 0, sx = 0, sy = 0;  // current point, subpath start
    double qx = 0, qy = 0;                  // last control point, for S and T
    char prev = 0, cmd = 0;
    auto fail = [&](const std::string& why) { throw ContentError(where + ": bad path data (" + why + ")"); };
    while (true) {
        in.SkipSeparators();
        if (in.s >= in.end) break;
        if (std::isalpha(static_cast<unsigned char>(*in.s))) {
            cmd = *in.s++;
        } else if (!cmd) {
            fail("no command");
        } else if (cmd == 'M') {
            cmd = 'L';  // numbers after a moveto are implicit linetos
        } else if (cmd == 'm') {
            cmd = 'l';
        }
        bool rel = std::islower(static_cast<unsigned char>(cmd));
        // Relative commands count all their points from the current point as it was when the
        // command began, so the offset is fixed before cx and cy move.
        double ox = rel ? cx : 0, oy = rel ? cy : 0;
        double v[6];
        auto read = [&](int n) {
            for (int i = 0; i < n; ++i)
                if (!in.Number(v[i])) fail(std::string("missing number after '") + cmd + "'");
        };
        switch (std::toupper(static_cast<unsigned char>(cmd))) {
        case 'M':
            read(2);
            cx = sx = ox + v[0], cy = sy = oy + v[1];
            cairo_move_to(cr, cx, cy);
            break;
        case 'L':
            read(2);
            cx = ox + v[0], cy = oy + v[1];
            cairo_line_to(cr, cx, cy);
            break;
        case 'H':
            read(1);
            cx = ox + v[0];
            cairo_line_to(cr, cx, cy);
            break;
        case 'V':
            read(1);
            cy = oy + v[0];
            cairo_line_to(cr, cx, cy);
            break;
        case 'C':
            read(6);
            cairo_curve_to(cr, ox + v[0], oy + v[1], ox + v[2], oy + v[3], ox + v[4], oy + v[5]);
            qx = ox + v[2], qy = oy + v[3], cx = ox + v[4], cy = oy + v[5];
            break;
        case 'S': {
            read(4);
            bool smooth = std::strchr("CcSs", prev) != nullptr;
            // The first control point mirrors the previous one through the current point: at
            // (10,0) with last control (8,3) it becomes (12,-3). After a command that is not a
            // cubic there is nothing to mirror, and the current point itself is used.
            double x1 = smooth ? 2 * cx - qx : cx, y1 = smooth ? 2 * cy - qy : cy;
            cairo_curve_to(cr, x1, y1, ox + v[0], oy + v[1], ox + v[2], oy + v[3]);
            qx = ox + v[0], qy = oy + v[1], cx = ox + v[2], cy = oy + v[3];
            break;
        }
        case 'Q':
        case 'T': {
            bool t = std::toupper(static_cast<unsigned char>(cmd)) == 'T';
            read(t ? 2 : 4);
            bool smooth = std::strchr("QqTt", prev) != nullptr;
            double px = t ? (smooth ? 2 * cx - qx : cx) : ox + v[0], py = t ? (smooth ? 2 * cy - qy : cy) : oy + v[1];
            double ex = ox + v[t ? 0 : 2], ey = oy + v[t ? 1 : 3];
            // cairo has no quadratic curves, so each is raised to a cubic whose controls lie two
            // thirds of the way from either end to the quadratic control. With start 0, control 3
            // and end 6 along one axis they are 2 and 4.
            cairo_curve_to(cr, cx + 2.0 / 3 * (px - cx), cy + 2.0 / 3 * (py - cy), ex + 2.0 / 3 * (px - ex),
                           ey + 2.0 / 3 * (py - ey), ex, ey);
            // Storing the mirrored point too lets a run of T commands carry on from one another.
            qx = px, qy = py, cx = ex, cy = ey;
            break;
        }
        case 'Z':
            cairo_close_path(cr);
            // A relative command after Z counts from the start of the closed subpath.
            cx = sx, cy = sy;
            break;
        default:
            fail(std::string("unsupported command '") + cmd + "'");
        }
        prev = cmd;
        // Z reads no numbers, so keeping it as the implied command would loop for ever on a number
        // after it. Cleared, such a number fails as "no command".
        if (std::toupper(static_cast<unsigned char>(cmd)) == 'Z') cmd = 0;
    }
    // Errors stick to a cairo context, so one check after the whole path catches a failure in any
    // earlier call.
    if (cairo_status(cr) != CAIRO_STATUS_SUCCESS) fail(cairo_status_to_string(cairo_status(cr)));

    cairo_path_t* flat = cairo_copy_path_flat(cr);
    std::vector<Polyline> rings;
    Polyline ring;
    // Ends a ring. A last point equal to the first is dropped, since rings close implicitly, and
    // what has fewer than three points left encloses nothing and is discarded. An open subpath
    // becomes a ring as well, as filling would treat it.
    auto flush = [&] {
        if (ring.size() > 1 && ring.front() == ring.back()) ring.pop_back();
        if (ring.size() >= 3) rings.push_back(ring);
        ring.clear();
    };
    // The array mixes headers with the points that follow them; header.length counts both, so
    // adding it lands on the next header.
    for (int i = 0; i < flat->num_data; i += flat->data[i].header.length) {
        const cairo_path_data_t& h = flat->data[i];
        switch (h.header.type) {
        case CAIRO_PATH_MOVE_TO:
            // cairo puts a move after each closed subpath, so the last one can leave a single
            // stray point, which flush drops.
            flush();
            ring.push_back({flat->data[i + 1].point.x, flat->data[i + 1].point.y});
            break;
        case CAIRO_PATH_LINE_TO: {
            Vec2 p{flat->data[i + 1].point.x, flat->data[i + 1].point.y};
            if (ring.empty() || !(ring.back() == p)) ring.push_back(p);
            break;
        }
        case CAIRO_PATH_CLOSE_PATH:
            flush();
            break;
        default:
            break;
        }
    }
    flush();
    cairo_path_destroy(flat);
    return rings;
}

namespace {

// Passed to the callback as its user data. `error` holds the first path failure and makes the
// callback ignore the elements after it.
struct MarkupState {
    WorldMapSource* out;
    std::string name;
    std::string error;
};

void OnStartElement(GMarkupParseContext*, const gchar* element, const gchar** names, const gchar** values, gpointer data,
                    GError**) {
    auto* st = static_cast<MarkupState*>(data);
    if (!st->error.empty()) return;
    auto attr = [&](const char* key) -> const char* {
        for (int i = 0; names[i]; ++i)
            if (std::strcmp(names[i], key) == 0) return values[i];
        return nullptr;
    };
    if (std::strcmp(element, "svg") == 0) {
        if (const char* vb = attr("viewBox")) {
            double v[4] = {0, 0, 0, 0};
            PathScanner sc{vb, vb + std::strlen(vb)};
            // Numbers that can't be read stay 0, and ParseWorldMap refuses a width or height of 0.
            for (double& x : v) sc.Number(x);
            st->out->minX = v[0], st->out->minY = v[1], st->out->width = v[2], st->out->height = v[3];
        }
    } else if (std::strcmp(element, "path") == 0) {
        const char* id = attr("id");
        const char* d = attr("d");
        if (!id || !d) return;
        MapShape shape;
        shape.id = id;
        const char* label = attr("aria-label");
        if (!label) label = attr("name");
        shape.label = label ? label : id;
        try {
            shape.rings = ParsePathData(d, st->name + " path \"" + shape.id + "\"");
        } catch (const ContentError& e) {
            // The exception is stopped here because it must not unwind through GLib's C frames;
            // ParseWorldMap throws the text again after the parser has returned.
            st->error = e.what();
            return;
        }
        st->out->shapes.push_back(std::move(shape));
    }
}

}  // namespace

WorldMapSource ParseWorldMap(const std::string& svgBytes, const std::string& name) {
    WorldMapSource out;
    MarkupState st{&out, name, {}};
    GMarkupParser parser{};
    parser.start_element = OnStartElement;
    GMarkupParseContext* ctx = g_markup_parse_context_new(&parser, GMarkupParseFlags(0), &st, nullptr);
    GError* err = nullptr;
    // The second call reports elements still open at the end of the text, which the first can't
    // know about.
    bool ok = g_markup_parse_context_parse(ctx, svgBytes.data(), gssize(svgBytes.size()), &err) &&
              g_markup_parse_context_end_parse(ctx, &err);
    g_markup_parse_context_free(ctx);
    if (!ok) {
        // The message is copied before the GError that owns it is freed.
        std::string msg = name + ": malformed map SVG (" + (err ? err->message : "unknown error") + ")";
        if (err) g_error_free(err);
        throw ContentError(msg);
    }
    if (!st.error.empty()) throw ContentError(st.error);
    if (out.width <= 0 || out.height <= 0) throw ContentError(name + ": map SVG has no viewBox");
    if (out.shapes.empty()) throw ContentError(name + ": map SVG has no country paths");
    // y up: the game's world has +y upwards, the SVG has it downwards.
    for (MapShape& s : out.shapes) {
        // Inverted bounds, so the first point sets both corners.
        s.min = {std::numeric_limits<double>::max(), std::numeric_limits<double>::max()};
        s.max = {-s.min.x, -s.min.y};
        for (Polyline& r : s.rings)
            for (Vec2& v : r) {
                // Negated before the bounds are taken, so that they fit the flipped points: SVG y
                // from 10 to 30 becomes min -30 and max -10.
                v.y = -v.y;
                s.min.x = std::min(s.min.x, v.x), s.min.y = std::min(s.min.y, v.y);
                s.max.x = std::max(s.max.x, v.x), s.max.y = std::max(s.max.y, v.y);
            }
        // Without points the inverted start values would remain, so the bounds collapse to the
        // origin.
        if (s.rings.empty()) s.min = s.max = {0, 0};
    }
    return out;
}

namespace {

struct TessState {
    MapShape* shape;
    // A deque leaves its elements in place as it grows at the end; a vector would move them and
    // break the pointers GLU holds.
    std::deque<std::array<double, 3>> coords;  // GLU keeps pointers to these until the end
    GLenum mode = 0;
    std::vector<uint32_t> pending;
    bool failed = false;
};

void GLAPIENTRY OnBegin(GLenum mode, void* data) {
    auto* st = static_cast<TessState*>(data);
    st->mode = mode;
    st->pending.clear();
}
void GLAPIENTRY OnVertex(void* vertex, void* data) {
    auto* st = static_cast<TessState*>(data);
    // The pointer is not an address but a vertex index cast to one, as passed to gluTessVertex or
    // returned by OnCombine.
    st->pending.push_back(uint32_t(reinterpret_cast<uintptr_t>(vertex)));
    if (st->pending.size() == 3) {  // an edge-flag callback is set, so GLU emits plain triangles
        for (uint32_t i : st->pending) st->shape->triangles.push_back(i);
        st->pending.clear();
    }
}
// Empty on purpose: being registered is what counts. Without it GLU may send fans and strips,
// which OnVertex would cut into wrong triples.
void GLAPIENTRY OnEdgeFlag(GLboolean, void*) {}
// GLU asks for a new vertex where edges cross or points coincide. It is appended to the shape's
// vertices, so `vertices` can end up longer than the rings' points together.
void GLAPIENTRY OnCombine(GLdouble coords[3], void*[4], GLfloat[4], void** out, void* data) {
    auto* st = static_cast<TessState*>(data);
    uint32_t index = uint32_t(st->shape->vertices.size());
    st->shape->vertices.push_back({coords[0], coords[1]});
    *out = reinterpret_cast<void*>(uintptr_t(index));
}
// Notes the failure without throwing, since GLU's C code is on the stack; Tessellate throws after
// deleting the tessellator.
void GLAPIENTRY OnError(GLenum, void* data) { static_cast<TessState*>(data)->failed = true; }

}  // namespace

// Clears earlier results first, so it can be run again on the same shape. If it throws, the two
// lists may be partly filled.
void Tessellate(MapShape& shape) {
    shape.vertices.clear();
    shape.triangles.clear();
    TessState st{&shape, {}, 0, {}, false};
    GLUtesselator* tess = gluNewTess();
    gluTessCallback(tess, GLU_TESS_BEGIN_DATA, reinterpret_cast<_GLUfuncptr>(OnBegin));
    gluTessCallback(tess, GLU_TESS_VERTEX_DATA, reinterpret_cast<_GLUfuncptr>(OnVertex));
    gluTessCallback(tess, GLU_TESS_EDGE_FLAG_DATA, reinterpret_cast<_GLUfuncptr>(OnEdgeFlag));
    gluTessCallback(tess, GLU_TESS_COMBINE_DATA, reinterpret_cast<_GLUfuncptr>(OnCombine));
    gluTessCallback(tess, GLU_TESS_ERROR_DATA, reinterpret_cast<_GLUfuncptr>(OnError));
    gluTessProperty(tess, GLU_TESS_WINDING_RULE, GLU_TESS_WINDING_NONZERO);
    // A given normal spares GLU from guessing one and fixes which side of the flat map counts as
    // the front.
    gluTessNormal(tess, 0, 0, 1);
    gluTessBeginPolygon(tess, &st);
    for (const Polyline& ring : shape.rings) {
        gluTessBeginContour(tess);
        for (const Vec2& v : ring) {
            uint32_t index = uint32_t(shape.vertices.size());
            shape.vertices.push_back(v);
            st.coords.push_back({v.x, v.y, 0});
            gluTessVertex(tess, st.coords.back().data(), reinterpret_cast<void*>(uintptr_t(index)));
        }
        gluTessEndContour(tess);
    }
    gluTessEndPolygon(tess);
    gluDeleteTess(tess);
    if (st.failed) throw ContentError("map shape \"" + shape.id + "\": tessellation failed");
    // GLU's winding for +z normal is counter-clockwise already; make sure, for culling renderers.
    for (size_t t = 0; t + 2 < shape.triangles.size(); t += 3) {
        Vec2 a = shape.vertices[shape.triangles[t]], b = shape.vertices[shape.triangles[t + 1]], c = shape.vertices[shape.triangles[t + 2]];
        // Negative twice-area means clockwise. For (0,0), (0,1), (1,0) it is 0 * 0 - 1 * 1 = -1,
        // and swapping the last two corners turns the triangle round.
        if ((b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x) < 0) std::swap(shape.triangles[t + 1], shape.triangles[t + 2]);
    }
}

}  // namespace content
