/*
 * Simulates particles on the CPU and draws each as a rotated quad. Update passes the frame time to
 * Simulate, which first ages, moves and removes living particles and then, while playing, spawns
 * new ones from the emission rate and the bursts. Spawning picks a place and direction from the
 * shape and random start values from one generator, which Play seeds. Positions are kept in local
 * or world space according to simulationSpace, so spawning, gravity, bounds and drawing all have
 * to agree on it.
 */
#include "engine/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/detail/FrameData.h"
#include "engine/render/detail/RenderModule.h"
#include "engine/render/detail/SnapshotJson.h"

namespace {
// Built on first use and then shared by all systems without a texture.
const TexturePtr& DefaultDot() {
    static TexturePtr t = [] {
        const int n = 64;
        auto tex = std::make_shared<Texture>(n, n);
        for (int y = 0; y < n; ++y)
            for (int x = 0; x < n; ++x) {
                float dx = (x + 0.5f) / n * 2 - 1, dy = (y + 0.5f) / n * 2 - 1;
                float r = std::sqrt(dx * dx + dy * dy);
                float a = std::clamp(1.0f - r, 0.0f, 1.0f);
                // Smooths the falloff so the dot has no hard rim: alpha is about 1 at the centre,
                // 0.5 at half the radius and 0 from the full radius outwards.
                tex->SetPixel(x, y, Color(1, 1, 1, a * a * (3 - 2 * a)));
            }
        tex->name = "ParticleDot";
        return tex;
    }();
    return t;
}
}  // namespace

// Sets the fallback seed that NextAutoSeed uses without a module, and restarts the current
// module's seed stream if there is one.
void ParticleSystem::SeedAutoRandom(uint32_t seed) {
    detail::RenderModule::SetDefaultParticleSeed(seed);
    if (auto* m = detail::RenderModule::Find()) m->SeedParticles(seed);
}

uint32_t ParticleSystem::NextAutoSeed() const {
    if (auto* m = OwnerModule()) return m->NextParticleSeed();
    return detail::RenderModule::DefaultParticleSeed();  // made without a world: no stream to draw from
}

float ParticleSystem::Rand01() { return std::uniform_real_distribution<float>(0.0f, 1.0f)(rng); }
// A fixed value uses up no random number, so giving a setting a range shifts every later draw,
// even with the same seed.
float ParticleSystem::Pick(const MinMaxFloat& v) { return v.min == v.max ? v.min : v.min + (v.max - v.min) * Rand01(); }

void ParticleSystem::Start() {
    if (main.playOnAwake && !playing) Play();
}

void ParticleSystem::Play() {
    // Calling Play on a running system changes nothing; it does not restart it.
    if (playing && emitting) return;
    // Seeding has to come before the start delay is picked, because that pick already draws from
    // the generator. Particles still alive from an earlier run are kept.
    rng.seed(useAutoRandomSeed ? NextAutoSeed() : randomSeed);
    playing = true;
    emitting = true;
    cycleTime = 0;
    emitClock = 0;
    rateEmitted = 0;
    delayLeft = std::max(0.0f, Pick(main.startDelay));
    burstFired.assign(emission.bursts.size(), 0);
}

// Without clear, living particles keep moving until they expire, since Simulate ages them before
// it looks at these flags.
void ParticleSystem::Stop(bool clear) {
    emitting = false;
    playing = false;
    if (clear) particles.clear();
}

void ParticleSystem::Clear() { particles.clear(); }

// Works on a stopped system too. Particles beyond maxParticles are dropped, not queued.
void ParticleSystem::Emit(int count) {
    for (int i = 0; i < count; ++i) SpawnOne();
}

void ParticleSystem::BuildSpriteSamples() {
    spriteSamples.clear();
    // Remembered even when sampling finds nothing, so the scan and its warning do not repeat for
    // each particle.
    sampledSprite = shape.sprite.get();
    const Sprite* s = sampledSprite;
    if (!s || !s->texture()) return;
    const Rect& r = s->rect();
    Vector2 lo = s->localMin(), sz = s->size();
    // The stride thins large sprites: a 256 by 256 rect gives a stride of 4, so 64 by 64 texels
    // are tested.
    int w = int(r.width), h = int(r.height);
    // Every opaque texel centre, thinned to at most ~4096 points.
    int stride = std::max(1, int(std::sqrt(float(w) * float(h) / 4096.0f)));
    for (int y = 0; y < h; y += stride)
        for (int x = 0; x < w; x += stride)
            if (s->texture()->GetAlpha(int(r.x) + x, int(r.y) + y) > 127)
                spriteSamples.push_back({lo.x + (x + 0.5f) / w * sz.x, lo.y + (y + 0.5f) / h * sz.y});
    if (spriteSamples.empty())
        Debug::LogWarning("ParticleSystem: sprite shape of " + (gameObject ? gameObject->name : std::string("?")) +
                          " has no opaque texels; emitting from its centre");
}

