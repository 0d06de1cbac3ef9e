/*
 * Reads the file once and keeps the bytes, so later calls, and embedded sources from the start,
 * skip the disk. The view handed out lasts only as long as this object.
 */
#include "engine/content/AssetSource.h"

#include <fstream>
#include <sstream>

bool AssetSource::ReadBytes(std::string_view& out, std::string* error) {
    if (!data) {
        std::ifstream in(path, std::ios::binary);
        if (!in) {
            if (error) *error = "cannot open " + path;
            return false;
        }
        std::ostringstream ss;
        ss << in.rdbuf();
        if (in.bad()) {
            if (error) *error = "cannot read " + path;
            return false;
        }
        data = std::move(ss).str();
    }
    out = *data;
    return true;
}
