#pragma once
// The toolkit's older sound carrier: five effect channels (4 is the button channel) and two
// looping background players that cross-fade. Kept across scene loads; a second copy destroys
// itself when it wakes.
#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/core/Component.h"

class AudioClip;
class AudioSource;

class AudioSystem : public ComponentT<AudioSystem> {
public:
    static inline AudioSystem* Instance = nullptr;
    static constexpr int CHANEL_AMOUNT = 5;
    static constexpr float FADE_BACKGROUND_SONG_TIME = 5.0f;  // seconds, linear
    static constexpr int BUTTON_CHANEL = 4;

    std::vector<std::string> registeredClips;  // built-in resource names, loaded when this wakes
    std::vector<AudioClip*> fxSounds;          // borrowed
    AudioClip* buttonSound = nullptr;          // borrowed
    float backgroundVolumn = 0.6f;

    std::map<std::string, AudioClip*> clips;  // by resource name; the store keeps the clips
    std::array<AudioSource*, CHANEL_AMOUNT> chanels{};
    AudioSource* chanelBgSong = nullptr;
    AudioSource* chanelBgSong2 = nullptr;
    int backgroundChanel = 0;  // current background player: 1 = chanelBgSong, 0 = chanelBgSong2

    // While Sound is on: the clip on the channel from its start, cutting what it played.
    void PlaySound(const std::string& path, int chanel);
    void PlaySound(AudioClip* clip, int chanel);
    void PlayRandomFxSound();  // a random fxSounds entry on channel 0
    void PlayButtonSound();    // channel 4, whatever the Sound setting
    // The current background player fades out and stops; the other takes the clip and fades in.
    void FadeBackgroundSong(AudioClip* clip);
    void SetLooping(bool looping, int chanel);
    void SetBGM(bool play);  // false mutes both background players

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    AudioSource* Chanel(int chanel, const char* what) const;
    uint64_t fadeCall = 0;  // FadeBackgroundSong calls so far
};
