/*
 * Gives a test its own empty directory under the system temp path, fills it on request and deletes
 * the whole tree when the object goes out of scope.
 */
#pragma once
// A throw-away pack folder for content tests.
#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

class TempPack {
public:
    TempPack() {
        static std::atomic<int> counter{0};
        // The process id keeps parallel test runs apart, the counter keeps packs within one
        // process apart.
        dir = std::filesystem::temp_directory_path() /
              ("flagtrail-content-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        // Process ids get reused, so a leftover folder from an aborted run may have this name.
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
    }
    ~TempPack() {
        // The error_code overload reports failure without throwing, which a destructor must not
        // do.
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    // A copy would delete the same folder a second time.
    TempPack(const TempPack&) = delete;
    TempPack& operator=(const TempPack&) = delete;

    void Write(const std::string& rel, const std::string& text) const {
        auto p = dir / rel;
        // Lets rel name nested folders that do not exist yet.
        std::filesystem::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << text;
    }
    void Remove(const std::string& rel) const { std::filesystem::remove(dir / rel); }
    std::string Root() const { return dir.string(); }

private:
    std::filesystem::path dir;
};
