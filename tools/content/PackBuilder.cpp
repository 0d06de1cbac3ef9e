/*
 * Turns a source tree of flag SVGs, a world map, UI art, backgrounds and fonts into a pack
 * directory of PNG and JSON files. BuildPack makes a Builder and calls Run, which loads the
 * manifest, hands independent jobs to worker threads, joins them, and then writes what combines
 * their results: catalogue, report, contact sheets and timings. Levels, map and contact sheets are
 * incremental: each hashes its inputs into a stamp, does nothing when the stamp and outputs are in
 * place, and writes the stamp last. While threads run, a level job touches just its own outcome
 * slot, and shared errors pass through a lock. Stamps, cached reports and other build metadata
 * live in .build under the output directory.
 */
#include "content/PackBuilder.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <fstream>
#include <map>
#include <mutex>
#include <ostream>
#include <set>
#include <thread>

#include "content/Decoys.h"
#include "content/MainLand.h"
#include "content/Achievements.h"
#include "content/Backgrounds.h"
#include "content/Manifest.h"
#include "content/Raster.h"
#include "content/WorldMap.h"

namespace content {

fs::path ManifestPath(const fs::path& src) { return src / "content" / "manifest.json"; }
// `f` is a file name with its extension, such as a map id plus ".svg". The 4x3 drawings have the
// same shape as the 160x120 and 64x48 sizes they are rasterised to below.
fs::path FlagSvgPath(const fs::path& src, const std::string& f) { return src / "node_modules" / "flag-icons" / "flags" / "4x3" / f; }
fs::path WorldSvgPath(const fs::path& src) { return src / "node_modules" / "@svg-maps" / "world" / "world.svg"; }
fs::path UiArtDir(const fs::path& src) { return src / "content" / "ui"; }

namespace {

constexpr int MAP_FLAG_WIDTH = 160, MAP_FLAG_HEIGHT = 120;  // flags of map countries that are no level
// The map's flag atlas: every map flag small, so the whole map draws from one texture. Each cell
// is the flag plus a border repeating its edge pixels, so bilinear sampling at a rect's edge never
// picks up the neighbour.
constexpr int ATLAS_FLAG_W = 64, ATLAS_FLAG_H = 48, ATLAS_BORDER = 2, ATLAS_COLUMNS = 16;  // small: close up, the map draws the level's own picture
// 64 + 2 x 2 = 68 by 48 + 2 x 2 = 52 pixels, so sixteen columns make an atlas 1088 pixels wide.
constexpr int ATLAS_CELL_W = ATLAS_FLAG_W + 2 * ATLAS_BORDER, ATLAS_CELL_H = ATLAS_FLAG_H + 2 * ATLAS_BORDER;
constexpr const char* MAP_ATLAS = "map/flags.png";
constexpr int SHEET_COLUMNS = 12, THUMB_W = 160, THUMB_H = 120, THUMB_GAP = 8, LABEL_H = 18;

// Maps bytes to 0..1 with full alpha, so 128 becomes 0.501961. Six decimals keep all 256 steps
// apart and the JSON text the same from run to run.
ordered_json Color(const Rgb& c) {
    return ordered_json::array({Round(c[0] / 255.0, 6), Round(c[1] / 255.0, 6), Round(c[2] / 255.0, 6), 1.0});
}

// '#', six digits and the terminator fill the eight bytes exactly, so each channel must stay
// within 0..255.
std::string Hex(const Rgb& c) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "#%02x%02x%02x", c[0], c[1], c[2]);
    return buf;
}

// The pivot is the sprite's middle. TemplateJson relies on that when it places an element at the
// centre of its pixel rectangle.
ordered_json Sprite(const std::string& texture, double ppu) {
    return {{"texture", texture}, {"pixelsPerUnit", ppu}, {"pivot", {0.5, 0.5}}};
}

// Serves both as part of every stamp and as the "cut" entry of report.json. A cutting parameter
// that is not listed here can change without any flag being rebuilt; changing a key or the order
// here rebuilds everything.
ordered_json CutParamsJson(const CutParams& p) {
    const PaletteParams& q = p.palette;
    const RegionParams& r = p.regions;
    return {{"size", {p.widthPx, p.heightPx}}, {"ppu", p.pixelsPerUnit}, {"line", p.lineWidthPx},
            {"brush", {p.brushWidthLine, p.brushWidthColor}}, {"speed", {p.lineSpeed, p.colorSpeed}},
            {"smooth", {p.smoothRadius, p.smoothPasses}}, {"simplify", {p.simplifyTolerancePx, p.penTolerancePx}}, {"lines", {p.maxInnerLineElements, p.lineElementLength}},
            {"agree", p.agreeDistance},
            {"palette", {q.maxColors, q.seedShare, q.mergeDistance, q.snapDistance, q.speckArea, q.floodRounds}},
            {"detail", {r.minBrushArea, r.thinRadius, r.minThickShare, r.maxThinExtent, r.maxThinEdgeShare, r.maxSpikyShare, r.minMatchShare, r.matchDistance,
                        p.minOutlinePx, p.detailMarginPx, p.strayReachPx, p.minStrayPx, p.pictureEnvelopePx}},
            {"screen", {p.screenPixelsPerUnit, p.windowPx}}};
}

std::string LevelDir(const std::string& key) { return "levels/" + key; }

// Root-local world position of a pixel of the flag; the flag is centred on the root, y up.
Vec2 ToWorld(Vec2 px, const CutParams& p) {
    // For a 400 x 300 flag at 100 pixels per unit, pixel (0, 0) becomes (-2, 1.5) and pixel (400,
    // 300) becomes (2, -1.5). The y term is subtracted the other way round because pixel rows
    // count downwards.
    return {(px.x - p.widthPx / 2.0) / p.pixelsPerUnit, (p.heightPx / 2.0 - px.y) / p.pixelsPerUnit};
}

ordered_json Vec3(Vec2 v) { return ordered_json::array({Round(v.x), Round(v.y), 0.0}); }

