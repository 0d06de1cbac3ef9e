/*
 * Makes file names and URLs out of arbitrary text. StoredFileName turns the end of a URL, or
 * hashes of it, into a single file name, and IsInsideFolder checks a finished path. EscapeURL
 * takes a URL that may already be escaped in part, while FileURL takes a literal path.
 */
#include "game/content/download/DownloadNames.h"

#include <algorithm>
#include <filesystem>

#include "game/core/FileUtilities.h"

namespace MossgroveGames::DownloadNames {
namespace fs = std::filesystem;

namespace {
const char HEX[] = "0123456789ABCDEF";

// The unsigned type matters: a negative char would index outside HEX. 0xE9 gives %E9.
void AppendEscaped(std::string& out, unsigned char c) {
    out += '%';
    out += HEX[c >> 4];
    out += HEX[c & 15];
}

bool IsUnreserved(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
           c == '_' || c == '~';
}
}  // namespace

// The slash stays in the result: "x/a.png?v=2" gives "/a.png?v=2", and a URL ending in a slash
// gives "/".
std::string ExtractFileNameFromURL(const std::string& url) {
    size_t slash = url.rfind('/');
    if (slash == std::string::npos) return "";
    return url.substr(slash);
}

int32_t StringHash(const std::string& text) {
    // Unsigned, so the product wraps instead of overflowing; the cast on return can make it
    // negative, which puts a minus sign into hidden names.
    uint32_t h = 2166136261u;
    for (unsigned char c : text) {
        h ^= c;
        h *= 16777619u;
    }
    return static_cast<int32_t>(h);
}

std::string StoredFileName(const std::string& url, bool hideRealFileName) {
    std::string extracted = ExtractFileNameFromURL(url);
    std::string hidden = std::to_string(StringHash(url)) + std::to_string(StringHash(extracted));
    std::string name = hideRealFileName ? hidden : extracted;
    // Without this, SanitizeFileName would turn the slash into "_", and the test for an empty name
    // would miss a URL ending in a slash.
    if (!name.empty() && name.front() == '/') name.erase(0, 1);
    name.erase(std::remove(name.begin(), name.end(), '%'), name.end());
    name = FileUtilities::SanitizeFileName(name);
    // Only the empty name is left to catch: SanitizeFileName turns "." and ".." into "_" and
    // every separator into "_".
    if (name.empty()) name = hidden;
    return name;
}

bool IsInsideFolder(const std::string& path, const std::string& folder) {
    if (path.empty() || folder.empty()) return false;
    fs::path p(path), f(folder);
    if (!p.is_absolute() || !f.is_absolute()) return false;
    std::error_code ec;
    fs::path cp = fs::weakly_canonical(p, ec);
    if (ec) return false;
    fs::path cf = fs::weakly_canonical(f, ec);
    if (ec) return false;
    // Compared part by part, with links and ".." resolved: for the folder /d/downloads,
    // /d/downloads2/a gives "../downloads2/a" and is refused, where a plain prefix test would
    // accept it.
    fs::path rel = cp.lexically_relative(cf);
    if (rel.empty() || rel == ".") return false;
    return *rel.begin() != "..";
}

std::string EscapeURL(const std::string& url) {
    std::string out;
    out.reserve(url.size());
    for (unsigned char c : url) {
        // '%' passes unchanged, so nothing is escaped twice: "a b" and "a%20b" both give "a%20b".
        bool plain = c > 32 && c < 127 && c != '"' && c != '<' && c != '>' && c != '\\' && c != '^' && c != '`' &&
                     c != '{' && c != '|' && c != '}';
        if (plain)
            out += static_cast<char>(c);
        else
            AppendEscaped(out, c);
    }
    return out;
}

std::string FileURL(const std::string& absolutePath) {
    std::string out = "file://";
    for (unsigned char c : absolutePath) {
        if (IsUnreserved(c) || c == '/')
            out += static_cast<char>(c);
        else
            AppendEscaped(out, c);
    }
    return out;
}
}  // namespace MossgroveGames::DownloadNames
