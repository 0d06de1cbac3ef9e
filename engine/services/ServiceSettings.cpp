/*
 * Keeps the settings as one JSON document behind a mutex. Defaults() gives both the starting
 * values and the shape a change is checked against: Apply runs Check over the whole change first,
 * then Merge writes it in, so a refusal leaves the document as it was. The typed getters copy
 * values out under the lock, so callers hold no reference into the document. The Consume functions
 * count a failure setting down in place, and the revision moves with them as well as with Apply
 * and Reset.
 */
#include "engine/services/ServiceSettings.h"

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/core/Debug.h"

using nlohmann::json;

namespace {
// The keys shared by the ad formats. "countdown" is not among them: Defaults() adds it to the
// rewarded format alone, so Apply refuses it for a banner as an unknown setting.
json FormatDefaults(double latency, double revenue) {
    return {{"fill", 1.0}, {"latency", latency}, {"failLoads", 0}, {"failShows", 0}, {"revenue", revenue}};
}

// Range of a leaf, by its key. Keys not listed take any value of their default's type.
struct Range {
    // Compared with the last part of the path, so one row covers that key wherever it occurs:
    // "timeout" serves both remoteConfig and database.
    const char* key;
    // Both ends are allowed values.
    double min, max;
    // Tests the value, not its JSON type: 2.0 passes, 2.5 is refused.
    bool integer;
};
// The upper limits also keep the getters' conversions in range: seed ends at the largest uint32_t,
// and the failure counts at 1e9, which fits an int. A timeout of 0 is refused.
constexpr Range RANGES[] = {
    {"fill", 0, 1, false},          {"latency", 0, 3600, false},   {"initDelay", 0, 3600, false},
    {"countdown", 0, 3600, false},  {"timeout", 0.001, 3600, false}, {"revenue", 0, 1000, false},
    {"failLoads", 0, 1e9, true},    {"failShows", 0, 1e9, true},   {"failFetches", 0, 1e9, true},
    {"seed", 0, 4294967295.0, true},
    // Analytics, attribution, the realtime database and the review service.
    {"logMaxBytes", 1024, 1e12, true}, {"failWrites", 0, 1e9, true}, {"requestDelay", 0, 3600, false},
    {"launchDelay", 0, 3600, false},
};

// Texts that take one of a few values, by their key.
struct Choice {
    const char* key;
    std::initializer_list<const char*> values;
};
// A string key without a row here, such as updateError or dependencies, takes any text. The
// "dialog" row serves both review and consent.
const Choice CHOICES[] = {
    {"delivery", {"stepped", "free"}},
    {"dialog", {"window", "always", "never"}},
    {"requestError", {"", "PlayStoreNotFound", "ErrorRequestingFlow", "InvalidRequest", "Unknown"}},
    {"launchError", {"", "PlayStoreNotFound", "ErrorLaunchingFlow", "InvalidRequest", "Unknown"}},
};

// The default's type decides which values fit. Integers and fractions count as one type, so a
// latency of 2 is accepted where the default is 0.5.
bool CheckLeaf(const std::string& path, const std::string& key, const json& def, const json& v, std::string& err) {
    if (def.is_boolean()) {
        // The comma operator sets err and then yields false as the return value; the refusals
        // below use the same form.
        if (!v.is_boolean()) return err = path + " must be true or false", false;
        return true;
    }
    if (def.is_string()) {
        if (!v.is_string()) return err = path + " must be a string", false;
        for (const Choice& c : CHOICES) {
            if (key != c.key) continue;
            // Collects the allowed values for the message while looking for a match: "fast" for
            // delivery gives: delivery must be "stepped" or "free".
            std::string list;
            for (const char* allowed : c.values) {
                if (v == allowed) return true;
                list += std::string(list.empty() ? "" : " or ") + "\"" + allowed + "\"";
            }
            return err = path + " must be " + list, false;
        }
        return true;
    }
    if (def.is_number()) {
        if (!v.is_number()) return err = path + " must be a number", false;
        double d = v.get<double>();
        for (const Range& r : RANGES) {
            if (key != r.key) continue;
            if (r.integer && d != std::floor(d)) return err = path + " must be a whole number", false;
            // Written as a negated "inside" test so that NaN, for which every comparison is false,
            // is refused too.
            if (!(d >= r.min && d <= r.max)) {
                std::ostringstream s;
                s << path << " must be within " << r.min << ".." << r.max;
                return err = s.str(), false;
            }
        }
        return true;
    }
    // Reached when a default is neither boolean, string nor number, such as an array or null. A
    // new kind of default needs its own branch above.
    return err = path + ": unexpected value", false;
}

// Walks the change, not the defaults, so parts left out are fine and an empty object passes. The
// path grows with the depth and names the culprit: {"networks":{"admob":{"banner":{"fill":1.5}}}}
// is refused with "networks.admob.banner.fill must be within 0..1". The first error ends the walk.
bool Check(const std::string& path, const json& def, const json& changes, std::string& err) {
    if (!changes.is_object()) return err = (path.empty() ? "settings" : path) + " must be an object", false;
    for (auto it = changes.begin(); it != changes.end(); ++it) {
        std::string p = path.empty() ? it.key() : path + "." + it.key();
        auto d = def.find(it.key());
        if (d == def.end()) return err = "unknown setting " + p, false;
        if (d->is_object()) {
            if (!Check(p, *d, *it, err)) return false;
        } else if (!CheckLeaf(p, it.key(), *d, *it, err)) {
            return false;
        }
    }
    return true;
}

// Expects a change that Check has passed: [] would otherwise create unknown keys. Objects are
// merged key by key, so siblings the change does not mention keep their values; a leaf is
// replaced.
void Merge(json& into, const json& changes) {
    for (auto it = changes.begin(); it != changes.end(); ++it) {
        if (it->is_object()) Merge(into[it.key()], *it);
        else into[it.key()] = *it;
    }
}

// Null when a key is missing or the path runs through a leaf. The result points into the document,
// so callers must hold the lock for as long as they use it.
const json* Find(const json& doc, std::initializer_list<std::string_view> path) {
    const json* at = &doc;
    for (std::string_view k : path) {
        if (!at->is_object()) return nullptr;
        auto it = at->find(k);
        if (it == at->end()) return nullptr;
        at = &*it;
    }
    return at;
}
}  // namespace

