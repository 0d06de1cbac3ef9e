#pragma once
// The master volume over every AudioSource.
class AudioListener {
public:
    static float volume();
    static void SetVolume(float v);  // clamped to 0..1; applies to sounding voices at once
};
