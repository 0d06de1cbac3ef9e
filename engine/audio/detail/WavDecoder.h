#pragma once
// WAV files decoded by SDL itself to the mixer's fixed format, the bytes SDL2_mixer's own WAV load
// gives, without a mixer device. SDL's loader and converter touch no mixer state and only read
// SDL's audio settings (hints, the converters it picks once), so this runs on any thread while the
// main thread leaves those alone (SdlAudioState); the audio workers decode the files clips will
// need soon.
#include <condition_variable>
#include <memory>
#include <mutex>
#include <shared_mutex>
#include <string>

#include "engine/audio/detail/SampleBytes.h"

struct SDL_RWops;

namespace detail::WavDecoder {
// A RIFF/WAVE header, as the mixer tells a WAV; the stream is left where it was.
bool IsWav(SDL_RWops* rw);
// The whole stream's samples at the mixer's format into `out`; false with `error` set on failure.
// The stream stays open.
bool Decode(SDL_RWops* rw, SampleBytes& out, std::string* error);
}  // namespace detail::WavDecoder

namespace detail::WavDecoder {
// One file's decode, queued for the audio workers. Whoever needs the samples first gets them: a
// file no worker has begun is decoded by the asking thread, one under way is waited for.
class Job {
public:
    explicit Job(std::string file) : path(std::move(file)) {}
    const std::string& file() const { return path; }

    // The samples, once; false with `error` set when the file would not decode.
    bool Take(SampleBytes& out, std::string* error);
    // Nobody will take them: skipped if not begun, waited for if under way, so that no decode
    // outlives the clips (and SDL) it was for.
    void Drop();
    void Run();  // on a worker

private:
    enum class State { Queued, Decoding, Done };
    bool Begin();  // true when the caller is to decode
    void Finish(SampleBytes bytes, bool decoded, std::string why);

    const std::string path;
    std::mutex mutex;
    std::condition_variable done;
    State state = State::Queued;
    SampleBytes samples;
    bool ok = false;
    std::string error;
};

// Queues `job` on the audio workers, started on first use; call from the main thread.
void DecodeSoon(std::shared_ptr<Job> job);
// The file's samples at the mixer's format; false with `error` set on failure. Any thread.
bool DecodeFile(const std::string& path, SampleBytes& out, std::string* error);
// Held shared while SDL decodes and converts, exclusively while the main thread changes SDL's
// audio state (hints, the audio subsystem) that the loader and converter read.
std::shared_mutex& SdlAudioState();
}  // namespace detail::WavDecoder
