// flagtrail-content: compiles Flagtrail's content pack from vector sources, and checks it.
#include <chrono>
#include <cstring>
#include <iostream>
#include <sstream>
#include <string>

#include "content/Manifest.h"
#include "content/PackBuilder.h"
#include "content/PackCheck.h"
#include "content/Raster.h"

namespace {

const char* USAGE = R"(usage:
  flagtrail-content build --src DIR --out DIR [--jobs N] [--force] [--only FR,DE] [--quiet]
  flagtrail-content check --pack DIR [--src DIR]
  flagtrail-content preview --pack DIR --level KEY --out FILE.png [--scale S]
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
)";

int Usage(const std::string& error) {
    std::cerr << "flagtrail-content: " << error << "\n" << USAGE;
    return 2;
}

}  // namespace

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
    for (int i = 2; i < argc; ++i) {
        std::string a = argv[i];
        auto value = [&]() -> std::string {
            if (i + 1 >= argc) throw std::invalid_argument(a + " needs a value");
            return argv[++i];
        };
        try {
            if (a == "--src") build.src = check.src = value();
            else if (a == "--out") build.out = previewOut = value();
            else if (a == "--pack") check.pack = value();
            else if (a == "--level") level = Upper(value());
            else if (a == "--scale") scale = std::stod(value());
            else if (a == "--jobs") build.jobs = std::stoi(value());
            else if (a == "--force") build.force = true;
            else if (a == "--quiet") build.quiet = true;
            else if (a == "--only") {
                std::stringstream ss(value());
                for (std::string k; std::getline(ss, k, ',');)
                    if (!k.empty()) build.only.insert(Upper(k));
            } else return Usage("unknown option " + a);
        } catch (const std::exception& e) {
            return Usage(e.what());
        }
    }
    if (cmd == "build") {
        if (build.src.empty() || build.out.empty()) return Usage("build needs --src and --out");
        auto t0 = std::chrono::steady_clock::now();
        BuildResult r = BuildPack(build, std::cerr);
        ReleaseLibraryCaches();
        double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        std::cerr << "flagtrail-content: " << r.built << " flags built, " << r.skipped << " up to date, " << r.errors.size()
                  << " errors, " << s << " s\n";
        for (const std::string& e : r.errors) std::cerr << "  failed: " << e << "\n";
        return r.ok() ? 0 : 1;
    }
    if (cmd == "check") {
        if (check.pack.empty()) return Usage("check needs --pack");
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
            ReleaseLibraryCaches();
            return 1;
        }
        ReleaseLibraryCaches();
        return 0;
    }
    return Usage("unknown command " + cmd);
}
