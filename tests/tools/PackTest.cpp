/*
 * Builds packs from a small source tree in a temporary directory and looks at the build's result,
 * the files on disk and what the check logs. SetUp names the tree, MakeSources fills it and Build
 * runs the builder in process, so a test calls MakeSources before Build. Damage is then done to a
 * source or to a finished JSON file, and the test expects a message that tells of it. One test
 * runs the command line tool instead, for its exit codes.
 */
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <unistd.h>

#include <fstream>
#include <algorithm>
#include <map>
#include <sstream>

#include "content/PackBuilder.h"
#include "content/PackCheck.h"
#include "content/FlagCutter.h"
#include "content/Raster.h"
#include "content/Util.h"

using namespace content;

namespace {

const fs::path REPO = FLAGTRAIL_SOURCE_DIR;

// Fontconfig keeps process-wide caches that leak checkers would report at exit.
struct ReleaseCaches : ::testing::Environment {
    void TearDown() override { ReleaseLibraryCaches(); }
};
::testing::Environment* const releaseCaches = ::testing::AddGlobalTestEnvironment(new ReleaseCaches);

// Makes missing parent directories first, since a stream cannot open a file in a directory that is
// not there. The temporary stream closes at the end of its statement, so the file is complete
// before anything reads it.
void Write(const fs::path& p, const std::string& text) {
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << text;
}

// A small source tree: real flags copied from the npm package, a tiny world of squares.
class PackTest : public ::testing::Test {
protected:
    fs::path root, src;

