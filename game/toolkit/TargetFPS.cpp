/*
 * Passes the configured targetFPS to the application once, in Start.
 */
#include "game/toolkit/TargetFPS.h"

#include "engine/core/Application.h"

void TargetFPS::Start() { Application::SetTargetFrameRate(targetFPS); }
