#pragma once
// The game's part of the shell: the game scene under the name "game", its drive-mode snapshot
// sections and commands, and the --autoplay soak.
#include "app/AppOptions.h"

class World;

namespace AppGame {
void Register(const AppOptions& options);
// Plays options.autoplay levels on the stepped clock, drawing one frame in RENDER_EVERY so
// textures reach the GPU as in play; saves the record, prints one JSON summary line on stdout and
// returns the exit code (0 when every level was won).
int RunAutoplay(World& world, const AppOptions& options, bool canRender);
constexpr int RENDER_EVERY = 30;
}  // namespace AppGame
