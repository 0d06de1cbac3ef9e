/*
 * Finds a resource by name, to load it through the current content store or to copy out its bytes.
 * ReadText relies on Locate, which searches the added folders first and the embedded table after
 * them. The folder list is one static shared by these functions, without a lock.
 */
#include "engine/content/Resources.h"

#include <algorithm>
#include <filesystem>

#include "engine/content/ContentStore.h"
#include "engine/content/EmbeddedResources.h"
#include "engine/core/Debug.h"

namespace fs = std::filesystem;

namespace {
std::vector<std::string>& SearchPaths() {
    static std::vector<std::string> paths;
    return paths;
}

// An absolute name is refused because joining it to a folder would discard the folder. ".." is
// matched as a whole path part: "a/../b" fails, "a..b" passes.
bool IsPlainName(const std::string& name) {
    if (name.empty()) return false;
    fs::path p(name);
    if (p.is_absolute()) return false;
    for (auto& part : p)
        if (part == "..") return false;
    return true;
}
}  // namespace

Object* Resources::Load(const std::string& name) {
    ContentStore* store = ContentStore::Current();
    if (!store) {
        Debug::LogError("Resources.Load: no world to load '" + name + "' into");
        return nullptr;
    }
    std::string error;
    Object* asset = store->LoadResource(name, &error);
    if (!asset) Debug::LogError("Resources.Load: cannot load '" + name + "': " + error);
    return asset;
}

bool Resources::ReadText(const std::string& name, std::string& out) {
    std::string error;
    auto src = Locate(name, {".json", ".txt", ".bytes"}, &error);
    std::string_view bytes;
    if (src && src->ReadBytes(bytes, &error)) {
        // Copied while `src` is alive, as the view may refer to bytes it holds. On failure `out`
        // keeps its old content.
        out.assign(bytes);
        return true;
    }
    Debug::LogError("Resources: cannot read '" + name + "': " + error);
    return false;
}

void Resources::AddSearchPath(const std::string& directory) {
    auto& paths = SearchPaths();
    if (std::find(paths.begin(), paths.end(), directory) == paths.end()) paths.push_back(directory);
}

void Resources::RemoveSearchPath(const std::string& directory) { std::erase(SearchPaths(), directory); }

std::unique_ptr<AssetSource> Resources::Locate(const std::string& name, const std::vector<std::string>& suffixes,
                                               std::string* error) {
    if (!IsPlainName(name)) {
        if (error) *error = "'" + name + "' is not a resource name";
        return nullptr;
    }
    std::vector<std::string> candidates{name};
    for (auto& s : suffixes) candidates.push_back(name + s);
    std::error_code ec;
    // Folder order outranks suffix order: "X.txt" in the first folder wins over "X.json" in the
    // second. The error_code overload makes a missing folder count as no match instead of
    // throwing.
    for (auto& dir : SearchPaths())
        for (auto& c : candidates) {
            fs::path p = fs::path(dir) / c;
            if (fs::is_regular_file(p, ec)) return std::make_unique<AssetSource>(name, p.string());
        }
    for (auto& c : candidates)
        for (auto& r : EmbeddedResources())
            if (r.name == c) return std::make_unique<AssetSource>(name, "embedded:" + c, r.data);
    if (error) *error = "no resource named '" + name + "'";
    return nullptr;
}
