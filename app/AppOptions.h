#pragma once
// The command line of flagtrail.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct AppOptions {
    bool headless = false;   // offscreen, stepped 1/60 s clock
    bool drive = false;      // JSON-lines commands on stdin (docs/drive.md)
    bool stepped = false;    // stepped clock in the window too (comparable screenshots)
    bool help = false;
    std::string dataDir;     // empty: the default data folder
    int width = 540, height = 960;
    std::optional<uint32_t> seed;
    std::string scene = "game";  // a registered scene; --showcase picks "showcase"
    int frames = -1;             // > 0: run that many frames, then quit
    std::string screenshot;      // with --frames: PNG of the last frame
    std::string packDir;         // --pack DIR: the content pack; empty: found as PackLocation says
    int autoplay = 0;            // > 0: play that many levels correctly, then quit (headless soak)
    std::string remoteConfigUrl;  // --remote-config URL: where the remote values are fetched from
    std::string databaseUrl;      // --database-url URL: the tracker's realtime database over REST
    bool events = false;          // --events: print a summary of the analytics event logs and exit
    bool noLoading = false;       // --no-loading: the game starts at once, without the loading screen
};

struct ParsedOptions {
    AppOptions options;
    std::string error;  // non-empty: bad command line
};

ParsedOptions ParseOptions(const std::vector<std::string>& args);  // args without argv[0]
std::string UsageText();
