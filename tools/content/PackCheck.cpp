/*
 * Reads a built pack back from disk and reports whatever breaks its rules, without changing the
 * pack. CheckPack loads the catalogue and the map, checks map meshes, atlas and level orders, then
 * runs one LevelChecker per level. Each checker replays the pen routes, composes the finished flag
 * and compares it with its source. Levels without errors are kept for the checks that need several
 * at once: look-alikes, the first order and the tour. Problems are gathered as strings in the
 * result. ComposeLevel reuses the checker for one level, while PreviewLevel reads the template by
 * itself and draws the routes.
 */
#include "content/PackCheck.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <map>
#include <ostream>
#include <set>

#include "content/Curate.h"
#include "content/Decoys.h"
#include "content/FlagCutter.h"
#include "content/Manifest.h"
#include "content/Morphology.h"
#include "content/PackBuilder.h"
#include "content/Regions.h"
#include "content/Raster.h"
#include "content/Sweep.h"
#include "content/Tour.h"

namespace content {

namespace {

using json = nlohmann::json;

// The pointer leads into node, so it is good only as long as the parsed document lives and is not
// changed. A missing or non-array components list gives null, the same as a type that is not
// there.
const json* FindComponent(const json& node, const std::string& type) {
    if (!node.contains("components") || !node["components"].is_array()) return nullptr;
    for (const json& c : node["components"])
        if (c.value("type", "") == type) return &c;
    return nullptr;
}

// Exactly four numbers, alpha included. SameColor and the tint code index a colour without
// looking, so a colour has to pass here first.
bool IsColor(const json& c) {
    if (!c.is_array() || c.size() != 4) return false;
    return std::all_of(c.begin(), c.end(), [](const json& v) { return v.is_number() && v.get<double>() >= 0 && v.get<double>() <= 1; });
}

// Colour equality as the game's final check has it.
bool SameColor(const json& a, const json& b) {
    // Sums the squared differences of all four channels as floats. One channel off by 0.000001
    // gives about 1e-12 and still matches; off by 0.001 gives 1e-6 and does not.
    double sum = 0;
    for (int i = 0; i < 4; ++i) {
        float d = float(a[i].get<double>()) - float(b[i].get<double>());
        sum += double(d) * d;
    }
    return sum < 9.99999944e-11;
}

// Takes the first two entries and ignores the rest; at() throws when there are fewer.
Vec2 ReadVec2(const json& v) { return {v.at(0).get<double>(), v.at(1).get<double>()}; }

// Checks one level template and holds what was measured on it. Run is meant to be called once per
// object, since errors, decoys and the minima add up. The figures and pictures are complete only
// when Run gets to its end, so look at errors before using them.
class LevelChecker {
public:
    // The options are kept by reference and must outlive the checker. The path f is relative to
    // the pack and also opens each message.
    LevelChecker(const CheckOptions& o, const std::string& k, const fs::path& f) : key(k), opt(o), file(f.string()) {}

    std::string key;
    std::vector<std::string> errors;
    // The two coverages start at 1 because they are lowered to the worst element's value; a level
    // without a colour element therefore keeps coverage at 1.
    double agreement = 0, worstWindow = 0, coverage = 1, lineCoverage = 1;
    std::string countryName;
    // At half the screen's scale, for comparing flags with each other.
    Image finishedSmall, sourceSmall;
    // Outline pixels of the finished flag at that same half scale, set aside when two flags are
    // compared.
    Mask outlineSmall;
    LevelTraits traits;  // for the level order's rules
    int decoys = 0;
    // The finished flag at cutting resolution, kept only when asked for (they are large).
    bool keepFinished = false;
    // Filled at the very end of Run, so both stay empty when an error stops it earlier.
    Image finished;
    std::vector<uint8_t> finishedLines;

