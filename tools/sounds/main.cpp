// flagtrail-sounds: synthesises the game's sounds into the content pack.
//
//   flagtrail-sounds --out <pack>/sounds [--only name,name] [--quiet]
//
// Writes <name>.wav (44.1 kHz, 16-bit, mono) for every sound and sounds.json, the index the game
// reads: {"<name>": {"file": "sounds/<name>.wav", "seconds": 2.0, "loop": true}}. The output is the
// same for every run; files whose bytes are unchanged are left alone.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <set>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "Sounds.h"

namespace fs = std::filesystem;

namespace {
// Returns 2 for bad arguments, apart from the 1 that main returns for file errors. A null `why`
// prints the usage line alone.
int Usage(const char* why) {
    if (why) std::cerr << "flagtrail-sounds: " << why << "\n";
    std::cerr << "usage: flagtrail-sounds --out DIR [--only name,name] [--quiet]\n";
    return 2;
}
}  // namespace

int main(int argc, char** argv) {
    fs::path out;
    std::set<std::string> only;
    bool quiet = false;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // An option that needs a value but comes last fails the `i + 1 < argc` test and ends up
        // reported as unknown.
        if (a == "--out" && i + 1 < argc) out = argv[++i];
        else if (a == "--only" && i + 1 < argc) {
            std::stringstream list(argv[++i]);
            // Empty pieces are dropped, so "win,,lose" selects two names; a repeated --only adds
            // to the set.
            for (std::string name; std::getline(list, name, ',');)
                if (!name.empty()) only.insert(name);
        } else if (a == "--quiet") quiet = true;
        else if (a == "--help" || a == "-h") return Usage(nullptr), 0;
        else return Usage(("unknown option " + a).c_str());
    }
    if (out.empty()) return Usage("--out is required");
    std::error_code ec;
    fs::create_directories(out, ec);
    // Tests the error code, not the return value, which is also false when the directory already
    // exists.
    if (ec) {
        std::cerr << "flagtrail-sounds: cannot create " << out << ": " << ec.message() << "\n";
        return 1;
    }
    // The ordered type keeps keys in the order All() returns them, so equal content dumps to equal
    // text for the comparison below.
    nlohmann::ordered_json index = nlohmann::ordered_json::object();
    int failed = 0;
    // All() synthesises every sound before the first name is tested, so --only limits what is
    // written and not the time spent.
    for (const sounds::Sound& s : sounds::All()) {
        if (!only.empty() && !only.count(s.name)) continue;
        fs::path file = out / (s.name + ".wav");
        if (!sounds::WriteWav(file.string(), s.samples)) {
            std::cerr << "flagtrail-sounds: cannot write " << file << "\n";
            // One failure does not stop the run: the sound is left out of the index and the exit
            // code becomes 1.
            ++failed;
            continue;
        }
        double seconds = static_cast<double>(s.samples.size()) / sounds::RATE;
        index[s.name] = {{"file", "sounds/" + s.name + ".wav"}, {"seconds", std::round(seconds * 1e4) / 1e4}, {"loop", s.loop}};
        if (!quiet)
            std::printf("%-14s %6.3f s  rms %.3f  peak %.3f%s\n", s.name.c_str(), seconds, sounds::Rms(s.samples),
                        sounds::Peak(s.samples), s.loop ? "  loop" : "");
    }
    // A partial run holds only the chosen names, and writing its index would drop the entries of
    // the others.
    if (only.empty()) {
        std::string text = index.dump(1) + "\n";
        fs::path indexFile = out / "sounds.json";
        std::ifstream in(indexFile, std::ios::binary);
        // If the file can't be opened this reads as empty, which differs from `text`, so a first
        // run writes the index.
        std::string old((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // Closed before the same file is reopened for truncation.
        in.close();
        if (old != text) std::ofstream(indexFile, std::ios::binary | std::ios::trunc) << text;
    }
    return failed ? 1 : 0;
}
