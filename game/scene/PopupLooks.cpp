/*
 * Adds looks to popups from the outside, through polling components. The page figure and the
 * silhouette compare their source with what they last showed in LateUpdate, and rebuild text or
 * texture only on a change. The blink instead records the colours of the wrong areas when it is
 * enabled, writes over them while it runs and puts them back when it is disabled, so its three
 * calls depend on that order.
 */
#include "game/scene/PopupLooks.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>
#include <cstdint>
#include <string>

#include "engine/core/CloneMap.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Texture.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/gameplay/DrawingMath.h"
#include "game/gameplay/FlagPaintColor.h"
#include "game/gameplay/FlagPaintElement.h"
#include "game/gameplay/GameManager.h"
#include "game/gameplay/LevelDrawFlag.h"
#include "game/progression/levelselect/PopupSelectLevel.h"

// Page figure.

void PageIndicator::Awake() {
    if (!text) text = GetComponent<Text>();
}

// Both pointers go through the clone map, so that a copy follows the counterparts in its own
// hierarchy where there are any.
void PageIndicator::OnCloned(const CloneMap& map) {
    map.RemapInPlace(popup);
    map.RemapInPlace(text);
}

void PageIndicator::LateUpdate() {
    if (!popup || !text) return;
    // Both values count from zero, the maximum being the last page's index: currentIndex 0 with
    // maxIndex 4 reads "1 / 5".
    int page = popup->currentIndex, pages = popup->maxIndex + 1;
    // The remembered pair starts at -1, which no real page index equals, so the first pass writes
    // the text.
    if (page == shownPage && pages == shownPages) return;
    shownPage = page;
    shownPages = pages;
    text->SetText(std::to_string(page + 1) + " / " + std::to_string(pages));
}

// Silhouettes.

namespace {
// Clamps before the cast, because converting an out-of-range float to uint8_t is undefined. The
// added 0.5 rounds to nearest: 0.27 gives 68.85, then 69.35, stored as 69.
uint8_t Byte(float v) { return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255 + 0.5f); }
}  // namespace

// Takes one sample near the middle of each block instead of averaging it, then looks at four
// neighbours to tell edge from fill. An empty picture or a step below 1 gives null.
TexturePtr FlagSilhouette::Make(const Texture& flag, int step) {
    const int w = flag.width(), h = flag.height();
    if (w <= 0 || h <= 0 || step <= 0) return nullptr;
    // Rounds down but keeps at least one pixel. A width of 10 with step 4 gives 2 columns, sampled
    // at x = 2 and 6; the last two input columns form no block.
    const int ow = std::max(1, w / step), oh = std::max(1, h / step);
    // Single pixels through GetPixel: the picture's stored form stays as it is (no full copy).
    auto inside = [&](int x, int y) { return x >= 0 && y >= 0 && x < w && y < h && flag.GetPixel(x, y).a >= 0.5f; };
    // The three channel differences are summed against about 0.235: a change of 0.1 in each
    // channel (0.3) is an edge, 0.05 in each (0.15) is not.
    auto differs = [&](Color a, Color b) { return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) > 60 / 255.0f; };
    // An edge a little over a pixel wide in the output, so it reads at button size.
    const int reach = std::max(1, step + step / 2);
    // Starts fully transparent, so samples outside the flag can simply be skipped.
    std::vector<uint8_t> out(size_t(ow) * oh * 4, 0);
    const uint8_t fill[4] = {Byte(FILL.r), Byte(FILL.g), Byte(FILL.b), 255};
    const uint8_t line[4] = {Byte(OUTLINE.r), Byte(OUTLINE.g), Byte(OUTLINE.b), 255};
    for (int oy = 0; oy < oh; ++oy)
        for (int ox = 0; ox < ow; ++ox) {
            // The min matters when the picture is smaller than the step: with w = 1 and step 4 the
            // sample would be at x = 2 and is pulled back to 0.
            int x = std::min(w - 1, ox * step + step / 2), y = std::min(h - 1, oy * step + step / 2);
            if (!inside(x, y)) continue;
            Color here = flag.GetPixel(x, y);
            bool edge = false;
            for (auto [dx, dy] : {std::pair{reach, 0}, std::pair{-reach, 0}, std::pair{0, reach}, std::pair{0, -reach}}) {
                int nx = x + dx, ny = y + dy;
                // The bounds test comes first, so the neighbour's colour is read only inside the
                // picture. Pixels on both sides of a border pass this test, so the line runs along
                // both areas.
                if (!inside(nx, ny) || differs(here, flag.GetPixel(nx, ny))) {
                    edge = true;
                    break;
                }
            }
            // Four bytes per pixel, row by row: with ow = 50, pixel (3, 2) starts at byte (2 * 50
            // + 3) * 4 = 412.
            std::copy(edge ? line : fill, (edge ? line : fill) + 4, &out[(size_t(oy) * ow + ox) * 4]);
        }
    return Texture::FromPixels(ow, oh, out.data(), false);
}

