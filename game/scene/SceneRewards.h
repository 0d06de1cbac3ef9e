#pragma once
// The rewards of the gameplay screen. On the gameplay canvas, in the free band between the flag
// card and the palette: the daily reward button (left, above the skip button), the gift box
// button with its win bar, and the special offer sliding in on the right. On their own canvas
// above the popups: the daily reward popup and the gift popup that every reward shares. The gift
// manager provides IGiftPopup; the daily reward clock counts the free gift's wait in real time.
#include <memory>

#include "engine/core/Math.h"

class SceneModule;

namespace SceneRewards {
constexpr int CANVAS_ORDER = 12;            // above the flow's popups (10), below the adverts (20)
constexpr float BAND_Y = 520;               // centre of the reward buttons, from the bottom edge
constexpr float BUTTON = 150;               // the round reward buttons
constexpr Vector2 DAILY_POS{115, BAND_Y};   // from the bottom-left corner
constexpr Vector2 GIFT_BOX_POS{285, BAND_Y};
constexpr Vector2 OFFER_POS{-330, BAND_Y};  // from the bottom-right corner; clear of the resting pen
constexpr float OFFER_START_X = 260;        // where it slides in from: beyond the right edge
constexpr int DAILY_LEVEL = 2;              // the daily reward button shows from this level
constexpr int GIFT_BOX_LEVEL = 1;

std::unique_ptr<SceneModule> Module();
}  // namespace SceneRewards
