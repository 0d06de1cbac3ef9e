#pragma once
// One country slot of the level-selection page. The flag picture is tinted: white shows it in
// colour, black turns it into a silhouette of its alpha for a country not drawn yet.
#include "engine/core/Component.h"

class Image;
class PopupSelectLevel;
class Text;

class ButtonSelectLevel : public ComponentT<ButtonSelectLevel> {
public:
    static constexpr const char* PLACEMENT = "default";

    PopupSelectLevel* popupSelectLevel = nullptr;
    Image* imgDemo = nullptr;  // flag picture
    Text* txtName = nullptr;   // country name
    Image* imgTick = nullptr;  // drawn mark
    Image* imgAds = nullptr;   // advert badge
    int index = 0;             // level index shown, set by the page

    void OnClick();
    bool CanShow() const;        // the country is in countryLib
    bool IsCurrentLevel() const;  // the level being played
    void UpdateDisplay();

    void OnCloned(const CloneMap& map) override;

private:
    void PlayLevel();
};
