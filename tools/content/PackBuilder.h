#pragma once
// Builds the content pack: level templates, flag pictures, the world map, UI textures, the
// catalogue, a report and a contact sheet.
#include <iosfwd>
#include <set>
#include <string>
#include <vector>

#include "content/Decoys.h"
#include "content/FlagCutter.h"
#include "content/Util.h"

namespace content {

struct BuildOptions {
    fs::path src;                  // holds content/ and node_modules/
    fs::path out;                  // the pack folder
    int jobs = 2;                  // worker threads
    bool force = false;            // ignore stamps, rebuild everything
    bool quiet = false;            // only errors and the summary
    std::set<std::string> only;    // level keys to build; others keep what an earlier build wrote
    CutParams cut;
    DecoyParams decoys;
};

struct BuildResult {
    int built = 0, skipped = 0;
    std::vector<std::string> errors;  // each names the file it concerns
    bool ok() const { return errors.empty(); }
};

// Never throws for a bad source: every failure lands in `errors`, and everything else is still
// written. Progress goes to `log`.
BuildResult BuildPack(const BuildOptions& options, std::ostream& log);

// Where the sources live below --src.
fs::path ManifestPath(const fs::path& src);
fs::path FlagSvgPath(const fs::path& src, const std::string& flagFile);
fs::path WorldSvgPath(const fs::path& src);
fs::path UiArtDir(const fs::path& src);

}  // namespace content