// Analytics, attribution, the realtime database and the review service.
static void AddAnalyticsDefaults(json& d) {
    // Adds to the "analytics" object that Defaults() has already filled; assigning a whole object
    // here would drop its "dependencies".
    d["analytics"]["logMaxBytes"] = 5 * 1024 * 1024;
    d["attribution"] = {{"levelStartToken", "kb71mz"}, {"levelPassToken", "w8h3c6"}, {"levelFailToken", "p9e55e"}};
    d["database"] = {{"url", ""}, {"accessToken", ""}, {"timeout", 10.0}, {"failWrites", 0}};
    d["review"] = {{"dialog", "window"},     {"requestDelay", 0.0}, {"launchDelay", 0.0},
                   {"requestError", ""},     {"launchError", ""}};
}

// The second and third ad networks and the second's consent service.
static void AddSecondAndThirdNetworkDefaults(json& d) {
    // Formats a network does not list are unknown to Apply, and Format answers for them with the
    // struct's own defaults.
    d["networks"]["admob"] = {{"name", "admob"},
                              {"initDelay", 1.0},
                              {"initFails", false},
                              {"banner", FormatDefaults(0.5, 0.0008)},
                              {"mrec", FormatDefaults(0.5, 0.0018)},
                              {"appOpen", FormatDefaults(1.0, 0.009)}};
    d["networks"]["yandex"] = {{"name", "yandex"},
                               {"initDelay", 0.5},
                               {"initFails", false},
                               {"appOpen", FormatDefaults(1.0, 0.008)}};
    d["consent"] = {{"dialog", "window"}, {"requestDelay", 0.0}, {"updateError", ""}, {"formError", ""}};
}

// A key must be added here before a file or change may set it, and a number also needs a row in
// RANGES if it is to be limited. Mind the double braces around a single entry: {{"dependencies",
// "available"}} is an object, while one pair of braces would make an array of two strings.
json ServiceSettings::Defaults() {
    json rewarded = FormatDefaults(1.5, 0.025);
    rewarded["countdown"] = 5.0;
    json d = {
        {"reachable", true},
        {"delivery", "stepped"},
        {"seed", 1},
        {"networks",
         {{"mediation",
           {{"name", "ironsource"},
            {"initDelay", 1.0},
            {"initFails", false},
            {"interstitial", FormatDefaults(1.0, 0.012)},
            {"rewarded", rewarded},
            {"banner", FormatDefaults(0.5, 0.0006)},
            {"mrec", FormatDefaults(0.5, 0.0015)}}}}},
        {"remoteConfig", {{"url", ""}, {"timeout", 10.0}, {"failFetches", 0}}},
        {"analytics", {{"dependencies", "available"}}},
    };
    AddAnalyticsDefaults(d);
    AddSecondAndThirdNetworkDefaults(d);
    return d;
}

