#pragma once
// The "curated" level order: simple flags first, varied in shape, growing harder.
#include <string>
#include <vector>

namespace content {

// What the order's rules look at in a level.
struct LevelTraits {
    std::string key;
    std::string layout;        // as Layout() names it
    int colors = 0;            // colours to brush, decoys aside
    bool picture = false;      // has detail shown as a picture
    double difficulty = 0;     // for ordering; higher is harder
};

struct OrderRules {
    int simpleFirst = 10;      // the first levels: few colours and no picture
    int maxSimpleColors = 3;
    int variedFirst = 20;      // the first levels: a striped layout does not come back within
    int layoutGap = 3;         // this many levels, and no two tricolours follow each other
    int maxTricoloursInARow = 2;  // anywhere
};

// How hard a flag is to play: its colours, its outline (world units), the time its pen takes
// (seconds) and its picture (share of the flag).
double Difficulty(int colors, double outline, double drawSeconds, double pictureShare);

// Easiest first, each next level the easiest of the next few that keeps the rules; `tieBreak`
// (an earlier order) decides between levels of equal difficulty.
std::vector<std::string> CurateOrder(std::vector<LevelTraits> levels, const std::vector<std::string>& tieBreak, const OrderRules& rules = {});

// The first rule the order breaks, described, or "" when it keeps them all.
std::string BrokenOrderRule(const std::vector<LevelTraits>& order, const OrderRules& rules = {});

}  // namespace content
