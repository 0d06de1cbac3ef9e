#pragma once
// The congratulation after a win: preloads the next flag not yet drawn, then leaves for the map
// and moves the record on to that flag.
#include "engine/core/Component.h"
#include "engine/core/Routine.h"

class Button;
class GameObject;
class LevelDrawFlag;
class Text;
class Transform;

class PopupCongratulation : public ComponentT<PopupCongratulation> {
public:
    static constexpr float SCALE_TIME = 0.5f;                 // seconds
    static constexpr float DELAY_CHANGE_TO_MAP_SCENE = 3.5f;  // seconds

    Transform* completeTitle = nullptr;
    Text* txtCountryName = nullptr;
    GameObject* btnNext = nullptr;
    LevelDrawFlag* nextLevel = nullptr;  // the catalogue's template of the next level, once loaded

    void Next();
    void ShowAdsAndNext();

    void OnCloned(const CloneMap& map) override;

protected:
    void OnEnable() override;

private:
    static Routine Sequence(Handle<PopupCongratulation> self);
    static void StartFlight(const std::string& countryLeft, LevelDrawFlag* next);
    uint64_t preloadRequest = 0;  // a template from an earlier opening is not kept
};
