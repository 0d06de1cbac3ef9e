/*
 * Turns WAV data into samples at the mixer's fixed format, on the calling thread or on a small
 * worker pool. DecodeSoon queues a Job, Take collects its samples and Drop abandons it. A job goes
 * from Queued through Decoding to Done under its own mutex, and whoever moves it to Decoding, a
 * worker in Run or the caller in Take, does the decoding. DecodeFile holds SdlAudioState shared,
 * so files can decode side by side while code that changes SDL's audio state takes it exclusively
 * and waits.
 */
#include "engine/audio/detail/WavDecoder.h"

#include <SDL.h>

#include <cstring>
#include <deque>
#include <thread>
#include <vector>

#include "engine/audio/detail/MixerDevice.h"

namespace detail {
SampleBytes& SampleBytes::operator=(SampleBytes&& o) noexcept {
    // Self-assignment would otherwise free the very bytes being kept. The source is emptied below
    // so that its destructor does not free them again.
    if (this != &o) {
        SDL_free(ptr);
        ptr = o.ptr, count = o.count;
        o.ptr = nullptr, o.count = 0;
    }
    return *this;
}

SampleBytes::~SampleBytes() { SDL_free(ptr); }
}  // namespace detail

namespace detail::WavDecoder {
// Checks bytes 0 to 3 and 8 to 11, ignoring the size field between them, then restores the read
// position so a decoder can start from the same place.
bool IsWav(SDL_RWops* rw) {
    char head[12];
    Sint64 at = SDL_RWtell(rw);
    size_t got = SDL_RWread(rw, head, 1, sizeof head);
    SDL_RWseek(rw, at, RW_SEEK_SET);
    return got == sizeof head && std::memcmp(head, "RIFF", 4) == 0 && std::memcmp(head + 8, "WAVE", 4) == 0;
}

bool Decode(SDL_RWops* rw, SampleBytes& out, std::string* error) {
    SDL_AudioSpec wav;
    Uint8* buf = nullptr;
    Uint32 len = 0;
    // The 0 leaves `rw` open; closing it is the caller's job, as DecodeFile does.
    if (!SDL_LoadWAV_RW(rw, 0, &wav, &buf, &len)) {
        if (error) *error = SDL_GetError();
        return false;
    }
    auto fmt = MixerDevice::GetFormat();
    if (wav.format == fmt.format && wav.channels == fmt.channels && wav.freq == fmt.frequency) {
        out = SampleBytes(buf, len);
        return true;
    }
    SDL_AudioCVT cvt;
    if (SDL_BuildAudioCVT(&cvt, wav.format, wav.channels, wav.freq, fmt.format, static_cast<Uint8>(fmt.channels),
                          fmt.frequency) < 0) {
        if (error) *error = SDL_GetError();
        SDL_FreeWAV(buf);
        return false;
    }
    // Whole frames only, as the mixer cuts them; the converter works in place in a buffer big
    // enough for its widest step.
    Uint32 frame = SDL_AUDIO_BITSIZE(wav.format) / 8 * wav.channels;
    // With 4-byte frames, 4099 bytes are cut to 4096.
    cvt.len = static_cast<int>(len - len % frame);
    if (cvt.len == 0) {  // no whole frame: an empty clip (the converter refuses an empty buffer)
        SDL_FreeWAV(buf);
        out = SampleBytes();
        return true;
    }
    auto* grown = static_cast<Uint8*>(SDL_realloc(buf, static_cast<size_t>(cvt.len) * static_cast<size_t>(cvt.len_mult)));
    if (!grown) {
        if (error) *error = "out of memory";
        // A failed realloc leaves the old block allocated, so it still has to be freed.
        SDL_FreeWAV(buf);
        return false;
    }
    cvt.buf = grown;
    if (SDL_ConvertAudio(&cvt) < 0) {
        if (error) *error = SDL_GetError();
        SDL_free(grown);
        return false;
    }
    // Gives back the room the conversion no longer needs. If shrinking fails, the larger block is
    // still valid and is kept with the same count.
    auto* fitted = static_cast<Uint8*>(SDL_realloc(grown, static_cast<size_t>(cvt.len_cvt)));
    out = SampleBytes(fitted ? fitted : grown, static_cast<size_t>(cvt.len_cvt));
    return true;
}
}  // namespace detail::WavDecoder

