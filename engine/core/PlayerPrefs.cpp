/*
 * Keeps preferences as one JSON object in memory, loaded on first use and written out whole after
 * each change. Getters and setters reach it through Data, which also notices when the data folder
 * has changed.
 */
#include "engine/core/PlayerPrefs.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>

#include "engine/core/Application.h"
#include "engine/core/AtomicFile.h"
#include "engine/core/Debug.h"

namespace {
struct Prefs {
    std::optional<nlohmann::ordered_json> data;
    std::string path;
};
Prefs& P() {
    static Prefs p;
    return p;
}

// The path is rebuilt on each call, and a different one discards the cached object and loads the
// other file. A missing file gives an empty object without a warning.
nlohmann::ordered_json& Data() {
    auto& p = P();
    std::string path = Application::persistentDataPath() + "/prefs.json";
    if (!p.data || p.path != path) {
        p.path = path;
        p.data = nlohmann::ordered_json::object();
        std::ifstream in(path);
        if (in) {
            std::stringstream ss;
            ss << in.rdbuf();
            // With exceptions off, bad JSON yields a discarded value, which fails the is_object
            // test just as a valid array would.
            auto parsed = nlohmann::ordered_json::parse(ss.str(), nullptr, false);
            if (parsed.is_object())
                p.data = std::move(parsed);
            else
                Debug::LogWarning("PlayerPrefs: " + path + " is damaged, starting empty");
        }
    }
    return *p.data;
}

void Store() {
    auto err = AtomicFile::Write(P().path, Data().dump());
    // A failed write is only logged; the new value stays in memory.
    if (!err.empty()) Debug::LogError("PlayerPrefs: " + err);
}
}  // namespace

int PlayerPrefs::GetInt(const std::string& key, int d) {
    auto& j = Data();
    auto it = j.find(key);
    return it != j.end() && it->is_number_integer() ? it->get<int>() : d;
}
float PlayerPrefs::GetFloat(const std::string& key, float d) {
    auto& j = Data();
    auto it = j.find(key);
    // A stored value of another type counts as absent: after SetInt("x", 3), GetFloat("x", 1)
    // returns 1.
    return it != j.end() && it->is_number_float() ? it->get<float>() : d;
}
std::string PlayerPrefs::GetString(const std::string& key, const std::string& d) {
    auto& j = Data();
    auto it = j.find(key);
    return it != j.end() && it->is_string() ? it->get<std::string>() : d;
}
void PlayerPrefs::SetInt(const std::string& key, int v) {
    Data()[key] = v;
    Store();
}
void PlayerPrefs::SetFloat(const std::string& key, float v) {
    Data()[key] = static_cast<double>(v);
    Store();
}
void PlayerPrefs::SetString(const std::string& key, const std::string& v) {
    Data()[key] = v;
    Store();
}
bool PlayerPrefs::HasKey(const std::string& key) { return Data().contains(key); }
void PlayerPrefs::DeleteKey(const std::string& key) {
    // Erasing an unknown key changes nothing, but the file is still rewritten.
    Data().erase(key);
    Store();
}
void PlayerPrefs::DeleteAll() {
    Data() = nlohmann::ordered_json::object();
    Store();
}
void PlayerPrefs::Save() { Store(); }
void PlayerPrefs::Reload() { P().data.reset(); }