// Builds the level's object tree: a root holding the flag's data and one child per cut element, in
// cut order. `palette` is the list offered to the player with decoys mixed in, while the correct
// colour of an element is looked up in cut.labels.palette, so the place of the decoys in the list
// cannot shift it.
ordered_json TemplateJson(const Country& c, const FlagCut& cut, const std::vector<Rgb>& palette, const CutParams& p) {
    const std::string dir = LevelDir(c.key);
    ordered_json colors = ordered_json::array();
    for (const Rgb& rgb : palette) colors.push_back(Color(rgb));
    ordered_json root;
    root["name"] = c.countryName;
    root["active"] = true;
    root["position"] = {0.0, 0.0, 0.0};
    root["components"] = ordered_json::array({{
        {"type", "LevelDrawFlag"},
        {"countryData", {{"countryName", c.countryName}, {"flag", Sprite(dir + "/flag.png", p.pixelsPerUnit)}}},
        {"colors", colors},
        {"brushWidthLine", p.brushWidthLine},
        {"brushWidthColor", p.brushWidthColor},
        {"flagSize", {Round(p.widthPx / p.pixelsPerUnit), Round(p.heightPx / p.pixelsPerUnit)}},
    }});
    ordered_json children = ordered_json::array();
    for (const CutElement& e : cut.elements) {
        // The middle of the sprite's rectangle in flag pixels: a sprite 5 wide at x 10 has its
        // centre at 12.5. Halving as a double keeps the half pixel for odd sizes.
        Vec2 centrePx{e.rectX + e.sprite.width / 2.0, e.rectY + e.sprite.height / 2.0};
        Vec2 centre = ToWorld(centrePx, p);
        ordered_json points = ordered_json::array();
        // Points are stored relative to the child's own position, which is what the "Local" space
        // of the spline below calls for. Without the subtraction the element's offset would count
        // twice.
        for (const Vec2& v : e.path) points.push_back(Vec3(ToWorld(v, p) - centre));
        ordered_json comps = ordered_json::array();
        // Leading underscores are dropped for the file name, so "_line0" uses "line0.png".
        // BuildLevel strips the name the same way when it writes the sprite, so the two must
        // change together. A name needs at least one other character, or substr throws.
        comps.push_back({{"type", "SpriteRenderer"},
                         {"sprite", Sprite(dir + "/" + e.name.substr(e.name.find_first_not_of('_')) + ".png", p.pixelsPerUnit)},
                         {"color", {1.0, 1.0, 1.0, 1.0}},
                         {"sortingOrder", e.sortingOrder}});
        comps.push_back({{"type", "SplineComputer"}, {"splineType", e.isLine ? "Linear" : "CatmullRom"}, {"space", "Local"}, {"points", points}});
        ordered_json paint = {{"type", "FlagPaintElement"}, {"lineMaskType", 0}, {"brushSpeed", e.isLine ? p.lineSpeed : p.colorSpeed},
                              {"isColorSolid", !e.isLine}};
        if (e.isPicture) paint["keepSpriteColors"] = true;
        comps.push_back(paint);
        // colorIndex is read for non-line elements alone and must be an index into the flag's own
        // palette.
        if (!e.isLine) comps.push_back({{"type", "FlagPaintColor"}, {"correctColor", Color(cut.labels.palette[e.colorIndex])}});
        children.push_back({{"name", e.name}, {"active", true}, {"position", Vec3(centre)}, {"components", comps}});
    }
    root["children"] = children;
    return root;
}

// The result is also cached on disk and read back for levels that are not rebuilt, and
// WriteCatalogAndReport and WriteDetailSheet look values up by these keys. A changed key reaches
// cached reports only when the stamp changes too, for example through TOOL_VERSION.
ordered_json ReportJson(const Country& c, const FlagCut& cut, const std::vector<Rgb>& decoys, int position) {
    ordered_json colors = ordered_json::array(), fakes = ordered_json::array();
    for (size_t k = 0; k < cut.labels.palette.size(); ++k)
        colors.push_back({{"color", Hex(cut.labels.palette[k])}, {"pixels", cut.labels.areas[k]}});
    for (const Rgb& d : decoys) fakes.push_back(Hex(d));
    // Sums the path length of drawn lines, leaving out picture elements and the element named
    // "_line0".
    double outline = 0;
    for (const CutElement& e : cut.elements)
        if (e.isLine && !e.isPicture && e.name != "_line0") outline += e.pathLength;
    ordered_json elements = ordered_json::array();
    // The minima start at 1, so a flag without line elements reports a line coverage of 1.
    // Coverages of 0.98 and 0.95 give 0.95.
    double line = 0, color = 0, minCoverage = 1, minLineCoverage = 1;
    for (const CutElement& e : cut.elements) {
        elements.push_back({{"name", e.name}, {"kind", e.isPicture ? "picture" : e.isLine ? "line" : "color"}, {"pixels", e.pixels},
                            {"points", e.path.size()}, {"pathLength", Round(e.pathLength, 3)},
                            {"drawSeconds", Round(e.drawSeconds, 2)}, {"coverage", Round(e.coverage, 5)}});
        (e.isLine ? line : color) += e.drawSeconds;
        (e.isLine ? minLineCoverage : minCoverage) = std::min(e.isLine ? minLineCoverage : minCoverage, e.coverage);
    }
    // "stars" is the number of colours to choose from, real and decoy: three flag colours and two
    // decoys give 5.
    return {{"key", c.key}, {"countryName", c.countryName}, {"position", position}, {"layout", Layout(cut.labels)},
            {"colors", colors}, {"decoys", fakes}, {"stars", colors.size() + fakes.size()}, {"outline", Round(outline, 3)}, {"elements", elements},
            {"coverageMin", Round(minCoverage, 5)}, {"lineCoverageMin", Round(minLineCoverage, 5)}, {"agreement", Round(cut.screen.agreement, 5)},
            {"worstWindow", Round(cut.screen.worstWindow, 5)}, {"lineShare", Round(cut.lineShare, 5)}, {"detailShare", Round(cut.detailShare, 5)},
            {"drawSeconds", {{"lines", Round(line, 2)}, {"colors", Round(color, 2)}, {"total", Round(line + color, 2)}}}};
}

// What one BuildLevel job leaves for the single-threaded steps after the join. One job writes each
// slot, so it needs no lock.
struct LevelOutcome {
    // `built` implies `ok`. `ok` alone means that an earlier build's output was reused, which Run
    // counts as skipped.
    bool ok = false, built = false;
    bool absent = false;  // left out by --only and never built before
    double seconds = 0;   // wall clock of the cut, for .build/timings.json only
    // Set only when the job threw. Run moves it into the result later, so that errors come out in
    // manifest order.
    std::string error;
    ordered_json report;
};

// Good for a single Run: levels, errors and counts are appended to and never reset.
class Builder {
public:
    Builder(const BuildOptions& o, std::ostream& log) : opt(o), log(log) {}

