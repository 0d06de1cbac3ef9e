// flagtrail-content: compiles Flagtrail's content pack from vector sources, and checks it.
#include <algorithm>
#include <chrono>
#include <cstring>
#include <iostream>
#include <sstream>
#include <string>

#include "content/Curate.h"
#include "content/Manifest.h"
#include "content/PackBuilder.h"
#include "content/PackCheck.h"
#include "content/Raster.h"
#include "content/Tour.h"
#include "content/WorldMap.h"
#include "game/gameplay/FlagAuthoring.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <vector>

namespace {

const char* USAGE = R"(usage:
  flagtrail-content build --src DIR --out DIR [--jobs N] [--force] [--only FR,DE] [--quiet]
  flagtrail-content check --pack DIR [--src DIR]
  flagtrail-content preview --pack DIR --level KEY --out FILE.png [--scale S]
  flagtrail-content tour --src DIR [--start KEY]
  flagtrail-content curate --pack DIR --src DIR
  flagtrail-content order --level FILE.json [--out FILE.json]
  flagtrail-content generate --base BASE.json --lines A.png,B.png --colors C.png,D.png --out FILE.json
                             [--ppu N]
  flagtrail-content --help | --version

build   Cuts every flag of DIR/content/manifest.json (SVGs from DIR/node_modules/flag-icons)
        into a level template, builds the world map from DIR/node_modules/@svg-maps/world and
        rasterises DIR/content/ui/*.svg, writing the pack to --out. Unchanged flags are skipped
        (stamps in OUT/.build); --force rebuilds all. A broken source is reported by file name,
        everything else is still written, and the exit status is 1.
check   Verifies a built pack: template structure, correct colours, brush coverage of every
        colour region, agreement of the finished flags with their sources (rasterised again
        from --src when given, else the pack's flag pictures), and a map country per level.
        Exit status 1 on any problem.
preview Draws a built level's pen routes over its flag (outlines magenta, colour sweeps
        cyan, starts as dots), at S times the pack's resolution (default 1).
tour    Plans the "tour" level order over DIR's map and manifest: from --start (default FR)
        from country to neighbouring country. Prints the order as a JSON list for the manifest,
        and the longest hops.
curate  Proposes the "curated" level order from a built pack's report: easiest first (colours,
        outline, draw time, picture), the first flags simple and varied in shape, never three
        tricolours in a row; ties keep the manifest's current order. Prints a JSON list.
order   Authoring: renumbers a level template's colour elements in hierarchy order (sorting
        order -k, except "__color_base") and takes each sprite's colour as its correct colour.
        Writes --out, or the template itself.
generate
        Authoring: a new level template from BASE.json (a root with LevelDrawFlag and a child
        "Border"), one line element per --lines sprite and one colour element per --colors
        sprite (paths relative to the pack, --ppu pixels per unit, default 160), then `order`.
        Spline points are left empty, to be placed by hand.
)";

// Parses without exceptions, so bad syntax comes back as a discarded value and is reported like a
// top level that is not an object. The message is already printed when this returns false, so
// callers just exit with 1.
bool ReadJson(const std::string& path, nlohmann::json& out) {
    std::ifstream in(path);
    if (!in) {
        std::cerr << "flagtrail-content: cannot read " << path << "\n";
        return false;
    }
    out = nlohmann::json::parse(in, nullptr, false);
    if (out.is_discarded() || !out.is_object()) {
        std::cerr << "flagtrail-content: " << path << " is not a JSON object\n";
        return false;
    }
    return true;
}

// Replaces the file's contents, indenting with one tab per level. Like ReadJson, it prints its own
// error and leaves the exit status to the caller.
bool WriteJson(const std::string& path, const nlohmann::json& j) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << j.dump(1, '\t') << "\n";
    if (!out) std::cerr << "flagtrail-content: cannot write " << path << "\n";
    return static_cast<bool>(out);
}

// Empty pieces are dropped, so "A.png,,B.png," gives two entries. Spaces are kept as part of a
// name.
std::vector<std::string> SplitList(const std::string& s) {
    std::vector<std::string> out;
    std::stringstream ss(s);
    for (std::string k; std::getline(ss, k, ',');)
        if (!k.empty()) out.push_back(k);
    return out;
}

// Returns 2, which sets a wrong command line apart from the 1 that the commands return when their
// work fails.
int Usage(const std::string& error) {
    std::cerr << "flagtrail-content: " << error << "\n" << USAGE;
    return 2;
}

}  // namespace

// Reads all options into one shared set of variables before looking at the command, then runs the
// matching block, which checks for the options it needs. An option known here but of no use to the
// chosen command is therefore accepted without a word. JSON lists and the check report go to
// stdout and progress and errors to stderr, so the output can be piped.
int main(int argc, char** argv) {
    using namespace content;
    if (argc < 2) return Usage("no command");
    std::string cmd = argv[1];
    if (cmd == "--help" || cmd == "-h" || cmd == "help") {
        std::cout << USAGE;
        return 0;
    }
    if (cmd == "--version") {
        std::cout << TOOL_VERSION << "\n";
        return 0;
    }
    BuildOptions build;
    CheckOptions check;
    std::string level;
    fs::path previewOut;
    double scale = 1;
    std::string levelFile, baseFile, linesList, colorsList, authorOut, start = "FR";
    double ppu = 160;
    for (int i = 2; i < argc; ++i) {
        std::string a = argv[i];
        // Takes the next argument and moves i past it, so the loop does not read it as an option.
        // It is taken as it stands, even if it begins with "--". A missing one throws, and the
        // catch below turns that into a usage error.
        auto value = [&]() -> std::string {
            if (i + 1 >= argc) throw std::invalid_argument(a + " needs a value");
            return argv[++i];
        };
        try {
            // One option fills the field of each command that might want it, since the command's
            // block runs later; --out does the same for three targets.
            if (a == "--src") build.src = check.src = value();
            else if (a == "--out") build.out = previewOut = authorOut = value();
            else if (a == "--base") baseFile = value();
            else if (a == "--lines") linesList = value();
            else if (a == "--colors") colorsList = value();
            else if (a == "--ppu") ppu = std::stod(value());
            else if (a == "--pack") check.pack = value();
            else if (a == "--level") {
                // Kept in two forms: as typed, for `order`, which opens it as a file, and passed
                // through Upper, for `preview`, which takes a level key.
                levelFile = value();
                level = Upper(levelFile);
            }
            else if (a == "--scale") scale = std::stod(value());
            else if (a == "--start") start = Upper(value());
            else if (a == "--jobs") build.jobs = std::stoi(value());
            else if (a == "--force") build.force = true;
            else if (a == "--quiet") build.quiet = true;
            else if (a == "--only") {
                std::stringstream ss(value());
                for (std::string k; std::getline(ss, k, ',');)
                    if (!k.empty()) build.only.insert(Upper(k));
            } else return Usage("unknown option " + a);
        } catch (const std::exception& e) {
            // Also catches what std::stod and std::stoi throw for text that is no number or is out
            // of range, so these end as usage errors too.
            return Usage(e.what());
        }
    }
    if (cmd == "build") {
        if (build.src.empty() || build.out.empty()) return Usage("build needs --src and --out");
        // A steady clock, so a change of the system time during a long build can't distort the
        // duration.
        auto t0 = std::chrono::steady_clock::now();
        BuildResult r = BuildPack(build, std::cerr);
        ReleaseLibraryCaches();
        double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        std::cerr << "flagtrail-content: " << r.built << " flags built, " << r.skipped << " up to date, " << r.errors.size()
                  << " errors, " << s << " s\n";
        for (const std::string& e : r.errors) std::cerr << "  failed: " << e << "\n";
        // Failed flags don't stop the summary: all errors are listed first, and the status then
        // tells a calling script.
        return r.ok() ? 0 : 1;
    }
    if (cmd == "check") {
        if (check.pack.empty()) return Usage("check needs --pack");
        // The result is reduced to a bool before the caches are released, so nothing of it is
        // needed afterwards.
        bool ok = CheckPack(check, std::cout).ok();
        ReleaseLibraryCaches();
        return ok ? 0 : 1;
    }
    if (cmd == "preview") {
        if (check.pack.empty() || level.empty() || previewOut.empty()) return Usage("preview needs --pack, --level and --out");
        try {
            PreviewLevel(check.pack, level, previewOut, scale);
        } catch (const ContentError& e) {
            std::cerr << "flagtrail-content: " << e.what() << "\n";
            // Released on the failing path as well as on the good one below.
            ReleaseLibraryCaches();
            return 1;
        }
        ReleaseLibraryCaches();
        return 0;
    }
    if (cmd == "tour") {
        if (build.src.empty()) return Usage("tour needs --src");
        try {
            Manifest m = LoadManifest(ManifestPath(build.src));
            WorldMapSource world = ParseWorldMap(ReadFile(WorldSvgPath(build.src)), WorldSvgPath(build.src).string());
            std::vector<std::string> keys;
            std::vector<MapOutline> outlines;
            for (const Country& c : m.countries)
                for (const MapShape& shape : world.shapes)
                    if (Upper(shape.id) == c.key) keys.push_back(c.key), outlines.push_back(OutlineOf(shape));
            std::vector<std::string> route = PlanTour(keys, outlines, start);
            std::cout << nlohmann::json(route).dump() << "\n";
            std::vector<std::pair<double, std::string>> hops;
            for (size_t i = 1; i < route.size(); ++i) {
                // PlanTour returns keys, so their positions are looked up again to reach the
                // outlines. The searches can't miss, because the route is made from these same
                // keys.
                size_t a = size_t(std::find(keys.begin(), keys.end(), route[i - 1]) - keys.begin());
                size_t b = size_t(std::find(keys.begin(), keys.end(), route[i]) - keys.begin());
                // The plain gap between outlines, without the share for centre distance that
                // PlanTour adds to its costs, so neighbours with shared outline points show 0.
                hops.push_back({OutlineGap(outlines[a], outlines[b]), route[i - 1] + "-" + route[i]});
            }
            // Sorting through reverse iterators puts the largest gap first.
            std::sort(hops.rbegin(), hops.rend());
            std::cerr << "flagtrail-content: " << route.size() << " countries; longest hops:";
            // Capped by the number of hops, which is one less than the countries: a route of five
            // prints four.
            for (size_t i = 0; i < std::min<size_t>(8, hops.size()); ++i) std::cerr << " " << hops[i].second << " " << hops[i].first;
            std::cerr << "\n";
        } catch (const ContentError& e) {
            std::cerr << "flagtrail-content: " << e.what() << "\n";
            return 1;
        }
        return 0;
    }
    if (cmd == "curate") {
        if (check.pack.empty() || build.src.empty()) return Usage("curate needs --pack and --src");
        try {
            Manifest m = LoadManifest(ManifestPath(build.src));
            nlohmann::json report = nlohmann::json::parse(ReadFile(check.pack / "report.json"));
            std::vector<LevelTraits> levels;
            // at() throws on a missing field, and get() on one of the wrong type. Those are JSON
            // library exceptions, not ContentError, so this command catches std::exception.
            for (const auto& f : report.at("flags")) {
                double picture = f.at("detailShare").get<double>();
                int colors = int(f.at("colors").size());
                // Any detail share above 0 marks the flag as having a picture; the share itself
                // also goes into the difficulty.
                levels.push_back({f.at("key"), f.at("layout"), colors, picture > 0,
                                  Difficulty(colors, f.at("outline").get<double>(), f.at("drawSeconds").at("total").get<double>(), picture)});
            }
            // The first order in the manifest stands for the current one; a manifest with none
            // passes an empty list.
            std::vector<std::string> order = CurateOrder(levels, m.levelOrders.empty() ? std::vector<std::string>{} : m.levelOrders[0].keys);
            std::cout << nlohmann::json(order).dump() << "\n";
        } catch (const std::exception& e) {
            std::cerr << "flagtrail-content: " << e.what() << "\n";
            return 1;
        }
        return 0;
    }
    if (cmd == "order") {
        if (levelFile.empty()) return Usage("order needs --level FILE.json");
        nlohmann::json tmpl;
        if (!ReadJson(levelFile, tmpl)) return 1;
        // The JSON overload, named explicitly: the other one takes a scene object.
        int (*orderJson)(nlohmann::json&) = &FlagAuthoring::UpdateColorAndOrder;
        // Changes tmpl in place and returns a count, which is used for the message alone.
        int n = orderJson(tmpl);
        // Without --out the template is overwritten. Its contents are already in memory, so
        // truncating the file loses nothing that is still to be read.
        if (!WriteJson(authorOut.empty() ? levelFile : authorOut, tmpl)) return 1;
        std::cerr << "flagtrail-content: " << n << " colour elements ordered\n";
        return 0;
    }
    if (cmd == "generate") {
        if (baseFile.empty() || authorOut.empty()) return Usage("generate needs --base and --out");
        nlohmann::json base;
        if (!ReadJson(baseFile, base)) return 1;
        // Makes one sprite description per path, in list order, with a shared scale and the pivot
        // in the middle: "A.png,B.png" gives two. An empty list gives none, so leaving out --lines
        // or --colors is not refused here.
        auto sprites = [ppu](const std::string& list) {
            std::vector<nlohmann::json> out;
            for (const std::string& path : SplitList(list))
                out.push_back({{"texture", path}, {"pixelsPerUnit", ppu}, {"pivot", {0.5, 0.5}}});
            return out;
        };
        std::string warning;
        nlohmann::json level = FlagAuthoring::CreatePrefab(base, sprites(linesList), sprites(colorsList), &warning);
        // A warning does not stop the command; the level is still written, and the exit status
        // depends on the write.
        if (!warning.empty()) std::cerr << "flagtrail-content: " << warning << "\n";
        return WriteJson(authorOut, level) ? 0 : 1;
    }
    // Reached after the options have been read, so with both an unknown option and an unknown
    // command the option is the one reported.
    return Usage("unknown command " + cmd);
}
