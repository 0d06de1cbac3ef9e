#include "game/toolkit/Rotate.h"

#include <cmath>

#include "engine/core/Time.h"
#include "engine/core/Transform.h"

void Rotate::Update() {
    Transform* t = transform();
    Vector3 e = t->localEulerAngles();
    // Kept in [0, 360) so a spinner that runs for hours keeps its precision.
    e.z = std::fmod(e.z + spinSpeed * Time::deltaTime, 360.0f);
    if (e.z < 0) e.z += 360.0f;
    t->SetLocalEulerAngles(e);
}