void ParticleSystem::SpawnOne() {
    if (int(particles.size()) >= main.maxParticles) return;
    Particle p;
    Vector2 pos{0, 0}, dir{0, 1};
    // Drawn for every shape, even the cone, which does not use it.
    float a = Rand01() * 2 * Mathf::PI;
    Vector2 randomDir{std::cos(a), std::sin(a)};
    if (shape.enabled) {
        switch (shape.shapeType) {
            case ParticleShapeType::Point:
                dir = randomDir;
                break;
            case ParticleShapeType::Circle: {
                // The square root spreads points evenly over the area: a draw of 0.25 gives half
                // the radius, and that inner circle is a quarter of the whole.
                float r = shape.radius * std::sqrt(Rand01());
                pos = randomDir * r;
                dir = randomDir;
                break;
            }
            case ParticleShapeType::Cone: {
                float half = shape.angle * Mathf::Deg2Rad;
                // One number sets both place and tilt. With radius 1 and angle 30, an offset of
                // 0.5 starts at x 0.5 and leans 15 degrees.
                float off = (Rand01() * 2 - 1);
                pos = {off * shape.radius, 0};
                float tilt = off * half;  // wider at the rim, as a cone spreads
                dir = {std::sin(tilt), std::cos(tilt)};
                break;
            }
            case ParticleShapeType::Box:
                pos = {(Rand01() - 0.5f) * shape.boxSize.x, (Rand01() - 0.5f) * shape.boxSize.y};
                dir = randomDir;
                break;
            case ParticleShapeType::Sprite:
                if (shape.sprite.get() != sampledSprite) BuildSpriteSamples();
                if (!spriteSamples.empty()) {
                    // Limits the index to the last sample in case rounding brings the product up
                    // to the size.
                    size_t i = std::min(spriteSamples.size() - 1, size_t(Rand01() * float(spriteSamples.size())));
                    pos = spriteSamples[i];
                }
                dir = randomDir;
                break;
        }
    } else {
        dir = {0, 1};
    }
    // The shape's scale and position move the starting point only; the direction is left as it
    // was.
    pos = pos * Vector2(shape.scale) + Vector2(shape.position);
    float speed = Pick(main.startSpeed);
    Vector3 localPos{pos, 0}, localVel{dir * speed, 0};
    if (main.simulationSpace == ParticleSimulationSpace::World && transform()) {
        const Matrix4& m = transform()->localToWorldMatrix();
        // A position takes the translation (w is 1); a velocity takes only rotation and scale (w
        // is 0).
        p.position = Vector3(m * Vector4(localPos, 1));
        p.velocity = Vector3(m * Vector4(localVel, 0));
    } else {
        p.position = localPos;
        p.velocity = localVel;
    }
    // The minimum keeps the division by lifetime in the drawing code away from zero.
    p.lifetime = std::max(1e-3f, Pick(main.startLifetime));
    p.size = Pick(main.startSize);
    p.rotation = Pick(main.startRotation);
    // One draw for the whole colour keeps it on the line between min and max, instead of mixing
    // channels independently.
    p.color = Color::Lerp(main.startColor.min, main.startColor.max, Rand01());
    particles.push_back(p);
}

void ParticleSystem::Update() { Simulate(main.useUnscaledTime ? Time::unscaledDeltaTime : Time::deltaTime); }

