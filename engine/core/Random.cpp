/*
 * Draws from one shared generator, seeded from random_device on first use until InitState reseeds
 * it.
 */
#include "engine/core/Random.h"

std::mt19937& Random::Engine() {
    static std::mt19937 rng{std::random_device{}()};
    return rng;
}
void Random::InitState(uint32_t seed) { Engine().seed(seed); }
float Random::value() { return std::uniform_real_distribution<float>(0.0f, 1.0f)(Engine()); }
float Random::Range(float min, float max) {
    if (max <= min) return min;
    return std::uniform_real_distribution<float>(min, max)(Engine());
}
int Random::Range(int min, int max) {
    if (max <= min) return min;
    // The distribution includes both ends, hence max - 1: Range(0, 3) gives 0, 1 or 2.
    return std::uniform_int_distribution<int>(min, max - 1)(Engine());
}
