/*
 * Connects sounds to the content store: Register ties both file extensions to one loader, which
 * turns a source into an AudioClip and wraps it in an AudioClipAsset. Embedded sources are
 * converted to float samples here, before the loader returns, while sources with a path go to
 * AudioClip::LoadSoon. ClipOf and LoadClip hand out raw pointers to clips their assets still own,
 * so callers must not delete them.
 */
#include "game/toolkit/audio/AudioContent.h"

#include <SDL.h>

#include <cstring>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/audio/AudioSource.h"
#include "engine/content/ComponentRegistry.h"
#include "engine/content/ContentStore.h"
#include "engine/content/LoadContext.h"
#include "game/toolkit/audio/AudioClipAsset.h"

namespace {
// Takes what follows the last slash, up to the first dot: "sfx/click.wav" gives "click", and
// "sfx/hit.2.wav" gives "hit".
std::string Stem(const std::string& key) {
    std::string base = key.substr(key.find_last_of('/') == std::string::npos ? 0 : key.find_last_of('/') + 1);
    return base.substr(0, base.find('.'));
}

// Built-in resources have no file for the mixer to open: SDL reads WAV from memory.
std::unique_ptr<AudioClip> WavFromBytes(const std::string& name, std::string_view bytes, std::string* error) {
    SDL_AudioSpec wav;
    Uint8* buf = nullptr;
    Uint32 len = 0;
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    // The 1 makes SDL close rw itself, on failure too, so neither path frees it here.
    if (!rw || !SDL_LoadWAV_RW(rw, 1, &wav, &buf, &len)) {
        if (error) *error = name + ": not a WAV file: " + SDL_GetError();
        return nullptr;
    }
    SDL_AudioCVT cvt;
    std::vector<float> pcm;
    if (SDL_BuildAudioCVT(&cvt, wav.format, wav.channels, static_cast<int>(wav.freq), AUDIO_F32SYS, wav.channels,
                          static_cast<int>(wav.freq)) >= 0) {
        // SDL converts in place, so the buffer needs room for the largest intermediate size: 1000
        // bytes of 16-bit samples become 2000 bytes of float.
        std::vector<Uint8> work(static_cast<size_t>(len) * static_cast<size_t>(std::max(1, cvt.len_mult)));
        std::memcpy(work.data(), buf, len);
        cvt.buf = work.data();
        cvt.len = static_cast<int>(len);
        if (!cvt.needed || SDL_ConvertAudio(&cvt) == 0) {
            // len_cvt is only filled in by a conversion; samples that are already float keep their
            // original length.
            size_t out = cvt.needed ? static_cast<size_t>(cvt.len_cvt) : len;
            pcm.resize(out / sizeof(float));
            std::memcpy(pcm.data(), work.data(), pcm.size() * sizeof(float));
        }
    }
    SDL_FreeWAV(buf);
    // Catches a failed conversion, and also a WAV that holds no samples.
    if (pcm.empty()) {
        if (error) *error = name + ": cannot convert the WAV samples";
        return nullptr;
    }
    return AudioClip::FromPcm(name, std::move(pcm), wav.channels, static_cast<int>(wav.freq));
}

std::unique_ptr<Object> LoadSound(AssetSource& src, LoadContext&, std::string* error) {
    std::unique_ptr<AudioClip> clip;
    // Embedded bytes are always read as WAV, whatever extension the key has.
    if (src.embedded()) {
        std::string_view bytes;
        if (!src.ReadBytes(bytes, error)) return nullptr;
        clip = WavFromBytes(Stem(src.key), bytes, error);
    } else {
        clip = AudioClip::LoadSoon(src.path);  // a WAV decodes on the audio workers meanwhile
        if (!clip && error) *error = src.key + ": the sound could not be decoded";
    }
    if (!clip) return nullptr;
    auto asset = std::make_unique<AudioClipAsset>(std::move(clip));
    asset->name = asset->clip->name;
    return asset;
}
}  // namespace

namespace AudioContent {
void Register(ContentStore& store) {
    store.RegisterLoader(".wav", LoadSound);
    store.RegisterLoader(".ogg", LoadSound);
    // The component registry is not tied to a store, so registering a second store adds only its
    // loaders.
    if (!ComponentRegistry::IsRegistered("AudioSource")) {
        ComponentRegistry::Register<AudioSource>("AudioSource", [](AudioSource& s, const nlohmann::json& j, LoadContext&) {
            // A key missing from the JSON leaves the component's current value in place.
            s.SetVolume(j.value("volume", s.volume()));
            s.SetLoop(j.value("loop", s.loop()));
            s.SetMute(j.value("mute", s.mute()));
            s.playOnAwake = j.value("playOnAwake", s.playOnAwake);
        });
    }
}

AudioClip* ClipOf(Object* asset) {
    // The cast gives null both for a null asset and for one of another type, so LoadClip can pass
    // on a failed load unchecked.
    auto* a = dynamic_cast<AudioClipAsset*>(asset);
    return a ? a->clip.get() : nullptr;
}

AudioClip* LoadClip(ContentStore& store, const std::string& key) { return ClipOf(store.LoadNow(key)); }
}  // namespace AudioContent
