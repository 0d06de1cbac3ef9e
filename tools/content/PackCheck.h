#pragma once
// The pack's self-check: reads what the game will read and proves the levels can be played.
#include <iosfwd>
#include <string>
#include <vector>

#include "content/Util.h"

namespace content {

struct CheckOptions {
    fs::path pack;
    fs::path src;                    // when set, flags are compared with a fresh rasterisation
    double minCoverage = 0.99;       // brush share of every colour region
    double minLineCoverage = 0.97;   // pen share of every line element's outline
    double minAgreement = 0.90;      // every flag
    double minMedianAgreement = 0.98;
    double agreeDistance = 30;       // RGB distance, as the cutter uses
};

struct CheckResult {
    std::vector<std::string> errors;
    int levels = 0;
    double agreementMedian = 0, agreementMin = 1, coverageMin = 1, lineCoverageMin = 1;
    std::string agreementMinKey, coverageMinKey, lineCoverageMinKey;
    bool ok() const { return errors.empty(); }
};

CheckResult CheckPack(const CheckOptions& options, std::ostream& log);

// Draws a level's pen routes over its flag picture (outlines magenta, colour sweeps cyan, each
// route's start as a dot), scaled by `scale`, for looking at what the pen will do. Throws
// ContentError naming the file on a missing or malformed template.
void PreviewLevel(const fs::path& pack, const std::string& key, const fs::path& out, double scale);

}  // namespace content
