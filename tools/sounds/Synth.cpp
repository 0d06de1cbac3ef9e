/*
 * Produces sample values from noise, oscillators, filters and envelopes, then mixes, levels and
 * encodes buffers of them as WAV bytes. Noise and Biquad carry state from call to call, so the
 * order and number of calls shape the samples; the oscillators and envelopes depend on their
 * arguments alone. Mix only sums and may pass 1, which is why Normalize belongs after the last Mix
 * and before WriteWav.
 */
#include "Synth.h"

#include <algorithm>
#include <cmath>
#include <fstream>

namespace sounds {
// The state must never be 0, since the shifts would keep it there; the constructor replaces a zero
// seed.
float Noise::Next() {
    state ^= state >> 12;
    state ^= state << 25;
    state ^= state >> 27;
    uint64_t v = state * 0x2545F4914F6CDD1Dull;
    // The top 53 bits fill a double's mantissa exactly, giving 0 to just under 1 before the
    // stretch to -1..1.
    return static_cast<float>(static_cast<double>(v >> 11) / static_cast<double>(1ull << 53) * 2.0 - 1.0);
}

// Coefficients are divided by a0 here so that Process needs no division. The b terms are scaled
// for a gain of 1 at 0 Hz.
Biquad Biquad::LowPass(double hz, double q) {
    Biquad f;
    double w = 2 * PI * hz / RATE, c = std::cos(w), alpha = std::sin(w) / (2 * q), a0 = 1 + alpha;
    f.b0 = (1 - c) / 2 / a0, f.b1 = (1 - c) / a0, f.b2 = (1 - c) / 2 / a0;
    f.a1 = -2 * c / a0, f.a2 = (1 - alpha) / a0;
    return f;
}

Biquad Biquad::HighPass(double hz, double q) {
    Biquad f;
    double w = 2 * PI * hz / RATE, c = std::cos(w), alpha = std::sin(w) / (2 * q), a0 = 1 + alpha;
    // The three b terms sum to 0, so a constant offset is removed completely.
    f.b0 = (1 + c) / 2 / a0, f.b1 = -(1 + c) / a0, f.b2 = (1 + c) / 2 / a0;
    f.a1 = -2 * c / a0, f.a2 = (1 - alpha) / a0;
    return f;
}

Biquad Biquad::BandPass(double hz, double q) {
    Biquad f;
    double w = 2 * PI * hz / RATE, c = std::cos(w), alpha = std::sin(w) / (2 * q), a0 = 1 + alpha;
    f.b0 = alpha / a0, f.b1 = 0, f.b2 = -alpha / a0;
    f.a1 = -2 * c / a0, f.a2 = (1 - alpha) / a0;
    return f;
}

// Needs a separate Biquad for each signal, because the last two inputs and outputs feed the next
// result.
float Biquad::Process(float x) {
    double y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
    // Older values move first; the other order would overwrite x1 and y1 before they were saved.
    x2 = x1, x1 = x, y2 = y1, y1 = y;
    return static_cast<float>(y);
}

// Twelve semitones double the frequency: note 81 gives 440 * 2^(12/12) = 880 Hz.
double NoteHz(int midi) { return 440.0 * std::pow(2.0, (midi - 69) / 12.0); }
int Samples(double seconds) { return static_cast<int>(std::lround(seconds * RATE)); }

float Sine(double hz, double t) { return static_cast<float>(std::sin(2 * PI * hz * t)); }

float Triangle(double hz, double t) {
    // Needs t >= 0, as fmod keeps the sign. The wave starts at -1, reaches 1 at half a cycle and
    // returns.
    double p = std::fmod(hz * t, 1.0);
    return static_cast<float>(p < 0.5 ? 4 * p - 1 : 3 - 4 * p);
}

float SoftSquare(double hz, double t) {
    double s = 0;
    // Weights for k = 1, 3, 5, 7 are 1, 1/5, 1/13 and 1/25.
    for (int k = 1; k <= 7; k += 2)
        if (hz * k < RATE / 2.0) s += std::sin(2 * PI * hz * k * t) / (k * k * 0.5 + 0.5);
    return static_cast<float>(s * 0.8);
}

float Decay(double t, double attack, double tau) {
    if (t < 0) return 0;
    if (t < attack) return static_cast<float>(t / attack);
    return static_cast<float>(std::exp(-(t - attack) / tau));
}

// The attack counts as part of `length`: with 0.01, 0.11 and 0.08 the level is full from 0.01 to
// 0.11 s and silent at 0.19 s. A zero release never reaches the division.
float Gate(double t, double attack, double length, double release) {
    if (t < 0 || t > length + release) return 0;
    if (t < attack) return static_cast<float>(t / attack);
    if (t <= length) return 1;
    return static_cast<float>(1 - (t - length) / release);
}

Buffer Pluck(double hz, double seconds, double damping, Noise& noise) {
    // The delay line holds one cycle, rounded to whole samples: 440 Hz gives 100. At least 2 are
    // needed so a sample has a neighbour to average with.
    int period = std::max(2, static_cast<int>(std::lround(RATE / hz)));
    std::vector<float> line(static_cast<size_t>(period));
    Biquad soften = Biquad::LowPass(std::min(8000.0, hz * 8));
    // Takes `period` values from the shared generator, so the pitch affects what later users of
    // the same noise receive.
    for (auto& s : line) s = soften.Process(noise.Next());
    Buffer out(static_cast<size_t>(Samples(seconds)));
    // Half for the average of two samples, less a small loss: damping 0.4 gives 0.496.
    double keep = 0.5 * (1.0 - 0.02 * damping);
    size_t i = 0;
    for (auto& s : out) {
        size_t j = i % line.size(), k = (i + 1) % line.size();
        s = line[j];
        line[j] = static_cast<float>(keep * (line[j] + line[k]));
        ++i;
    }
    return out;
}

void Mix(Buffer& dst, const Buffer& src, int offset, float gain, bool wrap) {
    // An empty target would make the modulo below divide by zero.
    if (dst.empty()) return;
    for (size_t i = 0; i < src.size(); ++i) {
        long long at = offset + static_cast<long long>(i);
        if (at < 0) continue;
        if (at >= static_cast<long long>(dst.size())) {
            if (!wrap) break;
            // Modulo rather than one subtraction, so a source longer than the target can wrap
            // several times.
            at %= static_cast<long long>(dst.size());
        }
        dst[static_cast<size_t>(at)] += gain * src[i];
    }
}

// `longer` must hold at least `length` samples, and `fade` must not exceed `length`.
Buffer CrossFadeLoop(const Buffer& longer, int length, int fade) {
    Buffer out(longer.begin(), longer.begin() + length);
    for (int i = 0; i < fade && length + i < static_cast<int>(longer.size()); ++i) {
        // At i = 0 the weight is 0, so the loop opens with longer[length], the sample that follows
        // its own last one.
        float w = static_cast<float>(i) / static_cast<float>(fade);
        out[static_cast<size_t>(i)] = longer[static_cast<size_t>(i)] * w + longer[static_cast<size_t>(length + i)] * (1 - w);
    }
    return out;
}

void Normalize(Buffer& b, float peak) {
    float p = Peak(b);
    // Silence has no peak to scale from and stays as it is.
    if (p <= 0) return;
    for (auto& s : b) s *= peak / p;
}

void FadeEdges(Buffer& b, int inSamples, int outSamples) {
    int n = static_cast<int>(b.size());
    for (int i = 0; i < inSamples && i < n; ++i) b[static_cast<size_t>(i)] *= static_cast<float>(i) / inSamples;
    // Counts back from the end, so the very last sample becomes exactly 0.
    for (int i = 0; i < outSamples && i < n; ++i) b[static_cast<size_t>(n - 1 - i)] *= static_cast<float>(i) / outSamples;
}

double Rms(const Buffer& b) {
    if (b.empty()) return 0;
    double sum = 0;
    for (float s : b) sum += static_cast<double>(s) * s;
    return std::sqrt(sum / static_cast<double>(b.size()));
}

float Peak(const Buffer& b) {
    float p = 0;
    for (float s : b) p = std::max(p, std::fabs(s));
    return p;
}

std::string EncodeWav(const Buffer& b) {
    std::string o;
    o.reserve(44 + b.size() * 2);
    // Shifting out the low byte first gives WAV's little-endian order on any host.
    auto u32 = [&](uint32_t v) { for (int i = 0; i < 4; ++i) o.push_back(static_cast<char>((v >> (8 * i)) & 0xff)); };
    auto u16 = [&](uint16_t v) { for (int i = 0; i < 2; ++i) o.push_back(static_cast<char>((v >> (8 * i)) & 0xff)); };
    uint32_t bytes = static_cast<uint32_t>(b.size() * 2);
    // The RIFF size leaves out its own first 8 bytes: 44 - 8 = 36 plus the data.
    o += "RIFF", u32(36 + bytes), o += "WAVE";
    o += "fmt ", u32(16), u16(1), u16(1), u32(RATE), u32(RATE * 2), u16(2), u16(16);
    o += "data", u32(bytes);
    for (float s : b) {
        // Clamping first keeps an overshoot from wrapping to the opposite sign in 16 bits.
        long v = std::lround(std::clamp(s, -1.0f, 1.0f) * 32767.0f);
        u16(static_cast<uint16_t>(static_cast<int16_t>(v)));
    }
    return o;
}

bool WriteWav(const std::string& path, const Buffer& b) {
    std::string bytes = EncodeWav(b);
    {
        // The inner scope closes the reader before the same path is opened for truncation.
        std::ifstream in(path, std::ios::binary);
        if (in) {
            std::string old((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            if (old == bytes) return true;  // unchanged: keep the file and its time
        }
    }
    std::ofstream o(path, std::ios::binary | std::ios::trunc);
    o.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(o);
}
}  // namespace sounds
