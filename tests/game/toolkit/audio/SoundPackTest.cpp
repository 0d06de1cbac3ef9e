// Listening by numbers: every sound of the generator has a sensible length and loudness, loops
// join without a click, one-shots end in silence, the pencil is brighter than the brush, and the
// files decode to exactly their length.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>

#include "Sounds.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/Debug.h"

namespace {
using sounds::Buffer;

double Seconds(const Buffer& b) { return static_cast<double>(b.size()) / sounds::RATE; }

double ZeroCrossingsPerSecond(const Buffer& b) {
    int n = 0;
    for (size_t i = 1; i < b.size(); ++i) n += (b[i - 1] < 0) != (b[i] < 0);
    return n / Seconds(b);
}

// The quietest and loudest RMS over windows of `window` seconds.
std::pair<double, double> WindowRms(const Buffer& b, double window) {
    size_t w = static_cast<size_t>(window * sounds::RATE);
    double lo = 1e9, hi = 0;
    for (size_t at = 0; at + w <= b.size(); at += w) {
        double r = sounds::Rms(Buffer(b.begin() + static_cast<long>(at), b.begin() + static_cast<long>(at + w)));
        lo = std::min(lo, r), hi = std::max(hi, r);
    }
    return {lo, hi};
}

// How far a step between neighbouring samples goes at the 99.9th percentile.
float TypicalStep(const Buffer& b) {
    std::vector<float> d;
    for (size_t i = 1; i < b.size(); ++i) d.push_back(std::fabs(b[i] - b[i - 1]));
    std::sort(d.begin(), d.end());
    return d[d.size() * 999 / 1000];
}

const std::map<std::string, sounds::Sound>& Generated() {
    static const auto all = [] {
        std::map<std::string, sounds::Sound> m;
        for (auto& s : sounds::All()) m[s.name] = s;
        return m;
    }();
    return all;
}
}  // namespace

TEST(SoundPack, EverySoundHasItsLengthAndIsHeard) {
    struct Case { const char* name; double minSeconds, maxSeconds; bool loop; double minRms; } cases[] = {
        {"pencil_loop", 1.5, 3, true, 0.05},   {"brush_loop", 1.5, 3, true, 0.05},
        {"praise", 0.8, 2, false, 0.05},       {"button_click", 0.03, 0.15, false, 0.03},
        {"win", 1.2, 3, false, 0.08},          {"lose", 1.0, 2.5, false, 0.08},
        {"music_normal", 10, 20, true, 0.08},  {"music_victory", 10, 20, true, 0.08},
        {"plane_engine", 1.0, 2.5, true, 0.05},
    };
    ASSERT_EQ(Generated().size(), std::size(cases));
    for (auto [name, minS, maxS, loop, minRms] : cases) {
        ASSERT_TRUE(Generated().count(name)) << name;
        const auto& s = Generated().at(name);
        EXPECT_GE(Seconds(s.samples), minS) << name;
        EXPECT_LE(Seconds(s.samples), maxS) << name;
        EXPECT_EQ(s.loop, loop) << name;
        EXPECT_GE(sounds::Rms(s.samples), minRms) << name;
        EXPECT_LE(sounds::Peak(s.samples), 0.9f) << name << ": no clipping";
        if (loop) {
            // No hole anywhere in a loop: every half second carries sound.
            auto [quiet, loud] = WindowRms(s.samples, 0.5);
            EXPECT_GT(quiet, 0.2 * loud) << name;
            // The last sample runs on into the first like any two neighbours.
            float seam = std::fabs(s.samples.front() - s.samples.back());
            EXPECT_LE(seam, 1.5f * TypicalStep(s.samples)) << name;
        } else {
            Buffer tail(s.samples.end() - sounds::Samples(0.005), s.samples.end());
            EXPECT_LT(sounds::Peak(tail), 0.02f) << name << " ends in silence";
            EXPECT_LT(std::fabs(s.samples.front()), 0.02f) << name << " starts without a click";
        }
    }
}

TEST(SoundPack, ThePencilScratchesBrighterThanTheBrushSwishes) {
    double pencil = ZeroCrossingsPerSecond(Generated().at("pencil_loop").samples);
    double brush = ZeroCrossingsPerSecond(Generated().at("brush_loop").samples);
    EXPECT_GT(pencil, 2 * brush) << pencil << " vs " << brush;
    EXPECT_GT(pencil, 3000);
    EXPECT_LT(brush, 2500);
}

TEST(SoundPack, TheSameRecipesGiveTheSameBytes) {
    for (auto& s : sounds::All()) EXPECT_EQ(sounds::EncodeWav(s.samples), sounds::EncodeWav(Generated().at(s.name).samples)) << s.name;
}

TEST(SoundPack, WrittenFilesDecodeToTheirExactLength) {
    Debug::SetConsoleEnabled(false);
    auto dir = std::filesystem::temp_directory_path() / ("flagtrail-sounds-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    for (const char* name : {"button_click", "praise"}) {
        const auto& s = Generated().at(name);
        std::string path = (dir / (std::string(name) + ".wav")).string();
        ASSERT_TRUE(sounds::WriteWav(path, s.samples));
        EXPECT_EQ(std::filesystem::file_size(path), 44 + s.samples.size() * 2);
        auto clip = AudioClip::Load(path);
        ASSERT_NE(clip, nullptr) << name;
        EXPECT_NEAR(clip->length(), Seconds(s.samples), 1.0 / 1000) << name;
    }
    std::filesystem::remove_all(dir);
    Debug::SetConsoleEnabled(true);
}

// The pack this build wrote, when it is there, holds exactly what the recipes make.
TEST(SoundPack, ThePackHoldsTheGeneratorsOutput) {
    std::filesystem::path dir = std::filesystem::path(FLAGTRAIL_BUILD_PACK_DIR) / "sounds";
    if (!std::filesystem::exists(dir / "sounds.json")) GTEST_SKIP() << "no sounds in " << dir << " (build sound_pack)";
    for (auto& [name, s] : Generated()) {
        std::ifstream in(dir / (name + ".wav"), std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_EQ(bytes, sounds::EncodeWav(s.samples)) << name;
    }
}
