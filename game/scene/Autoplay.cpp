/*
 * Plays the game unattended until a target number of levels is won, sending presses and releases
 * through Input and using GameManager calls where the scene offers nothing to tap. BeforeFrame
 * does at most one step per call: it finishes the touch in progress, sits out a short pause,
 * closes an advert, follows gifts, achievements and the tutorial, and last acts on the play state.
 * The order matters, because each of those screens lies over the game and would take a tap meant
 * for what is below it. The touch, cooldown and result members carry a step over from one call to
 * the next. Progress restarts the stuck timer, and Fail records why a run ended.
 */
#include "game/scene/Autoplay.h"

#include <string>

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/platform/DriveHooks.h"
#include "engine/platform/Input.h"
#include "engine/services/MediationStandIn.h"
#include "engine/services/Services.h"
#include "engine/services/TestAdScreens.h"
#include "game/core/GameSystem.h"
#include "game/gameplay/DrawingMath.h"
#include "game/gameplay/FlagPaintColor.h"
#include "game/gameplay/FlagPaintElement.h"
#include "game/gameplay/GameManager.h"
#include "game/core/GameSeams.h"
#include "game/gameplay/LevelDrawFlag.h"
#include "game/gameplay/Pen.h"
#include "game/gameplay/tutorial/TutorialManager.h"
#include "game/progression/achievements/ArchievementGiftPopup.h"
#include "game/progression/achievements/ButtonAchievement.h"
#include "game/progression/achievements/PopupAchievement.h"
#include "game/progression/rewards/GiftManager.h"
#include "engine/ui/Text.h"
#include "game/map/visit/PopupVisitNewCountry.h"
#include "game/scene/GameDrive.h"
#include "game/scene/PaletteState.h"

namespace {
// Calls to BeforeFrame left idle after a release, so the game can react before the next step. A
// tap pressed in call 1 is released in call 2, calls 3 and 4 only count down, and call 5 may act
// again.
constexpr int SETTLE_FRAMES = 2;

std::string CountryOf(GameManager& gm) {
    LevelDrawFlag* l = gm.currentLevel();
    return l ? l->countryData.countryName : std::string("?");
}

// The palette index of the current element's correct colour, -1 when the level lacks it.
int CorrectIndex(const LevelDrawFlag& level) {
    // The level holds the palette and the element holds its own correct colour, so the index has
    // to be searched for. An element without a FlagPaintColor gives -1 as well.
    const FlagPaintElement* e = level.CurrentElement();
    const FlagPaintColor* paint = e ? e->GetComponent<FlagPaintColor>() : nullptr;
    if (!paint) return -1;
    for (size_t i = 0; i < level.colors.size(); ++i)
        if (DrawingMath::ColorEquals(level.colors[i], paint->correctColor)) return int(i);
    return -1;
}
}  // namespace

Autoplay::Autoplay(int levels) : targetLevels(levels) {}

void Autoplay::Progress() { lastProgress = Time::time; }

// Only the first reason is kept and logged; a later failure is often just a consequence of it.
void Autoplay::Fail(const std::string& why) {
    if (!failure.empty()) return;
    failure = why;
    Debug::LogError("autoplay: " + why);
}