    BuildResult Run() {
        // Made before anything else because stamps, cached reports and timings all go below it. It
        // stands outside the try block, so a failure here leaves Run as an exception.
        fs::create_directories(opt.out / ".build");
        try {
            manifest = LoadManifest(ManifestPath(opt.src));
        } catch (const ContentError& e) {
            // Without a manifest there is nothing to schedule, so Run returns before any job
            // starts and leaves the files of an earlier build as they are.
            result.errors.push_back(e.what());
            Print(std::string("error: ") + e.what(), true);
            return result;
        }
        // These are pointers into `manifest`, so its country list must not change from here on.
        for (const Country& c : manifest.countries) levels.push_back(&c);
        // Sized before the threads start: each job then writes its own element and the vector
        // never reallocates under another job.
        outcomes.resize(levels.size());

        // The map is the longest single job; it starts first so the flags fill in around it.
        std::vector<std::function<void()>> jobs;
        jobs.push_back([this] { BuildMap(); });
        jobs.push_back([this] { BuildUi(); });
        jobs.push_back([this] { BuildBackgrounds(); });
        jobs.push_back([this] { CopyFonts(); });
        // `i` is captured by value because the job runs after the loop variable is gone.
        for (size_t i = 0; i < levels.size(); ++i) jobs.push_back([this, i] { BuildLevel(i); });
        // The shared counter gives out each job index exactly once. With four fixed jobs and three
        // levels there are seven jobs, and a worker that draws 7 or more stops. Jobs start in list
        // order but may finish in any order, so none may depend on another's output.
        std::atomic<size_t> next{0};
        auto worker = [&] {
            // A job has to deal with its own exceptions, since one that escapes a thread function
            // ends the whole process.
            for (size_t j; (j = next++) < jobs.size();) jobs[j]();
        };
        // Only worker threads rasterise: librsvg's text keeps a font map per thread, freed when
        // the thread ends, and cairo's caches can be released at exit only once none is left.
        std::vector<std::thread> threads;
        // A job count of zero or less still gets one worker, otherwise nothing would be built.
        for (int t = 0; t < std::max(1, opt.jobs); ++t) threads.emplace_back(worker);
        // From here on one thread is left, so outcomes, result and mapSeconds can be read without
        // locks.
        for (std::thread& t : threads) t.join();

        for (size_t i = 0; i < levels.size(); ++i) {
            LevelOutcome& o = outcomes[i];
            // An absent level counts as neither built, skipped nor failed.
            if (o.absent) continue;
            if (!o.ok) {
                result.errors.push_back(o.error);
                continue;
            }
            (o.built ? result.built : result.skipped) += 1;
        }
        // The catalogue comes first because the game needs it, and timings last so their total
        // takes in the sheets. An exception in one step skips those after it and becomes an error
        // of the build.
        try {
            WriteCatalogAndReport();
            WriteContactSheets();
            WriteTimings();
        } catch (const std::exception& e) {
            result.errors.push_back(e.what());
            Print(std::string("error: ") + e.what(), true);
        }
        // Always touched, so the build system sees the pack as up to date after every run.
        std::ofstream(opt.out / ".build" / "pack.stamp", std::ios::trunc) << TOOL_VERSION << "\n";
        return result;
    }

private:
    // Errors are printed even in quiet mode. The lock keeps lines from different workers whole.
    void Print(const std::string& line, bool error = false) {
        std::lock_guard lock(logMutex);
        if (error || !opt.quiet) log << line << "\n";
    }

    // For jobs that have no LevelOutcome to leave an error in. It takes resultMutex and then,
    // inside Print, logMutex, so code that already holds logMutex must not call it.
    void Fail(const std::string& what) {
        std::lock_guard lock(resultMutex);
        result.errors.push_back(what);
        Print("error: " + what, true);
    }

    // A level's place in the first level order (the game's default), or -1.
    int FirstOrderPosition(const std::string& key) const {
        // -1 covers both a manifest without orders and a key that the first order leaves out.
        if (manifest.levelOrders.empty()) return -1;
        const auto& keys = manifest.levelOrders.front().keys;
        auto it = std::find(keys.begin(), keys.end(), key);
        // Counted from zero: the third key gives 2. The report shows place + 1 instead.
        return it == keys.end() ? -1 : int(it - keys.begin());
    }

    fs::path Out(const std::string& rel) const { return opt.out / rel; }
    fs::path Meta(const std::string& rel) const { return opt.out / ".build" / rel; }

    // Hashes the tool version, the cut and decoy settings and the caller's own inputs. The
    // settings are part of every stamp, so changing one also rebuilds the map and the contact
    // sheets, not just the flags.
    std::string Stamp(const std::string& inputs) const {
        // Listed field by field, so a new decoy setting has to be added here before changing it
        // can trigger a rebuild.
        ordered_json decoys = ordered_json::array({opt.decoys.maxColors, opt.decoys.minDistance, opt.decoys.maxDistance});
        for (const DecoyParams::Step& st : opt.decoys.steps) decoys.push_back({st.from, st.decoys});
        return Sha256Hex(std::string(TOOL_VERSION) + "\n" + CutParamsJson(opt.cut).dump() + "\n" + decoys.dump() + "\n" + inputs);
    }

    // True only when all outputs exist and the stored stamp equals the new one. The content of the
    // outputs is not looked at, so a file edited by hand stays until its inputs change or the
    // build is forced.
    bool StampMatches(const fs::path& stampFile, const std::string& stamp, std::initializer_list<fs::path> outputs) const {
        if (opt.force) return false;
        std::error_code ec;
        for (const fs::path& p : outputs)
            if (!fs::exists(p, ec)) return false;
        try {
            // ReadFile throws when the stamp cannot be read, and that counts as out of date, as on
            // a first build.
            return ReadFile(stampFile) == stamp;
        } catch (const ContentError&) {
            return false;
        }
    }

