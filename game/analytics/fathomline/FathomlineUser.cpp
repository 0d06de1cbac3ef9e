/*
 * Turns the tracker's record into JSON and back, and gives its enums their text names. Saving goes
 * through the to_json overloads, which write the members in the order of their lines because
 * ordered_json keeps insertion order. Loading goes through from_json, which walks the members
 * found in the text and hands nested values to the Read helpers. These check each value's type and
 * carry a path that says where in the record it stands. A member name is spelled once for writing
 * and once for reading, and the two must match or the value is lost on the next load.
 */
#include "game/analytics/fathomline/FathomlineUser.h"

#include <charconv>
#include <cstdlib>

#include "engine/core/NumberText.h"
#include "game/core/JsonRead.h"

namespace FathomlineSDK {
namespace {
using json = nlohmann::ordered_json;
using namespace JsonRead;

// An absent text becomes null and not "", so ReadText can tell the two apart again when the record
// is loaded.
json Text(const std::optional<std::string>& s) { return s ? json(*s) : json(nullptr); }

// A float as its shortest text reads back: 20.01667, not 20.016666412353516.
json FloatJson(float f) {
    // Storing the float directly would widen it to double and save the extra digits. Parsing its
    // short text gives the double nearest to that text, and from_json narrows it to float again.
    return std::strtod(ShortestText(f).c_str(), nullptr);
}

// Null means an absent text and is accepted; a number, object or other non-string value is an
// error.
std::optional<std::string> ReadText(const json& v, const std::string& p) {
    if (v.is_null()) return std::nullopt;
    if (!v.is_string()) Fail(v, "String", p);
    return v.get<std::string>();
}

// A null list comes back as absent, which differs from an empty list; EnsureMembers turns the
// former into the latter.
std::optional<std::vector<std::string>> ReadTexts(const json& v, const std::string& p) {
    if (v.is_null()) return std::nullopt;
    RequireArray(v, "List<String>", p);
    std::vector<std::string> out;
    for (size_t i = 0; i < v.size(); ++i) {
        // A null element becomes "" instead of being dropped, so the later elements keep their
        // positions: ["a", null, "b"] reads as "a", "", "b".
        auto t = ReadText(v[i], Index(p, i));
        out.push_back(t.value_or(""));
    }
    return out;
}

// Members the text lacks stay 0 and unknown names are skipped, so {"winCount": 2} gives 2 wins, 0
// losses and 0 time.
FathomlineWinLoseData ReadWinLose(const json& v, const std::string& p) {
    RequireObject(v, "FathomlineWinLoseData", p);
    FathomlineWinLoseData d;
    for (auto it = v.begin(); it != v.end(); ++it) {
        std::string m = Member(p, it.key());
        if (it.key() == "winCount") d.winCount = Int32(*it, m);
        else if (it.key() == "loseCount") d.loseCount = Int32(*it, m);
        else if (it.key() == "timeSpent") d.timeSpent = Int32(*it, m);
    }
    return d;
}

// Reads by table: each row pairs a JSON name with a pointer to the field it fills. Counts go
// through Int32 and revenues through Double, hence two tables. A new field needs a row here as
// well as a line in to_json; without the row it would load as 0 and the next save would write that
// 0 over the stored value.
FathomlineUserRevenue ReadRevenue(const json& v, const std::string& p) {
    RequireObject(v, "FathomlineUserRevenue", p);
    FathomlineUserRevenue r;
    struct Int {
        const char* name;
        int FathomlineUserRevenue::*field;
    };
    struct Real {
        const char* name;
        double FathomlineUserRevenue::*field;
    };
    static const Int INTS[] = {{"interSuccess", &FathomlineUserRevenue::interSuccess},
                               {"interFailed", &FathomlineUserRevenue::interFailed},
                               {"rewardSuccess", &FathomlineUserRevenue::rewardSuccess},
                               {"rewardFailed", &FathomlineUserRevenue::rewardFailed},
                               {"appOpenSuccess", &FathomlineUserRevenue::appOpenSuccess},
                               {"appOpenFailed", &FathomlineUserRevenue::appOpenFailed},
                               {"bannerSuccess", &FathomlineUserRevenue::bannerSuccess},
                               {"bannerFailed", &FathomlineUserRevenue::bannerFailed}};
    static const Real REALS[] = {{"interRevenue", &FathomlineUserRevenue::interRevenue},
                                 {"rewardRevenue", &FathomlineUserRevenue::rewardRevenue},
                                 {"appOpenRevenue", &FathomlineUserRevenue::appOpenRevenue},
                                 {"bannerRevenue", &FathomlineUserRevenue::bannerRevenue}};
    // Names differ across both tables, so a member fills at most one field; a name found in
    // neither is ignored.
    for (auto it = v.begin(); it != v.end(); ++it) {
        std::string m = Member(p, it.key());
        for (const Int& f : INTS)
            if (it.key() == f.name) r.*f.field = Int32(*it, m);
        for (const Real& f : REALS)
            if (it.key() == f.name) r.*f.field = Double(*it, m);
    }
    return r;
}
}  // namespace

// The switch has no default, so a compiler that checks enum switches can point out an enumerator
// added without a name. The return after it serves values outside the enum.
const char* FathomlineEventName(FathomlineEvent e) {
    switch (e) {
        case FathomlineEvent::inter_success: return "inter_success";
        case FathomlineEvent::inter_fail: return "inter_fail";
        case FathomlineEvent::reward_success: return "reward_success";
        case FathomlineEvent::reward_fail: return "reward_fail";
        case FathomlineEvent::appopen_success: return "appopen_success";
        case FathomlineEvent::appopen_fail: return "appopen_fail";
        case FathomlineEvent::banner_success: return "banner_success";
        case FathomlineEvent::banner_fail: return "banner_fail";
    }
    return "unknown";
}

const char* FathomlineUserPropertyName(FathomlineUserProperty p) {
    switch (p) {
        case FathomlineUserProperty::no_internet: return "no_internet";
        case FathomlineUserProperty::super_inter: return "super_inter";
        case FathomlineUserProperty::reward: return "reward";
        case FathomlineUserProperty::super_reward: return "super_reward";
    }
    return "unknown";
}

// Fills in only what is absent; existing contents stay as they are. Members are absent after
// loading when the text held null for them, so this has to run before code dereferences these
// optionals.
void FathomlineUser::EnsureMembers() {
    if (!actionChecker) actionChecker.emplace();
    if (!winloseDatas) winloseDatas.emplace();
    if (!revenue) revenue.emplace();
    if (!properties) properties.emplace();
    if (!remoteConfigs) remoteConfigs.emplace();
}

// The JSON library finds this overload by the argument's type, which is what lets the record's
// to_json assign a whole entry with o[level] = data.
void to_json(json& j, const FathomlineWinLoseData& v) {
    j = json::object();
    j["winCount"] = v.winCount;
    j["loseCount"] = v.loseCount;
    j["timeSpent"] = v.timeSpent;
}

void to_json(json& j, const FathomlineUserRevenue& v) {
    j = json::object();
    j["interSuccess"] = v.interSuccess;
    j["interFailed"] = v.interFailed;
    j["interRevenue"] = v.interRevenue;
    j["rewardSuccess"] = v.rewardSuccess;
    j["rewardFailed"] = v.rewardFailed;
    j["rewardRevenue"] = v.rewardRevenue;
    j["appOpenSuccess"] = v.appOpenSuccess;
    j["appOpenFailed"] = v.appOpenFailed;
    j["appOpenRevenue"] = v.appOpenRevenue;
    j["bannerSuccess"] = v.bannerSuccess;
    j["bannerFailed"] = v.bannerFailed;
    j["bannerRevenue"] = v.bannerRevenue;
}

// Writes each member even when it is absent, as null, so the saved text has the same set of names
// whatever the record holds.
void to_json(json& j, const FathomlineUser& v) {
    j = json::object();
    j["id"] = Text(v.id);
    j["firstOpen"] = v.firstOpen;
    j["startPlayDay"] = v.startPlayDay;
    j["lastPlayDay"] = Text(v.lastPlayDay);
    j["totalPlayDay"] = v.totalPlayDay;
    j["totalPlayTime"] = FloatJson(v.totalPlayTime);
    j["retentionType"] = v.retentionType;
    j["lastInterShow"] = v.lastInterShow;
    j["level"] = v.level;
    j["maxLevel"] = v.maxLevel;
    j["language"] = Text(v.language);
    j["internetDisable"] = v.internetDisable;
    j["appVersion"] = Text(v.appVersion);
    j["originalAppVersion"] = Text(v.originalAppVersion);
    j["sessionCount"] = v.sessionCount;
    j["exceptionCount"] = v.exceptionCount;
    j["installerName"] = Text(v.installerName);
    j["totalSkippedIntertistial"] = v.totalSkippedIntertistial;
    j["currentLevelPlayed"] = v.currentLevelPlayed;
    j["noInternetInterFailCount"] = v.noInternetInterFailCount;
    // Both branches are spelled as json because the conditional operator needs one common type; a
    // bare nullptr would not match the list.
    j["actionChecker"] = v.actionChecker ? json(*v.actionChecker) : json(nullptr);
    if (v.winloseDatas) {
        // Starting from an explicit object makes an empty dictionary save as {}. A default json
        // value would be null, which reads back as absent.
        json o = json::object();
        for (auto& [level, data] : *v.winloseDatas) o[level] = data;
        j["winloseDatas"] = std::move(o);
    } else {
        j["winloseDatas"] = nullptr;
    }
    j["revenue"] = v.revenue ? json(*v.revenue) : json(nullptr);
    j["properties"] = v.properties ? json(*v.properties) : json(nullptr);
    if (v.remoteConfigs) {
        json o = json::object();
        for (auto& [key, value] : *v.remoteConfigs) o[key] = value;
        j["remoteConfigs"] = std::move(o);
    } else {
        j["remoteConfigs"] = nullptr;
    }
}

// Writes into v in place and touches only the members present in j, so the defaults of a fresh
// record survive for the rest. If a member has the wrong type the read stops there, and the
// members before it have already been changed.
void from_json(const json& j, FathomlineUser& v) {
    RequireObject(j, "FathomlineUser", "");
    for (auto it = j.begin(); it != j.end(); ++it) {
        const std::string& k = it.key();
        const json& x = *it;
        // The names are distinct, so at most one branch runs and the order of the tests does not
        // matter; a name that matches none is skipped. totalPlayTime is read as a double and
        // narrowed, the reverse of FloatJson.
        if (k == "id") v.id = ReadText(x, k);
        else if (k == "firstOpen") v.firstOpen = Bool(x, k);
        else if (k == "startPlayDay") v.startPlayDay = Double(x, k);
        else if (k == "lastPlayDay") v.lastPlayDay = ReadText(x, k);
        else if (k == "totalPlayDay") v.totalPlayDay = Int32(x, k);
        else if (k == "totalPlayTime") v.totalPlayTime = static_cast<float>(Double(x, k));
        else if (k == "retentionType") v.retentionType = Int32(x, k);
        else if (k == "lastInterShow") v.lastInterShow = Int32(x, k);
        else if (k == "level") v.level = Int32(x, k);
        else if (k == "maxLevel") v.maxLevel = Int32(x, k);
        else if (k == "language") v.language = ReadText(x, k);
        else if (k == "internetDisable") v.internetDisable = Bool(x, k);
        else if (k == "appVersion") v.appVersion = ReadText(x, k);
        else if (k == "originalAppVersion") v.originalAppVersion = ReadText(x, k);
        else if (k == "sessionCount") v.sessionCount = Int32(x, k);
        else if (k == "exceptionCount") v.exceptionCount = Int32(x, k);
        else if (k == "installerName") v.installerName = ReadText(x, k);
        else if (k == "totalSkippedIntertistial") v.totalSkippedIntertistial = Int32(x, k);
        else if (k == "currentLevelPlayed") v.currentLevelPlayed = Int32(x, k);
        else if (k == "noInternetInterFailCount") v.noInternetInterFailCount = Int32(x, k);
        else if (k == "actionChecker") v.actionChecker = ReadTexts(x, k);
        else if (k == "properties") v.properties = ReadTexts(x, k);
        else if (k == "revenue") v.revenue = x.is_null() ? std::nullopt : std::optional(ReadRevenue(x, k));
        else if (k == "winloseDatas") {
            // A fresh record starts with an empty dictionary, so null has to reset it explicitly
            // to be kept as absent.
            if (x.is_null()) {
                v.winloseDatas.reset();
                continue;
            }
            RequireObject(x, "Dictionary<String, FathomlineWinLoseData>", k);
            // Built aside and moved in at the end, so an entry that fails to read leaves the
            // previous dictionary untouched.
            OrderedDictionary<std::string, FathomlineWinLoseData> d;
            for (auto e = x.begin(); e != x.end(); ++e) d[e.key()] = ReadWinLose(*e, Member(k, e.key()));
            v.winloseDatas = std::move(d);
        } else if (k == "remoteConfigs") {
            if (x.is_null()) {
                v.remoteConfigs.reset();
                continue;
            }
            RequireObject(x, "Dictionary<String, String>", k);
            OrderedDictionary<std::string, std::string> d;
            // The dictionary holds plain strings, so a null setting is kept as "" under its key,
            // and the next save writes "" where null stood.
            for (auto e = x.begin(); e != x.end(); ++e) d[e.key()] = ReadText(*e, Member(k, e.key())).value_or("");
            v.remoteConfigs = std::move(d);
        }
    }
}

}  // namespace FathomlineSDK
