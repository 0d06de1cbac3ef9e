/*
 * Plays clip samples on SDL2_mixer channels and hands out ids, each standing for one voice on one
 * channel. StartVoice finds a channel, then records the voice in `voices` and its id in
 * `channelOwner`; the two tables must stay in step, and Release clears both. Open has to succeed
 * before a voice is started, since the calls go through the mixer's function table. Update carries
 * a loop that began mid-clip from its shortened first pass to the whole clip.
 */
#include "engine/audio/MixerAudioBackend.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioClip.h"
#include "engine/audio/detail/MixerDevice.h"
#include "engine/audio/detail/MixerLibrary.h"
#include "engine/core/Debug.h"

namespace {
constexpr int kInitialChannels = 16;
// Only once the mixer is open: the library is there then.
const detail::MixerLibrary::Functions& Mix() { return *detail::MixerLibrary::Get(); }
// Clamps before scaling to the mixer's integer range: 0.5 becomes 64 of 128, and 1.7 becomes 128.
int MixVolume(float v) { return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * MIX_MAX_VOLUME)); }
}  // namespace

MixerAudioBackend::~MixerAudioBackend() {
    // Halts while the members still exist: a voice's tail chunk must not be freed while the mixer
    // is reading it.
    if (detail::MixerDevice::IsOpen()) Mix().HaltChannel(-1);
}

bool MixerAudioBackend::Open() {
    if (!detail::MixerDevice::Open(true)) return false;
    channelOwner.assign(static_cast<size_t>(Mix().AllocateChannels(kInitialChannels)), 0);
    return true;
}

int MixerAudioBackend::FreeChannel() {
    // A channel that has gone quiet still belongs to its voice until Release, so both the owner
    // and the mixer are asked.
    for (size_t ch = 0; ch < channelOwner.size(); ++ch)
        if (channelOwner[ch] == 0 && !Mix().Playing(static_cast<int>(ch))) return static_cast<int>(ch);
    size_t old = channelOwner.size();
    // Doubles the channels, so 16 become 32 and the first new one, 16, is returned; if the mixer
    // grants no more, the result is -1.
    int now = Mix().AllocateChannels(static_cast<int>(std::max<size_t>(old * 2, kInitialChannels)));
    channelOwner.resize(static_cast<size_t>(now), 0);
    return now > static_cast<int>(old) ? static_cast<int>(old) : -1;
}

uint64_t MixerAudioBackend::StartVoice(AudioClip& clip, double offset, bool loop, float volume) {
    Mix_Chunk* chunk = clip.MixerChunk();
    if (!chunk) return 0;
    int ch = FreeChannel();
    if (ch < 0) {
        Debug::LogWarning("Audio: no free mixer channel for " + clip.name);
        return 0;
    }
    Voice v;
    v.channel = ch;
    v.clip = &clip;
    v.loop = loop;
    Mix_Chunk* play = chunk;
    auto fmt = detail::MixerDevice::GetFormat();
    Uint32 frameBytes = static_cast<Uint32>(fmt.BytesPerFrame());
    // The cast drops the fraction of a frame before multiplying, so the skip never splits a frame:
    // 0.5 s at 44100 Hz and 4 bytes a frame skips 22050 frames, or 88200 bytes.
    Uint32 skip = static_cast<Uint32>(std::max(0.0, offset) * fmt.frequency) * frameBytes;
    if (skip > 0 && skip < chunk->alen) {
        // The leading 0 marks the samples as not owned by this chunk. They stay the clip's, so
        // ForgetClip has to release the voice before they go.
        v.tail = std::make_unique<Mix_Chunk>(Mix_Chunk{0, chunk->abuf + skip, chunk->alen - skip, MIX_MAX_VOLUME});
        play = v.tail.get();
    }
    Mix().Volume(ch, MixVolume(volume));
    // -1 repeats forever, 0 plays once. A looping voice with a tail plays that once, and Update
    // starts the repeat.
    if (Mix().PlayChannel(ch, play, loop && !v.tail ? -1 : 0) < 0) {
        Debug::LogWarning("Audio: cannot play " + clip.name + ": " + Mix_GetError());
        return 0;
    }
    uint64_t id = nextId++;
    channelOwner[static_cast<size_t>(ch)] = id;
    voices.emplace(id, std::move(v));
    return id;
}

void MixerAudioBackend::Release(std::map<uint64_t, Voice>::iterator it) {
    int ch = it->second.channel;
    Mix().HaltChannel(ch);  // synchronous: the mixer reads no more of the chunk after this
    channelOwner[static_cast<size_t>(ch)] = 0;
    voices.erase(it);
}

void MixerAudioBackend::StopVoice(uint64_t voice) {
    if (auto it = voices.find(voice); it != voices.end()) Release(it);
}

void MixerAudioBackend::PauseVoice(uint64_t voice) {
    if (auto it = voices.find(voice); it != voices.end()) {
        it->second.paused = true;
        Mix().Pause(it->second.channel);
    }
}

void MixerAudioBackend::ResumeVoice(uint64_t voice) {
    if (auto it = voices.find(voice); it != voices.end()) {
        it->second.paused = false;
        Mix().Resume(it->second.channel);
    }
}

void MixerAudioBackend::SetVoiceVolume(uint64_t voice, float volume) {
    if (auto it = voices.find(voice); it != voices.end()) Mix().Volume(it->second.channel, MixVolume(volume));
}

void MixerAudioBackend::ForgetClip(const AudioClip& clip) {
    for (auto it = voices.begin(); it != voices.end();) {
        // Taken first, because Release erases the entry `it` points to.
        auto next = std::next(it);
        if (it->second.clip == &clip) Release(it);
        it = next;
    }
}

void MixerAudioBackend::Update() {
    for (auto& [id, v] : voices) {
        if (!v.loop || !v.tail || v.paused || Mix().Playing(v.channel)) continue;
        Mix_Chunk* whole = v.clip->MixerChunk();
        if (whole) Mix().PlayChannel(v.channel, whole, -1);
        // Dropping the tail marks the switch as done, so later frames skip this voice. It is freed
        // only once the channel has stopped playing it.
        v.tail.reset();
    }
}
