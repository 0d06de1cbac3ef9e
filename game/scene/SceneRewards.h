#pragma once
// The rewards of the gameplay screen. On the gameplay canvas, in the free band between the flag
// card and the palette, right of the hint's preview: the daily reward button with its countdown
// under it, the gift box button with its win bar under it, and the special offer sliding in on the
// right, short of the resting pen. On their own canvas above the popups: the daily reward popup
// and the gift popup that every reward shares. The gift manager provides IGiftPopup; the daily
// reward clock counts the free gift's wait in real time.
#include <memory>

#include "engine/core/Math.h"
#include "game/scene/SceneLayout.h"

class SceneModule;

namespace SceneRewards {
constexpr int CANVAS_ORDER = 12;            // above the flow's popups (10), below the adverts (20)
// The band is 200 high on the reference once the level has zoomed in (the 9:16 column): a
// button's face and the pill under it (the countdown, the win bar) stand in it side by side.
constexpr float BAND_Y = 553;               // centre of the reward buttons' faces, from the bottom edge
constexpr float BUTTON = 130;               // the round reward buttons
constexpr float PILL_Y = -92;               // the pill under a face, from its centre
constexpr float PILL_HEIGHT = 46;
constexpr float DAILY_WIDTH = 136;          // the daily button's countdown
constexpr float GIFT_WIDTH = 190;           // the gift box's win bar
constexpr Vector2 OFFER_SIZE{170, 190};
constexpr float REWARDS_LEFT = SceneLayout::EDGE_MARGIN + SceneLayout::REMEMBER_CARD.x * SceneLayout::PREVIEW_SCALE + 16;
constexpr Vector2 DAILY_POS{REWARDS_LEFT + DAILY_WIDTH / 2, BAND_Y};  // from the bottom-left corner
constexpr Vector2 GIFT_BOX_POS{DAILY_POS.x + DAILY_WIDTH / 2 + 12 + GIFT_WIDTH / 2, BAND_Y};
constexpr Vector2 OFFER_POS{GIFT_BOX_POS.x + GIFT_WIDTH / 2 + 12 + OFFER_SIZE.x / 2 - 1080,
                            SceneLayout::ABOVE_PALETTE + 5 + OFFER_SIZE.y / 2};  // from the bottom-right corner of the 1080 column
constexpr float OFFER_START_X = 260;        // where it slides in from: beyond the right edge
constexpr int DAILY_LEVEL = 2;              // the daily reward button shows from this level
constexpr int GIFT_BOX_LEVEL = 1;

std::unique_ptr<SceneModule> Module();
}  // namespace SceneRewards