// Has to run once per frame: a tap is pressed in one call and released in the next, and the
// cooldown counts calls.
void Autoplay::BeforeFrame() {
    if (done() || failed()) return;
    GameManager* gm = GameManager::Instance;
    // Checked before the GameManager test, so a scene that never gets one also ends in a failure
    // instead of waiting for ever.
    if (Time::time - lastProgress > STUCK_SECONDS) {
        Fail("no progress for " + std::to_string(int(STUCK_SECONDS)) + " s" +
             (gm ? " (playState " + std::to_string(int(gm->gamePlayState())) + ", level " +
                       std::to_string(gm->currentLevelIndex()) + ")"
                 : " (no GameManager in the scene)"));
        return;
    }
    if (!gm) return;

    LevelDrawFlag* level = gm->currentLevel();
    int element = level ? level->current() : -1;
    // A new level or a new element counts as progress. The level pointer is kept only to be
    // compared, since the level it pointed to may be gone by now.
    if (level != lastLevel || element != lastElement) {
        lastLevel = level;
        lastElement = element;
        Progress();
    }

    if (touch == Touch::Tapping) {
        Input::InjectRelease({touchX, touchY});
        touch = Touch::None;
        cooldown = SETTLE_FRAMES;
        return;
    }
    // A hold draws the current element, so it lasts until that element or its level changes or
    // play ends. Until then nothing below runs. The hold itself does not call Progress, so an
    // element that never finishes runs into STUCK_SECONDS.
    if (touch == Touch::Holding) {
        bool moved = level != touchLevel || element != touchElement || gm->gamePlayState() != GamePlayState::Playing;
        if (!moved) return;
        Input::InjectRelease({touchX, touchY});
        touch = Touch::None;
        cooldown = SETTLE_FRAMES;
        return;
    }
    if (cooldown > 0) {
        --cooldown;
        return;
    }
    if (CloseAdvert()) return;
    if (FollowTutorial()) return;

    switch (gm->gamePlayState()) {
        case GamePlayState::Prepare: return;
        case GamePlayState::Playing:
            // Marks that no result is counted yet, so winning or losing the same level again after
            // a restart counts as a new result.
            resultTime = -1;
            Play(*gm);
            return;
        case GamePlayState::Win: HandleWin(*gm); return;
        case GamePlayState::Lose: HandleLoss(*gm); return;
    }
}

// Returns true while an advert is on screen, even if there is nothing to tap yet, so that
// BeforeFrame leaves the game beneath it alone for this frame.
bool Autoplay::CloseAdvert() {
    MediationStandIn* network = Services::MediationStandInOrNull();
    std::string path = network ? network->network().ShownAdvertPath() : std::string();
    // The other networks' full-screen advert: an app-open one, at start-up or on a return.
    if (path.empty())
        if (Transform* appOpen = TestAdScreens::Root()->transform->Find("AppOpen"); appOpen && appOpen->gameObject->activeInHierarchy())
            path = std::string(TestAdScreens::ROOT) + "/AppOpen";
    if (path.empty()) return false;
    Progress();  // an advert on screen is not the game being stuck
    // "SdkTestAds/Rewarded": the advert under the test adverts' root.
    std::string name = path.substr(path.find('/') + 1);
    Transform* advert = TestAdScreens::Root()->transform->Find(name);
    auto* view = advert ? advert->gameObject->GetComponent<TestAdView>() : nullptr;
    // A rewarded advert is left open until its countdown reads as earned, because closing it
    // sooner would forgo the reward.
    if (view && view->look.format == AdFormat::Rewarded && view->countdownText() != "REWARD EARNED") return true;
    Transform* button = advert ? advert->Find("BtnClose") : nullptr;
    GameObject* close = button ? button->gameObject : nullptr;
    auto at = close && DriveHooks::screenPointOf ? DriveHooks::screenPointOf(close) : std::nullopt;
    // No point comes back when the button is absent, when the hook is not set, or when the hook
    // finds no place for it; each ends the run.
    if (!at) {
        Fail("the advert at " + path + " has no close button to tap");
        return true;
    }
    touchX = at->x;
    touchY = at->y;
    touch = Touch::Tapping;
    Input::InjectPress(*at);
    ++adverts;
    Debug::Log("autoplay: closing the advert " + path);
    return true;
}

// Presses the object's screen point and leaves the release to the next BeforeFrame, which uses the
// stored touchX and touchY. If the object has no screen point, the run fails and no touch is
// started.
bool Autoplay::TapObject(GameObject* g, const std::string& what) {
    auto at = g && DriveHooks::screenPointOf ? DriveHooks::screenPointOf(g) : std::nullopt;
    if (!at) {
        Fail(what + " is not on screen");
        return false;
    }
    touchX = at->x;
    touchY = at->y;
    touch = Touch::Tapping;
    Input::InjectPress(*at);
    return true;
}

