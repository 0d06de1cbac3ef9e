/*
 * Shapes a particle emitter after a given sprite and plays it, doing nothing when no emitter is
 * found.
 */
#include "game/gameplay/DrawEffect.h"

#include "engine/core/GameObject.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SpriteRenderer.h"

void DrawEffect::Awake() {
    if (!particle) particle = GetComponent<ParticleSystem>();
}

void DrawEffect::SetArea(SpriteRenderer* area) {
    // Repeats Awake's lookup so that the call also works on an object whose Awake has not run yet.
    if (!particle) particle = GetComponent<ParticleSystem>();
    if (!particle || !area) return;
    particle->shape.enabled = true;
    particle->shape.shapeType = ParticleShapeType::Sprite;
    particle->shape.sprite = area->sprite;
    particle->shape.scale = {1, 1, 1};
}

void DrawEffect::Play() {
    if (particle) particle->Play();
}
