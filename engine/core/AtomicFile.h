#pragma once
// Whole-file replace that survives a crash or power loss mid-write: the bytes go to a temporary
// file in the same folder, are flushed to disk, and the temporary is renamed over the target.
// Either the old file or the new one is on disk afterwards, never a torn mix.
#include <cstdint>
#include <span>
#include <string>

namespace AtomicFile {
// Returns an empty string on success, else a description of what failed (target untouched).
std::string Write(const std::string& path, std::span<const uint8_t> bytes);
std::string Write(const std::string& path, const std::string& text);
}  // namespace AtomicFile
