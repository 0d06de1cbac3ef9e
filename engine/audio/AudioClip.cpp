/*
 * Turns sound files or generated float samples into clips whose length is known from their frame
 * count, and hands the mixer a chunk when one is asked for. WAV bytes land in mixerSamples, either
 * at once or through a job that Arrive collects later; other files become a chunk that SDL2_mixer
 * allocates. Generated samples stay as floats until MixerChunk converts them. A chunk either owns
 * its samples or borrows mixerSamples, and the destructor depends on knowing which.
 */
#include "engine/audio/AudioClip.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>

#include "engine/audio/AudioBackend.h"
#include "engine/audio/detail/MixerDevice.h"
#include "engine/audio/detail/MixerLibrary.h"
#include "engine/audio/detail/WavDecoder.h"
#include "engine/core/Debug.h"

namespace {
// Only once the mixer is open: the library is there then.
const detail::MixerLibrary::Functions& Mix() { return *detail::MixerLibrary::Get(); }

// Cuts at the last dot only: "a/win.big.wav" gives "win.big", and a name without a dot is kept
// whole.
std::string StemOf(const std::string& path) {
    auto slash = path.find_last_of('/');
    auto base = slash == std::string::npos ? path : path.substr(slash + 1);
    return base.substr(0, base.find_last_of('.'));
}
}  // namespace

std::unique_ptr<AudioClip> AudioClip::Load(const std::string& path) { return Open(path, false); }

std::unique_ptr<AudioClip> AudioClip::LoadSoon(const std::string& path) { return Open(path, true); }

std::unique_ptr<AudioClip> AudioClip::Open(const std::string& path, bool soon) {
    SDL_RWops* rw = SDL_RWFromFile(path.c_str(), "rb");
    if (!rw) {
        Debug::LogWarning("AudioClip: cannot load " + path + ": " + SDL_GetError());
        return nullptr;
    }
    std::unique_ptr<AudioClip> clip(new AudioClip());
    clip->name = StemOf(path);
    auto fmt = detail::MixerDevice::GetFormat();
    clip->frequencyHz = fmt.frequency;
    clip->channelCount = fmt.channels;
    const bool wav = detail::WavDecoder::IsWav(rw);
    if (wav && soon) {
        // The job is given the path, not this stream, so the stream is closed here. frameCount
        // stays 0 until Arrive sets it, which is why samples() checks arriving first.
        SDL_RWclose(rw);
        clip->arriving = std::make_shared<detail::WavDecoder::Job>(path);
        detail::WavDecoder::DecodeSoon(clip->arriving);
        return clip;
    }
    if (wav) {
        // SDL decodes and converts WAV itself, to the bytes the mixer would make: no device needed.
        std::string error;
        bool ok = detail::WavDecoder::Decode(rw, clip->mixerSamples, &error);
        SDL_RWclose(rw);
        if (!ok) {
            Debug::LogWarning("AudioClip: cannot load " + path + ": " + error);
            return nullptr;
        }
        // Bytes to frames: in 16-bit stereo a frame is 4 bytes, so 176400 bytes are 44100 frames,
        // one second at 44.1 kHz.
        clip->frameCount = static_cast<int64_t>(clip->mixerSamples.size()) / fmt.BytesPerFrame();
        return clip;
    }
    // Mix() dereferences the library's function table, so the device has to open before the call
    // below.
    if (!detail::MixerDevice::Open(false)) {
        SDL_RWclose(rw);
        Debug::LogWarning("AudioClip: no mixer to decode " + path);
        return nullptr;
    }
    // We close the stream ourselves: SDL2_mixer 2.6 leaks it when it cannot tell the format.
    Mix_Chunk* c = Mix().LoadWAV_RW(rw, 0);
    SDL_RWclose(rw);
    if (!c) {
        Debug::LogWarning("AudioClip: cannot load " + path + ": " + Mix_GetError());
        return nullptr;
    }
    clip->chunk = c;
    clip->chunkOwnsSamples = true;
    clip->frameCount = static_cast<int64_t>(c->alen) / fmt.BytesPerFrame();
    return clip;
}

