#pragma once
// Teaches the content store to load sounds: ".wav" and ".ogg" files become AudioClipAssets (WAV
// also from the built-in resources), and prefab JSON may hold an "AudioSource"
//   {"type": "AudioSource", "volume": 0.6, "loop": true, "mute": false, "playOnAwake": false}
// Call once per store at start-up, after the other loaders. A pack's WAV file comes back at once
// and is decoded on the audio workers (AudioClip::LoadSoon): its clip waits for the samples where
// they are first needed, so loading the scene's sounds costs the main thread next to nothing.
#include <string>

class AudioClip;
class ContentStore;
class Object;

namespace AudioContent {
void Register(ContentStore& store);
// The clip of a loaded sound asset, else null.
AudioClip* ClipOf(Object* asset);
// Loads a sound of the pack now (pack-relative path or address); null with the store's log line.
AudioClip* LoadClip(ContentStore& store, const std::string& key);
}  // namespace AudioContent
