// The game scene as the app builds it, over the real pack: what the controller starts, what the
// interface binds, the drive-mode draw command and state, autoplay, and a missing pack.
#include <algorithm>
#include "tests/game/scene/SceneFixture.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiDrive.h"
#include "game/gameplay/CountryName.h"
#include "game/gameplay/DrawManager.h"
#include "game/gameplay/FlagPaintElement.h"
#include "game/gameplay/GameplaySound.h"
#include "game/gameplay/palette/ColorButton.h"
#include "game/gameplay/palette/ColorGroup.h"
#include "game/scene/Autoplay.h"
#include "game/scene/GameDrive.h"
#include "game/scene/PaletteState.h"
#include "game/scene/ScenePath.h"
#include "game/gameplay/camera/CameraManager.h"
#include "game/progression/flow/GameSceneManager.h"
#include "game/progression/levelselect/PopupSelectLevel.h"
#include "game/toolkit/CameraFitWidth.h"

namespace {
GameDrive::StepFrames Stepper(World& w) {
    return [&w](int frames) {
        for (int i = 0; i < frames; ++i) w.Step(1.0 / 60.0);
    };
}
}  // namespace

TEST_F(SceneTest, StartsTheRecordsLevelWithEveryPartWired) {
    UserData u;
    u.level = 5;
    u.maxLevel = 5;
    SaveRecord(u);
    GameSceneObjects o = Boot();
    ASSERT_TRUE(o.packReady);
    ASSERT_NE(Gm(), nullptr);
    EXPECT_EQ(Gm()->gamePlayState(), GamePlayState::Playing);
    EXPECT_EQ(Gm()->currentLevelIndex(), 5);
    ASSERT_NE(Level(), nullptr);
    EXPECT_EQ(Level()->countryData.countryName, CuratedCountry(5));
    EXPECT_EQ(o.txtCountry->text(), CountryName::ToUpper(CuratedCountry(5)));

    // The first element waits with its guide stripe running, the pencil ready beside the flag.
    Step();  // the stripe's conveyor starts with its first frame
    FlagPaintElement* first = Level()->CurrentElement();
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->gameObject->activeInHierarchy());
    ASSERT_NE(first->stripe, nullptr);
    EXPECT_TRUE(first->stripe->gameObject->activeInHierarchy());
    EXPECT_GT(first->stripe->gameObject->Children().size(), 1u) << "the stripe's conveyor lines were not made";
    EXPECT_EQ(o.pen->penState, PenState::NotDrawing);
    EXPECT_EQ(o.pen->visualType(), PenVisualType::Pen);

    // The view is 6 units across on the portrait screen, and the level camera works that fit:
    // the level's zoom-in narrows it towards 5 units, keeping the fit on the screen's shape.
    ASSERT_NE(o.cameraManager, nullptr);
    auto* fit = o.camera->GetComponent<CameraFitWidth>();
    EXPECT_EQ(o.cameraManager->cameraFitWidth, fit);
    EXPECT_EQ(o.cameraManager->startZoom, 3.0f);
    EXPECT_EQ(o.cameraManager->bigZoom, 2.5f);
    EXPECT_LE(fit->ratio, 3.0f);
    EXPECT_GE(fit->ratio, o.cameraManager->bigZoom);
    EXPECT_NEAR(o.camera->orthographicSize, fit->ratio * 960.0f / 540.0f, 1e-4f);
    // The result popups and the level selection are the controller's, hidden until used. The
    // level selection wakes when first opened: until won flags are written to the record, the
    // congratulation's next flag is level + 1, not "the first one not drawn" (always 0 then).
    for (GameObject* popup : {Gm()->popupWin, Gm()->popupLose, Gm()->popupCongratulation, Gm()->popupSelectLevel}) {
        ASSERT_NE(popup, nullptr);
        EXPECT_FALSE(popup->activeSelf()) << popup->name;
    }
    EXPECT_NE(Gm()->popupRemember, nullptr);
    EXPECT_EQ(PopupSelectLevel::Instance, nullptr);
    ASSERT_NE(Gm()->popupSelectLevel->GetComponent<PopupSelectLevel>(), nullptr);
    ASSERT_NE(o.sceneManager, nullptr);
    EXPECT_TRUE(o.sceneManager->IsGameplayScene());
    EXPECT_TRUE(o.camera->gameObject->activeSelf());
    EXPECT_FALSE(o.mapCamera->gameObject->activeSelf());
    // The controller's interface references and the sound bank's clips from the pack.
    EXPECT_NE(dynamic_cast<ColorGroup*>(Gm()->colorGroup), nullptr);
    EXPECT_NE(Gm()->watchAdsHint, nullptr);
    EXPECT_NE(Gm()->skiplevel, nullptr);
    EXPECT_NE(Gm()->btnAutoDraw, nullptr);
    EXPECT_NE(Gm()->btnAutoColorNotAutoDraw, nullptr);
    ASSERT_NE(GameplaySound::Instance, nullptr);
    for (AudioClip* clip : {GameplaySound::Instance->winSound, GameplaySound::Instance->loseSound,
                            GameplaySound::Instance->completeStepSound, GameplaySound::Instance->buttonSound,
                            GameplaySound::Instance->pencilSound, GameplaySound::Instance->brushSound})
        EXPECT_NE(clip, nullptr);
    // Every picture and sound was found: nothing was skipped with a warning.
    EXPECT_EQ(log.CountLevel(LogLevel::Warning), 0) << testing::PrintToString(log.Texts());
    EXPECT_EQ(log.CountLevel(LogLevel::Error), 0) << testing::PrintToString(log.Texts());
}

