/*
 * Restarts both bursts on enable, then polls them each frame until it can deactivate its object.
 */
#include "game/gameplay/ParticleController.h"

#include "engine/core/GameObject.h"
#include "engine/render/ParticleSystem.h"

void ParticleController::OnEnable() {
    for (ParticleSystem* p : {particle1, particle2})
        if (p) {
            p->Clear();
            p->Play();
        }
}

// An unset system counts as finished, so one burst alone also works.
bool ParticleController::IsPlaying() const {
    for (ParticleSystem* p : {particle1, particle2})
        if (p && p->IsAlive()) return true;
    return false;
}

void ParticleController::Update() {
    if (!IsPlaying()) gameObject->SetActive(false);
}
