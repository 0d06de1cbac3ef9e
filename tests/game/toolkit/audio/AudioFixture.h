#pragma once
// A world on the silent backend (exact clip clocks), a player record whose settings the tests
// switch, and the object pool the one-shot players come from.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/SilentAudioBackend.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "game/core/GameSystem.h"
#include "game/toolkit/SimpleObjectPool.h"

class AudioGameTest : public ::testing::Test {
protected:
    void SetUp() override {
        Debug::SetConsoleEnabled(false);
        auto b = std::make_unique<SilentAudioBackend>();
        backend = b.get();
        AudioBackend::Use(std::move(b));
        AudioListener::SetVolume(1);
        GameSystem::userdata = std::make_unique<UserData>();
        GameSystem::userdata->CheckValid();
        world.Step(Time::STEP);  // a clock that is not at zero, as in a running game
        pool = GameObject::Create("Pool")->AddComponent<SimpleObjectPool>();
    }
    void TearDown() override {
        GameSystem::userdata.reset();
        Time::timeScale = 1;
        Debug::SetConsoleEnabled(true);
    }

    void SetSetting(SettingKey key, bool on) { (*GameSystem::userdata->dicSetting)[key] = on; }

    // A clip of exactly `seconds` at 1 kHz.
    AudioClip* Clip(const std::string& name, double seconds) {
        std::vector<float> pcm(static_cast<size_t>(std::lround(seconds * 1000)));
        for (size_t i = 0; i < pcm.size(); ++i) pcm[i] = 0.3f * std::sin(0.2f * static_cast<float>(i));
        clips.push_back(AudioClip::FromPcm(name, std::move(pcm), 1, 1000));
        return clips.back().get();
    }

    // A template object holding one player, as the scene sets it.
    AudioSource* PlayerTemplate(const std::string& name, bool playOnAwake = false) {
        templates.push_back(GameObject::CreateDetached(name));
        auto* s = templates.back()->AddComponent<AudioSource>();
        s->playOnAwake = playOnAwake;
        return s;
    }

    // Backend voices of one clip, and their volume (0 when muted).
    int VoicesOf(const AudioClip* clip) const {
        int n = 0;
        for (auto& [id, v] : backend->Voices()) n += v.clip == clip;
        return n;
    }
    float VoiceVolumeOf(const AudioClip* clip) const {
        for (auto& [id, v] : backend->Voices())
            if (v.clip == clip) return v.volume;
        return -1;
    }

    std::vector<std::unique_ptr<AudioClip>> clips;  // outlive the world's sources: declared first
    std::vector<std::unique_ptr<GameObject>> templates;
    World world;
    SilentAudioBackend* backend = nullptr;
    SimpleObjectPool* pool = nullptr;
    LogCapture log;
};