ServiceSettings::ServiceSettings() : doc(std::make_unique<json>(Defaults())) {}
// Defined here because the header has only the forward declaration of json, and unique_ptr needs
// the complete type to delete it.
ServiceSettings::~ServiceSettings() = default;

// Merges over whatever the document holds now, so a caller that wants the file on top of the
// defaults calls Reset first, as Services::UseStandIns does. A file that cannot be opened counts
// as missing.
bool ServiceSettings::LoadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return true;
    // With exceptions turned off, a syntax error gives a discarded value instead of throwing. An
    // empty file ends up there too.
    json file = json::parse(in, nullptr, false);
    std::string error;
    if (file.is_discarded()) error = "not valid JSON";
    else Apply(file, &error);
    if (!error.empty()) {
        Debug::LogError("Services settings " + path + " ignored: " + error);
        return false;
    }
    Debug::Log("Services settings read from " + path);
    return true;
}

// The check needs no lock, since it compares with a fresh Defaults() and not with the shared
// document; that works because the document keeps the same shape. An empty object is accepted and
// still raises the revision.
bool ServiceSettings::Apply(const json& changes, std::string* error) {
    std::string err;
    if (!Check("", Defaults(), changes, err)) {
        if (error) *error = err;
        return false;
    }
    std::lock_guard g(lock);
    Merge(*doc, changes);
    // The parameter hides the member of the same name, hence this->.
    ++this->changes;
    return true;
}

// The revision counts on instead of starting again, so a reader comparing revisions notices the
// reset.
void ServiceSettings::Reset() {
    std::lock_guard g(lock);
    *doc = Defaults();
    ++changes;
}

json ServiceSettings::ToJson() const {
    std::lock_guard g(lock);
    json out = *doc;
    // The database's access token is a secret: answers say whether one is set, never what it is.
    json& token = out["database"]["accessToken"];
    if (token.is_string() && !token.get_ref<const std::string&>().empty()) token = SECRET_SET;
    return out;
}

// Also goes up when a Consume function takes a failure, so a new revision does not imply that
// someone edited the settings.
uint64_t ServiceSettings::revision() const {
    std::lock_guard g(lock);
    return changes;
}

// The unique_ptr does not pass on the method's const, so this [] is the one that inserts missing
// keys. It inserts nothing here because the document has the full shape.
bool ServiceSettings::reachable() const {
    std::lock_guard g(lock);
    return (*doc)["reachable"].get<bool>();
}

SdkDelivery ServiceSettings::delivery() const {
    std::lock_guard g(lock);
    return (*doc)["delivery"] == "free" ? SdkDelivery::Free : SdkDelivery::Stepped;
}

uint32_t ServiceSettings::seed() const {
    std::lock_guard g(lock);
    return (*doc)["seed"].get<uint32_t>();
}

// An unknown network is no error: the answer has the struct's defaults, with the requested key as
// its name.
AdNetworkSettings ServiceSettings::Network(std::string_view network) const {
    std::lock_guard g(lock);
    AdNetworkSettings s;
    s.name = std::string(network);
    const json* n = Find(*doc, {"networks", network});
    if (!n) return s;
    s.name = n->value("name", s.name);
    s.initDelay = n->value("initDelay", s.initDelay);
    s.initFails = n->value("initFails", s.initFails);
    return s;
}

// Values missing from the document keep the struct's defaults, so a format without "countdown"
// reports 5 seconds.
AdFormatSettings ServiceSettings::Format(std::string_view network, AdFormat format) const {
    std::lock_guard g(lock);
    AdFormatSettings s;
    const json* f = Find(*doc, {"networks", network, AdFormatKey(format)});
    if (!f) return s;
    s.fill = f->value("fill", s.fill);
    s.latency = f->value("latency", s.latency);
    s.failLoads = f->value("failLoads", s.failLoads);
    s.failShows = f->value("failShows", s.failShows);
    s.revenue = f->value("revenue", s.revenue);
    s.countdown = f->value("countdown", s.countdown);
    return s;
}