    // Works in two stages. The first walks the elements and collects as many errors as it can; the
    // second composes the flag and runs only if the first found none. A "return Error" marks
    // damage that leaves nothing to go on with, a plain Error is noted and the walk continues.
    void Run() {
        json root;
        try {
            root = json::parse(ReadFile(opt.pack / file));
        } catch (const std::exception& e) {
            return Error(std::string("cannot read template: ") + e.what());
        }
        const json* level = FindComponent(root, "LevelDrawFlag");
        if (!level) return Error("root has no LevelDrawFlag");
        // The contains tests must come first: operator[] on a const json needs the key to exist
        // and does not add it.
        if (!level->contains("countryData") || !(*level)["countryData"].contains("countryName") ||
            !(*level)["countryData"]["countryName"].is_string() || (*level)["countryData"]["countryName"].get<std::string>().empty())
            return Error("LevelDrawFlag has no countryData.countryName");
        countryName = (*level)["countryData"]["countryName"];
        // Only noted, as the rest of the template can still be checked.
        if (root.value("name", "") != countryName) Error("root object is not named after its country");
        if (!(*level)["countryData"].contains("flag") || !SpriteExists((*level)["countryData"]["flag"]))
            Error("countryData.flag is not a sprite of the pack");
        if (!level->contains("colors") || !(*level)["colors"].is_array() || (*level)["colors"].empty())
            return Error("LevelDrawFlag has no colors");
        const json& colors = (*level)["colors"];
        // The element loop and CheckDecoys index these colours directly, so one bad colour ends
        // the check.
        for (const json& c : colors)
            if (!IsColor(c)) return Error("a palette colour is not [r,g,b,a] in 0..1");
        // Both brush widths are in world units, like flagSize, and become pixels when multiplied
        // by pixelsPerUnit.
        double brushColor = level->value("brushWidthColor", 0.0), brushLine = level->value("brushWidthLine", 0.0);
        if (brushColor <= 0 || brushLine <= 0) return Error("LevelDrawFlag lacks brushWidthColor/brushWidthLine");
        if (!level->contains("flagSize")) return Error("LevelDrawFlag lacks flagSize");
        Vec2 flagSize = ReadVec2((*level)["flagSize"]);

        if (!root.contains("children") || !root["children"].is_array() || root["children"].empty()) return Error("no elements");
        std::vector<int> orders;
        std::vector<PlacedSprite> placed;
        std::vector<Image> sprites;
        sprites.reserve(root["children"].size());
        // Ends up as the scale of the last sound element and sets the size of the whole composite,
        // so the elements of a level need to share one pixelsPerUnit.
        double ppuFlag = 0;
        // A sprite is remembered by index and turned into a pointer only after the loop, when the
        // vector no longer grows.
        struct Pending { size_t sprite; Vec2 pos; bool isLine; Rgb color; double ppu; bool ownColors; int paletteIndex; };
        std::set<int> used;  // palette colours some element wants
        std::vector<Pending> pending;
        for (const json& el : root["children"]) {
            std::string name = el.value("name", "?");
            const json* paint = FindComponent(el, "FlagPaintElement");
            const json* renderer = FindComponent(el, "SpriteRenderer");
            const json* spline = FindComponent(el, "SplineComputer");
            const json* color = FindComponent(el, "FlagPaintColor");
            if (!el.value("active", false)) Error(name + ": element is not active in the template");
            // The steps that follow read through this pointer, so an element without it is
            // skipped. The noted error still keeps the level from being composed.
            if (!paint) { Error(name + ": no FlagPaintElement"); continue; }
            if (!paint->contains("brushSpeed") || (*paint)["brushSpeed"].get<double>() <= 0) Error(name + ": brushSpeed missing or not positive");
            int mask = paint->value("lineMaskType", -1);
            if (mask != 0 && mask != 1) Error(name + ": lineMaskType is neither 0 nor 1");
            if (!renderer || !renderer->contains("sprite") || !renderer->contains("sortingOrder")) { Error(name + ": no SpriteRenderer with sprite and sortingOrder"); continue; }
            if (!spline || !spline->contains("points") || !(*spline)["points"].is_array() || (*spline)["points"].empty()) {
                Error(name + ": spline has no control points");
                continue;
            }
            if (spline->value("space", "") != "Local") Error(name + ": spline is not in local space");
            // Elements come in three kinds: a colour region has FlagPaintColor, a picture has
            // keepSpriteColors, and one with neither is an outline. The kind decides brush width,
            // coverage limit and tint.
            const bool picture = paint->value("keepSpriteColors", false);
            if (picture && color) Error(name + ": a colour element cannot keep its sprite's colours");
            // Collected before the texture is looked at, so a missing sprite does not hide a clash
            // of sorting orders.
            orders.push_back((*renderer)["sortingOrder"].get<int>());
            const json& sprite = (*renderer)["sprite"];
            if (!SpriteExists(sprite)) { Error(name + ": sprite texture missing"); continue; }
            Rgb tint{0, 0, 0};
            int paletteIndex = -1;
            if (color) {
                if (!color->contains("correctColor") || !IsColor((*color)["correctColor"])) { Error(name + ": correctColor is not a colour"); continue; }
                const json& cc = (*color)["correctColor"];
                if (std::none_of(colors.begin(), colors.end(), [&](const json& c) { return SameColor(c, cc); }))
                    Error(name + ": correctColor is not one of the level's colors");
                // Rounds to the nearest byte: 0.5 * 255 = 127.5 becomes 128.
                for (int i = 0; i < 3; ++i) tint[i] = uint8_t(std::lround(cc[i].get<double>() * 255));
                // The first match wins. If the palette holds the same colour twice, the second
                // copy is never marked as used and CheckDecoys treats it as a decoy.
                for (size_t k = 0; k < colors.size() && paletteIndex < 0; ++k)
                    if (SameColor(colors[k], cc)) paletteIndex = int(k);
                if (paletteIndex >= 0) used.insert(paletteIndex);
            }

            Image img;
            try {
                // An unreadable picture costs only this element; the loop goes on so that its
                // neighbours are checked too.
                img = DecodePng(opt.pack / sprite["texture"].get<std::string>());
            } catch (const std::exception& e) { Error(e.what()); continue; }
            double ppu = sprite.value("pixelsPerUnit", 100.0);
            ppuFlag = ppu;
            // The pivot is a fraction of the sprite with y counted from the bottom, hence the (1 -
            // pivot.y) wherever it is turned into image rows.
            Vec2 pivot = sprite.contains("pivot") ? ReadVec2(sprite["pivot"]) : Vec2{0.5, 0.5};
            Vec2 pos = el.contains("position") ? ReadVec2(el["position"]) : Vec2{};

            // The pen's route in the sprite's pixels; the brush is clipped by the sprite's own shape.
            Polyline route;
            for (const json& pt : (*spline)["points"]) {
                Vec2 v = ReadVec2(pt);
                // Spline points are relative to the pivot with y up, pixels run down from the top
                // left. In a 200 x 100 sprite with a centred pivot at 100 pixels per unit, the
                // point (0.5, 0.25) lands on x = 50 + 100 = 150, y = 50 - 25 = 25.
                route.push_back({v.x * ppu + pivot.x * img.width, (1 - pivot.y) * img.height - v.y * ppu});
            }
            Mask region(img.width, img.height);
            // Pixels of alpha 128 and up belong to the shape; the faint rim of a smoothed edge
            // does not count as something to cover.
            for (int y = 0; y < img.height; ++y)
                for (int x = 0; x < img.width; ++x) region.Set(x, y, img.At(x, y)[3] > 127);
            // A picture is reached when all of it lies within half a colour brush of the pen.
            double width = (color || picture ? brushColor : brushLine) * ppu;
            // The share of the shape that a stroke of this width along the route reaches. The
            // limit it has to meet depends on the kind of element.
            double cov = Coverage(region, PaintPath(route, width, img.width, img.height));
            if (picture) {
                // Pictures count towards lineCoverage, so the line coverage minimum in the log may
                // come from a picture even though it is painted with the colour brush.
                lineCoverage = std::min(lineCoverage, cov);
                if (cov < opt.minPictureCoverage)
                    Error(name + ": pen passes near " + std::to_string(cov * 100) + "% of the picture, below " + std::to_string(opt.minPictureCoverage * 100) + "%");
            } else if (color) {
                coverage = std::min(coverage, cov);
                if (cov < opt.minCoverage)
                    Error(name + ": brush covers " + std::to_string(cov * 100) + "% of the region, below " + std::to_string(opt.minCoverage * 100) + "%");
            } else {
                lineCoverage = std::min(lineCoverage, cov);
                if (cov < opt.minLineCoverage)
                    Error(name + ": pen covers " + std::to_string(cov * 100) + "% of the outline, below " + std::to_string(opt.minLineCoverage * 100) + "%");
            }
            // img is empty after the move, which is why its size is read from sprites.back()
            // below.
            sprites.push_back(std::move(img));
            // Stores the sprite's top left corner in flag units, y up. A 200 x 100 sprite at 100
            // pixels per unit, centred on (0, 0), gets (-1, 0.5).
            pending.push_back({sprites.size() - 1, pos - Vec2{pivot.x * sprites.back().width / ppu, -(1 - pivot.y) * sprites.back().height / ppu},
                               !color && !picture, tint, ppu, picture, paletteIndex});
            traits.picture = traits.picture || picture;
        }
        // Once sorted, only neighbours need comparing: 0, 3, 6 pass, while 0, 2 or a repeated
        // order fail. One report per level is enough.
        std::sort(orders.begin(), orders.end());
        for (size_t i = 1; i < orders.size(); ++i)
            if (orders[i] - orders[i - 1] < 3) { Error("sorting orders closer than 3: no room for stripes and masks"); break; }
        // Composing with an element left out would only add a misleading disagreement, so the
        // level must be without errors here and its scale positive.
        if (!errors.empty() || ppuFlag <= 0) return;
        // Errors found here do not stop Run: a level with bad decoys is still composed, and
        // ComposeLevel can hand back its picture together with the errors.
        CheckDecoys(colors, used);

        int w = int(std::lround(flagSize.x * ppuFlag)), h = int(std::lround(flagSize.y * ppuFlag));
        for (const Pending& p : pending) {
            // Moves the origin from the flag's centre to its top left corner and turns y over. On
            // a 4 x 3 flag at 100 pixels per unit the corner (-1, 0.5) becomes x = (-1 + 2) * 100
            // = 100, y = (1.5 - 0.5) * 100 = 100.
            int x = int(std::lround((p.pos.x + flagSize.x / 2) * p.ppu)), y = int(std::lround((flagSize.y / 2 - p.pos.y) * p.ppu));
            // placed gets one entry per pending element in the same order, so the layout loop
            // below can use one index for both.
            placed.push_back({&sprites[p.sprite], x, y, p.isLine, p.color, p.ownColors});
        }
        // The brushed regions, for the layout.
        LabelMap regions;
        regions.width = w, regions.height = h;
        // Pixels that no colour element covers keep label 0, which is also the index of the first
        // palette colour.
        regions.labels.assign(size_t(w) * h, 0);
        regions.palette.resize(colors.size());
        for (size_t k = 0; k < pending.size(); ++k) {
            // Outlines and pictures have no palette index and leave the labels as they are.
            if (pending[k].paletteIndex < 0) continue;
            const Image& img = sprites[pending[k].sprite];
            for (int y = 0; y < img.height; ++y)
                for (int x = 0; x < img.width; ++x) {
                    int fx = placed[k].x + x, fy = placed[k].y + y;
                    // Sprites may reach past the flag's edge, so each pixel is tested against the
                    // flag first. Where regions overlap, the later element wins.
                    if (fx >= 0 && fy >= 0 && fx < w && fy < h && img.At(x, y)[3] > 127) regions.labels[size_t(fy) * w + fx] = uint8_t(pending[k].paletteIndex);
                }
        }
        traits.key = key;
        traits.layout = Layout(regions);
        // Counts the colours that elements want, not the palette's size, so decoys do not make a
        // flag look more colourful to the order rules.
        traits.colors = int(used.size());
        Mask lineMask;
        std::vector<uint8_t> lineAlpha;
        Image composite = Compose(w, h, placed, &lineMask, &lineAlpha);
        Image source;
        try {
            // With a source folder the flag is drawn afresh from its SVG at the composite's size.
            // Without one the pack's own flag picture stands in, so the check then shows only that
            // the level agrees with that picture.
            if (!opt.src.empty()) {
                fs::path svg = FlagSvgPath(opt.src, Country{key, ""}.flagFile());
                source = RasterizeSvg(ReadFile(svg), svg.string(), w, h, true);
            } else {
                source = DecodePng(opt.pack / (*level)["countryData"]["flag"]["texture"].get<std::string>());
            }
        } catch (const std::exception& e) { return Error(e.what()); }
        // The comparison goes pixel by pixel and needs equal sizes. This matters above all for the
        // pack's picture, whose size comes from its file and not from w and h.
        if (source.width != w || source.height != h) return Error("flag picture size differs from flagSize");
        CutParams screen;
        // Only the scale, the colour tolerance and the window come from the check's options; the
        // other cutting parameters keep their defaults.
        screen.pixelsPerUnit = ppuFlag, screen.screenPixelsPerUnit = opt.screenPixelsPerUnit;
        screen.agreeDistance = opt.agreeDistance, screen.windowPx = opt.windowPx;
        Comparison c = CompareAtScreen(source, composite, lineAlpha, screen);
        agreement = c.agreement, worstWindow = c.worstWindow;
        // Half the screen's scale: a flag 4 units wide at 100 screen pixels per unit becomes 200
        // pixels wide.
        const int sw = int(std::lround(flagSize.x * opt.screenPixelsPerUnit / 2)), sh = int(std::lround(flagSize.y * opt.screenPixelsPerUnit / 2));
        ScreenFlag small = AtScreen(composite, lineAlpha, sw, sh);
        finishedSmall = std::move(small.image);
        outlineSmall = std::move(small.outline);
        // Brought to the same size as finishedSmall, so that one outline mask fits both when a
        // pair of levels is compared.
        sourceSmall = Resample(source, sw, sh);
        // Moving is fine only here, after the last use of composite and lineAlpha.
        if (keepFinished) finished = std::move(composite), finishedLines = std::move(lineAlpha);
    }

private:
    // Palette colours no element wants are decoys: each stands apart from every other colour,
    // each close to a real one, and all of them within the palette's buttons.
    void CheckDecoys(const json& colors, const std::set<int>& used) {
        // Turns a palette entry into bytes, rounded the same way as an element's tint.
        auto rgb = [&](size_t k) {
            Rgb c;
            for (int i = 0; i < 3; ++i) c[i] = uint8_t(std::lround(colors[k][i].get<double>() * 255));
            return c;
        };
        if (int(colors.size()) > opt.decoys.maxColors)
            Error("palette has " + std::to_string(colors.size()) + " colours, more than " + std::to_string(opt.decoys.maxColors));
        for (size_t k = 0; k < colors.size(); ++k) {
            // used holds palette indices, so whatever is not in it is a decoy.
            if (used.count(int(k))) continue;
            ++decoys;
            // Stays this large when the palette has no used colour, and the decoy then fails the
            // test for likeness.
            double nearestReal = 1e9;
            for (size_t j = 0; j < colors.size(); ++j) {
                if (j == k) continue;
                // The minimum distance holds against real colours and other decoys alike, so two
                // decoys too close together are reported twice, once from each side. With a
                // minimum of 20, the slack of 0.5 lets 19.6 pass and stops 19.4.
                double d = ColorDistance(rgb(k), rgb(j));
                // Rounded to 6 decimals and back, a colour may move by a hair.
                if (d < opt.decoys.minDistance - 0.5)
                    Error("decoy " + std::to_string(k) + " is only " + std::to_string(d) + " from palette colour " + std::to_string(j));
                // Only real colours count for likeness; being near another decoy does not help.
                if (used.count(int(j))) nearestReal = std::min(nearestReal, d);
            }
            if (nearestReal > opt.decoys.maxDistance + 0.5) Error("decoy " + std::to_string(k) + " is like no colour of the flag");
        }
    }

