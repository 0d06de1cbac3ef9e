#pragma once
// The banner that slides in before the next flag: the country's name and one star per colour.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Routine.h"

class CanvasGroup;
class GameObject;
class Image;
class Text;
class Transform;

class DifficultyDisplay : public ComponentT<DifficultyDisplay> {
public:
    float MOVE_TIME = 1;            // seconds; the fade-in takes half of it
    float DELAY_SHOW_STAR = 0.5f;   // seconds before the banner slides
    float STAR_APPEAR_TIME = 0.2f;  // pop-in time of one star
    float DELAY_STAR_APPEAR = 0.1f; // pause between two stars
    float DELAY_MOVE_IN = 2;        // kept for the scene; the banner does not use it
    float FADE_OUT_TIME = 2;        // kept for the scene; the banner does not use it

    Text* txtCountry = nullptr;  // written by the new-country flow
    std::vector<Image*> stars;   // in order
    GameObject* body = nullptr;  // the sliding part
    Transform* startPos = nullptr;
    Transform* defaultPos = nullptr;
    CanvasGroup* canvasGroup = nullptr;  // the one on this object when left unset
    float starSpacing = 0;  // set: the stars to show are centred in their row, this far apart

    // Slides the banner in and pops in min(starCount, stars) stars; nothing while inactive.
    void DisplayDifficulty(int starCount);

    void OnCloned(const CloneMap& map) override;

protected:
    void Awake() override;
    void OnEnable() override;

private:
    Routine CountStars(int starCount);
};