    // Ends in one of four ways: left as it was because --only names other levels, reused because
    // the stamp matches, built afresh, or failed with its outputs removed. It changes only its own
    // outcome slot and its own files, so levels can run side by side.
    void BuildLevel(size_t i) {
        const Country& c = *levels[i];
        LevelOutcome& o = outcomes[i];
        const fs::path svg = FlagSvgPath(opt.src, c.flagFile());
        const fs::path stampFile = Meta("levels/" + c.key + ".stamp"), reportFile = Meta("levels/" + c.key + ".report.json");
        const fs::path templ = Out(LevelDir(c.key) + ".json"), cutPng = Meta("levels/" + c.key + ".cut.png");
        // An empty --only list means every level.
        if (!opt.only.empty() && !opt.only.count(c.key)) {
            // Not asked for: keep whatever an earlier build left, so the catalogue stays whole.
            std::error_code ec;
            // The stamp and the cut picture are required because WriteContactSheets reads both for
            // each level that is ok. The stamp is not compared here, so a level kept this way may
            // be older than its SVG.
            if (fs::exists(stampFile, ec) && fs::exists(templ, ec) && fs::exists(cutPng, ec)) {
                try {
                    // A missing or damaged report throws and leaves `ok` false, so the level ends
                    // up absent rather than failed.
                    o.report = ordered_json::parse(ReadFile(reportFile));
                    o.ok = true;
                } catch (const std::exception&) {
                }
            }
            o.absent = !o.ok;
            return;
        }
        try {
            // The same bytes are hashed and rasterised, so the stamp describes exactly what was
            // drawn.
            std::string bytes = ReadFile(svg);
            // Decoys follow the level's place in the first order; the place is part of the stamp.
            const int position = FirstOrderPosition(c.key);
            // Name and place are hashed along with the SVG because the name is written into the
            // template and the place sets the number of decoys. Moving a level in the first order
            // therefore rebuilds it even though its flag is the same.
            std::string stamp = Stamp(ordered_json{{"iso", c.key}, {"countryName", c.countryName}, {"position", position}}.dump() + "\n" + bytes);
            // Only these four files are checked for existence; the element sprites rest on the
            // stamp alone.
            if (StampMatches(stampFile, stamp, {templ, reportFile, cutPng, Out(LevelDir(c.key) + "/flag.png")})) {
                o.report = ordered_json::parse(ReadFile(reportFile));
                o.ok = true;
                return;
            }
            // Removed before any output is touched. If the build is cut off halfway, the next run
            // finds no stamp and starts this level again.
            fs::remove(stampFile);
            auto t0 = std::chrono::steady_clock::now();
            const CutParams& p = opt.cut;
            Image source = RasterizeSvg(bytes, svg.string(), p.widthPx, p.heightPx, true);
            FlagCut cut = CutFlag(source, p);
            // The number of decoys depends on the place in the order and on how many colours the
            // flag really has, so it can only be worked out after the cut.
            const std::vector<Rgb> decoys = MakeDecoys(cut.labels.palette, DecoyCount(position, int(cut.labels.palette.size()), opt.decoys), opt.decoys);
            const std::vector<Rgb> palette = PaletteWithDecoys(cut.labels.palette, decoys, c.key);
            const std::string dir = LevelDir(c.key);
            fs::remove_all(Out(dir));  // elements may have gone since the last cut
            WriteFileIfChanged(Out(dir + "/flag.png"), EncodePng(source));
            for (const CutElement& e : cut.elements)
                WriteFileIfChanged(Out(dir + "/" + e.name.substr(e.name.find_first_not_of('_')) + ".png"), EncodePng(e.sprite));
            WriteFileIfChanged(templ, DumpJson(TemplateJson(c, cut, palette, p)));
            o.report = ReportJson(c, cut, decoys, position);
            WriteFileIfChanged(reportFile, DumpJson(o.report));
            // Kept out of the pack proper: the contact sheet and the detail sheet show it as the
            // finished flag.
            WriteFileIfChanged(cutPng, EncodePng(cut.composite));
            WriteFileIfChanged(stampFile, stamp);  // last: it vouches for everything above
            // Set once the last write is through, so a failed write leaves the level marked as
            // failed.
            o.ok = o.built = true;
            // Covers everything from rasterising to the last write, but not reading the SVG or
            // checking the stamp.
            o.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
            Print("built " + c.key + " (" + c.countryName + "): " + std::to_string(cut.labels.palette.size()) + " colours and " +
                  std::to_string(decoys.size()) + " decoys, " +
                  std::to_string(cut.elements.size()) + " elements");
        } catch (const std::exception& e) {
            // The path is put in front only when the message does not contain it yet, so it shows
            // up once.
            o.error = std::string(e.what()).find(svg.string()) == std::string::npos ? svg.string() + ": " + e.what() : e.what();
            // Uses Print and not Fail because Run adds o.error to the result later; Fail would
            // list it twice.
            Print("error: " + o.error, true);
            // Nothing stale may stand in for a flag that no longer builds.
            std::error_code ec;
            // The error_code forms report a failed removal through `ec` instead of throwing from
            // inside the handler. The cut picture and the cached report stay behind, but without
            // stamp and template a later --only run does not take them up.
            fs::remove(stampFile, ec);
            fs::remove(templ, ec);
            fs::remove_all(Out(LevelDir(c.key)), ec);
        }
    }

    // One cell per flag, in the order given; rects are [u0, v0, u1, v1] with v from the bottom.
    struct Atlas {
        Image image;
        // rects[i] belongs to the i-th flag passed in, not to the i-th country of the map.
        std::vector<std::array<double, 4>> rects;
    };
    // Fills the cells row by row. Each flag is expected at ATLAS_FLAG_W x ATLAS_FLAG_H, the size
    // BuildMap draws it at, because pixels are copied without scaling and the rects assume that
    // size.
    static Atlas PackAtlas(const std::vector<Image>& flags) {
        Atlas a;
        // Rounds up: 17 flags need (17 + 15) / 16 = 2 rows. The lower limit of one row keeps the
        // image from having no height when there are no flags.
        const int rows = std::max<int>(1, int((flags.size() + ATLAS_COLUMNS - 1) / ATLAS_COLUMNS));
        a.image = Image(ATLAS_COLUMNS * ATLAS_CELL_W, rows * ATLAS_CELL_H);
        std::fill(a.image.rgba.begin(), a.image.rgba.end(), uint8_t(255));  // unused cells: opaque white
        const double W = a.image.width, H = a.image.height;
        for (size_t i = 0; i < flags.size(); ++i) {
            const Image& f = flags[i];
            // Flag 17, counted from zero, lands in column 1 of row 1, with its cell starting at
            // (68, 52).
            const int x0 = int(i % ATLAS_COLUMNS) * ATLAS_CELL_W, y0 = int(i / ATLAS_COLUMNS) * ATLAS_CELL_H;
            for (int y = 0; y < ATLAS_CELL_H; ++y)
                for (int x = 0; x < ATLAS_CELL_W; ++x) {
                    // Clamping is what makes the border: cell columns 0 and 1 give -2 and -1 and
                    // so repeat flag column 0, and columns 66 and 67 give 64 and 65 and so repeat
                    // column 63.
                    int sx = std::clamp(x - ATLAS_BORDER, 0, f.width - 1), sy = std::clamp(y - ATLAS_BORDER, 0, f.height - 1);
                    std::copy_n(f.At(sx, sy), 4, a.image.At(x0 + x, y0 + y));
                }
            const int fx = x0 + ATLAS_BORDER, fy = y0 + ATLAS_BORDER;  // image rows count from the top
            // The rect leaves out the border. In an atlas of one row, 52 pixels high, the first
            // flag gets u from 2/1088 = 0.001838 to 66/1088 = 0.060662 and v from 1 - 50/52 =
            // 0.038462 to 1 - 2/52 = 0.961538.
            a.rects.push_back({Round(fx / W, 6), Round(1 - (fy + ATLAS_FLAG_H) / H, 6), Round((fx + ATLAS_FLAG_W) / W, 6), Round(1 - fy / H, 6)});
        }
        return a;
    }

