#pragma once
// The game's random source: one generator, seeded by --seed for reproducible runs.
#include <cstdint>
#include <random>

namespace Random {
std::mt19937& Engine();
void InitState(uint32_t seed);
float value();                     // [0, 1]
float Range(float min, float max);  // [min, max]
int Range(int min, int max);        // [min, max)
}  // namespace Random
