#pragma once
// A decoded sound. Its length comes from the decoded sample count, so a headless run knows to the
// frame when a clip ends. Clips are assets: whoever loads one keeps it alive while sources may
// play it (the content store keeps them for the run).
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

struct Mix_Chunk;

class AudioClip {
public:
    // Ogg or WAV through SDL2_mixer (decoded at the mixer's rate). Null, with a warning, on failure.
    static std::unique_ptr<AudioClip> Load(const std::string& path);
    // Decodes like Load once the mixer is open; any thread. Null with `error` set on failure.
    static std::unique_ptr<AudioClip> Decode(const std::string& path, std::string* error);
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
    std::vector<uint8_t> mixerSamples;  // converted PCM; the chunk points into it
    Mix_Chunk* chunk = nullptr;
    bool chunkOwnsSamples = false;      // true for chunks decoded by SDL2_mixer
};

// Sound files decoded on worker threads while start-up goes on, for loads that come soon after:
// Take waits for its file, so a clip is the same, and arrives at the same point, as a Load there.
class AudioClipPrefetch {
public:
    explicit AudioClipPrefetch(std::vector<std::string> files);  // main thread: opens the mixer
    ~AudioClipPrefetch();  // waits for the workers; clips not taken go with it
    AudioClipPrefetch(const AudioClipPrefetch&) = delete;
    AudioClipPrefetch& operator=(const AudioClipPrefetch&) = delete;

    // The clip decoded from `path`, once; null when not asked for, taken already or failed
    // (then Load it as usual, which says why).
    std::unique_ptr<AudioClip> Take(const std::string& path);

private:
    static constexpr size_t WORKERS = 3;
    struct Slot {
        std::unique_ptr<AudioClip> clip;
        bool ready = false;
    };
    const std::vector<std::string> paths;
    std::vector<std::unique_ptr<Slot>> clips;
    std::atomic<size_t> next{0};
    std::mutex mutex;
    std::condition_variable decoded;
    std::vector<std::future<void>> workers;
};
