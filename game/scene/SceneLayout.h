#pragma once
// Where things sit on a portrait phone. World: the flag (4.2 × 3.15 units) is placed at the
// origin; the camera shows 6 units across (5 once zoomed in), so the flag keeps a 0.9-unit margin
// each side (0.4 zoomed in), and it stands a little above the middle of the screen to leave the
// bottom to the palette. Canvas: the 1080×1920 reference, matched by width; top elements anchor
// to the top edge and the palette to the bottom edge, so taller phones only widen the gap around
// the flag. Any wider window (a tablet, a desktop, landscape) keeps that portrait column in its
// middle: the world's 6 units and the canvas's 1080 reference span the column, the backdrop and
// the map reach on to the window's sides.
#include "engine/core/Math.h"

namespace SceneLayout {
constexpr float COLUMN_ASPECT = 9.0f / 16;  // widest width / height laid out
constexpr float COLUMN_BLEED = 4000;         // reference units a full-screen layer reaches past the column

// World, units.
constexpr float VIEW_HALF_WIDTH = 3;                    // CameraFitWidth.ratio, the level's normal framing
constexpr float ZOOM_IN_HALF_WIDTH = 2.5f;              // zoomed in while the level is played
constexpr Vector3 CAMERA_POSITION{0, -0.35f, -10};
constexpr Vector3 PEN_START_POS{1.45f, -2.3f, 0};       // below the flag's right half
constexpr Vector3 PEN_HIDE_POS{3.9f, -10, 0};           // below the bottom edge of any window, tall phones too
constexpr float UI_PPU = 160;                           // pack art drawn at the flags' density
constexpr float PEN_PPU = 118;                          // the 128 px pen is about 1.1 units
constexpr Vector2 PEN_TIP_PIVOT{0.18f, 0.18f};          // the tip of pen.svg and brush_handle.svg
constexpr float PRAISE_PPU = 210;                       // 360 × 120 px praise art, 1.7 units wide
constexpr float STRIPE_SIZE = 10;                       // guide stripe rect, covers any element of a flag

// Sorting orders: flag elements use 8..70 (the pack's 10 + 3k and 40 + 3j).
constexpr int ORDER_BACKGROUND = -1000;
constexpr int ORDER_CARD = -500;
constexpr int ORDER_PEN = 200;
constexpr int ORDER_BURST = 250;
constexpr int ORDER_PRAISE = 300;

// Canvas, reference units.
constexpr float TOP_ROW_Y = -120;          // centre of the top buttons, from the top edge
constexpr float SMALL_BUTTON = 150;        // the three small gameplay buttons
constexpr float EDGE_MARGIN = 40;
constexpr float TITLE_Y = -300;            // centre of the country name, from the top edge
constexpr Vector2 TITLE_SIZE{820, 124};
constexpr float CAPTION_Y = -430;          // "LEVEL n" and the previous-level button, below the title
constexpr Vector2 CAPTION_SIZE{300, 80};
constexpr float CAPTION_BUTTON = 96;
// The bottom banner's strip runs along the bottom edge, the palette just above it. Between the
// palette and the flag's card: the hint's preview at the left end, then the reward buttons and the
// special offer (SceneRewards); the pen waits at the right. The band is only about 210 high on the
// reference, so the skip button goes to the caption row instead, right of "LEVEL n": the way on
// beside the way back.
constexpr float BANNER_STRIP_HEIGHT = 180;  // 60 dp of the adverts' 360 dp across: either network's adaptive banner
constexpr float PALETTE_Y = BANNER_STRIP_HEIGHT + 20;  // bottom of the shown tray
constexpr float PALETTE_HEIGHT = 220;
constexpr float ABOVE_PALETTE = PALETTE_Y + PALETTE_HEIGHT + 10;  // lowest free height above the shown tray
constexpr Vector2 REMEMBER_CARD{760, 500};                        // the reminder's card; the preview is it at 0.4
constexpr float PREVIEW_SCALE = 0.4f;
constexpr Vector2 PREVIEW_CENTRE{EDGE_MARGIN + REMEMBER_CARD.x * PREVIEW_SCALE / 2,
                                 ABOVE_PALETTE + REMEMBER_CARD.y * PREVIEW_SCALE / 2};  // from the bottom-left corner
// The adverts over the popups: the custom banner along the top edge, and on the map the MREC
// (300 × 250 dp) at the bottom, with the new-country popup, its travel bar and the difficulty banner
// stacked above it and the landed plane above them.
constexpr float TOP_BANNER_HEIGHT = 180;   // as the bottom strip
constexpr float MREC_CLEAR = 750 + 20;     // lowest free height above the bottom MREC
constexpr float DRAW_BUTTON_HEIGHT = 150;
constexpr float TRAVEL_BAR_HEIGHT = 130;
constexpr float DIFFICULTY_HEIGHT = 170;
constexpr float DRAW_BUTTON_Y = MREC_CLEAR + DRAW_BUTTON_HEIGHT / 2;  // centre of the new-country popup's draw button
constexpr float TRAVEL_BAR_Y = DRAW_BUTTON_Y + (DRAW_BUTTON_HEIGHT + TRAVEL_BAR_HEIGHT) / 2 + 10;  // centre of its travel bar
constexpr float DIFFICULTY_Y = TRAVEL_BAR_Y + (TRAVEL_BAR_HEIGHT + DIFFICULTY_HEIGHT) / 2 + 10;  // centre of the difficulty banner
constexpr float MAP_PLANE_RATIO = 0.215f;  // the landed plane, share of the view height above the centre: 71.5% up
// A popup open under the custom top banner and over the bottom MREC keeps to the band between them
// (on the reference's 1920 high; taller screens only widen it): its content drawn smaller there.
constexpr float MREC_BAND_TOP = 1920 - TOP_BANNER_HEIGHT - 20;
constexpr float MREC_BAND_SHIFT = (MREC_CLEAR + MREC_BAND_TOP) / 2 - 960;  // the band's middle, from the screen's
constexpr float MrecBandScale(float contentHeight) { return (MREC_BAND_TOP - MREC_CLEAR) / contentHeight; }
constexpr Vector2 SKIP_SIZE{180, 90};
constexpr Vector2 SKIP_POS{CAPTION_SIZE.x / 2 + 20 + SKIP_SIZE.x / 2, CAPTION_Y};  // its centre, from the top middle
}  // namespace SceneLayout
