/*
 * Turns the argument list into options or an error message, in one pass from left to right. An
 * option that takes a value consumes the next argument, and a repeated one overwrites the earlier
 * value. The first bad argument ends the pass. Rules that tie options to each other wait until
 * after the loop, so their order on the command line doesn't matter.
 */
#include "app/AppOptions.h"

#include <charconv>

namespace {
// True only if the whole text is one number: "12px" stops at the p and fails, though out already
// holds 12. Empty text, a leading space or plus sign, and a number too big for long long fail too.
bool ParseInt(const std::string& s, long long& out) {
    auto r = std::from_chars(s.data(), s.data() + s.size(), out);
    return r.ec == std::errc() && r.ptr == s.data() + s.size();
}
}  // namespace

// The defaults quoted here, such as 540x960, are typed by hand and must follow AppOptions.
std::string UsageText() {
    return "Usage: flagtrail [options]\n"
           "  --headless         render offscreen (EGL), stepped 1/60 s clock, no window\n"
           "  --drive            read JSON commands from stdin, one per line (see docs/drive.md)\n"
           "  --data-dir DIR     keep saves, preferences and the log in DIR\n"
           "  --size WxH         screen size in pixels (default 540x960)\n"
           "  --seed N           seed the random generator for a reproducible run\n"
           "  --scene NAME       start the named scene (default: game)\n"
           "  --showcase         start the engine showcase scene\n"
           "  --frames N         run N frames, then quit\n"
           "  --screenshot PATH  with --frames: save the last frame as PNG\n"
           "  --stepped          use the stepped 1/60 s clock in the window too\n"
           "  --pack DIR         read the content pack from DIR (default: the build's pack)\n"
           "  --autoplay N       with --headless and --data-dir: play N levels correctly, save, quit\n"
           "  --remote-config URL  fetch the remote values from URL (http, https or file)\n"
           "  --database-url URL   write the tracker's record to the realtime database at URL (REST)\n"
           "  --events           print a summary of the analytics events in the data folder, then exit\n"
           "  --no-loading       start the level at once, without the loading screen (and its app-open advert)\n"
           "  --help             show this text\n";
}

ParsedOptions ParseOptions(const std::vector<std::string>& args) {
    ParsedOptions r;
    AppOptions& o = r.options;
    // Returns a copy of the result, so options read before the error are still in it; callers must
    // look at error first.
    auto fail = [&](std::string msg) {
        r.error = std::move(msg);
        return r;
    };
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Moves i onto the value, and the loop's own ++i then steps past it. The value is taken as
        // it stands, even with leading dashes, so "--seed -1" reaches the range check.
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size()) return false;
            out = args[++i];
            return true;
        };
        std::string v;
        if (a == "--headless") o.headless = true;
        else if (a == "--drive") o.drive = true;
        else if (a == "--stepped") o.stepped = true;
        else if (a == "--showcase") o.scene = "showcase";
        else if (a == "--help" || a == "-h") o.help = true;
        else if (a == "--events") o.events = true;
        else if (a == "--no-loading") o.noLoading = true;
        else if (a == "--data-dir") {
            // An empty folder is refused because an empty dataDir means the default one.
            if (!value(o.dataDir) || o.dataDir.empty()) return fail("--data-dir needs a folder");
        } else if (a == "--scene") {
            // --showcase writes the same field, so the later of the two wins.
            if (!value(o.scene) || o.scene.empty()) return fail("--scene needs a name");
        } else if (a == "--remote-config") {
            if (!value(o.remoteConfigUrl) || o.remoteConfigUrl.empty()) return fail("--remote-config needs a URL");
        } else if (a == "--database-url") {
            if (!value(o.databaseUrl) || o.databaseUrl.empty()) return fail("--database-url needs a URL");
        } else if (a == "--pack") {
            if (!value(o.packDir) || o.packDir.empty()) return fail("--pack needs a folder");
        } else if (a == "--autoplay") {
            long long n = 0;
            // The range is checked while n is still a long long, so the cast to int can't lose
            // anything.
            if (!value(v) || !ParseInt(v, n) || n < 1 || n > 100000) return fail("--autoplay wants a level count 1..100000");
            o.autoplay = int(n);
        } else if (a == "--screenshot") {
            if (!value(o.screenshot) || o.screenshot.empty()) return fail("--screenshot needs a path");
        } else if (a == "--size") {
            if (!value(v)) return fail("--size needs WxH");
            // Splits at the first x: "540x960" gives 540 and 960, while "540x960x2" leaves
            // "960x2", which ParseInt refuses.
            auto x = v.find('x');
            long long w = 0, h = 0;
            if (x == std::string::npos || !ParseInt(v.substr(0, x), w) || !ParseInt(v.substr(x + 1), h) || w < 16 ||
                h < 16 || w > 8192 || h > 8192)
                return fail("--size wants WxH with each side 16..8192, got '" + v + "'");
            o.width = int(w);
            o.height = int(h);
        } else if (a == "--seed") {
            long long s = 0;
            if (!value(v) || !ParseInt(v, s) || s < 0 || s > 0xffffffffLL) return fail("--seed wants 0..4294967295");
            // The seed is optional, so 0 is a seed like the others and differs from giving none.
            o.seed = uint32_t(s);
        } else if (a == "--frames") {
            long long n = 0;
            if (!value(v) || !ParseInt(v, n) || n < 1 || n > 100000000) return fail("--frames wants a positive count");
            o.frames = int(n);
        } else {
            return fail("unknown option '" + a + "'");
        }
    }
    // The window loop saves the picture on the last counted frame, so without a count that moment
    // would never come.
    if (!o.screenshot.empty() && o.frames < 1 && !o.drive) return fail("--screenshot needs --frames N");
    // A soak plays on a save of its own, never on the player's.
    if (o.autoplay > 0 && (!o.headless || o.dataDir.empty() || o.drive))
        return fail("--autoplay runs with --headless and --data-dir, without --drive");
    return r;
}