RemoteConfigSettings ServiceSettings::RemoteConfig() const {
    std::lock_guard g(lock);
    RemoteConfigSettings s;
    const json& r = (*doc)["remoteConfig"];
    s.url = r.value("url", s.url);
    s.timeout = r.value("timeout", s.timeout);
    s.failFetches = r.value("failFetches", s.failFetches);
    return s;
}

std::string ServiceSettings::AnalyticsDependencies() const {
    std::lock_guard g(lock);
    return (*doc)["analytics"].value("dependencies", std::string("available"));
}

// Test and decrement happen under one lock, so two threads cannot take the same failure: a count
// of 2 gives true twice, then false. The const_cast is allowed because the document itself is not
// const; Find merely returns it that way.
bool ServiceSettings::ConsumeFailure(std::string_view network, AdFormat format, const char* key) {
    std::lock_guard g(lock);
    json* f = const_cast<json*>(Find(*doc, {"networks", network, AdFormatKey(format), key}));
    if (!f || !f->is_number() || f->get<int64_t>() <= 0) return false;
    *f = f->get<int64_t>() - 1;
    ++changes;
    return true;
}

// Needs no missing-key test like ConsumeFailure, because remoteConfig.failFetches is part of the
// defaults.
bool ServiceSettings::ConsumeFetchFailure() {
    std::lock_guard g(lock);
    json& f = (*doc)["remoteConfig"]["failFetches"];
    if (f.get<int64_t>() <= 0) return false;
    f = f.get<int64_t>() - 1;
    ++changes;
    return true;
}

// Analytics, attribution, the realtime database and the review service.

uint64_t ServiceSettings::AnalyticsLogMaxBytes() const {
    std::lock_guard g(lock);
    return (*doc)["analytics"].value("logMaxBytes", uint64_t{5 * 1024 * 1024});
}

AttributionSettings ServiceSettings::Attribution() const {
    std::lock_guard g(lock);
    AttributionSettings s;
    const json& a = (*doc)["attribution"];
    s.levelStartToken = a.value("levelStartToken", s.levelStartToken);
    s.levelPassToken = a.value("levelPassToken", s.levelPassToken);
    s.levelFailToken = a.value("levelFailToken", s.levelFailToken);
    return s;
}

DatabaseSettings ServiceSettings::Database() const {
    DatabaseSettings s;
    {
        // The lock covers just the copying; the environment is read after it is released.
        std::lock_guard g(lock);
        const json& d = (*doc)["database"];
        s.url = d.value("url", s.url);
        s.accessToken = d.value("accessToken", s.accessToken);
        s.timeout = d.value("timeout", s.timeout);
    }
    // A token in the settings wins over the environment variable, and an empty variable counts as
    // unset.
    if (s.accessToken.empty())
        if (const char* env = std::getenv(DatabaseSettings::TOKEN_ENV); env && *env) s.accessToken = env;
    return s;
}

bool ServiceSettings::ConsumeDatabaseWriteFailure() {
    std::lock_guard g(lock);
    json& f = (*doc)["database"]["failWrites"];
    if (f.get<int64_t>() <= 0) return false;
    f = f.get<int64_t>() - 1;
    ++changes;
    return true;
}

ReviewSettings ServiceSettings::Review() const {
    std::lock_guard g(lock);
    ReviewSettings s;
    const json& r = (*doc)["review"];
    s.dialog = r.value("dialog", s.dialog);
    s.requestDelay = r.value("requestDelay", s.requestDelay);
    s.launchDelay = r.value("launchDelay", s.launchDelay);
    s.requestError = r.value("requestError", s.requestError);
    s.launchError = r.value("launchError", s.launchError);
    return s;
}

ConsentSettings ServiceSettings::Consent() const {
    std::lock_guard g(lock);
    ConsentSettings s;
    const json& c = (*doc)["consent"];
    s.dialog = c.value("dialog", s.dialog);
    s.requestDelay = c.value("requestDelay", s.requestDelay);
    s.updateError = c.value("updateError", s.updateError);
    s.formError = c.value("formError", s.formError);
    return s;
}
