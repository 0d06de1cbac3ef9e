#pragma once
// Where the content pack is, decided once at start-up. The first of these that is given wins:
//   1. the folder the app was told (--pack DIR);
//   2. the FLAGTRAIL_PACK environment variable;
//   3. "pack" beside the program's folder (<exe dir>/../pack), then inside it (<exe dir>/pack),
//      when it holds a catalog.json: an installed or copied build;
//   4. the folder the build writes the pack to (<build>/pack).
#include <string>

namespace PackLocation {
constexpr const char* ENV = "FLAGTRAIL_PACK";

std::string Resolve(const std::string& commandLineDir = {});
std::string BuildDefault();  // <build>/pack of the build this program came from
}  // namespace PackLocation
