#pragma once
// The overlay's live text: the game clock, the record's daily-reward claim flags, the mediation
// interstitial and rewarded adapters' state, and whatever other parts appended to `debugText`.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

class Text;
namespace MossgroveGames {
class IronsourceIntertistial;
class IronsourceReward;
}  // namespace MossgroveGames

class TextDebug : public ComponentT<TextDebug> {
public:
    static inline std::string debugText;  // appended to by other parts (the rewarded adapter's failures)

    Text* txtDebug = nullptr;  // on this object
    Handle<MossgroveGames::IronsourceIntertistial> ironsourceInter;
    Handle<MossgroveGames::IronsourceReward> ironsourceRewarded;

    TextDebug() = default;
    TextDebug(const TextDebug& o) : ComponentT(o), ironsourceInter(o.ironsourceInter), ironsourceRewarded(o.ironsourceRewarded) {}

    std::string GetDebugText() const;

protected:
    void Awake() override;
    void Update() override;
};
