#pragma once
// The shell around the world: platform, clock, render, swap; drive mode on stdin.
#include "app/AppOptions.h"

int RunApp(const AppOptions& options);