TEST_F(SceneTest, DrawCommandFinishesOneElementAndRefusesWhileTheBrushWaitsForAColour) {
    Boot();
    ASSERT_NE(Level(), nullptr);
    auto step = Stepper(*world);
    // The first curated flag opens with line elements, then colours.
    int lines = 0;
    while (Level()->CurrentElement() && !Level()->CurrentElement()->IsColorElement()) {
        int before = Level()->current();
        nlohmann::json a = GameDrive::Draw({{"cmd", "draw"}}, step);
        ASSERT_TRUE(a["ok"].get<bool>()) << a.dump();
        EXPECT_EQ(a["index"], before);
        EXPECT_EQ(a["current"], before + 1);
        ++lines;
    }
    ASSERT_GT(lines, 0);
    nlohmann::json game = GameStateSnapshot::Game();
    EXPECT_EQ(game["playState"], "Playing");
    EXPECT_EQ(game["level"]["current"], lines);
    for (int i = 0; i < lines; ++i) {
        EXPECT_TRUE(game["level"]["elements"][i]["drawn"].get<bool>());
        EXPECT_EQ(game["level"]["elements"][i]["color"], nlohmann::json({0.0, 0.0, 0.0, 1.0})) << "a finished line is black";
    }
    EXPECT_EQ(game["pen"]["state"], "WaitForPickColor");

    nlohmann::json refused = GameDrive::Draw({{"cmd", "draw"}}, step);
    EXPECT_FALSE(refused["ok"].get<bool>());
    EXPECT_NE(refused["error"].get<std::string>().find("waits for a colour"), std::string::npos) << refused.dump();
    EXPECT_EQ(Level()->current(), lines) << "a refused draw changes nothing";
}

