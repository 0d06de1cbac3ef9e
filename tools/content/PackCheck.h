#pragma once
// The pack's self-check: reads what the game will read and proves the levels can be played.
#include <iosfwd>
#include <string>
#include <vector>

#include "content/Decoys.h"
#include "content/Geometry.h"
#include "content/Raster.h"
#include "content/Util.h"

namespace content {

struct CheckOptions {
    fs::path pack;
    fs::path src;                    // when set, flags are compared with a fresh rasterisation
    double minCoverage = 0.99;       // brush share of every colour region
    double minLineCoverage = 0.97;   // pen share of every line element's outline
    double minPictureCoverage = 0.99;  // share of a picture within half a colour brush of the pen
    // Agreement of each finished flag with its source as the screen shows them (108 px per unit),
    // outlines aside: every flag, the median, and the worst 40 x 40 px window.
    double minAgreement = 0.99;
    double minMedianAgreement = 1.0;
    double maxWorstWindow = 0.25;
    double agreeDistance = 30;       // RGB distance, as the cutter uses
    double screenPixelsPerUnit = 108;
    int windowPx = 40;
    // Two finished flags may look alike only when their sources do: likeness (the lesser of the
    // agreement and the worst window's) above this, with colours a player cannot tell apart
    // counting as the same, at half the screen's scale in windows of the same size.
    double alikeLikeness = 0.97;
    double alikeDistance = 60;
    // The "tour" order flies from country to neighbouring country: the gap between two countries
    // of one hop (map units, nearest points of their outlines) stays under this.
    double maxTourHop = 60;
    DecoyParams decoys;              // as the build made them
};

struct LookAlike {
    std::string a, b;
    double finished = 0, source = 0;  // likeness
};

struct CheckResult {
    std::vector<std::string> errors;
    int levels = 0;
    double agreementMedian = 0, agreementMin = 1, coverageMin = 1, lineCoverageMin = 1, worstWindowMax = 0;
    std::string agreementMinKey, coverageMinKey, lineCoverageMinKey, worstWindowMaxKey;
    std::vector<LookAlike> closest;  // the most alike pairs of finished flags, most alike first
    double tourHopMax = 0;
    std::string tourHopMaxFrom, tourHopMaxTo;
    bool ok() const { return errors.empty(); }
};

CheckResult CheckPack(const CheckOptions& options, std::ostream& log);

// A level's finished flag as its template draws it (colours, black lines, pictures), and the
// line art over it per pixel; `errors` says why not when the template is broken.
struct FinishedFlag {
    Image image;
    std::vector<uint8_t> lineAlpha;
    std::vector<std::string> errors;
};
FinishedFlag ComposeLevel(const fs::path& pack, const std::string& key);

// Likeness of two flags as a player sees them side by side, both at half the screen's scale,
// outlines aside (`aside` may be null).
double FlagLikeness(const Image& a, const Image& b, const Mask* aside, const CheckOptions& options);


// Draws a level's pen routes over its flag picture (outlines magenta, colour sweeps cyan, each
// route's start as a dot), scaled by `scale`, for looking at what the pen will do. Throws
// ContentError naming the file on a missing or malformed template.
void PreviewLevel(const fs::path& pack, const std::string& key, const fs::path& out, double scale);

}  // namespace content
