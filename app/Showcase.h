#pragma once
// A small scene that shows what the engine draws: masks (inside, outside, custom ranges), lines
// with round joins, particles, meshes with material instances, a second camera with its own
// culling mask, and tweens driving them. Used by the drive-mode test and good to look at.
namespace Showcase {
void Build();  // into the active scene of the current world
}