// Returns true while a gift, an achievement or the tutorial has the screen, whether or not it
// tapped, so play does not go on underneath. Gifts come first because their popup covers the
// others.
bool Autoplay::FollowTutorial() {
    if (GiftManager* gifts = GiftManager::Instance; gifts && gifts->presenting()) {
        Progress();  // a gift flies in; the popup takes every tap meanwhile
        return true;
    }
    // A new achievement: claim it once its title shows, then close the book it opens.
    GameManager* gm = GameManager::Instance;
    // The seam's pointer may hold another kind of object or none; the cast then gives null and the
    // achievement steps are skipped.
    if (auto* gift = gm ? dynamic_cast<ArchievementGiftPopup*>(gm->canvasAchievementGift) : nullptr) {
        GameObject* popup = gift->achievementGiftPopup;
        if (popup && popup->activeInHierarchy()) {
            Progress();
            // Claiming waits until the popup has stopped flying and its title has text; before
            // that the frame is used up without a tap.
            bool ready = !gift->flying() && gift->textAchievementTitle && !gift->textAchievementTitle->text().empty();
            if (ready) {
                Debug::Log("autoplay: claiming the achievement " + gift->textAchievementTitle->text());
                TapObject(gift->btnClaim, "the achievement's claim button");
            }
            return true;
        }
        ButtonAchievement* button = gift->btnAchievement;
        GameObject* bookObj = button ? button->popupAchievement : nullptr;
        if (bookObj && bookObj->activeInHierarchy()) {
            Progress();
            auto* book = bookObj->GetComponent<PopupAchievement>();
            // A book that is already closing is not tapped a second time.
            if (book && !book->closing()) TapObject(book->btnClose, "the achievement book's close button");
            return true;
        }
    }
    TutorialManager* t = TutorialManager::Instance;
    if (!t || t->phase() == TutorialManager::Phase::Idle) return false;
    Progress();  // the hand is on its way, or waiting for its button
    if (t->phase() == TutorialManager::Phase::Waiting || !t->target()) return true;
    // The window lets only its button through: tap it, as the hand shows.
    Debug::Log("autoplay: following the tutorial hand to " + t->target()->name);
    TapObject(t->target(), "the button the tutorial points at (" + t->target()->name + ")");
    return true;
}

void Autoplay::Play(GameManager& gm) {
    Pen* pen = gm.pen;
    LevelDrawFlag* level = gm.currentLevel();
    if (!pen || !level || !level->CurrentElement()) return;
    // The pen is already at work, by auto-draw or from an earlier touch, so a new press has to
    // wait.
    if (pen->autoDraw != DrawStatus::None || pen->penState == PenState::Drawing) return;
    if (pen->penState == PenState::WaitForPickColor) {
        // While the pen waits for a colour, an element that takes none is left alone until the
        // pen's state changes.
        if (level->CurrentElement()->IsColorElement()) PickColor(gm);
        return;
    }
    auto at = GameDrive::DrawAreaPoint();
    if (!at) {
        Fail("no drawing area to hold");
        return;
    }
    touchX = at->x;
    touchY = at->y;
    // Remembered so that BeforeFrame can tell when the held element is done: holding element 2, it
    // lets go once current() gives 3, or once the level itself is another.
    touchLevel = level;
    touchElement = level->current();
    touch = Touch::Holding;
    Input::InjectPress(*at);
}

void Autoplay::PickColor(GameManager& gm) {
    LevelDrawFlag* level = gm.currentLevel();
    int index = CorrectIndex(*level);
    if (index < 0) {
        // Such a template cannot be won by picking; the auto-draw booster still finishes it right.
        Debug::LogWarning("autoplay: " + level->CurrentElement()->gameObject->name +
                          "'s correct colour is not in the palette; finishing it with auto-draw");
        gm.pen->DrawAutoComplete(DrawStatus::AutoComplete);
        return;
    }
    if (!PaletteState::Find()) {
        // PickColor can run for every colour element, so the warning is given only once.
        if (!warnedNoPalette) Debug::LogWarning("autoplay: no palette in the scene; picking colours through GameManager");
        warnedNoPalette = true;
        gm.PickColor(index);
        return;
    }
    // A button that is still moving would be tapped where it no longer is, so the pick is tried
    // again on the next frame.
    if (!PaletteState::IsSettled()) return;  // still sliding in
    GameObject* button = PaletteState::ButtonFor(index);
    auto at = button && DriveHooks::screenPointOf ? DriveHooks::screenPointOf(button) : std::nullopt;
    if (!at) {
        Fail("palette button " + std::to_string(index) + " of " + CountryOf(gm) + " is not on screen");
        return;
    }
    touchX = at->x;
    touchY = at->y;
    touch = Touch::Tapping;
    Input::InjectPress(*at);
}

