#pragma once
// Small helpers shared by the content compiler: errors, files, hashing, number rounding.
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace content {

namespace fs = std::filesystem;
using ordered_json = nlohmann::ordered_json;

// Bumped whenever cutting or output changes, so stale per-flag stamps are rebuilt.
inline constexpr const char* TOOL_VERSION = "flagtrail-content 1.5";

// Every failure the compiler reports names the file it was working on.
struct ContentError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

std::string ReadFile(const fs::path& path);  // throws ContentError naming the file
// Writes only when the bytes differ, so unchanged outputs keep their time stamps.
// Returns true when the file was (re)written.
bool WriteFileIfChanged(const fs::path& path, std::string_view bytes);
std::string Sha256Hex(std::string_view bytes);

// Fixed precision for everything written to JSON, so output bytes do not depend on float noise.
double Round(double v, int decimals = 4);
std::string DumpJson(const ordered_json& j, int indent = 1);

}  // namespace content
