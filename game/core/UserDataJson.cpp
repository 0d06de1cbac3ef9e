/*
 * Turns the player record, its earlier layout and the daily reward record into ordered JSON and
 * back, member by member. Writing runs WriteHead, the background member, WriteTail, then the
 * unlocked backgrounds, because the order of insertion is the key order of the file. Reading walks
 * the members the JSON holds, offers each to ReadCommon and then tries the names that belong to
 * one layout alone. A path string goes down with each value so that an error can name the place. A
 * failed read throws midway and leaves the target holding the members read so far.
 */
#include "game/core/UserDataJson.h"

#include <string>

#include "game/core/JsonRead.h"

namespace {
using json = nlohmann::ordered_json;
using namespace JsonRead;

// The dictionaries' keys are unique already, so members are appended without the object's own
// (linear) key search.
template <class Map>
json CountryLibJson(const Map& lib) {
    json o = json::object();
    // An ordered_json object is a vector of pairs underneath, which is why reserve and
    // emplace_back work on it directly.
    auto& members = o.get_ref<json::object_t&>();
    members.reserve(lib.size());
    for (auto& [name, state] : lib) members.emplace_back(name, static_cast<int32_t>(state));
    return o;
}

template <class Map>
json SettingsJson(const Map& settings) {
    json o = json::object();
    auto& members = o.get_ref<json::object_t&>();
    for (auto& [key, on] : settings) {
        std::string_view name = ToString(key);
        // A key without a name is written as its number in text, so it still gets a distinct
        // member instead of an empty one; an unnamed key of value 7 would become "7".
        members.emplace_back(name.empty() ? std::to_string(static_cast<int32_t>(key)) : std::string(name), on);
    }
    return o;
}

// A value that is not a string and a string that ParseIso rejects both end in Fail, which throws;
// that is why no return follows it.
DateTime ReadDateTime(const json& v, const std::string& path) {
    if (v.is_string())
        if (auto t = DateTime::ParseIso(v.get_ref<const std::string&>())) return *t;
    Fail(v, "DateTime", path);
}

// Writes straight into d, so a member missing from j leaves what d already held. Callers that want
// plain defaults must pass a fresh record.
void ReadDaily(const json& j, DailyRewardInfo& d, const std::string& path) {
    RequireObject(j, "DailyRewardInfo", path);
    for (auto it = j.begin(); it != j.end(); ++it) {
        const std::string& k = it.key();
        const json& v = it.value();
        std::string p = Member(path, k);
        if (k == "lastGetRewardTime") {
            d.lastGetRewardTime = ReadDateTime(v, p);
        } else if (k == "freeTimeRemain") {
            d.freeTimeRemain = Double(v, p);
        } else if (k == "lastRewardTick") {
            d.lastRewardTick = Int64(v, p);
        } else if (k == "hasClaim") {
            if (v.is_null()) {
                d.hasClaim.reset();
                continue;
            }
            RequireArray(v, "Boolean[]", p);
            // Collected apart and moved in at the end, so a bad element leaves d.hasClaim as it
            // was. The length is taken as found: three flags in the file give three here.
            std::vector<bool> claims;
            for (size_t i = 0; i < v.size(); ++i) claims.push_back(Bool(v[i], Index(p, i)));
            d.hasClaim = std::move(claims);
        }
    }
}

// Reads over a new record, so members missing from the file get DailyRewardInfo's own defaults,
// not values from the record being filled.
std::optional<DailyRewardInfo> ReadOptionalDaily(const json& v, const std::string& path) {
    if (v.is_null()) return std::nullopt;
    DailyRewardInfo d;
    ReadDaily(v, d, path);
    return d;
}

std::optional<OrderedDictionary<std::string, LevelState>> ReadCountryLib(const json& v, const std::string& path) {
    if (v.is_null()) return std::nullopt;
    RequireObject(v, "Dictionary<String, LevelState>", path);
    OrderedDictionary<std::string, LevelState> lib;
    lib.reserve(v.size());
    // ordered_json iterates in file order, so inserting in this order preserves the order in which
    // the countries were finished.
    for (auto it = v.begin(); it != v.end(); ++it)
        lib[it.key()] = Enum<LevelState>(it.value(), "LevelState", ParseLevelState, Member(path, it.key()));
    return lib;
}

std::optional<OrderedDictionary<SettingKey, bool>> ReadSettings(const json& v, const std::string& path) {
    if (v.is_null()) return std::nullopt;
    RequireObject(v, "Dictionary<SettingKey, Boolean>", path);
    OrderedDictionary<SettingKey, bool> settings;
    for (auto it = v.begin(); it != v.end(); ++it) {
        // One path serves both the key and its value in errors. If two spellings resolve to the
        // same setting, they share one entry and the later value wins.
        std::string p = Member(path, it.key());
        settings[EnumKey<SettingKey>(it.key(), "SettingKey", ParseSettingKey, p)] = Bool(it.value(), p);
    }
    return settings;
}

// The members both layouts share; returns false for a member it does not know.
template <class Record>
bool ReadCommon(const std::string& k, const json& v, Record& r, const std::string& p) {
    // False means only that the name is unknown here, which lets the caller try its own names; a
    // known name with a bad value throws instead. A field added to both layouts needs a line here
    // and one in WriteHead or WriteTail.
    if (k == "level") r.level = Int32(v, p);
    else if (k == "maxLevel") r.maxLevel = Int32(v, p);
    else if (k == "totalIntertistial") r.totalIntertistial = Int32(v, p);
    else if (k == "totalRewarded") r.totalRewarded = Int32(v, p);
    else if (k == "dailyRewardInfo") r.dailyRewardInfo = ReadOptionalDaily(v, p);
    else if (k == "winCount") r.winCount = Int32(v, p);
    else if (k == "loseCount") r.loseCount = Int32(v, p);
    else if (k == "freeAutoDrawCount") r.freeAutoDrawCount = Int32(v, p);
    else if (k == "freeHintCount") r.freeHintCount = Int32(v, p);
    else if (k == "countryLib") r.countryLib = ReadCountryLib(v, p);
    else if (k == "dicSetting") r.dicSetting = ReadSettings(v, p);
    else return false;
    return true;
}

// The shared members are split in two because the background member, which differs between the
// layouts, sits between them. This half replaces whatever j held, so it has to run first.
template <class Record>
void WriteHead(json& j, const Record& v) {
    j = json::object();
    j["level"] = v.level;
    j["maxLevel"] = v.maxLevel;
    j["totalIntertistial"] = v.totalIntertistial;
    j["totalRewarded"] = v.totalRewarded;
    j["dailyRewardInfo"] = v.dailyRewardInfo ? json(*v.dailyRewardInfo) : json(nullptr);
}

template <class Record>
void WriteTail(json& j, const Record& v) {
    j["winCount"] = v.winCount;
    j["loseCount"] = v.loseCount;
    j["freeAutoDrawCount"] = v.freeAutoDrawCount;
    j["freeHintCount"] = v.freeHintCount;
    j["countryLib"] = v.countryLib ? CountryLibJson(*v.countryLib) : json(nullptr);
    j["dicSetting"] = v.dicSetting ? SettingsJson(*v.dicSetting) : json(nullptr);
}
}  // namespace

