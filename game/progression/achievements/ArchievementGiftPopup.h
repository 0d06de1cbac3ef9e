#pragma once
// Presents an achievement the moment the number of flags drawn reaches it: the popup waits until
// the gameplay view shows (and the loading screen is gone), the badge pops in with its title and
// description, and claiming it sends the badge to the achievement button and opens the book.
// Each achievement is presented once a run; a run that starts exactly on a milestone presents it
// again. The session controller (after a skip) and the congratulation (after a win) call it.
#include <vector>

#include "engine/core/Component.h"
#include "game/core/GameSeams.h"
#include "game/progression/achievements/AchievementsReadable.h"

class ButtonAchievement;
class GameObject;
class Image;
class Text;
class Transform;

class ArchievementGiftPopup : public ComponentT<ArchievementGiftPopup>, public IAchievementGift {
public:
    static constexpr float FADE_TARGET = 0.9411764740943909f;  // 240/255, the backdrop's opacity
    static constexpr float BACKDROP_FADE = 0.75f;              // seconds
    static constexpr float BADGE_GROW = 1;                     // seconds
    static constexpr float TEXT_FADE = 1;                      // seconds, the title then the info
    static constexpr Vector2 PARTS_POSITION{0, 8.98f};         // anchored position of the two animated parts
    static constexpr float TEXT_ALPHA = 0.7f;

    // Set in the scene.
    std::vector<AchievementsReadable> archivementReadableList;
    Image* archievementImage = nullptr;                  // the badge
    Transform* btnArchievementTargetTransform = nullptr;  // where the badge flies (a ButtonAchievement)
    GameObject* achievementGiftPopup = nullptr;          // child 0: the glow, child 1: the badge
    GameObject* obtainAchievementFx = nullptr;
    GameObject* obtainAchievementFx2 = nullptr;
    Text* textAchievement = nullptr;
    Text* textAchievementTitle = nullptr;
    Text* textAchievementInfo = nullptr;
    ButtonAchievement* btnAchievement = nullptr;  // opens the book
    GameObject* btnClaim = nullptr;               // the claim button, out of the way while the badge flies

    void GetLastedArchievement() override;
    void ClaimAndUnPopupNewArchievement();

    int lastedArchievement() const { return lasted; }  // index in the sorted list; -1: none yet
    bool waiting() const { return pending; }            // to be presented once the gameplay view shows
    bool flying() const { return claiming; }            // claimed, the badge on its way to the button

    void OnCloned(const CloneMap& map) override;

protected:
    void Awake() override;

private:
    Routine Present(int index);
    void Animate(int index);
    Transform* Part(int i) const;

    int lasted = -1;
    bool pending = false;
    bool claiming = false;
};
