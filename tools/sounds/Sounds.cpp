#include "Sounds.h"

#include <cmath>

namespace sounds {
namespace {
constexpr float PEAK = 0.89f;  // -1 dBFS

double T(int i) { return static_cast<double>(i) / RATE; }

// A bell: two-operator FM whose brightness fades faster than its loudness.
Buffer Bell(double hz, double seconds, double tau) {
    Buffer b(static_cast<size_t>(Samples(seconds)));
    for (size_t i = 0; i < b.size(); ++i) {
        double t = T(static_cast<int>(i));
        double index = 2.2 * std::exp(-t / (tau * 0.35));
        double mod = std::sin(2 * PI * hz * 3.5 * t) * index;
        b[i] = Decay(t, 0.003, tau) * static_cast<float>(std::sin(2 * PI * hz * t + mod) + 0.25 * std::sin(2 * PI * hz * 2.01 * t));
    }
    return b;
}

// A mellow lead note with a soft attack and release.
Buffer Lead(double hz, double length, double release, float vibrato = 0) {
    Buffer b(static_cast<size_t>(Samples(length + release)));
    Biquad lp = Biquad::LowPass(std::min(hz * 6, 9000.0));
    double phase = 0;
    for (size_t i = 0; i < b.size(); ++i) {
        double t = T(static_cast<int>(i));
        double f = hz * (1 + vibrato * std::sin(2 * PI * 5.5 * t) * std::min(1.0, t * 2));
        phase += f / RATE;
        b[i] = lp.Process(Gate(t, 0.01, length, release) * SoftSquare(1.0, phase));
    }
    return b;
}

// A soft pad chord: detuned triangles, slow attack and release.
Buffer Pad(const std::vector<int>& notes, double length) {
    Buffer b(static_cast<size_t>(Samples(length)));
    Biquad lp = Biquad::LowPass(1800);
    for (size_t i = 0; i < b.size(); ++i) {
        double t = T(static_cast<int>(i));
        float s = 0;
        for (int n : notes) s += Triangle(NoteHz(n) * 0.998, t) + Triangle(NoteHz(n) * 1.002, t);
        b[i] = lp.Process(Gate(t, 0.25, length - 0.35, 0.35) * s / static_cast<float>(notes.size() * 2));
    }
    return b;
}

Buffer Bass(int note, double seconds) {
    Buffer b(static_cast<size_t>(Samples(seconds)));
    for (size_t i = 0; i < b.size(); ++i) {
        double t = T(static_cast<int>(i));
        b[i] = Decay(t, 0.005, 0.35) * (0.8f * Sine(NoteHz(note), t) + 0.25f * Triangle(NoteHz(note), t));
    }
    return b;
}

Buffer Tick(Noise& noise, double seconds) {
    Buffer b(static_cast<size_t>(Samples(seconds)));
    Biquad hp = Biquad::HighPass(7000);
    for (size_t i = 0; i < b.size(); ++i) b[i] = hp.Process(noise.Next()) * Decay(T(static_cast<int>(i)), 0.0005, 0.018);
    return b;
}

struct Song {
    double bpm;
    std::vector<std::vector<int>> chords;  // one a bar, MIDI notes, root first
    std::vector<int> melody;               // one MIDI note an eighth, 0 = rest
    uint64_t seed;
    float melodyGain, padGain, bassGain, tickGain;
};

// Bars of 4/4: pad chord per bar, bass on beats 1 and 3, plucked melody in eighths, hats in
// eighths. Tails past the end wrap to the start, so the loop is seamless.
Buffer Render(const Song& s) {
    double beat = 60.0 / s.bpm, eighth = beat / 2, bar = beat * 4;
    int length = Samples(bar * static_cast<double>(s.chords.size()));
    Buffer out(static_cast<size_t>(length), 0.0f);
    Noise noise(s.seed);
    for (size_t b = 0; b < s.chords.size(); ++b) {
        int at = Samples(bar * static_cast<double>(b));
        std::vector<int> pad;
        for (int n : s.chords[b]) pad.push_back(n + 12);
        Mix(out, Pad(pad, bar + 0.3), at, s.padGain, true);
        Mix(out, Bass(s.chords[b][0] - 12, beat * 1.9), at, s.bassGain, true);
        Mix(out, Bass(s.chords[b][0] - 12, beat * 1.9), at + Samples(beat * 2), s.bassGain, true);
    }
    int eighths = static_cast<int>(s.chords.size()) * 8;
    for (int e = 0; e < eighths; ++e) {
        int at = Samples(eighth * e);
        Mix(out, Tick(noise, 0.08), at, s.tickGain * (e % 2 ? 0.6f : 1.0f), true);
        int note = s.melody[static_cast<size_t>(e) % s.melody.size()];
        if (note > 0) Mix(out, Pluck(NoteHz(note), 0.9, 0.4, noise), at, s.melodyGain, true);
    }
    Normalize(out, PEAK * 0.85f);
    return out;
}
}  // namespace

Sound PencilLoop() {
    const double seconds = 2.0;
    const int length = Samples(seconds), fade = Samples(0.05);
    Buffer raw(static_cast<size_t>(length + fade));
    Noise noise(0x9e11c11);
    Biquad band = Biquad::BandPass(3800, 0.9), hp = Biquad::HighPass(1200), grain = Biquad::BandPass(6500, 2.0);
    for (size_t i = 0; i < raw.size(); ++i) {
        double t = T(static_cast<int>(i));
        // Strokes back and forth, 6 a second (a whole number over the loop), each a little different.
        double stroke = std::pow(std::fabs(std::sin(PI * 6 * t)), 0.6);
        double drift = 0.75 + 0.25 * std::sin(2 * PI * 0.5 * t);
        float n = noise.Next();
        float crackle = noise.Uniform01() > 0.985f ? noise.Next() * 3.0f : 0.0f;  // paper fibre catches
        raw[i] = static_cast<float>((0.35 + 0.65 * stroke) * drift) * hp.Process(band.Process(n)) + 0.25f * grain.Process(crackle);
    }
    Buffer loop = CrossFadeLoop(raw, length, fade);
    Normalize(loop, PEAK * 0.7f);
    return {"pencil_loop", true, loop};
}

Sound BrushLoop() {
    const double seconds = 2.0;
    const int length = Samples(seconds), fade = Samples(0.08);
    Buffer raw(static_cast<size_t>(length + fade), 0.0f);
    Noise noise(0xb2054);
    Biquad lp = Biquad::LowPass(1000, 0.8), body = Biquad::BandPass(420, 1.2);
    for (size_t i = 0; i < raw.size(); ++i) {
        double t = T(static_cast<int>(i));
        double swish = 0.3 + 0.7 * std::pow(std::sin(PI * 1.5 * t), 2);  // three strokes over the loop
        float n = noise.Next();
        raw[i] = static_cast<float>(swish) * (0.8f * lp.Process(n) + 0.6f * body.Process(n));
    }
    // Wet bubbles: short falling chirps scattered over the loop.
    for (int k = 0; k < 14; ++k) {
        double start = noise.Uniform01() * seconds;
        double f0 = 500 + 500 * noise.Uniform01();
        Buffer bubble(static_cast<size_t>(Samples(0.04)));
        double phase = 0;
        for (size_t i = 0; i < bubble.size(); ++i) {
            double t = T(static_cast<int>(i));
            phase += f0 * (1 + 2.5 * t / 0.04) / RATE;
            bubble[i] = Decay(t, 0.002, 0.01) * static_cast<float>(std::sin(2 * PI * phase));
        }
        Mix(raw, bubble, Samples(start), 0.18f, true);
    }
    Buffer loop = CrossFadeLoop(raw, length, fade);
    Normalize(loop, PEAK * 0.7f);
    return {"brush_loop", true, loop};
}

Sound PraiseChime() {
    Buffer out(static_cast<size_t>(Samples(1.5)), 0.0f);
    int notes[] = {88, 91, 96};  // E6 G6 C7
    for (int k = 0; k < 3; ++k) Mix(out, Bell(NoteHz(notes[k]), 1.5 - 0.08 * k, 0.35), Samples(0.08 * k), 1.0f, false);
    FadeEdges(out, 0, Samples(0.05));
    Normalize(out, PEAK);
    return {"praise", false, out};
}

Sound ButtonClick() {
    Buffer out(static_cast<size_t>(Samples(0.06)));
    Noise noise(0xc11c);
    Biquad hp = Biquad::HighPass(3000);
    for (size_t i = 0; i < out.size(); ++i) {
        double t = T(static_cast<int>(i));
        out[i] = Decay(t, 0.0005, 0.006) * Sine(2200, t) + Decay(t, 0.0005, 0.015) * 0.6f * Sine(620, t) +
                 Decay(t, 0.0002, 0.002) * 0.4f * hp.Process(noise.Next());
    }
    FadeEdges(out, 0, Samples(0.01));
    Normalize(out, PEAK * 0.8f);
    return {"button_click", false, out};
}

Sound WinJingle() {
    Buffer out(static_cast<size_t>(Samples(2.0)), 0.0f);
    int run[] = {72, 76, 79, 84};  // C5 E5 G5 C6
    for (int k = 0; k < 4; ++k) Mix(out, Lead(NoteHz(run[k]), 0.11, 0.08), Samples(0.12 * k), 0.6f, false);
    for (int n : {72, 76, 79, 84}) Mix(out, Lead(NoteHz(n), 0.7, 0.6, 0.004f), Samples(0.5), 0.3f, false);
    Mix(out, Bell(NoteHz(96), 1.3, 0.4), Samples(0.5), 0.35f, false);
    FadeEdges(out, 0, Samples(0.05));
    Normalize(out, PEAK);
    return {"win", false, out};
}

Sound LoseSound() {
    Buffer out(static_cast<size_t>(Samples(1.8)), 0.0f);
    int fall[] = {67, 66, 65};  // G4 F#4 F4, then a long E4
    for (int k = 0; k < 3; ++k) Mix(out, Lead(NoteHz(fall[k]), 0.24, 0.06, 0.01f), Samples(0.3 * k), 0.7f, false);
    Mix(out, Lead(NoteHz(64), 0.6, 0.25, 0.025f), Samples(0.9), 0.7f, false);
    FadeEdges(out, 0, Samples(0.05));
    Normalize(out, PEAK * 0.55f);  // long held notes: as loud to the ear as the win jingle
    return {"lose", false, out};
}

Sound NormalMusic() {
    // C G Am F, twice, at 120 bpm: 16 s.
    Song s{120,
           {{60, 64, 67}, {55, 59, 62}, {57, 60, 64}, {53, 57, 60}, {60, 64, 67}, {55, 59, 62}, {57, 60, 64}, {53, 57, 60}},
           {76, 0, 79, 76, 74, 0, 72, 0, 74, 0, 79, 0, 74, 71, 67, 0, 72, 0, 76, 72, 69, 0, 72, 0, 69, 0, 72, 74, 72, 0, 69, 0,
            76, 79, 81, 0, 79, 76, 74, 0, 74, 0, 71, 74, 79, 0, 74, 0, 72, 76, 72, 0, 69, 72, 76, 0, 77, 76, 74, 0, 72, 0, 0, 0},
           0x4d05, 0.5f, 0.22f, 0.45f, 0.05f};
    return {"music_normal", true, Render(s)};
}

Sound VictoryMusic() {
    // F G Em Am F G C C at 150 bpm: 12.8 s, brighter and busier.
    Song s{150,
           {{53, 57, 60}, {55, 59, 62}, {52, 55, 59}, {57, 60, 64}, {53, 57, 60}, {55, 59, 62}, {60, 64, 67}, {60, 64, 67}},
           {81, 84, 81, 77, 79, 0, 77, 79, 83, 86, 83, 79, 81, 0, 79, 0, 79, 83, 86, 83, 76, 79, 84, 0, 81, 84, 88, 84, 81, 0, 76, 0,
            77, 81, 84, 81, 84, 0, 89, 0, 86, 83, 79, 83, 86, 0, 91, 0, 88, 84, 79, 84, 88, 91, 96, 0, 91, 88, 84, 79, 84, 0, 0, 0},
           0x71c7, 0.55f, 0.2f, 0.45f, 0.07f};
    return {"music_victory", true, Render(s)};
}

Sound PlaneEngine() {
    // Every tone and modulation repeats a whole number of times in the 2 s, so only the noise
    // needs the cross-fade at the seam.
    const double seconds = 2.0;
    const int length = Samples(seconds), fade = Samples(0.1);
    Buffer raw(static_cast<size_t>(length + fade));
    Noise noise(0x91a7e);
    Biquad air = Biquad::LowPass(700, 0.8), soft = Biquad::LowPass(1400);
    for (size_t i = 0; i < raw.size(); ++i) {
        double t = T(static_cast<int>(i));
        // Engine: a 45 Hz rumble under a 90 Hz propeller tone, with a second tone half a hertz
        // off so the hum swells once a loop; the upper harmonics carry it on a phone's speaker.
        float tone = 0.3f * Triangle(45, t) + 0.55f * Sine(90, t) + 0.3f * Sine(90.5, t) + 0.25f * Sine(180, t) +
                     0.14f * Sine(270.5, t) + 0.1f * Sine(360, t) + 0.06f * Sine(450.5, t);
        float chug = 1.0f + 0.2f * Sine(15, t);  // cylinders firing
        // Blade wash: air noise pulsing with each blade passing.
        float wash = air.Process(noise.Next()) * static_cast<float>(0.55 + 0.45 * std::fabs(std::sin(PI * 90 * t)));
        raw[i] = soft.Process(0.7f * chug * tone + 0.5f * wash);
    }
    Buffer loop = CrossFadeLoop(raw, length, fade);
    Normalize(loop, PEAK * 0.6f);
    return {"plane_engine", true, loop};
}

std::vector<Sound> All() {
    return {PencilLoop(), BrushLoop(), PraiseChime(), ButtonClick(), WinJingle(), LoseSound(), NormalMusic(), VictoryMusic(),
            PlaneEngine()};
}
}  // namespace sounds
