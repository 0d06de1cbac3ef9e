/*
 * Tries each source of the pack folder in turn and returns the first that serves, with the path
 * fixed at build time as the last resort.
 */
#include "game/content/PackLocation.h"

#include <cstdlib>
#include <filesystem>

#ifndef FLAGTRAIL_BUILD_PACK_DIR
#define FLAGTRAIL_BUILD_PACK_DIR "pack"
#endif

namespace fs = std::filesystem;

namespace PackLocation {
std::string BuildDefault() { return FLAGTRAIL_BUILD_PACK_DIR; }

std::string Resolve(const std::string& commandLineDir) {
    if (!commandLineDir.empty()) return commandLineDir;
    // A variable that is set but empty counts as not given.
    if (const char* env = std::getenv(ENV); env && *env) return env;
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        // For /opt/app/bin/game this tries /opt/app/pack, then /opt/app/bin/pack.
        for (fs::path candidate : {exe.parent_path().parent_path() / "pack", exe.parent_path() / "pack"})
            if (fs::is_regular_file(candidate / "catalog.json", ec)) return candidate.string();
    }
    return BuildDefault();
}
}  // namespace PackLocation
