/*
 * Hooks a click onto the buttons below this object; addedSound keeps OnEnable and Start, which
 * both call AddSound, from adding the listener twice.
 */
#include "game/toolkit/audio/ButtonSound.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "game/toolkit/audio/SoundManager.h"

void ButtonSound::AddSound() {
    if (addedSound) return;
    addedSound = true;
    for (Button* b : gameObject->GetComponentsInChildren<Button>(true))
        b->onClick.AddListener(this, [this] { PlayButtonSound(); });
}

void ButtonSound::PlayButtonSound() {
    if (SoundManager::Instance) SoundManager::Instance->PlayClipOneShot(buttonSound, 1);
}
