#pragma once
// The popup of the flight to the next country: names it, runs the travel progress while the plane
// flies, shows the next level's difficulty at landing and, once the landing zoom is over, the
// button that starts drawing it. It lives in the map view and is inactive between flights.
#include <string>

#include "engine/core/Component.h"

class Button;
class CanvasGroup;
class GameObject;
class Image;
class LevelDrawFlag;
class Text;

class PopupVisitNewCountry : public ComponentT<PopupVisitNewCountry> {
public:
    float PROGRESS_BAR_FADE_TIME = 3;  // seconds
    float RUN_TEXT_TIME = 4;           // seconds

    Text* txtCountryName = nullptr;
    Text* txtTravelPercent = nullptr;
    CanvasGroup* progressBarGroup = nullptr;
    Image* imgSlider = nullptr;  // filled; its fill amount is the travelled share
    GameObject* btnDrawCountry = nullptr;
    GameObject* btnSkip = nullptr;
    LevelDrawFlag* nextLevel = nullptr;  // the catalogue's template of the next level

    void SetNextLevel(LevelDrawFlag* next);
    void ShowDifficulty();
    void DisplayButtonDrawCountry();
    void Play();

    // The travel share shown for `visited` finished countries out of `total` levels: {from, to}.
    struct Progress { float from, to; };
    static Progress TravelProgress(int visited, int total);
    static std::string TravelText(float value);  // "TRAVEL MAP 4.90%"

    void OnCloned(const CloneMap& map) override;

protected:
    void OnEnable() override;
};