void FlagSilhouette::OnCloned(const CloneMap& map) {
    map.RemapInPlace(picture);
    map.RemapInPlace(cover);
}

void FlagSilhouette::LateUpdate() {
    if (!picture || !cover) return;
    // The button tints its picture black for a flag not drawn yet.
    bool silhouette = picture->sprite && picture->color.r == 0 && picture->color.g == 0 && picture->color.b == 0;
    // madeFor is only compared, not dereferenced. It is set before the attempt, so a sprite that
    // yields no texture is not tried again every frame.
    if (silhouette && picture->sprite.get() != madeFor) {
        madeFor = picture->sprite.get();
        const TexturePtr& tex = picture->sprite->texture();
        TexturePtr made = tex ? Make(*tex) : nullptr;
        cover->sprite = made ? Sprite::Create(made) : nullptr;
    }
    // Hiding keeps the made sprite, so the same picture turning black again needs no rebuild.
    bool show = silhouette && cover->sprite;
    if (cover->gameObject->activeSelf() != show) cover->gameObject->SetActive(show);
}

// Blink of the wrong areas.

std::vector<SpriteRenderer*> WrongAreaBlink::WrongAreas() {
    // Gives an empty list without a manager or a level, and passes over elements that lack a paint
    // component or a renderer.
    std::vector<SpriteRenderer*> wrong;
    GameManager* gm = GameManager::Instance;
    LevelDrawFlag* level = gm ? gm->currentLevel() : nullptr;
    if (!level) return wrong;
    for (FlagPaintElement* e : level->elements) {
        const FlagPaintColor* paint = e ? e->GetComponent<FlagPaintColor>() : nullptr;
        SpriteRenderer* sr = e ? e->spriteRenderer() : nullptr;
        if (paint && sr && !DrawingMath::ColorEquals(sr->color, paint->correctColor)) wrong.push_back(sr);
    }
    return wrong;
}

Color WrongAreaBlink::BlinkColor(Color shown) {
    // The weights add up to 1. Yellow (1, 1, 0) gives 0.886 and blinks dark; pure blue gives 0.114
    // and blinks light. The alpha is kept.
    float luminance = 0.299f * shown.r + 0.587f * shown.g + 0.114f * shown.b;
    return luminance > 0.5f ? Color(0.16f, 0.2f, 0.3f, shown.a) : Color(0.96f, 0.96f, 0.98f, shown.a);
}

void WrongAreaBlink::OnEnable() {
    areas.clear();
    elapsed = 0;
    // The comparison with the correct colours has to happen before the first blink, while the
    // renderers still hold the player's colours. The list then stays fixed until the next enable.
    for (SpriteRenderer* sr : WrongAreas()) areas.push_back({Handle<SpriteRenderer>(sr), sr->color});
}

void WrongAreaBlink::Update() {
    elapsed += Time::deltaTime;
    // With a period of 0.4, an elapsed 0.3 falls in the second half and shows the blink colour;
    // 0.5 wraps to 0.1 and shows the player's colour.
    bool second = std::fmod(elapsed, period) >= period / 2;
    // Writes the colour on every update, so a colour set elsewhere on these renderers is
    // overwritten while the blink is enabled.
    for (Area& a : areas)
        if (a.renderer) a.renderer->color = second ? BlinkColor(a.shown) : a.shown;
}

// The blink may stop in its second half, so the recorded colours are written back before the list
// is dropped; otherwise an area would keep its blink colour.
void WrongAreaBlink::OnDisable() {
    for (Area& a : areas)
        if (a.renderer) a.renderer->color = a.shown;
    areas.clear();
}
