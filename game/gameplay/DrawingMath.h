#pragma once
// The pure maths of drawing: colour equality, the pen's speed and step, the move-back time.
#include "engine/core/Math.h"
#include "game/gameplay/PenTypes.h"

namespace DrawingMath {
// 1e-5 squared, as a 32-bit float.
constexpr float COLOR_EQUAL_TOLERANCE = 9.99999944e-11f;
constexpr float POINT_REACHED_DISTANCE = 0.01f;  // world units

// Sum of the squared r, g, b, a differences below the tolerance.
bool ColorEquals(const Color& a, const Color& b);
// Squared distance below the same tolerance.
bool PointEquals(Vector2 a, Vector2 b);

// Units per second for this frame: automatic runs go at twice the base speed, a held press doubles
// once it has lasted longer than 0.7 s; the two never stack.
float DrawSpeed(float brushSpeed, DrawStatus autoDraw, float drawTime);
// Straight toward target by at most maxDistance; lands exactly on it when closer.
Vector2 MoveTowards(Vector2 from, Vector2 target, float maxDistance);
// Seconds the pen takes to get back to where it left the path: 0.15 × √distance.
float MoveBackDuration(float distance);
}  // namespace DrawingMath