    // One stamp covers the whole map, so all inputs are gathered into one string first and drawing
    // starts only if that has changed. Any exception that reaches the end takes the map's stamp,
    // JSON and atlas away.
    void BuildMap() {
        const fs::path svg = WorldSvgPath(opt.src);
        const fs::path stampFile = Meta("map.stamp"), worldJson = Out("map/world.json"), atlasPng = Out(MAP_ATLAS);
        auto t0 = std::chrono::steady_clock::now();
        try {
            std::string bytes = ReadFile(svg);
            WorldMapSource world = ParseWorldMap(bytes, svg.string());
            // Map ids are turned to upper case before each lookup, so a manifest key has to be
            // upper case to match its shape.
            std::map<std::string, const Country*> byId;
            for (const Country& c : manifest.countries) byId[c.key] = &c;

            // Map countries that are no level still show their flag once visited by other means.
            std::string inputs = bytes;
            // Pairs of map id and SVG path for shapes that are no level but have a flag file.
            std::vector<std::pair<std::string, fs::path>> extraFlags;
            for (const MapShape& s : world.shapes) {
                if (byId.count(Upper(s.id))) continue;
                fs::path f = FlagSvgPath(opt.src, s.id + ".svg");
                // A shape without a flag file is no error; its texture stays null. If the file
                // turns up later, it joins the inputs and the map is rebuilt.
                if (!fs::exists(f)) continue;
                extraFlags.push_back({s.id, f});
                // The id goes in with the bytes, so the same drawing under another id still
                // changes the stamp.
                inputs += "\n" + s.id + "\n" + ReadFile(f);
            }
            // The atlas draws level flags from their SVGs too, so their bytes are inputs of the map.
            std::map<std::string, std::string> levelFlagBytes;
            for (const MapShape& s : world.shapes) {
                auto level = byId.find(Upper(s.id));
                if (level == byId.end()) continue;
                fs::path f = FlagSvgPath(opt.src, level->second->flagFile());
                std::error_code ec;
                if (!fs::exists(f, ec)) continue;  // its level fails and names the file
                levelFlagBytes[s.id] = ReadFile(f);
                inputs += "\n" + s.id + "\n" + levelFlagBytes[s.id];
            }
            // Names end up in world.json, so renaming a country must rebuild the map even when no
            // drawing has changed.
            for (const Country& c : manifest.countries) inputs += "\n" + c.key + "=" + c.countryName;
            for (const auto& [k, v] : manifest.mapNames) inputs += "\n" + k + ":" + v;
            // How countries are placed (their main landmass) and the atlas's flag size shape the map too.
            inputs += "\nmainland " + std::to_string(MAIN_LAND_REACH) + " atlas " + std::to_string(ATLAS_FLAG_W) + "x" + std::to_string(ATLAS_FLAG_H);
            // A constant that is neither in these inputs nor in Stamp reaches an existing map only
            // through a new TOOL_VERSION or a forced build.
            std::string stamp = Stamp(inputs);
            if (StampMatches(stampFile, stamp, {worldJson, atlasPng})) return;
            fs::remove(stampFile);
            // Filled in the order of the countries that keep a texture; the atlas rects are handed
            // out by that order further down.
            std::vector<Image> atlasFlags;

            // An exception here is not caught per flag and fails the whole map, unlike a damaged
            // level flag, which the atlas step below merely drops.
            for (auto& [id, f] : extraFlags)
                WriteFileIfChanged(Out("map/flags/" + id + ".png"),
                                   EncodePng(RasterizeSvg(ReadFile(f), f.string(), MAP_FLAG_WIDTH, MAP_FLAG_HEIGHT, true)));

            ordered_json countries = ordered_json::array();
            std::map<std::string, std::string> names;  // upper-case name -> id, to refuse clashes
            // Starts inside out, so the first shape sets all four limits.
            Vec2 lo{1e300, 1e300}, hi{-1e300, -1e300};
            for (MapShape& s : world.shapes) {
                // Comes before anything reads the shape's mesh. The loop takes shapes by non-const
                // reference because this call works on the shape itself.
                Tessellate(s);
                auto level = byId.find(Upper(s.id));
                const bool isLevel = level != byId.end();
                auto renamed = manifest.mapNames.find(Upper(s.id));
                // A level's name wins over a rename from the manifest, and that over the label in
                // the SVG.
                std::string name = isLevel ? level->second->countryName : renamed != manifest.mapNames.end() ? renamed->second : s.label;
                // emplace leaves an existing entry alone, so on a clash `it` still points at the
                // first holder and the message can name both ids. Comparing in upper case also
                // catches names that differ only in case.
                auto [it, fresh] = names.emplace(Upper(name), s.id);
                if (!fresh) throw ContentError(svg.string() + ": map countries \"" + it->second + "\" and \"" + s.id + "\" are both named " + Upper(name));
                std::string texture, flagBytes, flagName;
                if (isLevel && levelFlagBytes.count(s.id)) {
                    // Only the path is recorded. The level's own job writes this picture, perhaps
                    // later, so nothing here may open it.
                    texture = LevelDir(level->second->key) + "/flag.png";
                    flagBytes = levelFlagBytes[s.id];
                    flagName = FlagSvgPath(opt.src, level->second->flagFile()).string();
                } else if (auto e = std::find_if(extraFlags.begin(), extraFlags.end(), [&](auto& e) { return e.first == s.id; });
                           !isLevel && e != extraFlags.end()) {
                    texture = "map/flags/" + s.id + ".png";
                    flagBytes = ReadFile(e->second);
                    flagName = e->second.string();
                }
                // Keeps textures and atlas in step: a flag is added exactly when the texture path
                // survives. The rect loop after PackAtlas counts on one cell for each country with
                // a texture.
                if (!texture.empty()) {
                    try {
                        atlasFlags.push_back(RasterizeSvg(flagBytes, flagName, ATLAS_FLAG_W, ATLAS_FLAG_H, true));
                    } catch (const ContentError&) {
                        texture.clear();  // a damaged level flag is reported by its level; the map stays whole
                    }
                }

                // The centre of the whole bounding box, used for the flag's placement. The
                // country's position uses the centre of its main landmass instead.
                Vec2 centre = (s.min + s.max) * 0.5, size = s.max - s.min;
                lo = {std::min(lo.x, s.min.x), std::min(lo.y, s.min.y)};
                hi = {std::max(hi.x, s.max.x), std::max(hi.y, s.max.y)};
                // The flag covers the bounding box without distortion, centred, cropped on one axis.
                constexpr double FLAG_ASPECT = 4.0 / 3.0;
                // A country 30 wide and 10 high has a ratio of 3, above 4/3, so vSpan becomes
                // 22.5: u runs from 0 to 1 while v covers only 0.278 to 0.722. One 10 wide and 30
                // high gets uSpan 40 and shows u from 0.375 to 0.625.
                double uSpan = size.x, vSpan = size.y;
                // The small lower limit avoids dividing by zero for a shape without height.
                if (size.x / std::max(size.y, 1e-9) > FLAG_ASPECT) vSpan = size.x / FLAG_ASPECT;
                else uSpan = size.y * FLAG_ASPECT;
                ordered_json verts = ordered_json::array(), uvs = ordered_json::array(), tris = ordered_json::array();
                const MainLand land = MainLandOf(s);  // the country's place: where the camera and the plane go
                for (const Vec2& v : s.vertices) {
                    // Vertices are relative to the main landmass, whose centre is written as
                    // "position", so adding the two gives map coordinates again up to rounding.
                    // The uv values do not depend on this shift.
                    verts.push_back(Round(v.x - land.centre().x, 3));
                    verts.push_back(Round(v.y - land.centre().y, 3));
                    uvs.push_back(Round(0.5 + (v.x - centre.x) / std::max(uSpan, 1e-9), 4));
                    uvs.push_back(Round(0.5 + (v.y - centre.y) / std::max(vSpan, 1e-9), 4));
                }
                for (uint32_t t : s.triangles) tris.push_back(t);
                // The diagonal of the full bounding box: 3 by 4 gives 5. "mainland" carries its
                // own diagonal, which leaves far-off parts out.
                double sizeCountry = std::sqrt(size.x * size.x + size.y * size.y);
                // A null texture marks a country without a flag, and the rect loop below tests for
                // it.
                ordered_json material = {{"name", name}, {"texture", texture.empty() ? ordered_json(nullptr) : ordered_json(texture)}};
                countries.push_back({{"name", name}, {"id", s.id}, {"level", isLevel ? ordered_json(level->second->key) : ordered_json(nullptr)},
                                     {"position", Vec3(land.centre())},
                                     {"bounds", {{"min", {Round(s.min.x, 3), Round(s.min.y, 3)}}, {"max", {Round(s.max.x, 3), Round(s.max.y, 3)}}}},
                                     {"sizeCountry", Round(sizeCountry, 4)},
                                     {"mainland", {{"min", {Round(land.min.x, 3), Round(land.min.y, 3)}}, {"max", {Round(land.max.x, 3), Round(land.max.y, 3)}},
                                                   {"sizeCountry", Round(land.diagonal(), 4)}}},
                                     {"material", material},
                                     {"mesh", {{"vertices", verts}, {"uv", uvs}, {"triangles", tris}}}});
            }
            Atlas atlas = PackAtlas(atlasFlags);
            // `cell` moves on only for countries with a texture. If the first and third country
            // have flags and the second has none, they get rects 0 and 1.
            for (size_t i = 0, cell = 0; i < countries.size(); ++i) {
                ordered_json& m = countries[i]["material"];
                if (m["texture"].is_null()) continue;
                const auto& r = atlas.rects[cell++];
                m["atlas"] = {r[0], r[1], r[2], r[3]};
            }
            WriteFileIfChanged(atlasPng, EncodePng(atlas.image));
            ordered_json doc = {{"units", "map SVG units, y up"},
                                {"viewBox", {world.minX, world.minY, world.width, world.height}},
                                {"atlas", MAP_ATLAS},
                                {"bounds", {{"min", {Round(lo.x, 3), Round(lo.y, 3)}}, {"max", {Round(hi.x, 3), Round(hi.y, 3)}}}},
                                {"countries", countries}};
            WriteFileIfChanged(worldJson, doc.dump() + "\n");  // compact: it is by far the largest file
            // Written after the atlas and the JSON, so a stamp on disk means that both were
            // completed.
            WriteFileIfChanged(stampFile, stamp);
            // Stays 0 when the stamp matched and the map was not rebuilt. One job writes it, and
            // it is read after the join.
            mapSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
            Print("built map: " + std::to_string(countries.size()) + " countries");
        } catch (const std::exception& e) {
            std::error_code ec;
            fs::remove(stampFile, ec);
            fs::remove(worldJson, ec);
            fs::remove(atlasPng, ec);
            // The map has no outcome slot, so its error goes straight into the shared result.
            Fail(std::string(e.what()).find(svg.string()) == std::string::npos ? svg.string() + ": " + e.what() : e.what());
        }
    }