namespace detail::WavDecoder {
namespace {
// Two workers: the two music tracks are most of the bytes.
constexpr size_t kWorkers = 2;

// Threads start with the first Push, so a run that queues nothing creates none. `mutex` guards the
// queue, the thread list and `stopping`.
class Workers {
public:
    ~Workers() {
        {
            std::lock_guard lock(mutex);
            stopping = true;
        }
        wake.notify_all();
        // Waits for a decode in progress, but jobs still in the queue are not run.
        for (auto& t : threads) t.join();
    }

    void Push(std::shared_ptr<Job> job) {
        {
            std::lock_guard lock(mutex);
            if (threads.empty()) {
                {
                    // SDL picks its sample converters on first use, in globals: here, not on two workers at once.
                    std::unique_lock sdl(SdlAudioState());
                    SDL_AudioCVT warm;
                    SDL_BuildAudioCVT(&warm, AUDIO_S16SYS, 1, 22050, AUDIO_S16SYS, 2, 44100);
                }
                for (size_t i = 0; i < kWorkers; ++i) threads.emplace_back([this] { Loop(); });
            }
            queue.push_back(std::move(job));
        }
        wake.notify_one();
    }

private:
    void Loop() {
        for (;;) {
            std::shared_ptr<Job> job;
            {
                std::unique_lock lock(mutex);
                wake.wait(lock, [&] { return stopping || !queue.empty(); });
                // Tested before the queue is touched, since the wait can also end with the queue
                // empty.
                if (stopping) break;
                job = std::move(queue.front());
                queue.pop_front();
            }
            // The pool mutex is released here, so a long decode holds up neither Push nor the
            // other worker.
            job->Run();
        }
        SDL_TLSCleanup();  // SDL keeps an error buffer per thread, freed only this way on threads it did not make
    }

    std::mutex mutex;
    std::condition_variable wake;
    std::deque<std::shared_ptr<Job>> queue;
    std::vector<std::thread> threads;
    bool stopping = false;
};

Workers& Pool() {
    static Workers workers;
    return workers;
}
}  // namespace

std::shared_mutex& SdlAudioState() {
    static std::shared_mutex state;
    return state;
}

bool DecodeFile(const std::string& path, SampleBytes& out, std::string* error) {
    std::shared_lock sdl(SdlAudioState());
    SDL_RWops* rw = SDL_RWFromFile(path.c_str(), "rb");
    if (!rw) {
        if (error) *error = SDL_GetError();
        return false;
    }
    bool ok = Decode(rw, out, error);
    SDL_RWclose(rw);
    return ok;
}

// True means the caller now owns the decoding and must call Finish, or others waiting on the job
// would never wake. False comes only once the job is Done.
bool Job::Begin() {
    std::unique_lock lock(mutex);
    if (state == State::Queued) {
        state = State::Decoding;
        return true;
    }
    done.wait(lock, [&] { return state == State::Done; });
    return false;
}

void Job::Finish(SampleBytes bytes, bool decoded, std::string why) {
    {
        // Result and state change under one lock, so whoever sees Done also sees the samples and
        // the error.
        std::lock_guard lock(mutex);
        samples = std::move(bytes);
        ok = decoded;
        error = std::move(why);
        state = State::Done;
    }
    done.notify_all();
}

void Job::Run() {
    {
        std::lock_guard lock(mutex);
        if (state != State::Queued) return;  // taken, or dropped, before a worker got to it
        state = State::Decoding;
    }
    SampleBytes bytes;
    std::string why;
    bool decoded = DecodeFile(path, bytes, &why);
    Finish(std::move(bytes), decoded, std::move(why));
}

// Decodes on the calling thread if no worker has begun, rather than waiting behind the queue;
// otherwise Begin waits for the result. The samples are moved out, so a second Take gets none.
bool Job::Take(SampleBytes& out, std::string* why) {
    if (Begin()) {
        SampleBytes bytes;
        std::string e;
        bool decoded = DecodeFile(path, bytes, &e);
        Finish(std::move(bytes), decoded, std::move(e));
    }
    std::lock_guard lock(mutex);
    out = std::move(samples);
    if (!ok && why) *why = error;
    return ok;
}

void Job::Drop() {
    std::unique_lock lock(mutex);
    // Marked Done without decoding, so a worker that reaches it later returns at once. No notify
    // is needed: nobody waits on a job that is still Queued. One already Decoding is waited for
    // below.
    if (state == State::Queued) state = State::Done;
    done.wait(lock, [&] { return state == State::Done; });
}

void DecodeSoon(std::shared_ptr<Job> job) { Pool().Push(std::move(job)); }
}  // namespace detail::WavDecoder
