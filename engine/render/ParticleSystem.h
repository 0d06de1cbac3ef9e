#pragma once
// CPU particles drawn as camera-facing quads: bursts, smoke, sparkles over a sprite's shape.
// Deterministic: each Play seeds the system's own generator, from randomSeed or (with
// useAutoRandomSeed) from its world's stream, which starts from the seed ParticleSystem::
// SeedAutoRandom sets (the app does it with --seed), so particles never disturb the game's Random
// sequence, nor one world's particles another's.
#include <cstdint>
#include <random>
#include <vector>

#include "engine/platform/Snapshot.h"
#include "engine/render/RenderComponent.h"
#include "engine/render/Sprite.h"

struct MinMaxFloat {
    float min = 0, max = 0;  // a constant when equal
    MinMaxFloat() = default;
    MinMaxFloat(float v) : min(v), max(v) {}  // NOLINT: constants read naturally as plain numbers
    MinMaxFloat(float a, float b) : min(a), max(b) {}
};

struct MinMaxColor {
    Color min = Color::White(), max = Color::White();  // a random blend between the two
    MinMaxColor() = default;
    MinMaxColor(Color c) : min(c), max(c) {}  // NOLINT
    MinMaxColor(Color a, Color b) : min(a), max(b) {}
};

struct ParticleBurst {
    float time = 0;     // seconds into the cycle
    int count = 10;
    int cycles = 1;     // how many times, `interval` apart
    float interval = 0.01f;
};

enum class ParticleShapeType { Point, Circle, Cone, Box, Sprite };
enum class ParticleSimulationSpace { Local, World };

class ParticleSystem : public ComponentT<ParticleSystem, RenderComponent>, public ISnapshotSource {
public:
    struct MainModule {
        float duration = 5;  // seconds of one cycle
        bool looping = true;
        bool playOnAwake = true;
        MinMaxFloat startDelay = 0;
        MinMaxFloat startLifetime = 5;   // seconds
        MinMaxFloat startSpeed = 5;      // world units / second
        MinMaxFloat startSize = 1;       // world units
        MinMaxFloat startRotation = 0;   // degrees
        MinMaxColor startColor;
        float gravityModifier = 0;       // times 9.81 units/s² downwards
        ParticleSimulationSpace simulationSpace = ParticleSimulationSpace::Local;
        int maxParticles = 1000;
        bool useUnscaledTime = false;
    } main;
    struct EmissionModule {
        bool enabled = true;
        float rateOverTime = 10;  // particles / second
        std::vector<ParticleBurst> bursts;
    } emission;
    struct ShapeModule {
        bool enabled = true;
        ParticleShapeType shapeType = ParticleShapeType::Cone;
        float radius = 1;          // circle and cone
        float angle = 25;          // cone half-angle, degrees; the cone points along local +y
        Vector2 boxSize{1, 1};     // box
        SpritePtr sprite;          // sprite shape: emits from its opaque texels (alpha > 0.5)
        Vector3 scale{1, 1, 1};    // scales the shape
        Vector3 position{0, 0, 0}; // offset of the shape
    } shape;
    struct LifetimeModule {     // size and colour over the particle's life, linear from start to end
        bool sizeEnabled = false;
        float sizeStart = 1, sizeEnd = 0;   // multipliers
        bool colorEnabled = false;
        Color colorStart = Color::White(), colorEnd = Color(1, 1, 1, 0);  // multipliers
    } overLifetime;

    TexturePtr texture;  // null: a soft round dot
    BlendMode blend = BlendMode::Alpha;
    bool useAutoRandomSeed = true;
    uint32_t randomSeed = 0;

    void Play();
    void Stop(bool clear = false);  // stops emitting; living particles finish unless clear
    void Clear();
    void Emit(int count);
    bool IsPlaying() const { return playing; }
    bool IsEmitting() const { return playing && emitting; }
    bool IsAlive() const { return playing || !particles.empty(); }
    int particleCount() const { return int(particles.size()); }
    float time() const { return float(cycleTime); }  // seconds into the current cycle

    // Advances by dt seconds; Update calls it with the frame's delta.
    void Simulate(float dt);

    const char* SnapshotKey() const override { return "ParticleSystem"; }
    void Describe(nlohmann::json& out) const override;
    Bounds bounds() const override;
    void Emit(detail::FrameBuilder& builder, const detail::RenderItem& item) override;

    // The seed every world's stream starts from; the current world's stream restarts from it.
    static void SeedAutoRandom(uint32_t seed);

    struct Particle {
        Vector3 position;  // local or world, as simulationSpace says
        Vector3 velocity;
        float age = 0, lifetime = 1;
        float size = 1;
        float rotation = 0;  // degrees
        Color color;
    };
    const std::vector<Particle>& GetParticles() const { return particles; }

protected:
    void Start() override;
    void Update() override;

private:
    float Rand01();
    uint32_t NextAutoSeed() const;
    float Pick(const MinMaxFloat& v);
    void SpawnOne();
    void BuildSpriteSamples();

    std::vector<Particle> particles;
    std::mt19937 rng{1};
    bool playing = false;
    bool emitting = false;
    // Doubles and a small tolerance, so 60 steps of 1/60 s are exactly one second of emission.
    double cycleTime = 0;
    double delayLeft = 0;
    double emitClock = 0;   // seconds of rate emission since Play
    int64_t rateEmitted = 0;
    std::vector<int> burstFired;
    std::vector<Vector2> spriteSamples;  // local points inside the sprite shape
    const Sprite* sampledSprite = nullptr;
};
