#pragma once
// The game's sounds, each made by its own recipe. `loop` sounds end where they begin (the pencil,
// the brush, both music tracks and the plane's engine); the others are one-shots that end in silence.
#include <string>
#include <vector>

#include "Synth.h"

namespace sounds {
struct Sound {
    std::string name;  // file stem in the pack: sounds/<name>.wav
    bool loop = false;
    Buffer samples;
};

Sound PencilLoop();    // graphite scratching on paper
Sound BrushLoop();     // a wet brush swishing
Sound PraiseChime();   // the "well done" bell
Sound ButtonClick();
Sound WinJingle();
Sound LoseSound();
Sound NormalMusic();   // the music while drawing
Sound VictoryMusic();  // the music after a won flag
Sound PlaneEngine();   // the map plane's propeller hum

std::vector<Sound> All();
}  // namespace sounds
