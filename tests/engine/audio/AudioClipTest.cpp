#include <gtest/gtest.h>
#include <SDL.h>
#include <SDL_mixer.h>
#include <vorbis/vorbisenc.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/MixerAudioBackend.h"
#include "engine/audio/detail/MixerDevice.h"
#include "engine/audio/detail/MixerLibrary.h"
#include "engine/core/Debug.h"

namespace {
namespace fs = std::filesystem;

// The process id keeps parallel test runs apart. An existing directory is no error.
fs::path TempDir() {
    auto dir = fs::temp_directory_path() / ("ft_audio_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    return dir;
}

// WAV numbers are little-endian, and writing byte by byte gives that order on any host: 44100 is
// 0xAC44 and goes out as 44 AC.
void Put16(std::ofstream& f, uint16_t v) { f.put(char(v & 0xff)).put(char(v >> 8)); }
void Put32(std::ofstream& f, uint32_t v) { Put16(f, uint16_t(v & 0xffff)), Put16(f, uint16_t(v >> 16)); }

// 16-bit PCM WAV with `frames` frames of a quiet tone.
void WriteWav(const fs::path& path, int frames, int channels, int rate) {
    std::ofstream f(path, std::ios::binary);
    // Two bytes per sample: 22050 stereo frames take 22050 x 2 x 2 = 88200 bytes.
    uint32_t data = uint32_t(frames * channels * 2);
    // The RIFF size leaves out its own first 8 bytes: 4 for "WAVE", 24 for the format chunk and 8
    // for the data header make 36, plus the samples.
    f.write("RIFF", 4), Put32(f, 36 + data), f.write("WAVEfmt ", 8);
    Put32(f, 16), Put16(f, 1), Put16(f, uint16_t(channels)), Put32(f, uint32_t(rate));
    // Bytes per second, bytes per frame, then bits per sample; the first two must agree with the
    // channels and rate above.
    Put32(f, uint32_t(rate * channels * 2)), Put16(f, uint16_t(channels * 2)), Put16(f, 16);
    f.write("data", 4), Put32(f, data);
    for (int i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c) Put16(f, uint16_t(int16_t(3000 * std::sin(i * 0.03))));
}

// A WAV of any sample layout: 8-bit unsigned, 16/24/32-bit signed, or 32-bit float (tag 3); a
// different tone per channel, and `tail` stray bytes after the last whole frame.
void WriteAnyWav(const fs::path& path, int frames, int channels, int rate, int bits, bool isFloat, int tail = 0) {
    std::ofstream f(path, std::ios::binary);
    int bytes = bits / 8;
    uint32_t data = uint32_t(frames * channels * bytes + tail);
    f.write("RIFF", 4), Put32(f, 36 + data + (data & 1)), f.write("WAVEfmt ", 8);
    Put32(f, 16), Put16(f, isFloat ? 3 : 1), Put16(f, uint16_t(channels)), Put32(f, uint32_t(rate));
    Put32(f, uint32_t(rate * channels * bytes)), Put16(f, uint16_t(channels * bytes)), Put16(f, uint16_t(bits));
    f.write("data", 4), Put32(f, data);
    for (int i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c) {
            double v = 0.6 * std::sin(i * (0.02 + 0.013 * c));
            if (isFloat) {
                float x = float(v);
                uint32_t u;
                std::memcpy(&u, &x, 4);
                Put32(f, u);
            } else if (bits == 8) {
                f.put(char(uint8_t(128 + int(127 * v))));
            } else {
                int64_t x = int64_t(v * double((int64_t(1) << (bits - 1)) - 1));
                for (int b = 0; b < bytes; ++b) f.put(char((uint64_t(x) >> (8 * b)) & 0xff));
            }
        }
    for (int i = 0; i < tail; ++i) f.put(char(i));
    if (data & 1) f.put(0);
}

// Encodes a mono tone. ASSERT_EQ needs a void function and returns only from this one, so the
// caller goes on after a failure.
void WriteOgg(const fs::path& path, int frames, int rate) {
    std::ofstream out(path, std::ios::binary);
    vorbis_info vi;
    vorbis_info_init(&vi);
    ASSERT_EQ(vorbis_encode_init_vbr(&vi, 1, rate, 0.3f), 0);
    vorbis_comment vc;
    vorbis_comment_init(&vc);
    vorbis_dsp_state vd;
    vorbis_block vb;
    vorbis_analysis_init(&vd, &vi);
    vorbis_block_init(&vd, &vb);
    ogg_stream_state os;
    ogg_stream_init(&os, 7);
    ogg_packet h, hc, hcode;
    // A decoder needs these three header packets before any sound. Flushing them at once makes the
    // audio start on a fresh page, as Vorbis requires.
    vorbis_analysis_headerout(&vd, &vc, &h, &hc, &hcode);
    ogg_stream_packetin(&os, &h), ogg_stream_packetin(&os, &hc), ogg_stream_packetin(&os, &hcode);
    ogg_page page;
    auto writePage = [&] {
        out.write(reinterpret_cast<char*>(page.header), page.header_len);
        out.write(reinterpret_cast<char*>(page.body), page.body_len);
    };
    while (ogg_stream_flush(&os, &page)) writePage();
    float** buf = vorbis_analysis_buffer(&vd, frames);
    for (int i = 0; i < frames; ++i) buf[0][i] = 0.2f * std::sin(i * 0.03f);
    vorbis_analysis_wrote(&vd, frames);
    // Writing zero frames marks the end of the input. The encoder then flags the last packet and
    // records the true end, so padding does not lengthen the clip.
    vorbis_analysis_wrote(&vd, 0);
    ogg_packet op;
    while (vorbis_analysis_blockout(&vd, &vb) == 1) {
        vorbis_analysis(&vb, nullptr);
        vorbis_bitrate_addblock(&vb);
        while (vorbis_bitrate_flushpacket(&vd, &op)) {
            // pageout gives only pages that are full enough, so the flush after the loop has to
            // write the rest.
            ogg_stream_packetin(&os, &op);
            while (ogg_stream_pageout(&os, &page)) writePage();
        }
    }
    while (ogg_stream_flush(&os, &page)) writePage();
    // Cleared in reverse order of use: the block and encoder state refer to `vi`, so it goes last.
    ogg_stream_clear(&os);
    vorbis_block_clear(&vb);
    vorbis_dsp_clear(&vd);
    vorbis_comment_clear(&vc);
    vorbis_info_clear(&vi);
}

// Files decode on the dummy driver: no sound card needed.
TEST(AudioClip, LengthComesFromTheDecodedSampleCount) {
    auto dir = TempDir();
    // Length is frames over rate, whatever the channel count. 12345 / 44100 is 0.279931..., so a
    // length rounded to milliseconds would fail.
    struct Case {
        const char* file;
        int frames, channels, rate;
        double seconds;
        double tolerance;  // resampling to the mixer's 44.1 kHz may move the end by a sample
    } cases[] = {
        {"half.wav", 22050, 2, 44100, 0.5, 0},
        {"odd.wav", 12345, 1, 44100, 12345.0 / 44100, 0},
        {"slow.wav", 11025, 1, 22050, 0.5, 2.0 / 44100},
        {"tone.ogg", 33075, 1, 44100, 0.75, 0},
    };
    for (auto& c : cases) {
        auto path = dir / c.file;
        if (std::string(c.file).ends_with(".ogg")) WriteOgg(path, c.frames, c.rate);
        else WriteWav(path, c.frames, c.channels, c.rate);
        auto clip = AudioClip::Load(path.string());
        ASSERT_NE(clip, nullptr) << c.file;
        EXPECT_NEAR(clip->length(), c.seconds, c.tolerance + 1e-12) << c.file;
        EXPECT_EQ(clip->name, fs::path(c.file).stem().string());
    }
    fs::remove_all(dir);
}

// WAV is decoded without the mixer; it must give what the mixer's own load gives, to the byte, for
// every layout and rate the mixer would have converted (the dummy mixer is opened only to compare).
TEST(AudioClip, WavDecodesToTheMixersOwnBytes) {
    auto dir = TempDir();
    struct Case {
        const char* file;
        int frames, channels, rate, bits;
        bool isFloat;
        int tail;
    } cases[] = {
        {"mono16.wav", 12345, 1, 44100, 16, false, 0},
        {"stereo16.wav", 4410, 2, 44100, 16, false, 0},  // already the mixer's format
        {"stereo16_22k.wav", 9999, 2, 22050, 16, false, 3},
        {"mono8_11k.wav", 5000, 1, 11025, 8, false, 0},
        {"mono24_48k.wav", 4800, 1, 48000, 24, false, 2},
        {"stereo32_32k.wav", 3200, 2, 32000, 32, false, 0},
        {"float_96k.wav", 9600, 2, 96000, 32, true, 0},
        {"empty.wav", 0, 1, 44100, 16, false, 0},
    };
    detail::MixerDevice::Close();
    for (auto& c : cases) {
        auto path = dir / c.file;
        WriteAnyWav(path, c.frames, c.channels, c.rate, c.bits, c.isFloat, c.tail);
        auto clip = AudioClip::Load(path.string());
        ASSERT_NE(clip, nullptr) << c.file;
        EXPECT_FALSE(detail::MixerDevice::IsOpen()) << c.file << " needed the mixer";
    }
    ASSERT_TRUE(detail::MixerDevice::Open(false));
    for (auto& c : cases) {
        auto path = dir / c.file;
        auto clip = AudioClip::Load(path.string());
        ASSERT_NE(clip, nullptr) << c.file;
        SDL_RWops* rw = SDL_RWFromFile(path.string().c_str(), "rb");
        Mix_Chunk* want = Mix_LoadWAV_RW(rw, 1);
        ASSERT_NE(want, nullptr) << c.file << ": " << Mix_GetError();
        EXPECT_EQ(clip->samples(), int64_t(want->alen / 4)) << c.file;
        EXPECT_EQ(clip->frequency(), 44100);
        EXPECT_EQ(clip->channels(), 2);
        if (c.frames > 0) {
            Mix_Chunk* got = clip->MixerChunk();
            ASSERT_NE(got, nullptr) << c.file;
            ASSERT_EQ(got->alen, want->alen) << c.file;
            EXPECT_EQ(std::memcmp(got->abuf, want->abuf, want->alen), 0) << c.file;
        }
        Mix_FreeChunk(want);
    }
    detail::MixerDevice::Close();
    fs::remove_all(dir);
}

TEST(AudioClip, MissingOrBrokenFileGivesNullAndAWarning) {
    auto dir = TempDir();
    std::ofstream(dir / "junk.ogg") << "not a sound";
    std::ofstream(dir / "cut.wav") << std::string("RIFF\x24\0\0\0WAVEfmt \x10\0\0\0\x01\0", 22);  // cut short
    Debug::SetConsoleEnabled(false);
    LogCapture log;
    EXPECT_EQ(AudioClip::Load((dir / "nothing.wav").string()), nullptr);
    EXPECT_EQ(AudioClip::Load((dir / "junk.ogg").string()), nullptr);
    EXPECT_EQ(AudioClip::Load((dir / "cut.wav").string()), nullptr);
    Debug::SetConsoleEnabled(true);
    EXPECT_EQ(log.CountLevel(LogLevel::Warning), 3);
    fs::remove_all(dir);
}

// The mixer's copy of a clip's samples, to compare two clips byte for byte.
std::string MixerBytes(AudioClip& clip) {
    Mix_Chunk* c = clip.MixerChunk();
    return c ? std::string(reinterpret_cast<const char*>(c->abuf), c->alen) : std::string();
}

// LoadSoon hands clips back while the workers decode; meanwhile the main thread loads the same
// files itself, opens and closes the mixer for an Ogg file, and lets some clips go unread. Each
// round asks for the clips in another order, so some are taken before a worker begins them, some
// while one decodes, some after: every clip must be the one Load gives, and none come back empty.
TEST(AudioClip, LoadSoonGivesWhatLoadGivesWhileTheWorkersDecode) {
    auto dir = TempDir();
    struct File {
        std::string name;
        int frames, channels, rate, bits;
    };
    const std::vector<File> wavs = {
        {"music.wav", 200000, 1, 44100, 16}, {"long22k.wav", 60000, 2, 22050, 16}, {"click.wav", 300, 1, 44100, 16},
        {"eight.wav", 20000, 1, 11025, 8},   {"deep.wav", 30000, 2, 48000, 24},     {"stereo.wav", 40000, 2, 44100, 16},
    };
    std::vector<std::string> paths;
    for (auto& w : wavs) {
        paths.push_back((dir / w.name).string());
        WriteAnyWav(paths.back(), w.frames, w.channels, w.rate, w.bits, false);
    }
    const std::string ogg = (dir / "tone.ogg").string();
    WriteOgg(ogg, 22050, 44100);
    const std::string broken = (dir / "broken.wav").string();  // a WAV header with a format nobody knows
    {
        std::ofstream f(broken, std::ios::binary);
        f.write("RIFF", 4), Put32(f, 36 + 8), f.write("WAVEfmt ", 8);
        Put32(f, 16), Put16(f, 0x1234), Put16(f, 1), Put32(f, 44100), Put32(f, 88200), Put16(f, 2), Put16(f, 16);
        f.write("data", 4), Put32(f, 8), f.write("\0\0\0\0\0\0\0\0", 8);
    }

    ASSERT_TRUE(detail::MixerDevice::Open(false));
    std::vector<std::unique_ptr<AudioClip>> want;
    std::vector<std::string> wantBytes;
    for (auto& p : paths) {
        want.push_back(AudioClip::Load(p));
        ASSERT_NE(want.back(), nullptr) << p;
        ASSERT_GT(want.back()->samples(), 0) << p;
        wantBytes.push_back(MixerBytes(*want.back()));
    }
    Debug::SetConsoleEnabled(false);
    LogCapture log;
    const size_t n = paths.size();
    for (size_t round = 0; round < 24; ++round) {
        detail::MixerDevice::Close();
        std::vector<std::unique_ptr<AudioClip>> soon;
        for (auto& p : paths) soon.push_back(AudioClip::LoadSoon(p));
        auto brokenSoon = AudioClip::LoadSoon(broken);
        soon[round % n].reset();  // never needed: dropped, whether queued, decoding or done
        for (size_t k = 0; k < n; ++k) {
            size_t i = (k * (round % 2 ? 5 : 1) + round) % n;  // 1 and 5 are prime to 6: every file once
            if (k == n / 2) {
                auto tone = AudioClip::Load(ogg);  // opens the mixer while the workers decode
                ASSERT_NE(tone, nullptr);
            }
            auto again = AudioClip::Load(paths[i]);
            ASSERT_NE(again, nullptr) << paths[i];
            EXPECT_EQ(again->samples(), want[i]->samples()) << paths[i];
            if (!soon[i]) continue;
            EXPECT_EQ(soon[i]->name, want[i]->name);
            EXPECT_EQ(soon[i]->samples(), want[i]->samples()) << paths[i] << " in round " << round;
            EXPECT_DOUBLE_EQ(soon[i]->length(), want[i]->length());
        }
        ASSERT_TRUE(detail::MixerDevice::IsOpen());
        for (size_t i = 0; i < n; ++i)
            if (soon[i]) EXPECT_EQ(MixerBytes(*soon[i]), wantBytes[i]) << paths[i] << " in round " << round;
        ASSERT_NE(brokenSoon, nullptr);
        EXPECT_EQ(brokenSoon->samples(), 0);
        EXPECT_EQ(brokenSoon->MixerChunk(), nullptr);
    }
    Debug::SetConsoleEnabled(true);
    EXPECT_EQ(log.CountLevel(LogLevel::Warning), 24) << "one per broken clip, none for the others";
    EXPECT_EQ(AudioClip::Load(broken), nullptr);
    want.clear();
    detail::MixerDevice::Close();
    fs::remove_all(dir);
}

// A clip not read by the time it goes (the scene quits at once) takes its decode with it.
TEST(AudioClip, LoadSoonClipsThatAreNeverReadGoQuietly) {
    auto dir = TempDir();
    std::vector<std::unique_ptr<AudioClip>> clips;
    for (int i = 0; i < 12; ++i) {
        auto path = dir / ("t" + std::to_string(i) + ".wav");
        WriteAnyWav(path, 30000 + 1000 * i, 1 + i % 2, i % 3 ? 44100 : 32000, 16, false);
        clips.push_back(AudioClip::LoadSoon(path.string()));
        ASSERT_NE(clips.back(), nullptr);
        EXPECT_EQ(clips.back()->name, "t" + std::to_string(i));
    }
    EXPECT_EQ(AudioClip::LoadSoon((dir / "missing.wav").string()), nullptr) << "a file that is not there says so at once";
    clips.clear();
    fs::remove_all(dir);  // no decode still reading them
}

// Without SDL2_mixer on the system the game still starts: one warning, WAV sounds decode, the rest
// of the sound is silent. In a fresh process: the library is opened once per run.
TEST(AudioClip, WithoutTheMixerLibraryWavStillDecodesAndTheRestIsSilent) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    auto dir = TempDir();
    const std::string wav = (dir / "tone.wav").string(), ogg = (dir / "tone.ogg").string();
    WriteWav(wav, 4410, 1, 44100);
    WriteOgg(ogg, 4410, 44100);
    EXPECT_EXIT(
        {
            detail::MixerLibrary::UseFileForTests("libSDL2_mixer-missing.so.0");
            LogCapture log;
            auto clip = AudioClip::Load(wav);
            bool ok = clip && clip->samples() == 4410 && !detail::MixerDevice::IsOpen();
            ok = ok && !AudioClip::Load(ogg) && !AudioBackend::UseMixer() && !detail::MixerDevice::Open(false);
            ok = ok && std::string(AudioBackend::Current().Name()) == "silent";
            ok = ok && detail::MixerLibrary::Get() == nullptr;
            int said = 0;  // once, however often the mixer is asked for
            for (auto& text : log.Texts()) said += text.find("SDL2_mixer is not available") != std::string::npos;
            std::exit(ok && said == 1 ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "SDL2_mixer is not available: libSDL2_mixer-missing.so.0");
    fs::remove_all(dir);
}

TEST(AudioClip, PcmClipLengthAndTornFrames) {
    // 44101 values hold 22050 whole stereo frames and one left over, which is dropped: 22050 /
    // 44100 = 0.5 seconds.
    auto stereo = AudioClip::FromPcm("s", std::vector<float>(44101, 0.0f), 2, 44100);  // one torn sample
    ASSERT_NE(stereo, nullptr);
    EXPECT_EQ(stereo->samples(), 22050);
    EXPECT_DOUBLE_EQ(stereo->length(), 0.5);
    Debug::SetConsoleEnabled(false);
    EXPECT_EQ(AudioClip::FromPcm("bad", {0.0f}, 3, 44100), nullptr);
    Debug::SetConsoleEnabled(true);
}

}  // namespace
