/*
 * Builds a plain-text report from the JSON-lines logs and the properties file in one folder. Each
 * log is read whole into memory, the rotated file before the current one, then counted by name and
 * printed with the most frequent first. The analytics part also lists the latest events, and the
 * attribution part adds up revenue by currency. Missing files are not errors: analytics then gets
 * a one-line notice, while the attribution and property sections are left out.
 */
#include "engine/services/AnalyticsLogSummary.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/services/AnalyticsSdk.h"
#include "engine/services/AttributionSdk.h"

using nlohmann::ordered_json;

namespace {
struct Lines {
    std::vector<ordered_json> lines;  // oldest first
    std::vector<std::string> files;   // those that exist
    int skipped = 0;                  // lines that are not JSON objects
};

// Reading the rotated file first keeps the lines oldest first, which the "Last" list relies on. A
// file that can't be opened is passed over and stays out of `files`, so an empty `files` means no
// log exists, while an existing empty log still counts as found.
Lines Read(const std::string& folder, const char* rotated, const char* current) {
    Lines out;
    for (const char* name : {rotated, current}) {
        std::ifstream in(folder + "/" + name, std::ios::binary);
        if (!in) continue;
        out.files.push_back(name);
        for (std::string line; std::getline(in, line);) {
            if (line.empty()) continue;
            // With exceptions off, a bad line, such as one cut short, parses to a discarded value.
            // That is not an object, so it is counted as skipped, as is valid JSON of another kind
            // such as a bare number.
            ordered_json j = ordered_json::parse(line, nullptr, false);
            if (j.is_object()) out.lines.push_back(std::move(j));
            else ++out.skipped;
        }
    }
    return out;
}

// Only pads; a text already at `width` or longer comes back whole.
std::string Pad(std::string s, size_t width) {
    if (s.size() < width) s.append(width - s.size(), ' ');
    return s;
}

std::string Seconds(const ordered_json& line) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%9.2f s", line.value("time", 0.0));
    return buf;
}

std::string Files(const Lines& l) {
    std::string s;
    for (auto& f : l.files) s += (s.empty() ? "" : ", ") + f;
    return s;
}

// Name and count, the most frequent first, then by name.
std::vector<std::pair<std::string, int>> ByCount(const std::map<std::string, int>& counts) {
    // The map hands its entries over sorted by name and the stable sort keeps that order among
    // equal counts: a=1, b=3, c=1 becomes b, a, c.
    std::vector<std::pair<std::string, int>> v(counts.begin(), counts.end());
    std::stable_sort(v.begin(), v.end(), [](auto& a, auto& b) { return a.second > b.second; });
    return v;
}
}  // namespace

std::string AnalyticsLogSummary(const std::string& folder, size_t lastCount) {
    std::ostringstream out;
    Lines events = Read(folder, AnalyticsStandIn::ROTATED_LOG_FILE, AnalyticsStandIn::LOG_FILE);
    if (events.files.empty()) {
        out << "No analytics events in " << folder << "\n";
    } else {
        std::map<std::string, int> counts;
        for (auto& l : events.lines) ++counts[l.value("event", std::string("?"))];
        out << "Analytics events in " << folder << " (" << Files(events) << "): " << events.lines.size() << "\n";
        for (auto& [name, n] : ByCount(counts)) out << "  " << Pad(name, 32) << n << "\n";
        // The comparison keeps the unsigned subtraction from wrapping: 50 events with lastCount 20
        // start at index 30, but 5 events start at 0 and are all listed.
        size_t from = events.lines.size() > lastCount ? events.lines.size() - lastCount : 0;
        out << "Last " << (events.lines.size() - from) << ":\n";
        for (size_t i = from; i < events.lines.size(); ++i) {
            const ordered_json& l = events.lines[i];
            out << "  " << Seconds(l) << "  " << l.value("event", std::string("?"));
            if (auto p = l.find("params"); p != l.end() && p->is_object())
                for (auto it = p->begin(); it != p->end(); ++it) out << "  " << it.key() << "=" << it->dump();
            out << "\n";
        }
        if (events.skipped) out << "  (" << events.skipped << " unreadable lines skipped)\n";
    }

    Lines attribution = Read(folder, AttributionStandIn::ROTATED_LOG_FILE, AttributionStandIn::LOG_FILE);
    if (!attribution.files.empty()) {
        std::map<std::string, int> counts;
        std::map<std::string, double> revenue;  // by currency
        for (auto& l : attribution.lines) {
            // The presence of "adRevenue" decides the kind of record. Its prefix keeps an ad
            // source and an event of the same name in separate counts.
            if (l.contains("adRevenue")) {
                ++counts["ad revenue " + l.value("adRevenue", std::string("?"))];
                // A record without a numeric revenue is still counted above, but adds nothing to
                // the sums.
                if (l.contains("revenue") && l["revenue"].is_number())
                    revenue[l.value("currency", std::string("?"))] += l["revenue"].get<double>();
            } else {
                ++counts["event " + l.value("event", std::string("?"))];
            }
        }
        out << "Attribution in " << folder << " (" << Files(attribution) << "): " << attribution.lines.size() << "\n";
        for (auto& [name, n] : ByCount(counts)) out << "  " << Pad(name, 32) << n << "\n";
        for (auto& [currency, sum] : revenue) {
            char buf[64];
            std::snprintf(buf, sizeof buf, "%.6f", sum);
            out << "  revenue " << buf << " " << currency << "\n";
        }
        if (attribution.skipped) out << "  (" << attribution.skipped << " unreadable lines skipped)\n";
    }

    // Texts are quoted, so "3" and 3 read differently.
    std::ifstream props(folder + "/" + AnalyticsStandIn::PROPERTIES_FILE, std::ios::binary);
    if (props) {
        ordered_json p = ordered_json::parse(props, nullptr, false);
        // An unparsable file gives a discarded value, so it drops the section just as an empty
        // object does.
        if (p.is_object() && !p.empty()) {
            out << "User properties:\n";
            for (auto it = p.begin(); it != p.end(); ++it) out << "  " << Pad(it.key(), 32) << it->dump() << "\n";
        }
    }
    return out.str();
}