TEST_F(SceneTest, PaletteButtonsTappedOnScreenPickTheLevelsColours) {
    // Past the first flags: there the tutorial's window lets only the right colour through.
    UserData past;
    for (const char* country : {"ALBANIA", "BHUTAN", "CHAD"}) (*past.countryLib)[country] = LevelState::Finish;
    SaveRecord(past);
    Boot();
    auto step = Stepper(*world);
    while (Level()->CurrentElement() && !Level()->CurrentElement()->IsColorElement())
        ASSERT_TRUE(GameDrive::Draw({{"cmd", "draw"}}, step)["ok"].get<bool>());
    for (int i = 0; i < 120 && !PaletteState::IsSettled(); ++i) Step();
    ASSERT_TRUE(PaletteState::IsSettled());

    // Exactly the level's colours, in its order, on the first buttons.
    ColorGroup* palette = PaletteState::Find();
    const std::vector<Color>& colors = Level()->colors;
    for (size_t i = 0; i < palette->buttons.size(); ++i) {
        bool shown = palette->buttons[i]->gameObject->activeInHierarchy();
        EXPECT_EQ(shown, i < colors.size()) << "button " << i;
        if (shown) { EXPECT_EQ(palette->buttons[i]->imgColor->color, colors[i]) << "button " << i; }
    }
    ASSERT_GE(colors.size(), 2u);

    // A tap at the button's place on screen, through the raycaster, picks that colour.
    GameObject* button = PaletteState::ButtonFor(1);
    ASSERT_NE(button, nullptr);
    UiTapResult tap = UiDrive::TapByPath(ScenePath::Of(*button));
    ASSERT_TRUE(tap.found);
    EXPECT_NE(tap.receiver.find("ColorButton1"), std::string::npos) << tap.receiver;
    Step(2);
    EXPECT_EQ(Gm()->pen->visualType(), PenVisualType::Brush);
    EXPECT_EQ(Gm()->pen->selectedColor, colors[1]);
    EXPECT_EQ(Gm()->pen->penState, PenState::NotDrawing);
    ASSERT_NE(DrawManager::Instance->line(), nullptr) << "the new stroke waits at the element's first point";
    EXPECT_FALSE(palette->canvasGroup->interactable) << "the palette closes once a colour is picked";
}

TEST_F(SceneTest, AutoplayWinsLevelsAndTheCongratulationMovesTheRecordOn) {
    Boot();
    Autoplay player(2);
    for (int frame = 0; frame < 60 * 600 && !player.done() && !player.failed(); ++frame) {
        player.BeforeFrame();
        Step();
    }
    ASSERT_TRUE(player.done()) << player.failureReason();
    EXPECT_EQ(player.levelsWon(), 2);
    EXPECT_EQ(player.levelsLost(), 0);
    EXPECT_EQ(Gm()->gamePlayState(), GamePlayState::Win);
    EXPECT_EQ(Level()->countryData.countryName, CuratedCountry(1));
    EXPECT_EQ(GameSystem::userdata->level, 1);
    EXPECT_EQ(GameSystem::userdata->maxLevel, 1);
    EXPECT_EQ(GameSystem::userdata->winCount, 2);
    UserData saved = Saved();
    EXPECT_EQ(saved.level, 1);
    EXPECT_EQ(saved.winCount, 2);
    // The real congratulation moved the record and the flight ended in the new-country popup,
    // whose draw button autoplay tapped; the country left was recorded at take-off.
    EXPECT_TRUE(log.Contains("autoplay: landed; drawing the next flag"));
    EXPECT_FALSE(log.ContainsSubstring("nothing on the map started it"));
    EXPECT_FALSE(log.ContainsSubstring("no congratulation flow took over"));
    std::string first = CuratedCountry(0);
    std::transform(first.begin(), first.end(), first.begin(), [](unsigned char c) { return std::toupper(c); });
    ASSERT_TRUE(saved.countryLib);
    ASSERT_EQ(saved.countryLib->size(), 1u);
    EXPECT_EQ(saved.countryLib->at(first), LevelState::Finish);
    // Every colour element of the won flag shows its correct colour.
    EXPECT_TRUE(Level()->IsPlayerWin());
}

TEST_F(SceneTest, WithoutAPackTheSceneStaysInPrepareAndAutoplayGivesUp) {
    auto empty = dataDir / "no-pack";
    std::filesystem::create_directories(empty);
    GameSceneObjects o = Boot(empty.string());
    EXPECT_FALSE(o.packReady);
    ASSERT_NE(Gm(), nullptr);
    EXPECT_EQ(Gm()->gamePlayState(), GamePlayState::Prepare);
    EXPECT_EQ(Level(), nullptr);
    EXPECT_TRUE(log.ContainsSubstring("catalog.json")) << testing::PrintToString(log.Texts());
    EXPECT_TRUE(log.ContainsSubstring("Scene art ui/pen.png is missing"));

    Autoplay player(1);
    int frames = 0;
    while (!player.failed() && frames < 60 * 200) {
        player.BeforeFrame();
        Step();
        ++frames;
    }
    ASSERT_TRUE(player.failed());
    EXPECT_NE(player.failureReason().find("no progress"), std::string::npos) << player.failureReason();
    EXPECT_GE(frames, int(Autoplay::STUCK_SECONDS * 60) - 2) << "gave up before the stuck time";
}
