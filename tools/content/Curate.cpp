/*
 * Sorts levels by difficulty, then builds the order greedily, taking the first nearby level that
 * Refusal lets through. BrokenOrderRule replays a finished order through the same Refusal, so both
 * go by one set of rules. It can still find a fault in a curated order, because CurateOrder takes
 * a level that breaks a rule when no candidate fits.
 */
#include "content/Curate.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "content/Regions.h"

namespace content {

namespace {

// Whether `next` may follow `before`; "" when it may.
std::string Refusal(const std::vector<const LevelTraits*>& before, const LevelTraits& next, const OrderRules& r) {
    const int place = int(before.size());
    const auto name = [&] { return next.key + " at place " + std::to_string(place + 1); };
    if (place < r.simpleFirst && (next.colors > r.maxSimpleColors || next.picture))
        return name() + " is not simple (" + std::to_string(next.colors) + " colours" + (next.picture ? ", a picture)" : ")");
    if (place < r.variedFirst && next.layout != "other")
        for (int k = 1; k <= r.layoutGap && k <= place; ++k)
            if (before[size_t(place - k)]->layout == next.layout)
                return name() + " repeats the layout " + next.layout + " of " + before[size_t(place - k)]->key;
    if (place < r.variedFirst && place > 0 && IsTricolour(next.layout) && IsTricolour(before.back()->layout))
        return name() + " is a tricolour right after " + before.back()->key;
    // Counts next and the unbroken tricolours before it. Two before it make a run of 3, which a
    // limit of 2 refuses.
    int run = IsTricolour(next.layout) ? 1 : 0;
    for (int k = place - 1; run && k >= 0 && IsTricolour(before[size_t(k)]->layout); --k) ++run;
    if (run > r.maxTricoloursInARow) return name() + " makes " + std::to_string(run) + " tricolours in a row";
    return "";
}

}  // namespace

// Three colours, outline 20, 40 seconds and a picture share of 0.1 give 3 + 2 + 2 + 1.5 = 8.5.
double Difficulty(int colors, double outline, double drawSeconds, double pictureShare) {
    return colors + outline / 10 + drawSeconds / 20 + (pictureShare > 0.002 ? 1 + 5 * pictureShare : 0);
}

std::vector<std::string> CurateOrder(std::vector<LevelTraits> levels, const std::vector<std::string>& tieBreak, const OrderRules& rules) {
    std::map<std::string, size_t> earlier;
    for (size_t i = 0; i < tieBreak.size(); ++i) earlier[tieBreak[i]] = i;
    // Levels missing from tieBreak rank after all those in it.
    auto rank = [&](const LevelTraits& l) { return earlier.count(l.key) ? earlier[l.key] : tieBreak.size(); };
    // Whole steps of difficulty: within one, the earlier order (well-known flags first) decides.
    std::stable_sort(levels.begin(), levels.end(), [&](const LevelTraits& a, const LevelTraits& b) {
        // 2.6 and 3.4 both round to 3, so rank decides between them, then the key.
        double da = std::round(a.difficulty), db = std::round(b.difficulty);
        return da != db ? da < db : rank(a) != rank(b) ? rank(a) < rank(b) : a.key < b.key;
    });
    constexpr size_t LOOK_AHEAD = 12;
    std::vector<const LevelTraits*> order;
    std::vector<const LevelTraits*> rest;
    for (const LevelTraits& l : levels) rest.push_back(&l);
    while (!rest.empty()) {
        // Stays 0 when none of the candidates passes: the easiest is taken anyway, so the loop
        // ends.
        size_t pick = 0;
        for (size_t i = 0; i < std::min(LOOK_AHEAD, rest.size()); ++i)
            if (Refusal(order, *rest[i], rules).empty()) {
                pick = i;
                break;
            }
        order.push_back(rest[pick]);
        // Keeps the sorted order, so levels passed over are tried first next time.
        rest.erase(rest.begin() + long(pick));
    }
    std::vector<std::string> out;
    for (const LevelTraits* l : order) out.push_back(l->key);
    return out;
}

std::string BrokenOrderRule(const std::vector<LevelTraits>& order, const OrderRules& rules) {
    std::vector<const LevelTraits*> before;
    for (const LevelTraits& l : order) {
        std::string why = Refusal(before, l, rules);
        if (!why.empty()) return why;
        before.push_back(&l);
    }
    return "";
}

}  // namespace content
