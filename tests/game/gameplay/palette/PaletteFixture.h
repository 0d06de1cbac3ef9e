#pragma once
// The level-play scene of tests/game/gameplay with the real palette UI on a 1080×1920 canvas in
// place of the recorded palette, and recorders for the rewarded adverts, the gift popup and the
// tutorial hand. Taps go through the UI raycaster at the centre of the tapped object.
#include "tests/game/gameplay/GameplayFixture.h"

#include <map>

#include "engine/core/PlayerPrefs.h"
#include "engine/platform/Input.h"
#include "engine/platform/Screen.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiDrive.h"
#include "game/gameplay/FlagPaintColor.h"
#include "game/gameplay/palette/ButtonNameGroup.h"
#include "game/gameplay/palette/ButtonWatchAdsAutoDraw.h"
#include "game/gameplay/palette/ButtonWatchAdsHint.h"
#include "game/gameplay/palette/ColorButton.h"
#include "game/gameplay/palette/ColorGroup.h"
#include "game/gameplay/palette/PaletteUi.h"
#include "game/gameplay/palette/SkipLevelButton.h"

// Rewarded adverts by reward id, the reward actions, the gift popup and the tutorial hand.
// Interstitials and rewarded placements go on to the gameplay recorders.
struct RecordingPaletteServices : IAds, IRewardActions, IGiftPopup, ITutorials {
    struct Gift {
        int amount;
        GameObject* target;
        GiftItem item;
        std::function<void()> onArrived;
    };
    CallLog* log;
    std::vector<int> openAds;                           // shown, not yet watched
    std::vector<Gift> gifts;
    std::vector<std::pair<GameObject*, float>> pickColorHands, hintHands;
    std::map<int, std::function<void()>> actions;
    IAds* interstitials;
    Provide<IAds> provideAds{this};
    Provide<IRewardActions> provideActions{this};
    Provide<IGiftPopup> provideGifts{this};
    Provide<ITutorials> provideTutorials{this};
    RecordingPaletteServices(CallLog* l, IAds* inner) : log(l), interstitials(inner) {}

    void ShowIntertistial(std::function<void()> done, const std::string& placement) override {
        interstitials->ShowIntertistial(std::move(done), placement);
    }
    bool ShowRewardedAds(std::function<void()> done, const std::string& placement) override {
        return interstitials->ShowRewardedAds(std::move(done), placement);
    }
    void Run(int id) override {
        auto it = actions.find(id);
        if (it == actions.end() || !it->second) return IRewardActions::Null().Run(id);
        auto fn = it->second;
        fn();
    }
    void ShowAds(int id) override {
        log->Add("rewarded " + std::to_string(id));
        openAds.push_back(id);
    }
    // The player watches the oldest advert to its end.
    void WatchAd() {
        ASSERT_FALSE(openAds.empty());
        int id = openAds.front();
        openAds.erase(openAds.begin());
        if (auto it = actions.find(id); it != actions.end()) it->second();
    }
    void ShowPopupGift(int amount, GameObject* target, GiftItem item, std::function<void()> onArrived) override {
        log->Add("gift " + std::to_string(amount));
        gifts.push_back({amount, target, item, std::move(onArrived)});
    }
    // The last gift lands on its target.
    void LandGift() {
        ASSERT_FALSE(gifts.empty());
        auto fn = gifts.back().onArrived;
        if (fn) fn();
    }
    void ShowTutorialPickColor(GameObject* target, float delay) override { pickColorHands.push_back({target, delay}); }
    void ShowTutorialHint(GameObject* target, float delay) override { hintHands.push_back({target, delay}); }
};

class PaletteTest : public GameplayTest {
protected:
    void SetUp() override {
        Screen::SetSize(1080, 1920);
        Input::Reset();
        GameplayTest::SetUp();
        PlayerPrefs::Reload();
        links = std::make_unique<RecordingPaletteServices>(&calls, seams.get());

        GameObject* canvasObj = CreateUiObject("CanvasGameplay");
        canvas = canvasObj->AddComponent<Canvas>();
        ui = PaletteUi::BuildPalette(canvasObj->transform);
        hint = PaletteUi::BuildHintButton(canvasObj->transform);
        skip = PaletteUi::BuildSkipLevelButton(canvasObj->transform);
        PaletteUi::Wire(*gm, ui, hint, skip);
        palette = ui.colorGroup;
        // Reward action 0 is bound by the tests that need it: bound to the hint's OnWatchAdsComplete
        // it would also zero the count after every free hint.
        links->actions[ButtonWatchAdsAutoDraw::AD_ID] = [this] { ui.btnAutoDraw->OnWatchAdsComplete(); };
    }
    void TearDown() override {
        links.reset();
        GameplayTest::TearDown();
        Input::Reset();
    }

    // A tap at the centre of `obj` through the raycaster; returns what the raycaster hit there.
    GameObject* Tap(GameObject* obj) {
        auto p = UiDrive::ScreenPointOf(obj);
        EXPECT_TRUE(p.has_value()) << obj->name << " has no rect";
        if (!p) return nullptr;
        return EventSystem::current()->Tap(*p);
    }
    // Boots on Linestan (three lines, then two colour elements) and draws the lines: the palette
    // opens on the first colour element.
    void BootToFirstColour() {
        SetLevels({"Linestan"});
        Boot();
        DrawLines();
        ASSERT_TRUE(Current() && Current()->IsColorElement());
    }
    static void AddFlags(UserData& u, int n) {
        for (int i = 0; i < n; ++i) (*u.countryLib)["COUNTRY" + std::to_string(i)] = LevelState();
    }
    bool PaletteOpen() const { return palette->canvasGroup->interactable && palette->canvasGroup->blocksRaycasts; }
    bool PanelShown() const {
        return ui.changeColorGroup->interactable && ui.changeColorGroup->blocksRaycasts &&
               ui.changeColorGroup->alpha > 0;
    }
    static Vector3 Scale(Component* c) { return c->transform()->localScale(); }
    // Runs the current (colour) element to its end, however it is being drawn.
    void UntilElementChanges(double limit = 20) {
        FlagPaintElement* e = Current();
        for (double t = 0; t < limit && Current() == e && gm->gamePlayState() == GamePlayState::Playing; t += DT) Step(1);
    }

    Canvas* canvas = nullptr;
    PaletteUi::Palette ui;
    ColorGroup* palette = nullptr;
    ButtonWatchAdsHint* hint = nullptr;
    SkipLevelButton* skip = nullptr;
    std::unique_ptr<RecordingPaletteServices> links;
};
