#pragma once
// Names and paths of downloaded files: what a URL is stored as, whether a path stays inside a
// folder, URL escaping. Pure functions, so tests and the fuzzer call them directly.
#include <cstdint>
#include <string>

namespace MossgroveGames::DownloadNames {
// The part of the URL from its last "/" on, the "/" included; "" for an empty URL or one
// without any "/".
std::string ExtractFileNameFromURL(const std::string& url);

// 32-bit FNV-1a of the UTF-8 bytes, as a signed value: stable across runs and machines.
int32_t StringHash(const std::string& text);

// The file name a download of `url` is stored under, one plain name with no folder part:
//   hideRealFileName: decimal hash of the URL followed by the decimal hash of its extracted name
//   otherwise:        the extracted name without its leading "/"
// then every "%" removed (an encoded separator stays two plain letters) and the characters no
// file name may hold, and a trailing run of dots, turned into "_" (FileUtilities::SanitizeFileName).
// "." and ".." cannot come out; a URL whose name cleans up to nothing is stored under its hashes.
std::string StoredFileName(const std::string& url, bool hideRealFileName);

// Whether `path` names something strictly below `folder` once "." and "..", and any symbolic
// links of the parts that exist, are resolved. Both must be absolute.
bool IsInsideFolder(const std::string& path, const std::string& folder);

// Percent-encodes the bytes a URL may not carry as they are (controls, space, non-ASCII, and
// "<>\"^`{|}\\"); reserved characters and existing escapes are left alone, so the URL still
// means what it meant.
std::string EscapeURL(const std::string& url);

// "file://" URL of an absolute path, each byte outside the unreserved set and "/" encoded.
std::string FileURL(const std::string& absolutePath);
}  // namespace MossgroveGames::DownloadNames
