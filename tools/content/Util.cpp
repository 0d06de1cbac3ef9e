/*
 * Handles whole files as raw bytes, and gives hashes, rounded numbers and JSON text a repeatable
 * form, so equal content can be recognised and left alone.
 */
#include "content/Util.h"

#include <cmath>
#include <fstream>
#include <sstream>

#include <glib.h>

namespace content {

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw ContentError(path.string() + ": cannot open file");
    std::ostringstream ss;
    ss << in.rdbuf();
    // Tests the input stream, not ss: inserting an empty file's buffer marks ss as failed, yet an
    // empty file is a valid result.
    if (in.bad()) throw ContentError(path.string() + ": read error");
    return ss.str();
}

bool WriteFileIfChanged(const fs::path& path, std::string_view bytes) {
    std::error_code ec;
    // Comparing sizes first avoids reading a file that must differ. With the error-code overloads,
    // a missing or unreadable file falls through to the write.
    if (fs::exists(path, ec) && fs::file_size(path, ec) == bytes.size()) {
        std::ifstream in(path, std::ios::binary);
        std::string old(bytes.size(), '\0');
        if (in.read(old.data(), std::streamsize(old.size())) && old == bytes) return false;
    }
    fs::create_directories(path.parent_path());
    // Write beside and rename, so a crash never leaves half a file that a stamp vouches for.
    fs::path tmp = path;
    tmp += ".tmp";
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        if (!out) throw ContentError(path.string() + ": cannot write file");
        out.write(bytes.data(), std::streamsize(bytes.size()));
        if (!out) throw ContentError(path.string() + ": write error");
    }
    // The inner block has closed the stream by now, so its buffered bytes are in the temporary
    // file before it takes the final name.
    fs::rename(tmp, path);
    return true;
}

std::string Sha256Hex(std::string_view bytes) {
    gchar* hex = g_compute_checksum_for_data(G_CHECKSUM_SHA256, reinterpret_cast<const guchar*>(bytes.data()),
                                             bytes.size());
    std::string out(hex);
    g_free(hex);
    return out;
}

double Round(double v, int decimals) {
    double f = std::pow(10.0, decimals);
    double r = std::round(v * f) / f;
    return r == 0.0 ? 0.0 : r;  // no "-0.0" in the output
}

std::string DumpJson(const ordered_json& j, int indent) { return j.dump(indent) + "\n"; }

}  // namespace content