    // Keeps no stamp: every run draws all the art again. Each file has its own try block, so one
    // broken SVG is reported and left out of the index while the others go through.
    void BuildUi() {
        const fs::path dir = UiArtDir(opt.src);
        std::vector<fs::path> files;
        std::error_code ec;
        // A source tree without the directory gives an empty index, not an error.
        if (fs::is_directory(dir, ec))
            for (const auto& entry : fs::directory_iterator(dir))
                if (entry.path().extension() == ".svg") files.push_back(entry.path());
        // Directory iteration has no fixed order; sorting gives the index the same order on every
        // machine.
        std::sort(files.begin(), files.end());
        ordered_json index = ordered_json::object();
        for (const fs::path& f : files) {
            try {
                std::string bytes = ReadFile(f);
                double w = 0, h = 0;
                SvgIntrinsicSize(bytes, f.string(), w, h);
                // Rounds the SVG's own size to whole pixels, at least one each way: 23.6 by 0.3
                // becomes 24 by 1.
                int pw = std::max(1, int(std::lround(w))), ph = std::max(1, int(std::lround(h)));
                std::string name = f.stem().string();
                WriteFileIfChanged(Out("ui/" + name + ".png"), EncodePng(RasterizeSvg(bytes, f.string(), pw, ph, false)));
                // Reached only after the picture is written, so the index never names a file that
                // failed in this run.
                index[name] = {{"texture", "ui/" + name + ".png"}, {"size", {pw, ph}}};
            } catch (const std::exception& e) {
                Fail(e.what());
            }
        }
        // Written even when empty, because the catalogue always points at it.
        WriteFileIfChanged(Out("ui/ui.json"), DumpJson(index));
    }

    // content/backgrounds into the pack; a source tree without them (a test's) has none.
    void BuildBackgrounds() {
        std::error_code ec;
        // Checked before the try block, so having no backgrounds stays silent while a broken set
        // is reported as an error.
        if (!fs::exists(BackgroundsDir(opt.src) / "backgrounds.json", ec)) return;
        try {
            ordered_json index = CompileBackgrounds(opt.src, opt.out);
            Print("built backgrounds: " + std::to_string(index["backgrounds"].size()));
        } catch (const std::exception& e) {
            Fail(e.what());
        }
    }