void ParticleSystem::Simulate(float dt) {
    if (dt <= 0) return;
    // Age and move what lives.
    Vector3 g{0, -9.81f * main.gravityModifier, 0};
    if (main.simulationSpace == ParticleSimulationSpace::Local && transform()) {
        // Gravity pulls down in the world: bring it into local space.
        g = Vector3(transform()->worldToLocalMatrix() * Vector4(g, 0));
    }
    for (auto& p : particles) {
        p.age += dt;
        // Velocity is updated before position, so gravity already acts in the same step.
        p.velocity += g * dt;
        p.position += p.velocity * dt;
    }
    // Runs before spawning, so expired particles free their places under maxParticles and new ones
    // start at age 0.
    std::erase_if(particles, [](const Particle& p) { return p.age >= p.lifetime; });

    if (!playing || !emitting) return;
    constexpr double EPS = 1e-6;
    double step = dt;
    if (delayLeft > 0) {
        // Only the time left over after the delay counts as emission. With 0.3 s of delay and
        // steps of 0.25, the second step emits for 0.2 s.
        delayLeft -= step;
        if (delayLeft > EPS) return;
        step = -delayLeft;
        delayLeft = 0;
    }
    double from = cycleTime, to = cycleTime + step;
    if (emission.enabled) {
        // A system that does not loop emits nothing for time past its duration, even when a long
        // step runs over it.
        double end = main.looping ? to : std::min(to, double(main.duration));
        if (end > from) {
            emitClock += end - from;
            // Counts from the total time, so fractions are not lost: at rate 10, 0.25 s gives 2
            // particles and 0.5 s brings the total to 5. The small addition stops rounding from
            // holding one back.
            auto due = int64_t(std::floor(double(emission.rateOverTime) * emitClock + 1e-4));
            if (due > rateEmitted) Emit(int(due - rateEmitted));
            // Never goes down, so after the rate is lowered nothing is emitted until the new total
            // catches up.
            rateEmitted = std::max(rateEmitted, due);
        }
        for (size_t i = 0; i < emission.bursts.size(); ++i) {
            const ParticleBurst& b = emission.bursts[i];
            // A long step can fire several cycles. Time 0.5, interval 0.25 and 3 cycles fire at
            // 0.5, 0.75 and 1. A cycle count below 1 acts as 1.
            while (burstFired[i] < std::max(1, b.cycles)) {
                double at = double(b.time) + double(burstFired[i]) * b.interval;
                if (at > to + EPS || (!main.looping && at > main.duration + EPS)) break;
                Emit(b.count);
                ++burstFired[i];
            }
        }
    }
    cycleTime = to;
    if (cycleTime >= main.duration - EPS) {
        if (main.looping) {
            // The overshoot carries into the next loop: with duration 5, a time of 5.02 becomes
            // 0.02. The bursts are then ready to fire again.
            cycleTime = std::max(0.0, cycleTime - std::max(double(main.duration), 1e-3));
            burstFired.assign(emission.bursts.size(), 0);
        } else {
            emitting = false;
            playing = false;
        }
    }
}

// Covers the transform's position and every particle's centre, in world space.
Bounds ParticleSystem::bounds() const {
    Vector3 c = transform() ? transform()->position() : Vector3(0);
    Bounds b(c, Vector3(0));
    const Matrix4* m = main.simulationSpace == ParticleSimulationSpace::Local && transform() ? &transform()->localToWorldMatrix() : nullptr;
    for (auto& p : particles) b.Encapsulate(m ? Vector3(*m * Vector4(p.position, 1)) : p.position);
    return b;
}

void ParticleSystem::Emit(detail::FrameBuilder& b, const detail::RenderItem&) {
    if (particles.empty()) return;
    const TexturePtr& tex = texture ? texture : DefaultDot();
    b.SetState(tex, blend, b.StencilFor(maskInteraction));
    detail::Vertex* v = b.AddQuads(particles.size());
    bool local = main.simulationSpace == ParticleSimulationSpace::Local && transform();
    Matrix4 m = local ? transform()->localToWorldMatrix() : Matrix4(1.0f);
    // Local particles grow with the transform, measured by the length of its x axis; world
    // particles keep their own size.
    float scale = local ? glm::length(Vector3(m[0])) : 1.0f;
    for (const Particle& p : particles) {
        float life = p.age / p.lifetime;
        float size = p.size * scale * (overLifetime.sizeEnabled ? Mathf::LerpUnclamped(overLifetime.sizeStart, overLifetime.sizeEnd, life) : 1.0f);
        Color c = p.color;
        if (overLifetime.colorEnabled) c = c * Color::Lerp(overLifetime.colorStart, overLifetime.colorEnd, life);
        Vector3 w = local ? Vector3(m * Vector4(p.position, 1)) : p.position;
        float h = size * 0.5f;
        float rad = p.rotation * Mathf::Deg2Rad;
        // The half size is already multiplied in, so each corner is a sum of these two terms. At
        // rotation 0 cs is h and sn is 0, which puts the first corner at (-h, -h).
        float cs = std::cos(rad) * h, sn = std::sin(rad) * h;
        uint32_t rgba = detail::PackColor(c);
        // Corners (-1,-1), (-1,1), (1,1), (1,-1) rotated.
        v[0] = {w.x - cs + sn, w.y - sn - cs, 0, 0, rgba};
        v[1] = {w.x - cs - sn, w.y - sn + cs, 0, 1, rgba};
        v[2] = {w.x + cs - sn, w.y + sn + cs, 1, 1, rgba};
        v[3] = {w.x + cs + sn, w.y + sn - cs, 1, 0, rgba};
        v += 4;
    }
}

void ParticleSystem::Describe(nlohmann::json& out) const {
    detail::DescribeRenderer(*this, out);
    out["isPlaying"] = playing;
    out["particleCount"] = particleCount();
}