    void SetUp() override {
        // The process id and test name keep tests that run at the same time out of each other's
        // trees; the removal below clears what a killed run with the same id left behind.
        root = fs::temp_directory_path() / ("flagtrail-pack-test-" + std::to_string(::getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root);
        src = root / "src";
    }
    void TearDown() override { fs::remove_all(root); }

    // Takes pairs of upper-case ISO code and country name. Both go unescaped into JSON and SVG, so
    // a quote or an ampersand in a name would spoil the files.
    void MakeSources(const std::vector<std::pair<std::string, std::string>>& countries) {
        std::string list, keys, paths;
        int i = 0;
        for (auto& [iso, name] : countries) {
            std::string lower = iso;
            for (char& ch : lower) ch = char(std::tolower(ch));
            list += std::string(list.empty() ? "" : ",") + "{\"iso\":\"" + iso + "\",\"countryName\":\"" + name + "\"}";
            keys += std::string(keys.empty() ? "" : ",") + "\"" + iso + "\"";
            // The country at index i starts at x = 10 + 30 * i and is 20 wide, which leaves a gap
            // of 10 between neighbours. Six countries end at 160 + 20 = 180, inside the 200 wide
            // view box; a seventh would end at 210, outside it.
            paths += "<path id=\"" + lower + "\" aria-label=\"Map " + name + "\" d=\"m" + std::to_string(10 + 30 * i++) +
                     " 10 20 0 0 15 -20 0 z\"/>\n";
            fs::path flag = REPO / "node_modules/flag-icons/flags/4x3" / (lower + ".svg");
            if (fs::exists(flag)) {
                fs::create_directories(FlagSvgPath(src, "").parent_path());
                fs::copy_file(flag, FlagSvgPath(src, lower + ".svg"));
            }
        }
        paths += "<path id=\"zz\" aria-label=\"Nowhere Land\" d=\"m0 100 10 0 0 10 -10 0 z\"/>\n";
        Write(ManifestPath(src), "{\"countries\":[" + list + "],\"levelOrders\":[{\"name\":\"a\",\"levels\":[" + keys +
                                     "]},{\"name\":\"b\",\"levels\":[" + keys + "]}]}");
        Write(WorldSvgPath(src), "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 200 120\">\n" + paths + "</svg>\n");
        fs::create_directories(UiArtDir(src));
        fs::copy_file(REPO / "content/ui/star.svg", UiArtDir(src) / "star.svg");
    }

    // Can be called again with the same out to test a rebuild. The log is dropped, so tests read
    // failures from the result's errors.
    BuildResult Build(const fs::path& out, int jobs = 2) {
        BuildOptions o;
        o.src = src, o.out = out, o.jobs = jobs, o.quiet = true;
        std::ostringstream log;
        return BuildPack(o, log);
    }

    // The pack's files (without the build's own stamps) and their bytes.
    static std::map<std::string, std::string> Files(const fs::path& dir) {
        // Keys are relative to dir, so listings of two packs can be compared. rfind with position
        // 0 matches at the start alone, which leaves out paths that begin with .build.
        std::map<std::string, std::string> out;
        for (const auto& e : fs::recursive_directory_iterator(dir))
            if (e.is_regular_file() && fs::relative(e.path(), dir).string().rfind(".build", 0) != 0)
                out[fs::relative(e.path(), dir).string()] = ReadFile(e.path());
        return out;
    }

    // Names of files that differ between two listings, for readable failures.
    static std::vector<std::string> Differences(const std::map<std::string, std::string>& a, const std::map<std::string, std::string>& b) {
        // The first loop finds names that b lacks or holds with other bytes, the second those
        // found in b alone, so no name is listed twice. Equal listings give an empty vector.
        std::vector<std::string> out;
        for (const auto& [name, bytes] : a)
            if (!b.count(name) || b.at(name) != bytes) out.push_back(name);
        for (const auto& [name, bytes] : b)
            if (!a.count(name)) out.push_back(name);
        return out;
    }
};

}  // namespace

TEST_F(PackTest, DamagedAndMissingFlagsAreNamedWhileOthersBuild) {
    MakeSources({{"FR", "France"}, {"JP", "Japan"}, {"DE", "Germany"}, {"IT", "Italy"}});
    // Overwrites the good copy with an SVG cut off inside its path data. The Italian flag is
    // removed instead, so a damaged and a missing source are both covered.
    Write(FlagSvgPath(src, "de.svg"), "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 640 480\"><path d=\"M0 0h6");
    fs::remove(FlagSvgPath(src, "it.svg"));
    fs::path out = root / "pack";
    BuildResult r = Build(out);
    ASSERT_EQ(r.errors.size(), 2u);
    auto named = [&](const std::string& file) {
        return std::any_of(r.errors.begin(), r.errors.end(), [&](const std::string& e) { return e.find(file) != std::string::npos; });
    };
    EXPECT_TRUE(named(FlagSvgPath(src, "de.svg").string()));
    EXPECT_TRUE(named(FlagSvgPath(src, "it.svg").string()));
    EXPECT_EQ(r.built, 2);
    for (const char* f : {"levels/FR.json", "levels/JP.json", "levels/JP/flag.png", "map/world.json", "ui/star.png", "contact-sheet.png"})
        EXPECT_TRUE(fs::exists(out / f)) << f;
    EXPECT_FALSE(fs::exists(out / "levels/DE.json"));
    auto catalog = nlohmann::json::parse(ReadFile(out / "catalog.json"));
    EXPECT_EQ(catalog["levelOrders"][0]["levels"], nlohmann::json({"FR", "JP"}));

    // Once repaired, the flag builds and the others are left alone.
    fs::copy_file(REPO / "node_modules/flag-icons/flags/4x3/de.svg", FlagSvgPath(src, "de.svg"), fs::copy_options::overwrite_existing);
    fs::copy_file(REPO / "node_modules/flag-icons/flags/4x3/it.svg", FlagSvgPath(src, "it.svg"));
    r = Build(out);
    EXPECT_TRUE(r.ok());
    EXPECT_EQ(r.built, 2);
    EXPECT_EQ(r.skipped, 2);
}

// The command line as the build runs it: a broken flag fails the run, by name, after the rest is written.
TEST_F(PackTest, ToolExitsNonZeroNamingTheBrokenFile) {
    MakeSources({{"FR", "France"}, {"JP", "Japan"}});
    Write(FlagSvgPath(src, "jp.svg"), "this is not svg");
    fs::path out = root / "pack", errors = root / "stderr.txt";
    std::string cmd = std::string("\"") + FLAGTRAIL_CONTENT_TOOL + "\" build --quiet --src \"" + src.string() + "\" --out \"" + out.string() +
                      "\" 2> \"" + errors.string() + "\"";
    // system returns a wait status, not an exit code; WEXITSTATUS has meaning once WIFEXITED has
    // held.
    int status = std::system(cmd.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
    EXPECT_NE(ReadFile(errors).find(FlagSvgPath(src, "jp.svg").string()), std::string::npos) << ReadFile(errors);
    EXPECT_TRUE(fs::exists(out / "levels/FR.json"));
    cmd = std::string("\"") + FLAGTRAIL_CONTENT_TOOL + "\" check --pack \"" + out.string() + "\" > /dev/null";
    EXPECT_EQ(WEXITSTATUS(std::system(cmd.c_str())), 0) << "what was built is whole";
    // The shell takes the redirection away, so --src arrives without its value. That misuse has
    // its own exit code, 2, apart from the 1 of a failed build.
    EXPECT_EQ(WEXITSTATUS(std::system((std::string("\"") + FLAGTRAIL_CONTENT_TOOL + "\" build --src 2> /dev/null").c_str())), 2);
}

TEST_F(PackTest, TwoBuildsWriteTheSameBytesAndRebuildOnlyWhatChanged) {
    MakeSources({{"US", "United States"}, {"BR", "Brazil"}, {"KR", "South Korea"}});
    BuildResult a = Build(root / "a", 2), b = Build(root / "b", 1);  // and whatever the threads do
    ASSERT_TRUE(a.ok() && b.ok());
    // fa is read before the rebuilds below and stands for the first build's output, which the last
    // comparison needs.
    auto fa = Files(root / "a"), fb = Files(root / "b");
    EXPECT_GT(fa.size(), 20u);
    EXPECT_EQ(Differences(fa, fb), std::vector<std::string>{});

    BuildResult again = Build(root / "a");
    EXPECT_EQ(again.built, 0);
    EXPECT_EQ(again.skipped, 3);
    // An appended comment changes the source's bytes but not its picture, so Brazil is rebuilt
    // while the other two levels are not.
    Write(FlagSvgPath(src, "br.svg"), ReadFile(FlagSvgPath(src, "br.svg")) + "<!-- touched -->\n");
    again = Build(root / "a");
    EXPECT_EQ(again.built, 1);
    EXPECT_EQ(Differences(Files(root / "a"), fa), std::vector<std::string>{}) << "an edit that changes no pixel changes no output";
}

TEST_F(PackTest, SelfCheckPassesAndCatchesBrokenTemplates) {
    MakeSources({{"FR", "France"}, {"JP", "Japan"}});
    fs::path out = root / "pack";
    ASSERT_TRUE(Build(out).ok());
    std::ostringstream log;
    CheckOptions opt;
    opt.pack = out, opt.src = src;
    // The untouched pack must pass first, or the failures expected below would prove nothing.
    ASSERT_TRUE(CheckPack(opt, log).ok()) << log.str();

    // The route preview draws at the asked scale and names a template it cannot find.
    PreviewLevel(out, "JP", root / "jp.png", 0.5);
    Image preview = DecodePng(root / "jp.png");
    EXPECT_EQ(preview.width, 336);
    EXPECT_EQ(preview.height, 252);
    try {
        PreviewLevel(out, "XX", root / "xx.png", 1);
        // Reached when nothing is thrown. An exception of another type would pass the catch below
        // and fail the test as well.
        ADD_FAILURE() << "no template, no preview";
    } catch (const ContentError& e) {
        EXPECT_NE(std::string(e.what()).find("XX.json"), std::string::npos) << e.what();
    }

    using json = nlohmann::json;
    // Kept as text so that each case starts from the undamaged level and the faults do not add up.
    const std::string original = ReadFile(out / "levels/JP.json");
    // expect is a piece of the message the check must log, so a case cannot pass merely because
    // some other rule failed. The edits reach elements and components by index and thus depend on
    // the order in which the builder writes them.
    struct Case { const char* fault; std::function<void(json&)> breakIt; const char* expect; } cases[] = {
        {"wrong colour", [](json& t) { t["children"].back()["components"][3]["correctColor"] = {0.5, 0.5, 0.5, 1.0}; }, "correctColor"},
        {"path cut short", [](json& t) { auto& pts = t["children"].back()["components"][1]["points"]; pts.erase(pts.begin() + 1, pts.end()); }, "brush covers"},
        {"outline route off its line", [](json& t) { for (auto& pt : t["children"][1]["components"][1]["points"]) pt[1] = pt[1].get<double>() + 0.05; }, "pen covers"},
        {"no spline points", [](json& t) { t["children"][0]["components"][1]["points"] = json::array(); }, "control points"},
        {"crowded orders", [](json& t) { t["children"][1]["components"][0]["sortingOrder"] = t["children"][0]["components"][0]["sortingOrder"].get<int>() + 1; }, "sorting orders"},
        {"no palette", [](json& t) { t["components"][0].erase("colors"); }, "colors"},
        {"moved colour", [](json& t) { t["children"].back()["position"][0] = t["children"].back()["position"][0].get<double>() + 0.6; }, "agrees"},
        {"unknown country", [](json& t) { t["name"] = "Atlantis"; t["components"][0]["countryData"]["countryName"] = "Atlantis"; }, "no map country"},
        {"decoy like a real colour", [](json& t) {
             json& colors = t["components"][0]["colors"];
             json c = colors[1];
             c[1] = c[1].get<double>() + 0.1;
             colors.push_back(c);
         }, "decoy"},
        {"decoy on the first flag", [](json& t) { t["components"][0]["colors"].push_back({0.45, 0.0, 0.05, 1.0}); }, "decoys at place"},
        {"colour element keeping its sprite's colours", [](json& t) { t["children"].back()["components"][2]["keepSpriteColors"] = true; }, "cannot keep"},
    };
    for (const auto& c : cases) {
        json t = json::parse(original);
        c.breakIt(t);
        Write(out / "levels/JP.json", t.dump());
        std::ostringstream broken;
        CheckResult r = CheckPack(opt, broken);
        EXPECT_FALSE(r.ok()) << c.fault;
        EXPECT_NE(broken.str().find(c.expect), std::string::npos) << c.fault << "\n" << broken.str();
    }
    // The map cases need a sound level again, or the check would fail for the level's sake.
    Write(out / "levels/JP.json", original);

    // The map's flag atlas: every flag material has a rect inside the atlas that shows its own flag.
    const json world = json::parse(ReadFile(out / "map/world.json"));
    // Returns a reference into w, so that a case can edit the country in place. An unknown name
    // throws, as there is nothing to refer to.
    auto country = [](json& w, const std::string& name) -> json& {
        for (json& c : w["countries"])
            if (c["name"] == name) return c;
        throw std::runtime_error("no " + name);
    };
    {
        json w = world;
        for (const char* name : {"France", "Japan"}) {
            const json& r = country(w, name)["material"]["atlas"];
            ASSERT_TRUE(r.is_array() && r.size() == 4u) << name;
            EXPECT_LT(r[0].get<double>(), r[2].get<double>()) << name;
            EXPECT_LT(r[1].get<double>(), r[3].get<double>()) << name;
        }
        EXPECT_TRUE(country(w, "Nowhere Land")["material"]["texture"].is_null());
        EXPECT_FALSE(country(w, "Nowhere Land")["material"].contains("atlas"));
        Image atlas = DecodePng(out / "map/flags.png");
        EXPECT_EQ(atlas.width % 68, 0) << "whole 68 x 52 cells";
        EXPECT_EQ(atlas.height % 52, 0);
    }
    // The swapped rects are both well formed, so that case must be caught by the pictures under
    // them and not by their bounds. In the first case 1.2 lies past the atlas edge at 1.
    struct MapCase { const char* fault; std::function<void(json&)> breakIt; const char* expect; } mapCases[] = {
        {"rect off the atlas", [&](json& w) { country(w, "Japan")["material"]["atlas"][2] = 1.2; }, "outside the atlas"},
        {"no rect", [&](json& w) { country(w, "Japan")["material"].erase("atlas"); }, "no atlas rect"},
        {"rects swapped", [&](json& w) { std::swap(country(w, "Japan")["material"]["atlas"], country(w, "France")["material"]["atlas"]); },
         "does not show its flag"},
        {"no atlas", [](json& w) { w.erase("atlas"); }, "no flag atlas"},
    };
    for (const auto& c : mapCases) {
        json w = world;
        c.breakIt(w);
        Write(out / "map/world.json", w.dump());
        std::ostringstream broken;
        CheckResult r = CheckPack(opt, broken);
        EXPECT_FALSE(r.ok()) << c.fault;
        EXPECT_NE(broken.str().find(c.expect), std::string::npos) << c.fault << "\n" << broken.str();
    }
}

// Paraguay's seal is a picture now, so its finished flag is no Netherlands; without it the check
// finds the two alike though their flags are not. Indonesia and Monaco, Chad and Romania are
// alike in their sources too, which is no fault.
TEST_F(PackTest, ParaguayKeepsItsSealAndLookAlikesAreCaught) {
    MakeSources({{"PY", "Paraguay"}, {"NL", "Netherlands"}, {"ID", "Indonesia"}, {"MC", "Monaco"}, {"TD", "Chad"}, {"RO", "Romania"}});
    fs::path out = root / "pack";
    ASSERT_TRUE(Build(out).ok());
    CheckOptions opt;
    opt.pack = out, opt.src = src;
    std::ostringstream log;
    CheckResult r = CheckPack(opt, log);
    ASSERT_TRUE(r.ok()) << log.str();
    // Matches the codes in the order given, so the alphabetically earlier one comes first, as in
    // ID and MC. A pair that is not among the closest yields a default LookAlike.
    auto pair = [&](const std::string& a, const std::string& b) {
        for (const LookAlike& l : r.closest)
            if (l.a == a && l.b == b) return l;
        return LookAlike{};
    };
    EXPECT_GT(pair("ID", "MC").finished, 0.97);
    EXPECT_GT(pair("ID", "MC").source, 0.97);
    EXPECT_GT(pair("RO", "TD").source, 0.97);

    using json = nlohmann::json;
    const std::string original = ReadFile(out / "levels/PY.json");
    json t = json::parse(original);
    // Looks for the element that paints with its sprite's own colours. The defaults given to value
    // let components without these keys be passed over.
    auto picture = std::find_if(t["children"].begin(), t["children"].end(), [](const json& el) {
        for (const json& c : el["components"])
            if (c.value("type", "") == "FlagPaintElement" && c.value("keepSpriteColors", false)) return true;
        return false;
    });
    // Erasing the end iterator below would be undefined, so the test stops here if no picture is
    // found. The iterator stays valid because t is not changed before the erase.
    ASSERT_NE(picture, t["children"].end()) << "the seal is a picture";

    // As the screen shows them, at half scale: Paraguay against the Netherlands' own flag.
    auto likeness = [&] {
        // Composes from the files on disk at each call, so the second call sees the level written
        // without its seal.
        FinishedFlag py = ComposeLevel(out, "PY");
        EXPECT_TRUE(py.errors.empty());
        const int w = 227, h = 170;
        ScreenFlag small = AtScreen(py.image, py.lineAlpha, w, h);
        // The Dutch flag is drawn at Paraguay's full size and then reduced to the same 227 by 170,
        // so the two pictures match in size when compared.
        Image nl = Resample(RasterizeSvg(ReadFile(FlagSvgPath(src, "nl.svg")), "nl.svg", py.image.width, py.image.height, true), w, h);
        return FlagLikeness(small.image, nl, &small.outline, opt);
    };
    // The limits 0.9 here and 0.97 below leave a gap, so the seal must account for a clear
    // difference and not a rounding one.
    EXPECT_LT(likeness(), 0.9);

    t["children"].erase(picture);
    Write(out / "levels/PY.json", t.dump());
    EXPECT_GT(likeness(), 0.97) << "without its seal Paraguay is the Netherlands";
    std::ostringstream broken;
    EXPECT_FALSE(CheckPack(opt, broken).ok());
    EXPECT_NE(broken.str().find("NL and PY look alike finished"), std::string::npos) << broken.str();
    Write(out / "levels/PY.json", original);
}