    // The game's fonts, from their Debian packages, each with its licence (the package's copyright
    // file, which holds the licence text): the pack carries them so every build draws the same text.
    void CopyFonts() {
        // `name` is the file name inside the pack; `source` and `licence` are absolute paths on
        // the build machine, outside the source tree.
        struct FontFile {
            const char* name;
            const char* source;
            const char* licence;
        };
        static const FontFile FONTS[] = {
            {"LeagueSpartan-Bold.otf", "/usr/share/fonts/opentype/league-spartan/LeagueSpartan-Bold.otf",
             "/usr/share/doc/fonts-league-spartan/copyright"},
            {"Quicksand-Medium.ttf", "/usr/share/fonts/truetype/quicksand/Quicksand-Medium.ttf",
             "/usr/share/doc/fonts-quicksand/copyright"},
            {"DejaVuSans.ttf", "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
             "/usr/share/doc/fonts-dejavu-core/copyright"},
        };
        for (const FontFile& f : FONTS) {
            // Each font is tried on its own, so one run reports all the fonts that are not
            // installed.
            try {
                fs::path name(f.name);
                WriteFileIfChanged(Out("fonts/" + name.string()), ReadFile(f.source));
                // The licence is named after the font's stem, as in "DejaVuSans.LICENSE.txt".
                WriteFileIfChanged(Out("fonts/" + name.stem().string() + ".LICENSE.txt"), ReadFile(f.licence));
            } catch (const std::exception& e) {
                Fail(std::string(e.what()) + " (the fonts come from scripts/deps' font packages)");
            }
        }
    }

    // content/achievements.json into the pack, its "all" as the number of levels built. A source
    // tree without one (a test's) has no achievements; a broken one fails the build.
    bool WriteAchievements(int levelCount) {
        // Returns whether the catalogue may point at achievements.json. In both false cases an
        // older copy is removed, so the pack does not keep one that no longer matches its source.
        const fs::path source = AchievementsPath(opt.src);
        std::error_code ec;
        if (!fs::exists(source, ec)) {
            fs::remove(Out("achievements.json"), ec);
            return false;
        }
        // The stems of the UI drawings, so "star.svg" counts as "star". Taken from the source
        // directory, they do not depend on whether a drawing could be rasterised.
        std::set<std::string> art;
        if (fs::is_directory(UiArtDir(opt.src), ec))
            for (const auto& entry : fs::directory_iterator(UiArtDir(opt.src)))
                if (entry.path().extension() == ".svg") art.insert(entry.path().stem().string());
        try {
            ordered_json out = CompileAchievements(ReadFile(source), source.string(), levelCount, art);
            WriteFileIfChanged(Out("achievements.json"), DumpJson(out));
            Print("built achievements: " + std::to_string(out["achievements"].size()));
            return true;
        } catch (const ContentError& e) {
            // Only content errors are handled here; any other exception goes up to Run, which
            // records it and skips the remaining steps.
            fs::remove(Out("achievements.json"), ec);
            Fail(e.what());
            return false;
        }
    }

    // Needs the finished outcomes, so it must run after the join. It walks the levels in manifest
    // order, so the files do not depend on which job ended first.
    void WriteCatalogAndReport() {
        std::set<std::string> good;
        ordered_json entries = ordered_json::object(), reports = ordered_json::array();
        for (size_t i = 0; i < levels.size(); ++i) {
            if (!outcomes[i].ok) continue;
            const Country& c = *levels[i];
            good.insert(c.key);
            entries[c.key] = {{"countryName", c.countryName}, {"template", LevelDir(c.key) + ".json"}, {"flag", LevelDir(c.key) + "/flag.png"}};
            reports.push_back(outcomes[i].report);
        }
        // Keys of levels that failed or are absent are dropped from every order, so the catalogue
        // lists only levels it has an entry for. An order that loses all its keys stays, with an
        // empty list.
        ordered_json orders = ordered_json::array();
        for (const LevelOrder& o : manifest.levelOrders) {
            ordered_json keys = ordered_json::array();
            for (const std::string& k : o.keys)
                if (good.count(k)) keys.push_back(k);
            orders.push_back({{"name", o.name}, {"levels", keys}});
        }
        ordered_json catalog = {{"version", 1}, {"levelOrders", orders}, {"levels", entries}, {"map", "map/world.json"}, {"ui", "ui/ui.json"}};
        // The level count includes reused levels as well as those built in this run.
        if (WriteAchievements(int(good.size()))) catalog["achievements"] = "achievements.json";
        WriteFileIfChanged(Out("catalog.json"), DumpJson(catalog));

        std::vector<double> agreement;
        double worstCoverage = 1, worstWindow = 0;
        // Ordered by place, so the last entry is the highest one. Levels outside the first order
        // all share place -1 and overwrite each other there. The values point into `reports`,
        // which must not change until the curve is done.
        std::map<int, const ordered_json*> byPlace;
        for (const auto& r : reports) {
            agreement.push_back(r["agreement"].get<double>());
            worstCoverage = std::min(worstCoverage, r["coverageMin"].get<double>());
            worstWindow = std::max(worstWindow, r["worstWindow"].get<double>());
            byPlace[r["position"].get<int>()] = &r;
        }
        std::sort(agreement.begin(), agreement.end());
        // The difficulty curve at a glance: the first, tenth, fiftieth and last level of the first order.
        ordered_json curve = ordered_json::array();
        // A highest place below zero means that no level is in the first order, and the curve
        // stays empty. With 60 ordered levels the places looked up are 0, 9, 49 and 59, shown as
        // 1, 10, 50 and 60; those without a report are passed over.
        if (!byPlace.empty() && byPlace.rbegin()->first >= 0)
            for (int place : {0, 9, 49, byPlace.rbegin()->first}) {
                auto it = byPlace.find(place);
                if (it == byPlace.end()) continue;
                const ordered_json& r = *it->second;
                curve.push_back({{"place", place + 1}, {"key", r["key"]}, {"colors", r["colors"].size()}, {"decoys", r["decoys"].size()},
                                 {"stars", r["stars"]}});
            }
        // For an even count the median is the upper of the two middle values: with four flags,
        // index 2. With no flags at all, agreement is 0 and coverage keeps its starting value of
        // 1.
        ordered_json summary = {{"levels", reports.size()},
                                {"agreementMedian", agreement.empty() ? 0 : agreement[agreement.size() / 2]},
                                {"agreementMin", agreement.empty() ? 0 : agreement.front()},
                                {"worstWindowMax", worstWindow},
                                {"coverageMin", worstCoverage},
                                {"difficulty", curve},
                                {"cut", CutParamsJson(opt.cut)}};
        WriteFileIfChanged(Out("report.json"), DumpJson({{"summary", summary}, {"flags", reports}}));
    }