std::unique_ptr<AudioClip> AudioClip::FromPcm(std::string name, std::vector<float> samples, int channels,
                                              int frequency) {
    if (channels < 1 || channels > 2 || frequency <= 0) {
        Debug::LogWarning("AudioClip: " + name + " needs 1 or 2 channels and a positive rate");
        return nullptr;
    }
    std::unique_ptr<AudioClip> clip(new AudioClip());
    clip->name = std::move(name);
    clip->frequencyHz = frequency;
    clip->channelCount = channels;
    // Whole frames only: 5 samples in 2 channels give 2 frames, and the resize keeps 4 samples.
    clip->frameCount = static_cast<int64_t>(samples.size()) / channels;
    samples.resize(static_cast<size_t>(clip->frameCount) * channels);  // drop a torn last frame
    clip->pcm = std::move(samples);
    return clip;
}

// Needs arriving to be set. Resetting it at the end makes this run once per clip, so a failed
// decode warns only once. It is const because length() and samples() can trigger it, hence the
// mutable members.
void AudioClip::Arrive() const {
    std::string error;
    if (!arriving->Take(mixerSamples, &error))
        Debug::LogWarning("AudioClip: cannot load " + arriving->file() + ": " + error);
    frameCount = static_cast<int64_t>(mixerSamples.size()) / detail::MixerDevice::GetFormat().BytesPerFrame();
    arriving.reset();
}

AudioClip::~AudioClip() {
    if (arriving) arriving->Drop();
    // Comes before any samples are freed, since a backend may still be reading them.
    AudioBackend::Current().ForgetClip(*this);
    if (chunk) {
        // Mix_FreeChunk frees the sample buffer only when allocated is set. Borrowed samples go
        // with mixerSamples, after this body has run.
        if (!chunkOwnsSamples) chunk->allocated = 0;  // the samples are ours
        Mix().FreeChunk(chunk);
    }
}

Mix_Chunk* AudioClip::MixerChunk() {
    if (chunk) return chunk;
    // Checked before Arrive and the conversion: without a device nothing is waited for, and the
    // floats stay for a later call.
    if (!detail::MixerDevice::IsOpen()) return nullptr;
    if (arriving) Arrive();
    if (!pcm.empty()) {
        auto fmt = detail::MixerDevice::GetFormat();
        SDL_AudioCVT cvt;
        if (SDL_BuildAudioCVT(&cvt, AUDIO_F32SYS, static_cast<Uint8>(channelCount), frequencyHz, fmt.format,
                              static_cast<Uint8>(fmt.channels), fmt.frequency) < 0) {
            Debug::LogWarning("AudioClip: cannot convert " + name + ": " + SDL_GetError());
            return nullptr;
        }
        size_t bytes = pcm.size() * sizeof(float);
        // SDL converts in place, so the buffer must have room for the largest intermediate size,
        // len_mult times the input.
        auto* work = static_cast<uint8_t*>(SDL_malloc(bytes * std::max(1, cvt.len_mult)));
        if (!work) return nullptr;
        std::memcpy(work, pcm.data(), bytes);
        cvt.buf = work;
        cvt.len = static_cast<int>(bytes);
        if (cvt.needed && SDL_ConvertAudio(&cvt) < 0) {
            SDL_free(work);
            Debug::LogWarning("AudioClip: cannot convert " + name + ": " + SDL_GetError());
            return nullptr;
        }
        // frameCount and frequencyHz keep describing the source, so length() does not change:
        // 22050 frames at 22050 Hz are still 1 second after conversion to 44.1 kHz.
        mixerSamples = detail::SampleBytes(work, cvt.needed ? static_cast<size_t>(cvt.len_cvt) : bytes);
        pcm.clear();
    }
    // Empty after a failed decode or for a clip made from no samples.
    if (mixerSamples.empty()) return nullptr;
    // The chunk borrows the samples: the clip frees them, and the chunk before them.
    chunk = Mix().QuickLoad_RAW(mixerSamples.data(), static_cast<Uint32>(mixerSamples.size()));
    chunkOwnsSamples = false;
    return chunk;
}
