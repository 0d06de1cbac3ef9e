#pragma once
// Effects by clip name on recycled players, whatever the Sound setting. Kept across scene loads;
// a second copy destroys itself (its library is still built).
#include <map>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Routine.h"

class AudioClip;
class AudioSource;

class SFXSystem : public ComponentT<SFXSystem> {
public:
    static inline SFXSystem* Instance = nullptr;

    AudioSource* audioPlayer = nullptr;  // template of new players; borrowed
    std::vector<AudioClip*> audioClips;  // borrowed
    std::map<std::string, AudioClip*> audioLibrary;
    std::vector<AudioSource*> enabledAudio;   // sounding now
    std::vector<AudioSource*> disabledAudio;  // idle, reused first to last

    // A clip name that is not in the library logs a warning and plays nothing.
    void Play(const std::string& clipName);
    // Every clip of audioClips under its name; a second clip of one name warns and is left out.
    void Init();

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    Routine Recycle(Handle<AudioSource> player, double seconds);
};
