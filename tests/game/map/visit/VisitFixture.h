#pragma once
// The gameplay test scene with the new-country popup on the controller's popup object, its skip
// button below it, and recorders for the remote flag and the analytics events. Interstitial
// requests and level starts land in the same call log ("inter <placement>", "level_start <n>"),
// so their order can be read off it.
#include "tests/game/gameplay/GameplayFixture.h"

#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"
#include "game/map/visit/ButtonSkipFlyMap.h"
#include "game/map/visit/PopupVisitNewCountry.h"
#include "tests/game/core/GameEventsLog.h"

struct RecordingVisit {
    bool& interNewLevel;  // the remote value, held by the gameplay recorders
    GameEventsLog uiEvents;
    RecordingVisit(CallLog* log, RecordingSeams& seams)
        : interNewLevel(seams.interNewLevel), uiEvents([log](std::string s) { log->Add(std::move(s)); }) {}
};

class VisitTest : public GameplayTest {
protected:
    void SetUp() override {
        GameplayTest::SetUp();
        visit = std::make_unique<RecordingVisit>(&calls, *seams);
        BuildPopup();
    }
    void TearDown() override {
        visit.reset();
        GameplayTest::TearDown();
    }

    // Wired while inactive, as the scene holds it between flights.
    void BuildPopup() {
        GameObject* obj = gm->popupVisitNewCountry;
        popup = obj->AddComponent<PopupVisitNewCountry>();
        popup->txtCountryName = GameObject::Create("TxtCountryName", obj->transform)->AddComponent<Text>();
        popup->txtTravelPercent = GameObject::Create("TxtTravelPercent", obj->transform)->AddComponent<Text>();
        GameObject* bar = GameObject::Create("ProgressBar", obj->transform);
        popup->progressBarGroup = bar->AddComponent<CanvasGroup>();
        popup->imgSlider = GameObject::Create("Slider", bar->transform)->AddComponent<Image>();
        popup->imgSlider->type = Image::Type::Filled;
        popup->btnDrawCountry = GameObject::Create("BtnDrawCountry", obj->transform);
        popup->btnDrawCountry->AddComponent<Image>();
        drawGroup = popup->btnDrawCountry->AddComponent<CanvasGroup>();
        popup->btnSkip = GameObject::Create("BtnSkip", obj->transform);
        popup->btnSkip->AddComponent<Image>();
        skipGroup = popup->btnSkip->AddComponent<CanvasGroup>();
        skip = popup->btnSkip->AddComponent<ButtonSkipFlyMap>();
    }

    // `visited` countries in the record and `total` levels in the catalogue.
    void SetWorld(int visited, int total) {
        Record().countryLib->clear();
        for (int i = 0; i < visited; ++i) Record().countryLib->emplace("COUNTRY" + std::to_string(i), LevelState::Finish);
        std::vector<std::string> names;
        for (int i = 0; i < total; ++i) names.push_back("Linestan");
        SetLevels(names);
    }

    void Open() { popup->gameObject->SetActive(true); }

    // The catalogue's template of level `index`, once loaded.
    LevelDrawFlag* Template(int index) {
        LevelDrawFlag* tpl = nullptr;
        gm->LoadLevelAddressable(index, [&tpl](LevelDrawFlag* t) { tpl = t; });
        for (int i = 0; i < 10 && !tpl; ++i) Step(1);
        return tpl;
    }

    // Index of the first entry equal to `s` in the call log, or -1.
    int IndexOf(const std::string& s) const {
        for (size_t i = 0; i < calls.calls.size(); ++i)
            if (calls.calls[i] == s) return static_cast<int>(i);
        return -1;
    }

    std::unique_ptr<RecordingVisit> visit;
    PopupVisitNewCountry* popup = nullptr;
    ButtonSkipFlyMap* skip = nullptr;
    CanvasGroup* drawGroup = nullptr;
    CanvasGroup* skipGroup = nullptr;
};