void to_json(json& j, const DailyRewardInfo& v) {
    j = json::object();
    j["lastGetRewardTime"] = v.lastGetRewardTime.ToIsoString();
    j["freeTimeRemain"] = v.freeTimeRemain;
    j["lastRewardTick"] = v.lastRewardTick;
    if (v.hasClaim) {
        json a = json::array();
        // The loop variable is a plain bool because vector<bool> yields proxy objects; this way a
        // JSON boolean is stored.
        for (bool b : *v.hasClaim) a.push_back(b);
        j["hasClaim"] = std::move(a);
    } else {
        j["hasClaim"] = nullptr;
    }
}

// The empty path makes this record the root in error texts. Reading a whole player record goes
// through ReadDaily directly, which keeps the "dailyRewardInfo" prefix.
void from_json(const json& j, DailyRewardInfo& v) { ReadDaily(j, v, ""); }

void to_json(json& j, const UserData& v) {
    WriteHead(j, v);
    j["backgroundId"] = static_cast<int32_t>(v.backgroundId);
    WriteTail(j, v);
    if (v.unlockedBackgrounds) {
        // An empty list is written as [] and an absent one as null, so the two remain distinct
        // when read back.
        json a = json::array();
        for (BackgoundID b : *v.unlockedBackgrounds) a.push_back(static_cast<int32_t>(b));
        j["unlockedBackgrounds"] = std::move(a);
    } else {
        j["unlockedBackgrounds"] = nullptr;
    }
}

void from_json(const json& j, UserData& v) {
    RequireObject(j, "UserData", "");
    for (auto it = j.begin(); it != j.end(); ++it) {
        const std::string& k = it.key();
        const json& val = it.value();
        // At the top level a member's path is just its name, hence k is passed twice.
        if (ReadCommon(k, val, v, k)) continue;
        if (k == "backgroundId") {
            v.backgroundId = Enum<BackgoundID>(val, "BackgoundID", ParseBackgoundID, k);
        } else if (k == "unlockedBackgrounds") {
            if (val.is_null()) {
                v.unlockedBackgrounds.reset();
                continue;
            }
            RequireArray(val, "List<BackgoundID>", k);
            std::vector<BackgoundID> list;
            for (size_t i = 0; i < val.size(); ++i)
                list.push_back(Enum<BackgoundID>(val[i], "BackgoundID", ParseBackgoundID, Index(k, i)));
            v.unlockedBackgrounds = std::move(list);
        }
    }
}

void to_json(json& j, const UserDataOld& v) {
    WriteHead(j, v);
    j["backgroundName"] = v.backgroundName ? json(*v.backgroundName) : json(nullptr);
    WriteTail(j, v);
    if (v.unlockedBackgrounds) {
        json a = json::array();
        // Each entry can be absent by itself, so a list may hold nulls between its texts, and
        // reading restores them as empty optionals.
        for (auto& b : *v.unlockedBackgrounds) a.push_back(b ? json(*b) : json(nullptr));
        j["unlockedBackgrounds"] = std::move(a);
    } else {
        j["unlockedBackgrounds"] = nullptr;
    }
}

void from_json(const json& j, UserDataOld& v) {
    RequireObject(j, "UserDataOld", "");
    for (auto it = j.begin(); it != j.end(); ++it) {
        const std::string& k = it.key();
        const json& val = it.value();
        if (ReadCommon(k, val, v, k)) continue;
        if (k == "backgroundName") {
            v.backgroundName = val.is_null() ? std::nullopt : std::optional(LenientText(val, k));
        } else if (k == "unlockedBackgrounds") {
            if (val.is_null()) {
                v.unlockedBackgrounds.reset();
                continue;
            }
            RequireArray(val, "List<String>", k);
            std::vector<std::optional<std::string>> list;
            for (size_t i = 0; i < val.size(); ++i)
                list.push_back(val[i].is_null() ? std::nullopt : std::optional(LenientText(val[i], Index(k, i))));
            v.unlockedBackgrounds = std::move(list);
        }
    }
}