    // Asks only whether the texture is there, not whether it decodes. The error_code overload
    // turns a file system failure into false instead of an exception.
    bool SpriteExists(const json& s) const {
        std::error_code ec;
        return s.is_object() && s.contains("texture") && s["texture"].is_string() && fs::exists(opt.pack / s["texture"].get<std::string>(), ec);
    }
    void Error(const std::string& what) { errors.push_back(file + ": " + what); }

    const CheckOptions& opt;
    std::string file;
};

// The map flag atlas: each textured material's rect lies inside the atlas and shows its flag,
// compared with a box downscale of the flag picture (a few grey levels of difference are fine:
// the atlas is rasterised small from the SVG, not scaled down from the picture).
void CheckAtlas(const CheckOptions& opt, const json& world, const std::function<void(const std::string&)>& fail) {
    if (!world.contains("atlas") || !world["atlas"].is_string()) {
        fail("map: no flag atlas named");
        return;
    }
    Image atlas;
    try {
        // Without the atlas no rect can be judged, so a failure here ends the atlas check with a
        // single report.
        atlas = DecodePng(opt.pack / world["atlas"].get<std::string>());
    } catch (const ContentError& e) {
        fail(std::string("map: ") + e.what());
        return;
    }
    // The limit is on the mean over the rect: if one pixel in twenty were off by the full 255 in
    // each channel, that alone would give 12.75 and fail.
    constexpr double MAX_MEAN_DIFFERENCE = 12.0;  // per channel, 0..255
    for (const json& c : world.at("countries")) {
        const std::string name = c.at("name").get<std::string>();
        const json& m = c.at("material");
        // A country whose material has no texture has no flag to look for in the atlas.
        if (m.at("texture").is_null()) continue;
        // A missing rect becomes a json null, which the array test below turns down, so both cases
        // share one message. The reference keeps the temporary value alive.
        const json& r = m.contains("atlas") ? m["atlas"] : json();
        if (!r.is_array() || r.size() != 4 || !std::all_of(r.begin(), r.end(), [](const json& v) { return v.is_number(); })) {
            fail("map: " + name + " has no atlas rect");
            continue;
        }
        double u0 = r[0], v0 = r[1], u1 = r[2], v1 = r[3];
        // The strict comparisons also rule out an empty or flipped rect.
        if (!(0 <= u0 && u0 < u1 && u1 <= 1 && 0 <= v0 && v0 < v1 && v1 <= 1)) {
            fail("map: " + name + " has an atlas rect outside the atlas");
            continue;
        }
        // Rect to pixels: v counts from the bottom, image rows from the top.
        const int x0 = int(std::lround(u0 * atlas.width)), x1 = int(std::lround(u1 * atlas.width));
        // The upper edge v1 gives the first row: in an atlas of 100 rows, v from 0.75 to 1 covers
        // rows 0 to 25.
        const int y0 = int(std::lround((1 - v1) * atlas.height)), y1 = int(std::lround((1 - v0) * atlas.height));
        const int w = x1 - x0, h = y1 - y0;
        // A narrow rect can round down to no pixels at all, and w and h are divisors below.
        if (w < 4 || h < 3) {
            fail("map: " + name + " has an atlas rect of under 4 x 3 pixels");
            continue;
        }
        Image flag;
        try {
            flag = DecodePng(opt.pack / m.at("texture").get<std::string>());
        } catch (const ContentError& e) {
            fail(std::string("map: ") + e.what());
            continue;
        }
        double diff = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                // Each atlas pixel is compared with the block of flag pixels it stands for. With a
                // flag 100 wide in a rect 30 wide, x = 1 averages columns 3 to 5. The max keeps a
                // block at least one pixel wide when the flag is smaller than the rect, so n is
                // never 0.
                const int sx0 = x * flag.width / w, sx1 = std::max(sx0 + 1, (x + 1) * flag.width / w);
                const int sy0 = y * flag.height / h, sy1 = std::max(sy0 + 1, (y + 1) * flag.height / h);
                double sum[3] = {0, 0, 0};
                for (int sy = sy0; sy < sy1; ++sy)
                    for (int sx = sx0; sx < sx1; ++sx)
                        for (int k = 0; k < 3; ++k) sum[k] += flag.At(sx, sy)[k];
                const double n = double(sx1 - sx0) * (sy1 - sy0);
                const uint8_t* a = atlas.At(x0 + x, y0 + y);
                for (int k = 0; k < 3; ++k) diff += std::abs(sum[k] / n - a[k]);
            }
        // Averages over pixels and the three colour channels; alpha takes no part.
        diff /= double(w) * h * 3;
        if (diff > MAX_MEAN_DIFFERENCE)
            fail("map: " + name + "'s atlas rect does not show its flag (mean difference " + std::to_string(diff) + ")");
    }
}

// Every pair of finished flags: alike only where their sources are. The pairs are many, so a
// coarse look (every fourth pixel) passes over those plainly apart.
void CheckLookAlikes(const CheckOptions& opt, const std::vector<std::unique_ptr<LevelChecker>>& levels, CheckResult& r,
                     const std::function<void(const std::string&)>& fail) {
    // Squared once here, so the pixel loop can compare squared distances without a root.
    const double d2 = opt.alikeDistance * opt.alikeDistance;
    auto roughly = [&](const LevelChecker& a, const LevelChecker& b) {
        size_t n = 0, agree = 0;
        for (int y = 0; y < a.finishedSmall.height; y += 4)
            for (int x = 0; x < a.finishedSmall.width; x += 4) {
                // An outline in either flag hides the colour beneath it, so such a pixel says
                // nothing about likeness.
                if (a.outlineSmall.Get(x, y) || b.outlineSmall.Get(x, y)) continue;
                const uint8_t *p = a.finishedSmall.At(x, y), *q = b.finishedSmall.At(x, y);
                double dr = double(p[0]) - q[0], dg = double(p[1]) - q[1], db = double(p[2]) - q[2];
                ++n;
                agree += dr * dr + dg * dg + db * db <= d2;
            }
        // With no pixel left to judge, the pair counts as alike and goes on to the full comparison
        // instead of being dropped.
        return n ? double(agree) / double(n) : 1.0;
    };
    constexpr size_t KEEP = 5;
    for (size_t i = 0; i < levels.size(); ++i)
        for (size_t j = i + 1; j < levels.size(); ++j) {
            const LevelChecker &a = *levels[i], &b = *levels[j];
            // Pixels can be matched only between flags of the same size; other pairs are passed
            // over.
            if (a.finishedSmall.width != b.finishedSmall.width || a.finishedSmall.height != b.finishedSmall.height) continue;
            // The slack allows for the error of sampling: with a limit of 0.9, only pairs under
            // 0.85 are dropped. Dropped pairs never get into r.closest, so that list may hold
            // fewer than KEEP entries.
            if (roughly(a, b) < opt.alikeLikeness - 0.05) continue;
            Mask aside = Union(a.outlineSmall, b.outlineSmall);
            LookAlike pair{a.key, b.key, FlagLikeness(a.finishedSmall, b.finishedSmall, &aside, opt), 0};
            // r.closest is sorted with the most alike first, so back() is the one to beat. The
            // size test comes first and keeps back() from being called on an empty list.
            bool keep = r.closest.size() < KEEP || pair.finished > r.closest.back().finished;
            // The sources are compared only for pairs that could be an error or belong in the
            // list, which saves the second full comparison for the rest.
            if (pair.finished <= opt.alikeLikeness && !keep) continue;
            // Compared where the finished flags are: an outline hides a seam either way.
            pair.source = FlagLikeness(a.sourceSmall, b.sourceSmall, &aside, opt);
            // Two flags that are alike in their sources may look alike when finished; only a
            // likeness that the finished flags have and the sources lack is an error.
            if (pair.finished > opt.alikeLikeness && pair.source <= opt.alikeLikeness)
                fail(a.key + " and " + b.key + " look alike finished (likeness " + std::to_string(pair.finished * 100) +
                     "%) though their flags do not (" + std::to_string(pair.source * 100) + "%)");
            if (keep) {
                r.closest.push_back(pair);
                std::sort(r.closest.begin(), r.closest.end(), [](const LookAlike& x, const LookAlike& y) { return x.finished > y.finished; });
                if (r.closest.size() > KEEP) r.closest.pop_back();
            }
        }
}

// The first level order (the game's default): its rules for simple and varied first flags, and
// decoys growing with the place.
void CheckFirstOrder(const CheckOptions& opt, const json& catalog, const std::vector<std::unique_ptr<LevelChecker>>& levels,
                     const std::function<void(const std::string&)>& fail) {
    if (catalog.at("levelOrders").empty()) return;
    std::map<std::string, const LevelChecker*> byKey;
    // Holds only the levels that came through their own check without errors.
    for (const auto& l : levels) byKey[l->key] = l.get();
    const json& keys = catalog.at("levelOrders")[0].at("levels");
    std::vector<LevelTraits> order;
    for (size_t i = 0; i < keys.size(); ++i) {
        auto it = byKey.find(keys[i].get<std::string>());
        // Decoy counts of the places before the gap have been checked by then; the order rules are
        // left out.
        if (it == byKey.end()) return;  // a broken level is reported already; the rules need them all
        const LevelChecker& l = *it->second;
        order.push_back(l.traits);
        // i counts from 0 as DecoyCount gets it, while the message names the place from 1.
        int want = DecoyCount(int(i), l.traits.colors, opt.decoys);
        if (l.decoys != want)
            fail(l.key + ": " + std::to_string(l.decoys) + " decoys at place " + std::to_string(i + 1) + " of the first order, not " + std::to_string(want));
    }
    // The decoy counts above apply to the first order whatever its name; the rules for variety
    // apply only if it is called "curated".
    if (catalog.at("levelOrders")[0].value("name", "") != "curated") return;
    std::string broken = BrokenOrderRule(order);
    if (!broken.empty()) fail("catalog: curated order: " + broken);
}

// The "tour" order's hops, between the outlines of the two countries on the map.
void CheckTour(const CheckOptions& opt, const json& catalog, const json& world, CheckResult& r,
               const std::function<void(const std::string&)>& fail) {
    std::map<std::string, MapOutline> outlines;
    for (const json& c : world.at("countries")) {
        // A country without a level is on the map but not in the tour.
        if (c.at("level").is_null()) continue;
        MapOutline o;
        Vec2 at = ReadVec2(c.at("position"));
        const json& v = c.at("mesh").at("vertices");
        // Vertices are a flat list of x, y pairs relative to the country's position, so the
        // position is added to each. The bounds are read as they stand.
        for (size_t k = 0; k + 1 < v.size(); k += 2) o.points.push_back(at + Vec2{v[k].get<double>(), v[k + 1].get<double>()});
        o.min = ReadVec2(c.at("bounds").at("min")), o.max = ReadVec2(c.at("bounds").at("max"));
        outlines[c.at("level").get<std::string>()] = std::move(o);
    }
    for (const json& order : catalog.at("levelOrders")) {
        if (order.at("name") != "tour") continue;
        const json& keys = order.at("levels");
        for (size_t i = 1; i < keys.size(); ++i) {
            auto a = outlines.find(keys[i - 1].get<std::string>()), b = outlines.find(keys[i].get<std::string>());
            // The hop is skipped, not bridged: the next one is again measured between direct
            // neighbours in the list.
            if (a == outlines.end() || b == outlines.end()) continue;  // reported as a level without a map country
            double gap = OutlineGap(a->second, b->second);
            // On a tie the later hop is the one named in the log.
            if (gap >= r.tourHopMax) r.tourHopMax = gap, r.tourHopMaxFrom = a->first, r.tourHopMaxTo = b->first;
            if (gap > opt.maxTourHop)
                fail("catalog: the tour flies from " + a->first + " to " + b->first + ", " + std::to_string(gap) +
                     " map units apart, no neighbour");
        }
    }
}

}  // namespace

