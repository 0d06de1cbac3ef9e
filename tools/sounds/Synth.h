#pragma once
// Small deterministic synthesis kit for the game's sounds: a seeded noise source, RBJ biquad
// filters, oscillators, a plucked string, envelopes, and the buffer helpers that make loops seam-
// less. Everything is mono float at RATE; the same code always gives the same samples.
#include <cstdint>
#include <string>
#include <vector>

namespace sounds {
constexpr int RATE = 44100;
constexpr double PI = 3.14159265358979323846;

using Buffer = std::vector<float>;

// xorshift64*: white noise in [-1, 1].
class Noise {
public:
    explicit Noise(uint64_t seed) : state(seed ? seed : 0x9E3779B97F4A7C15ull) {}
    float Next();
    float Uniform01() { return 0.5f * (Next() + 1.0f); }

private:
    uint64_t state;
};

class Biquad {
public:
    static Biquad LowPass(double hz, double q = 0.7071);
    static Biquad HighPass(double hz, double q = 0.7071);
    static Biquad BandPass(double hz, double q);  // 0 dB peak gain
    float Process(float x);

private:
    double b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
};

double NoteHz(int midi);  // A4 = 69 = 440 Hz
int Samples(double seconds);

// Oscillators at phase t (seconds) and frequency hz.
float Sine(double hz, double t);
float Triangle(double hz, double t);
float SoftSquare(double hz, double t);  // odd harmonics 1, 3, 5, 7 falling off: a mellow square

// Exponential decay to 1/e after `tau` seconds, with a linear attack of `attack` seconds.
float Decay(double t, double attack, double tau);
// Attack, hold at 1 until `length`, then a linear release; 0 outside.
float Gate(double t, double attack, double length, double release);

// Karplus-Strong string: `seconds` of a pluck at hz, `damping` 0..1 (higher dies sooner).
Buffer Pluck(double hz, double seconds, double damping, Noise& noise);

// Adds `src` into `dst` at `offset` samples, times `gain`. With `wrap`, what runs past the end
// comes in again at the start: a tail that crosses a loop point lands in the loop's beginning.
void Mix(Buffer& dst, const Buffer& src, int offset, float gain, bool wrap);
// A seamless loop of `length` samples from a longer buffer: the part past the end is cross-faded
// over the first `fade` samples, so the last sample runs on into the first.
Buffer CrossFadeLoop(const Buffer& longer, int length, int fade);
// Scales to the given peak (0..1).
void Normalize(Buffer& b, float peak);
void FadeEdges(Buffer& b, int inSamples, int outSamples);

double Rms(const Buffer& b);
float Peak(const Buffer& b);

// 16-bit PCM mono WAV at RATE.
std::string EncodeWav(const Buffer& b);
// Writes the WAV unless the file already holds the same bytes; false when it cannot be written.
bool WriteWav(const std::string& path, const Buffer& b);
}  // namespace sounds
