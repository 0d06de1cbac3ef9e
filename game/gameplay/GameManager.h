#pragma once
// The one controller of a flag level: loads it from the catalogue, places a fresh copy, keeps the
// play state, and carries what the buttons and popups do to the current level.
#include <cstdint>
#include <functional>

#include "engine/core/Component.h"
#include "game/gameplay/GamePlayState.h"
#include "game/core/GameSeams.h"

class GameObject;
class Graphic;
class LevelDrawFlag;
class Pen;
class Text;

class GameManager : public ComponentT<GameManager> {
public:
    static inline GameManager* Instance = nullptr;
    static constexpr int LOSE_COUNT_SHOW_HINT = 3;  // every 3rd loss in a row suggests watching ads
    static constexpr int TARGET_FRAME_RATE = 60;

    // Set in the scene. Popups and buttons that are only shown and hidden are held by their
    // objects; their own components run when they are activated.
    IPopupRemember* popupRemember = nullptr;
    GameObject* popupWin = nullptr;
    GameObject* popupLose = nullptr;
    GameObject* popupCongratulation = nullptr;
    GameObject* popupVisitNewCountry = nullptr;
    IColorGroup* colorGroup = nullptr;
    GameObject* popupSetting = nullptr;
    GameObject* popupSelectLevel = nullptr;
    Pen* pen = nullptr;
    ILoadingScreen* loading = nullptr;
    GameObject* watchAdsHint = nullptr;  // hint button
    GameObject* btnAutoDraw = nullptr;   // the palette's auto-draw button (reward gifts fly to it)
    GameObject* popupSuggetWatchAds = nullptr;
    GameObject* popupTapAndHoldTutorial = nullptr;
    IAchievementGift* canvasAchievementGift = nullptr;
    GameObject* specialOffer = nullptr;
    GameObject* skiplevel = nullptr;
    GameObject* buttonDailyReward = nullptr;
    Graphic* btnAutoColorNotAutoDraw = nullptr;  // tinted with the colour the player picks
    GameObject* difficultyDisplay = nullptr;
    Text* txtCountry = nullptr;

    GamePlayState gamePlayState() const { return playState; }
    LevelDrawFlag* currentLevel() const;
    int currentLevelIndex() const { return levelIndex; }  // as last passed in, before the modulo
    LevelDrawFlag* sourceLevel = nullptr;  // the catalogue's template; the catalogue owns it
    float startPlayingTime = 0;            // scaled clock at the level start, seconds
    float lastGifTime = 0;                 // seconds; the special offer writes it when it closes

    void LoadLevelAndStartGame(int level);
    void LoadLevelAddressable(int level, std::function<void(LevelDrawFlag*)> onLoaded);
    void StartGame();
    void PickColor(int index);
    void Hint();
    void RestartLevel();
    void ConTrolZ();
    void SkipLevel();
    void PrevisourLevel();
    void Win();
    void Lose();
    void HideDrawedFlag();
    void Setting();

    static int FlagsDrawn();  // keys of countryLib

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    void DestroyLiveLevel();
    void PlaceLevelCopy();

    GamePlayState playState = GamePlayState::Prepare;
    Handle<LevelDrawFlag> liveLevel;
    int levelIndex = 0;
    uint64_t loadRequest = 0;  // only the latest level request may start its level
};