// Goes from the whole to the parts: map and orders first, then each level, then the checks across
// levels, which need the finished pictures. If the catalogue or the map cannot be read or parsed,
// it returns at once with that error and writes nothing to log, so callers must look at the errors
// and not rely on the log.
CheckResult CheckPack(const CheckOptions& opt, std::ostream& log) {
    CheckResult r;
    auto fail = [&](const std::string& e) { r.errors.push_back(e); };
    json catalog, world;
    try {
        catalog = json::parse(ReadFile(opt.pack / "catalog.json"));
        world = json::parse(ReadFile(opt.pack / catalog.at("map").get<std::string>()));
    } catch (const std::exception& e) {
        fail(e.what());
        return r;
    }
    // Names are stored in upper case so that a level finds its map country whatever the case of
    // its countryName.
    std::set<std::string> mapNames;
    for (const json& c : world.at("countries")) {
        std::string name = Upper(c.at("name").get<std::string>());
        if (!mapNames.insert(name).second) fail("map: two countries named " + name);
        const json& mesh = c.at("mesh");
        if (mesh.at("triangles").empty()) fail("map: " + name + " has no triangles");
        // Triangles are index triples; vertices and uv are flat lists of pairs, so equal lengths
        // mean one uv for each vertex.
        if (mesh.at("triangles").size() % 3 != 0 || mesh.at("uv").size() != mesh.at("vertices").size()) fail("map: " + name + " has a malformed mesh");
        // Index t reads numbers 2t and 2t + 1. With 8 numbers, 3 is the last good index: 4 * 2 = 8
        // is past the end. The break keeps it to one report per country.
        for (const json& t : mesh.at("triangles"))
            if (t.get<size_t>() * 2 >= mesh.at("vertices").size()) { fail("map: " + name + " indexes past its vertices"); break; }
        // The small margin on both sides takes up rounding in the written coordinates.
        for (const json& u : mesh.at("uv"))
            if (u.get<double>() < -1e-3 || u.get<double>() > 1 + 1e-3) { fail("map: " + name + " maps its flag outside the picture"); break; }
        if (c.at("material").at("name") != c.at("name")) fail("map: " + name + " has a flag material of another name");
    }
    CheckAtlas(opt, world, fail);
    const json& levels = catalog.at("levels");
    if (catalog.at("levelOrders").size() < 2) fail("catalog: fewer than two level orders");
    for (const json& order : catalog.at("levelOrders")) {
        std::set<std::string> keys;
        for (const json& k : order.at("levels")) {
            // Needed beside the counts below: with levels a, b, c, the order a, b, x has the right
            // number of different names and only this line catches it.
            if (!levels.contains(k.get<std::string>())) fail("catalog: order " + order.at("name").get<std::string>() + " names unknown level " + k.get<std::string>());
            keys.insert(k.get<std::string>());
        }
        // Both counts are needed. For levels a, b, c, the order a, b, b has the right length but
        // two different keys, and a, b, c, c has three keys but the wrong length.
        if (keys.size() != levels.size() || order.at("levels").size() != levels.size())
            fail("catalog: order " + order.at("name").get<std::string>() + " does not list every level once");
    }

    std::vector<double> agreements;
    std::vector<std::unique_ptr<LevelChecker>> checked;
    for (auto it = levels.begin(); it != levels.end(); ++it) {
        auto lc = std::make_unique<LevelChecker>(opt, it.key(), it.value().at("template").get<std::string>());
        lc->Run();
        // Broken levels are counted too, so the number in the log is that of the catalogue.
        ++r.levels;
        for (const std::string& e : lc->errors) fail(e);
        if (!lc->countryName.empty() && !mapNames.count(Upper(lc->countryName))) fail(it.key() + ": no map country named " + Upper(lc->countryName));
        // After an error the figures may still be at their starting values, so the level is kept
        // out of the minima, the median and the checks across levels. A level that only misses the
        // limits below stays in.
        if (!lc->errors.empty()) continue;
        agreements.push_back(lc->agreement);
        if (lc->agreement < opt.minAgreement) fail(it.key() + ": finished flag agrees with its source on only " + std::to_string(lc->agreement * 100) + "% of pixels");
        if (lc->worstWindow > opt.maxWorstWindow)
            fail(it.key() + ": finished flag disagrees with its source on " + std::to_string(lc->worstWindow * 100) + "% of one " +
                 std::to_string(opt.windowPx) + " px window");
        // On a tie the later key is the one reported, here and in the three lines that follow.
        if (lc->agreement <= r.agreementMin) r.agreementMin = lc->agreement, r.agreementMinKey = it.key();
        if (lc->worstWindow >= r.worstWindowMax) r.worstWindowMax = lc->worstWindow, r.worstWindowMaxKey = it.key();
        if (lc->coverage <= r.coverageMin) r.coverageMin = lc->coverage, r.coverageMinKey = it.key();
        if (lc->lineCoverage <= r.lineCoverageMin) r.lineCoverageMin = lc->lineCoverage, r.lineCoverageMinKey = it.key();
        // Handed over last, as lc is null after the move.
        checked.push_back(std::move(lc));
    }
    // These work on the levels that passed, so a broken one is not reported again as a pair or a
    // place in an order.
    CheckLookAlikes(opt, checked, r, fail);
    CheckFirstOrder(opt, catalog, checked, fail);
    CheckTour(opt, catalog, world, r, fail);
    if (!agreements.empty()) {
        std::sort(agreements.begin(), agreements.end());
        // For an even count this is the upper of the two middle values: of 0.90, 0.95, 0.97 and
        // 0.99 it takes 0.97.
        r.agreementMedian = agreements[agreements.size() / 2];
        if (r.agreementMedian < opt.minMedianAgreement) fail("median agreement " + std::to_string(r.agreementMedian * 100) + "% is below " + std::to_string(opt.minMedianAgreement * 100) + "%");
    }
    if (r.levels == 0) fail("catalog: no levels");
    // Achievements are optional; a catalogue that does not name them is not at fault.
    if (catalog.contains("achievements")) {
        // Every badge is a texture of the pack; every requirement can be met by the levels there are.
        try {
            json doc = json::parse(ReadFile(opt.pack / catalog.at("achievements").get<std::string>()));
            for (const json& a : doc.at("achievements")) {
                std::string title = a.at("title").get<std::string>();
                std::string texture = a.at("badge").at("texture").get<std::string>();
                if (!fs::exists(opt.pack / texture)) fail("achievements: " + title + "'s badge " + texture + " is missing");
                int flags = a.at("flags").get<int>();
                // Asking for more flags than there are levels could never be met, and fewer than
                // one would be met from the start.
                if (flags < 1 || flags > int(levels.size())) fail("achievements: " + title + " needs " + std::to_string(flags) + " flags");
            }
        } catch (const std::exception& e) {
            fail(std::string("achievements: ") + e.what());
        }
    }
    log << "checked " << r.levels << " levels: agreement median " << r.agreementMedian * 100 << "%, min " << r.agreementMin * 100
        << "% (" << r.agreementMinKey << "); worst window " << r.worstWindowMax * 100 << "% (" << r.worstWindowMaxKey
        << "); colour coverage min " << r.coverageMin * 100 << "% (" << r.coverageMinKey << "); line coverage min "
        << r.lineCoverageMin * 100 << "% (" << r.lineCoverageMinKey << "); longest tour hop " << r.tourHopMax << " ("
        << r.tourHopMaxFrom << "-" << r.tourHopMaxTo << "); " << r.errors.size() << " problems\n";
    for (const LookAlike& a : r.closest)
        log << "  alike: " << a.a << " " << a.b << " finished " << a.finished * 100 << "%, sources " << a.source * 100 << "%\n";
    for (const std::string& e : r.errors) log << "  " << e << "\n";
    return r;
}

