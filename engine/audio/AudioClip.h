#pragma once
// A decoded sound. Its length comes from the decoded sample count, so a headless run knows to the
// frame when a clip ends. Clips are assets: whoever loads one keeps it alive while sources may
// play it (the content store keeps them for the run).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct Mix_Chunk;

class AudioClip {
public:
    // WAV or Ogg at the mixer's format (44.1 kHz stereo). WAV is decoded by SDL itself, without a
    // mixer device; other files through SDL2_mixer. Null, with a warning, on failure.
    static std::unique_ptr<AudioClip> Load(const std::string& path);
    // Interleaved float samples in [-1, 1]; for generated sounds and tests.
    static std::unique_ptr<AudioClip> FromPcm(std::string name, std::vector<float> samples, int channels,
                                              int frequency);
    ~AudioClip();
    AudioClip(const AudioClip&) = delete;
    AudioClip& operator=(const AudioClip&) = delete;

    std::string name;

    double length() const { return frequencyHz > 0 ? static_cast<double>(frameCount) / frequencyHz : 0.0; }  // seconds
    int64_t samples() const { return frameCount; }  // frames (one sample per channel)
    int frequency() const { return frequencyHz; }
    int channels() const { return channelCount; }

    // The mixer's copy of the samples, converted on first use; null when there is no mixer.
    Mix_Chunk* MixerChunk();

private:
    AudioClip() = default;

    int64_t frameCount = 0;
    int frequencyHz = 0;
    int channelCount = 0;
    std::vector<float> pcm;             // FromPcm clips until converted
    std::vector<uint8_t> mixerSamples;  // decoded WAV, or converted PCM; the chunk points into it
    Mix_Chunk* chunk = nullptr;
    bool chunkOwnsSamples = false;      // true for chunks decoded by SDL2_mixer
};
