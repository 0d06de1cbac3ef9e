#pragma once
// Whole-file replace that survives a crash or power loss mid-write: the bytes go to a temporary
// file in the same folder, are flushed to disk, and the temporary is renamed over the target.
// Either the old file or the new one is on disk afterwards, never a torn mix. A writer killed
// mid-write leaves its temporary behind: ".<name>.tmp<pid>_<n>" beside the target, named by the
// writing process.
#include <cstdint>
#include <span>
#include <string>

namespace AtomicFile {
// Returns an empty string on success, else a description of what failed (target untouched).
std::string Write(const std::string& path, std::span<const uint8_t> bytes);
std::string Write(const std::string& path, const std::string& text);
// Deletes the temporaries of `path` that no live process can still be writing: those whose pid
// names no running process, and those of this process's own pid (it has no write of `path` in
// flight when it calls this; the file came from an earlier process given the same pid). One whose
// pid runs now is kept, even if that pid was reused: it goes at a later start. Returns how many
// were deleted.
int RemoveStaleTemporaries(const std::string& path);
}  // namespace AtomicFile
