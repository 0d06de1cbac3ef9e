#pragma once
// Plays levels correctly, for soaks and benchmarks: it holds the drawing area through every
// element, taps the palette button of each colour element's correct colour, and moves on after a
// win. It only queues input, through the same path a finger takes, and reads the game's state;
// the game does the rest. Call BeforeFrame before every frame.
//
// After a win the game's own flow runs: the congratulation moves the record on and switches to
// the map view, the plane flies to the next country, and autoplay taps the new-country popup's
// draw button once it has grown in. A scene without that popup has autoplay start the record's
// level itself; one without a congratulation has it wait a few seconds, move the record on one
// level as the congratulation does (level, maxLevel, save) and start it. Both are logged.
//
// A full-screen advert on screen is closed through its close button, a rewarded one once it has
// paid; nothing else is done while it is up. A gift flying in is waited for, a new achievement
// is claimed and the book it opens closed, and a tutorial hand is followed: its button is tapped
// once its window opens (the first flags' colours, the auto-draw and hint gifts).
#include <string>

class GameManager;
class GameObject;

class Autoplay {
public:
    static constexpr float HANDOVER_SECONDS = 3;   // scaled clock after a win before autoplay moves on
    static constexpr float STUCK_SECONDS = 120;    // scaled clock without progress before giving up
    static constexpr int MAX_LOSSES = 3;           // a correct player never loses; this many is a fault

    explicit Autoplay(int levels);

    void BeforeFrame();
    bool done() const { return won >= targetLevels; }
    bool failed() const { return !failure.empty(); }
    const std::string& failureReason() const { return failure; }
    int levelsWon() const { return won; }
    int levelsLost() const { return lost; }
    int target() const { return targetLevels; }
    int advertsClosed() const { return adverts; }

private:
    enum class Touch { None, Holding, Tapping };

    void Progress();  // something moved: the stuck clock starts again
    void Fail(const std::string& why);
    void HandleWin(GameManager& gm);
    bool CloseAdvert();  // true while an advert is on screen
    // True while the game's own prompts hold the level: a gift flying in, a new achievement (claimed)
    // and its book (closed), a tutorial waiting for its button (tapped).
    bool FollowTutorial();
    bool TapObject(GameObject* g, const std::string& what);
    void HandleLoss(GameManager& gm);
    void Play(GameManager& gm);
    void PickColor(GameManager& gm);

    int targetLevels;
    int won = 0;
    int lost = 0;
    int adverts = 0;
    std::string failure;

    Touch touch = Touch::None;
    int touchElement = -1;       // element index held
    const void* touchLevel = nullptr;
    float touchX = 0, touchY = 0;
    int cooldown = 0;            // frames to let the game settle after a release

    float resultTime = -1;       // scaled clock when the current win or loss was first seen
    int resultLevel = -1;        // currentLevelIndex of that result
    float lastProgress = 0;
    int lastElement = -1;
    const void* lastLevel = nullptr;
    bool warnedNoPalette = false;
};
