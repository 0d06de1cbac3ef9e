#pragma once
// A decoded sound. Its length comes from the decoded sample count, so a headless run knows to the
// frame when a clip ends. Clips are assets: whoever loads one keeps it alive while sources may
// play it (the content store keeps them for the run).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/detail/SampleBytes.h"

namespace detail::WavDecoder {
class Job;
}

struct Mix_Chunk;

class AudioClip {
public:
    // WAV or Ogg at the mixer's format (44.1 kHz stereo). WAV is decoded by SDL itself, without a
    // mixer device; other files through SDL2_mixer. Null, with a warning, on failure.
    static std::unique_ptr<AudioClip> Load(const std::string& path);
    // Load, with a WAV file decoded on the audio workers: the clip comes back at once, named, and
    // waits for its samples where they are first needed (its length or sample count, the mixer
    // playing it); a file not begun by then is decoded by the asking thread. Other files load as
    // Load does. A WAV that turns out not to decode gives an empty clip (length 0) and Load's
    // warning, when it is first needed. Main thread; the clip is used there.
    static std::unique_ptr<AudioClip> LoadSoon(const std::string& path);
    // Interleaved float samples in [-1, 1]; for generated sounds and tests.
    static std::unique_ptr<AudioClip> FromPcm(std::string name, std::vector<float> samples, int channels,
                                              int frequency);
    ~AudioClip();
    AudioClip(const AudioClip&) = delete;
    AudioClip& operator=(const AudioClip&) = delete;

    std::string name;

    double length() const { return frequencyHz > 0 ? static_cast<double>(samples()) / frequencyHz : 0.0; }  // seconds
    int64_t samples() const {  // frames (one sample per channel)
        if (arriving) Arrive();
        return frameCount;
    }
    int frequency() const { return frequencyHz; }
    int channels() const { return channelCount; }

    // The mixer's copy of the samples, converted on first use; null when there is no mixer.
    Mix_Chunk* MixerChunk();

private:
    AudioClip() = default;
    static std::unique_ptr<AudioClip> Open(const std::string& path, bool soon);
    void Arrive() const;  // takes the workers' samples in, waiting for them if need be

    // Filled in once by Arrive while a decode is arriving.
    mutable std::shared_ptr<detail::WavDecoder::Job> arriving;
    mutable int64_t frameCount = 0;
    int frequencyHz = 0;
    int channelCount = 0;
    std::vector<float> pcm;             // FromPcm clips until converted
    mutable detail::SampleBytes mixerSamples;  // decoded WAV, or converted PCM; the chunk points into it
    Mix_Chunk* chunk = nullptr;
    bool chunkOwnsSamples = false;      // true for chunks decoded by SDL2_mixer
};
