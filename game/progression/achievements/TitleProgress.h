#pragma once
// The traveller title: a rank by the record's level with a bar that fills through each band
// (Tourist from level 10, Traveller from 20, ... Space explorer from 170 to 187).
#include <array>
#include <string>

#include "engine/core/Component.h"

class Slider;
class Text;

class TitleProgress : public ComponentT<TitleProgress> {
public:
    static constexpr float FILL_TIME = 1;  // seconds, linear

    // Set in the scene.
    Slider* progressBar = nullptr;  // 0 to 1
    Text* titleText = nullptr;
    std::array<int, 10> titleThresholds{0, 10, 20, 30, 50, 70, 110, 140, 170, 188};
    std::array<std::string, 9> titles{"",
                                      "Tourist",
                                      "Traveller",
                                      "Explorer",
                                      "Investigator",
                                      "Cultural researcher",
                                      "Geological explorer",
                                      "National Explorer",
                                      "Space explorer"};

    // Shows the title and the band's progress for the record's level; a level outside the bands
    // (below 0, 188 or more) leaves the display as it is.
    void LoadProgressBar();
    // The band of `level`: its title index and the progress in it; false outside the bands.
    bool Band(int level, int& titleIndex, float& progress) const;

    void OnCloned(const CloneMap& map) override;

protected:
    void OnEnable() override { LoadProgressBar(); }
};