    // The finished flags as their elements draw them, and beside it (build metadata) the sources
    // in the same layout, for comparing cuts by eye.
    void WriteContactSheets() {
        std::vector<const Country*> shown;
        std::string inputs;
        for (size_t i = 0; i < levels.size(); ++i)
            if (outcomes[i].ok) {
                shown.push_back(levels[i]);
                // A level's stamp stands for its whole content, so any rebuilt flag, and any
                // change in which levels are shown, changes the stamp of the sheets.
                inputs += levels[i]->key + " " + levels[i]->countryName + " " + ReadFile(Meta("levels/" + levels[i]->key + ".stamp")) + "\n";
            }
        const fs::path stampFile = Meta("contact-sheet.stamp");
        std::string stamp = Stamp(inputs);
        // The detail sheet is listed too, as it is drawn under the same stamp.
        if (StampMatches(stampFile, stamp, {Out("contact-sheet.png"), Meta("contact-sheet-source.png"), Meta("detail-sheet.png")})) return;
        fs::remove(stampFile);
        // Rounds up, so 13 flags take (13 + 11) / 12 = 2 rows, and an empty sheet still has one.
        int rows = std::max(1, int((shown.size() + SHEET_COLUMNS - 1) / SHEET_COLUMNS));
        // 160 + 8 = 168 by 120 + 18 + 8 = 146 pixels for each thumbnail with its label and gap.
        int cellW = THUMB_W + THUMB_GAP, cellH = THUMB_H + LABEL_H + THUMB_GAP;
        // Pass 0 draws the finished flags and pass 1 the sources. Sharing the loop puts each flag
        // at the same spot on both sheets.
        for (int sheet = 0; sheet < 2; ++sheet) {
            Canvas canvas(SHEET_COLUMNS * cellW + THUMB_GAP, rows * cellH + THUMB_GAP);
            canvas.Fill(0.93, 0.93, 0.93);
            for (size_t i = 0; i < shown.size(); ++i) {
                const Country& c = *shown[i];
                // Flag 13, counted from zero, goes to column 1 of row 1, at x = 8 + 168 = 176 and
                // y = 8 + 146 = 154.
                double x = THUMB_GAP + double(i % SHEET_COLUMNS) * cellW, y = THUMB_GAP + double(i / SHEET_COLUMNS) * cellH;
                Image img = DecodePng(sheet == 0 ? Meta("levels/" + c.key + ".cut.png") : Out(LevelDir(c.key) + "/flag.png"));
                canvas.DrawImage(img, x, y, THUMB_W, THUMB_H);
                std::string label = c.key + " " + c.countryName;
                // Longer labels are cut to 21 and a full stop, so none goes beyond 22.
                if (label.size() > 22) label = label.substr(0, 21) + ".";
                canvas.Text(x, y + THUMB_H + 13, label, 11, 0.1, 0.1, 0.1);
            }
            WriteFileIfChanged(sheet == 0 ? Out("contact-sheet.png") : Meta("contact-sheet-source.png"), EncodePng(canvas.ToImage()));
        }
        // Has to come before the stamp is written, because that stamp vouches for this sheet too.
        WriteDetailSheet();
        WriteFileIfChanged(stampFile, stamp);
    }

    // The flags with the most shown as a picture, finished (left) beside their source (right),
    // large enough to judge the detail.
    void WriteDetailSheet() {
        constexpr int COUNT = 20, PAIRS_A_ROW = 2, W = 336, H = 252, GAP = 10, LABEL = 20;
        std::vector<std::pair<double, const Country*>> ranked;
        // The key is tested first because a report kept under --only is not checked against the
        // current stamp and may have another shape.
        for (size_t i = 0; i < levels.size(); ++i)
            if (outcomes[i].ok && outcomes[i].report.contains("detailShare"))
                ranked.push_back({outcomes[i].report["detailShare"].get<double>(), levels[i]});
        // Equal shares keep their manifest order, so the same flags always give the same sheet.
        std::stable_sort(ranked.begin(), ranked.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
        if (ranked.size() > COUNT) ranked.resize(COUNT);
        const int rows = std::max(1, int((ranked.size() + PAIRS_A_ROW - 1) / PAIRS_A_ROW));
        // A pair is 2 x 336 + 10 = 682 pixels wide and a row 252 + 20 + 10 = 282 high. Pairs stand
        // another 30 pixels apart, so that the two halves of one pair are seen as belonging
        // together.
        const int pairW = 2 * W + GAP, cellH = H + LABEL + GAP;
        Canvas canvas(PAIRS_A_ROW * (pairW + 3 * GAP) + GAP, rows * cellH + GAP);
        canvas.Fill(0.93, 0.93, 0.93);
        for (size_t i = 0; i < ranked.size(); ++i) {
            const Country& c = *ranked[i].second;
            double x = GAP + double(i % PAIRS_A_ROW) * (pairW + 3 * GAP), y = GAP + double(i / PAIRS_A_ROW) * cellH;
            canvas.DrawImage(DecodePng(Meta("levels/" + c.key + ".cut.png")), x, y, W, H);
            canvas.DrawImage(DecodePng(Out(LevelDir(c.key) + "/flag.png")), x + W + GAP, y, W, H);
            char share[32];
            // The share is a fraction, so 0.1234 is shown as "12.3%".
            std::snprintf(share, sizeof share, "%.1f%%", ranked[i].first * 100);
            canvas.Text(x, y + H + 15, c.key + " " + c.countryName + ": game | source, picture " + share, 13, 0.1, 0.1, 0.1);
        }
        WriteFileIfChanged(Meta("detail-sheet.png"), EncodePng(canvas.ToImage()));
    }

    // Wall-clock times vary run to run, so they stay out of the pack proper.
    void WriteTimings() {
        // Lists only levels built in this run; reused ones have no time to show.
        ordered_json flags = ordered_json::object();
        for (size_t i = 0; i < levels.size(); ++i)
            if (outcomes[i].built) flags[levels[i]->key] = Round(outcomes[i].seconds, 3);
        // Counts from the construction of the Builder, so loading the manifest is included.
        double total = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        std::ofstream(Meta("timings.json"), std::ios::trunc) << DumpJson({{"totalSeconds", Round(total, 3)}, {"mapSeconds", Round(mapSeconds, 3)},
                                                                          {"jobs", opt.jobs}, {"cutSeconds", flags}});
    }

    // Options and log are held by reference and must outlive the Builder.
    const BuildOptions& opt;
    std::ostream& log;
    std::chrono::steady_clock::time_point started = std::chrono::steady_clock::now();
    double mapSeconds = 0;
    Manifest manifest;
    // Same index as `outcomes`: levels[i] and outcomes[i] belong together throughout.
    std::vector<const Country*> levels;
    std::vector<LevelOutcome> outcomes;
    // While workers run, it is changed only inside Fail, under resultMutex. Run changes it without
    // the lock before they start and after they are joined.
    BuildResult result;
    std::mutex logMutex, resultMutex;
};

}  // namespace

// The Builder lives just for this call and the result is returned by value, so nothing keeps hold
// of `options` or `log` afterwards.
BuildResult BuildPack(const BuildOptions& options, std::ostream& log) { return Builder(options, log).Run(); }

}  // namespace content