// The first call for a win only counts it; later calls see the same resultLevel with resultTime
// set and move the game on. The waits here do not call Progress, so a handover that stalls ends at
// STUCK_SECONDS.
void Autoplay::HandleWin(GameManager& gm) {
    if (resultTime < 0 || resultLevel != gm.currentLevelIndex()) {
        resultTime = Time::time;
        resultLevel = gm.currentLevelIndex();
        ++won;
        Progress();
        Debug::Log("autoplay: won level " + std::to_string(gm.currentLevelIndex()) + " (" + CountryOf(gm) + "), " +
                   std::to_string(won) + " of " + std::to_string(targetLevels));
        return;
    }
    if (done()) return;
    if (gm.popupCongratulation) {
        bool onMap = !Service<ISceneFlow>::Get().IsGameplayScene();
        // The congratulation leads to the map by itself, so nothing is tapped until the map is
        // shown and that popup has closed.
        if (!onMap || gm.popupCongratulation->activeSelf()) return;
        if (PopupVisitNewCountry* visit = gm.popupVisitNewCountry ? gm.popupVisitNewCountry->GetComponent<PopupVisitNewCountry>() : nullptr) {
            // The flight lands and the popup offers the next flag: tap its draw button once it has grown in.
            GameObject* draw = visit->btnDrawCountry;
            if (!draw || !draw->activeInHierarchy() || draw->transform->localScale().x < 0.99f) return;
            auto at = DriveHooks::screenPointOf ? DriveHooks::screenPointOf(draw) : std::nullopt;
            if (!at) {
                Fail("the new-country popup's draw button is not on screen");
                return;
            }
            Debug::Log("autoplay: landed; drawing the next flag");
            touchX = at->x;
            touchY = at->y;
            touch = Touch::Tapping;
            Input::InjectPress(*at);
            return;
        }
        // No new-country popup in the scene: nothing on the map starts the next level, so autoplay does.
        UserData* u = GameSystem::userdata.get();
        if (!u) {
            Fail("no player record after the congratulation");
            return;
        }
        Debug::Log("autoplay: the congratulation moved the record to level " + std::to_string(u->level) +
                   " and nothing on the map started it; back to the gameplay view and starting it");
        resultTime = -1;
        gm.LoadLevelAndStartGame(u->level);
        return;
    }
    // Leaves other code HANDOVER_SECONDS to start the next level before the record is moved from
    // here.
    if (Time::time - resultTime < HANDOVER_SECONDS) return;
    UserData* u = GameSystem::userdata.get();
    if (!u) {
        Fail("no player record to move on");
        return;
    }
    // What the congratulation popup does on its way to the map, without the map.
    int from = u->level;
    u->level += 1;
    // maxLevel only ever rises: level 7 with maxLevel 7 gives 8 and 8, while replaying level 3
    // with maxLevel 9 gives 4 and 9.
    if (u->maxLevel < u->level) u->maxLevel = u->level;
    GameSystem::SaveUserDataToLocal();
    Debug::Log("autoplay: no congratulation flow took over; moved the record from level " + std::to_string(from) +
               " to " + std::to_string(u->level) + ", saved, and started it");
    resultTime = -1;
    gm.LoadLevelAndStartGame(u->level);
}

// Counts a loss once, in the same way as HandleWin and with the same result members. It is logged
// as an error because autoplay picks the correct colours, so a loss is not expected.
void Autoplay::HandleLoss(GameManager& gm) {
    if (resultTime < 0 || resultLevel != gm.currentLevelIndex()) {
        resultTime = Time::time;
        resultLevel = gm.currentLevelIndex();
        ++lost;
        Progress();
        Debug::LogError("autoplay: lost level " + std::to_string(gm.currentLevelIndex()) + " (" + CountryOf(gm) +
                        ") playing every colour right");
        // Restarting a level that keeps being lost would go on for ever, as each loss counts as
        // progress; MAX_LOSSES puts an end to it.
        if (lost >= MAX_LOSSES) Fail(std::to_string(lost) + " levels lost");
        return;
    }
    if (Time::time - resultTime < HANDOVER_SECONDS) return;
    // The lose popup restarts the flag after its sequence; without it, autoplay does.
    Debug::Log("autoplay: no lose popup took over; restarting level " + std::to_string(gm.currentLevelIndex()));
    resultTime = -1;
    gm.RestartLevel();
}