// Takes the template from levels/ by key, without the catalogue, and checks it with default
// options. keepFinished has to be set before Run, which otherwise drops the large pictures. If Run
// stops early the picture comes back empty, so callers should look at the errors as well.
FinishedFlag ComposeLevel(const fs::path& pack, const std::string& key) {
    CheckOptions opt;
    opt.pack = pack;
    LevelChecker lc(opt, key, "levels/" + key + ".json");
    lc.keepFinished = true;
    lc.Run();
    return {std::move(lc.finished), std::move(lc.finishedLines), lc.errors};
}

double FlagLikeness(const Image& a, const Image& b, const Mask* aside, const CheckOptions& opt) {
    // The window is set for screen scale, and the pictures compared here are at half of it, so it
    // is halved too, but never below one pixel.
    return Compare(a, b, aside, opt.alikeDistance, std::max(1, opt.windowPx / 2)).Likeness();
}

// Draws each element's route over the pale flag picture, for looking at and not for judging.
// Missing or mistyped json fields are thrown on as ContentError naming the template; scale
// multiplies the pack's own pixels per unit.
void PreviewLevel(const fs::path& pack, const std::string& key, const fs::path& out, double scale) {
    const fs::path file = pack / "levels" / (key + ".json");
    json root;
    try {
        root = json::parse(ReadFile(file));
        const json* level = FindComponent(root, "LevelDrawFlag");
        if (!level) throw ContentError(file.string() + ": root has no LevelDrawFlag");
        const json& flag = (*level).at("countryData").at("flag");
        Image picture = DecodePng(pack / flag.at("texture").get<std::string>());
        double ppu = flag.value("pixelsPerUnit", 100.0) * scale;
        Vec2 size = ReadVec2((*level).at("flagSize"));
        Canvas canvas(int(std::lround(size.x * ppu)), int(std::lround(size.y * ppu)));
        canvas.DrawImage(picture, 0, 0, size.x * ppu, size.y * ppu);
        canvas.Fill(1, 1, 1, 0.45);  // washed out, so the routes stand out
        for (const json& el : root.at("children")) {
            const json* spline = FindComponent(el, "SplineComputer");
            // An element without a spline has no route to draw; finding that fault is left to
            // LevelChecker.
            if (!spline) continue;
            // Pictures have no FlagPaintColor either, so they are drawn in the outline colour.
            bool isLine = FindComponent(el, "FlagPaintColor") == nullptr;
            Vec2 pos = ReadVec2(el.at("position"));
            Polyline route;
            for (const json& pt : spline->at("points")) {
                // Points are relative to the element's position, so adding it gives flag
                // coordinates directly; the pivot is not needed here as it is in LevelChecker.
                Vec2 v = pos + ReadVec2(pt);
                // From the flag's centre with y up to the top left with y down: on a 4 x 3 flag at
                // 100 pixels per unit, (0, 0) becomes (200, 150).
                route.push_back({(v.x + size.x / 2) * ppu, (size.y / 2 - v.y) * ppu});
            }
            // front() below needs at least one point.
            if (route.empty()) continue;
            double r = isLine ? 0.85 : 0, g = isLine ? 0 : 0.55, b = isLine ? 0.6 : 0.75;
            // Width follows the scale but stays visible: at 100 pixels per unit 0.6 is raised to
            // 1, at 500 it is 3.
            canvas.StrokePolylines({route}, std::max(1.0, 0.006 * ppu), r, g, b, 0.9);
            // A line of one point draws a dot that shows where the pen starts, and so the
            // direction of the route.
            canvas.StrokePolylines({{route.front()}}, std::max(4.0, 0.04 * ppu), r, g, b);
        }
        WriteFileIfChanged(out, EncodePng(canvas.ToImage()));
    } catch (const nlohmann::json::exception& e) {
        // A json message does not say which template it came from, so the path is put in front.
        throw ContentError(file.string() + ": " + e.what());
    }
}

}  // namespace content
