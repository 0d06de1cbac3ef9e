/*
 * Stateless helpers that compare colours and points and work out the pen's speed, steps and return
 * time, using the constants of Pen.
 */
#include "game/gameplay/DrawingMath.h"

#include <cmath>

#include "game/gameplay/Pen.h"

namespace DrawingMath {
// Squares are compared with a squared tolerance, so no root is needed. One channel off by 1/255
// gives about 1.5e-5, far above the limit, and counts as different.
bool ColorEquals(const Color& a, const Color& b) {
    float dr = a.r - b.r, dg = a.g - b.g, db = a.b - b.b, da = a.a - b.a;
    return dr * dr + dg * dg + db * db + da * da < COLOR_EQUAL_TOLERANCE;
}

bool PointEquals(Vector2 a, Vector2 b) {
    Vector2 d = a - b;
    return d.x * d.x + d.y * d.y < COLOR_EQUAL_TOLERANCE;
}

float DrawSpeed(float brushSpeed, DrawStatus autoDraw, float drawTime) {
    if (autoDraw == DrawStatus::AutoDraw || autoDraw == DrawStatus::AutoComplete)
        return brushSpeed * Pen::AUTO_DRAW_SPEED_RATIO;
    if (drawTime > Pen::INCREASE_SPEED_TIME) return brushSpeed * Pen::INCREASE_SPEED_RATIO;
    return brushSpeed;
}

Vector2 MoveTowards(Vector2 from, Vector2 target, float maxDistance) {
    Vector2 d = target - from;
    float len = std::sqrt(d.x * d.x + d.y * d.y);
    if (len <= maxDistance || len == 0.0f) return target;
    // From (0,0) toward (3,4) with a step of 1, the length is 5 and the result (0.6, 0.8).
    return from + d / len * maxDistance;
}

// A distance of 4 takes 0.15 × 2 = 0.3 s; the distance must not be negative.
float MoveBackDuration(float distance) { return Pen::MOVE_BACK_SPEED * std::sqrt(distance); }
}  // namespace DrawingMath
