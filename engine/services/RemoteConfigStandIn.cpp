/*
 * Keeps two key-to-text maps, the registered defaults and the activated server values, and answers
 * reads from them in that order. Values of either kind become plain text on the way in, so
 * ConfigValue parses one form whatever the source was. Both asynchronous calls follow one path:
 * create a completion source, record how to cancel it, then post the work to the single worker,
 * which swaps a map under the lock and finishes the task. GetValue takes the same lock and can run
 * beside them.
 */
#include "engine/services/RemoteConfigStandIn.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/core/Application.h"
#include "engine/core/Debug.h"
#include "engine/core/NumberText.h"
#include "engine/services/HttpFetch.h"
#include "engine/services/ServiceContext.h"

namespace {
std::string Trim(const std::string& s) {
    size_t a = 0, b = s.size();
    while (a < b && std::isspace(static_cast<unsigned char>(s[a]))) ++a;
    while (b > a && std::isspace(static_cast<unsigned char>(s[b - 1]))) --b;
    return s.substr(a, b - a);
}

std::string Lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

std::string NumberText(double d) {
    return ShortestText(d);  // shortest text that reads back the same double
}

// A bool is stored as a word, so a default of true reads as true through BooleanValue but as 0
// through DoubleValue.
std::string DefaultText(const ConfigDefault& d) {
    if (auto* b = std::get_if<bool>(&d)) return *b ? "true" : "false";
    if (auto* n = std::get_if<double>(&d)) return NumberText(*n);
    return std::get<std::string>(d);
}

// A server value as the services store it: text. Null means no value.
bool ValueText(const nlohmann::json& v, std::string& out) {
    // The caller leaves the key out, so a registered default still shows through a server null.
    if (v.is_null()) return false;
    if (v.is_string()) out = v.get<std::string>();
    else if (v.is_boolean()) out = v.get<bool>() ? "true" : "false";
    else out = v.dump();  // numbers as written ("3.9", "2"), objects and arrays as JSON text
    return true;
}
}  // namespace

bool ConfigValue::BooleanValue() const {
    static const char* const TRUE_TEXTS[] = {"1", "true", "t", "yes", "y", "on"};
    std::string t = Lower(Trim(text));
    return std::any_of(std::begin(TRUE_TEXTS), std::end(TRUE_TEXTS), [&](const char* w) { return t == w; });
}

double ConfigValue::DoubleValue() const {
    std::string t = Trim(text);
    if (t.empty()) return 0;
    char* end = nullptr;
    double d = std::strtod(t.c_str(), &end);
    // The number must use up the whole text: for "3x" strtod stops after one of two characters,
    // and the result is 0 instead of 3.
    if (end != t.c_str() + t.size()) return 0;
    return d;
}

RemoteConfigStandIn::RemoteConfigStandIn(ServiceContext& c, std::string folder)
    : context(c), dataFolder(folder.empty() ? Application::persistentDataPath() : std::move(folder)),
      worker(std::make_unique<SdkThread>("remote-config", nullptr)) {}

RemoteConfigStandIn::~RemoteConfigStandIn() {
    // Must be set before the join below, or the join would wait for a running transfer to end by
    // itself.
    stopping = true;
    worker.reset();  // joins: a transfer in flight sees `stopping` and aborts; queued work is dropped
    std::vector<std::function<void()>> cancel;
    {
        // The list is taken out under the lock and run after it is released, so cancelling a task
        // never happens with pendingLock held.
        std::lock_guard g(pendingLock);
        cancel.swap(cancelPending);
    }
    for (auto& fn : cancel) fn();
}

template <class T> void RemoteConfigStandIn::Track(TaskCompletionSource<T> source) {
    std::lock_guard g(pendingLock);
    cancelPending.push_back([source]() mutable { source.SetCanceled("remote configuration shut down"); });
}

Task<void> RemoteConfigStandIn::SetDefaultsAsync(const std::map<std::string, ConfigDefault>& given) {
    std::map<std::string, std::string> texts;
    for (auto& [key, value] : given) texts[key] = DefaultText(value);
    TaskCompletionSource<void> source(context.mainThread);
    // Tracked before posting, so a job the worker drops at shutdown still has its task cancelled.
    Track(source);
    worker->Post([this, source, texts = std::move(texts)]() mutable {
        {
            std::lock_guard g(lock);
            defaults = std::move(texts);
        }
        // Finished after the lock is released; code reacting to the result can call GetValue,
        // which takes the same non-recursive mutex.
        source.SetResult();
    });
    return source.task();
}

Task<bool> RemoteConfigStandIn::FetchAndActivateAsync() {
    TaskCompletionSource<bool> source(context.mainThread);
    Track(source);
    worker->Post([this, source]() mutable {
        Fetched f = Fetch();
        ++fetches;
        if (f.cancelled) {
            source.SetCanceled(f.error);
            return;
        }
        if (!f.ok) {
            Debug::LogWarning("Remote config fetch failed: " + f.error);
            source.SetException(f.error);
            return;
        }
        bool changed;
        {
            std::lock_guard g(lock);
            // Compared before the move empties f.values. Fetching {"a":"1"} twice from a fresh
            // start gives true, then false.
            changed = active != f.values;
            active = std::move(f.values);
        }
        source.SetResult(changed);
    });
    return source.task();
}

ConfigValue RemoteConfigStandIn::GetValue(const std::string& key) const {
    std::lock_guard g(lock);
    if (auto it = active.find(key); it != active.end()) return {it->second, ConfigValueSource::Remote};
    if (auto it = defaults.find(key); it != defaults.end()) return {it->second, ConfigValueSource::Default};
    return {};
}

RemoteConfigStandIn::Fetched RemoteConfigStandIn::Fetch() {
    Fetched f;
    // Checked before the failure switch, so an attempt made while unreachable does not consume a
    // requested failure.
    if (!context.settings.reachable()) {
        f.error = "network not reachable";
        return f;
    }
    if (context.settings.ConsumeFetchFailure()) {
        f.error = "fetch failed (failFetches)";
        return f;
    }
    RemoteConfigSettings s = context.settings.RemoteConfig();
    std::string body, where;
    if (!s.url.empty()) {
        where = s.url;
        HttpResult r = HttpGet(s.url, s.timeout, &stopping);
        if (!r.ok) {
            f.cancelled = r.cancelled;
            f.error = s.url + ": " + r.error;
            return f;
        }
        body = std::move(r.body);
    } else {
        where = dataFolder + "/" + FILE_NAME;
        std::ifstream in(where, std::ios::binary);
        if (!in) {
            // The empty result is activated like any other, so values from an earlier fetch are
            // cleared and the defaults apply again.
            f.ok = true;  // no server values at all: an empty configuration
            return f;
        }
        std::ostringstream text;
        text << in.rdbuf();
        body = text.str();
    }
    // With exceptions turned off, malformed or empty text yields a discarded value, which the next
    // check turns into a failed fetch.
    nlohmann::json doc = nlohmann::json::parse(body, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        f.error = where + ": not a JSON object";
        return f;
    }
    for (auto it = doc.begin(); it != doc.end(); ++it) {
        std::string text;
        if (ValueText(*it, text)) f.values[it.key()] = std::move(text);
    }
    f.ok = true;
    Debug::Log("Remote config fetched " + std::to_string(f.values.size()) + " values from " + where);
    return f;
}
