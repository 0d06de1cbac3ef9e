/*
 * Builds a modal rating prompt out of UI objects: a shade, a card with two texts, five star
 * buttons and a "Not now" button. Every button ends in the same closure, which takes the prompt
 * down and passes the number of stars on. The star picture is drawn in code on first use and
 * shared by later prompts.
 */
#include "engine/services/ReviewDialog.h"

#include <cmath>
#include <memory>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "engine/services/DialogUi.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Font.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace {
using namespace DialogUi;

constexpr Color SHADE{0, 0, 0, 0.5f};
constexpr Color CARD{1, 1, 1, 1};
constexpr Color INK{0.13f, 0.14f, 0.18f, 1};
constexpr Color MUTED{0.42f, 0.45f, 0.52f, 1};
constexpr Color STAR_OFF{0.80f, 0.82f, 0.86f, 1};
constexpr Color LINK{0.10f, 0.45f, 0.85f, 1};

// A five-pointed star, white in alpha, anti-aliased by 4x4 supersampling.
const SpritePtr& Star() {
    static SpritePtr sprite = [] {
        constexpr int N = 128;
        constexpr float PI = 3.14159265f;
        float vx[10], vy[10];
        // Ten corners alternate between radius 62 and 24.8, starting at the upper tip: corner 0
        // lands at x 64, y 6.
        for (int i = 0; i < 10; ++i) {
            float a = PI / 2 + i * PI / 5;
            float r = (i % 2 ? 0.40f : 1.0f) * (N / 2 - 2);
            vx[i] = N / 2 + r * std::cos(a);
            vy[i] = N / 2 - r * std::sin(a) + 4;  // a little low, so it sits centred to the eye
        }
        // Even-odd test: each edge crossed to the right of the point flips the answer. Horizontal
        // edges fail the first condition, so the division never sees a zero height.
        auto inside = [&](float x, float y) {
            bool in = false;
            for (int i = 0, j = 9; i < 10; j = i++)
                if ((vy[i] > y) != (vy[j] > y) && x < (vx[j] - vx[i]) * (y - vy[i]) / (vy[j] - vy[i]) + vx[i]) in = !in;
            return in;
        };
        std::vector<uint8_t> px(N * N * 4, 255);
        for (int y = 0; y < N; ++y)
            for (int x = 0; x < N; ++x) {
                int hits = 0;
                for (int sy = 0; sy < 4; ++sy)
                    for (int sx = 0; sx < 4; ++sx) hits += inside(x + (sx + 0.5f) / 4, y + (sy + 0.5f) / 4);
                // Only alpha varies: 8 of 16 samples inside give 127. Colour stays white, so the
                // image tint decides how the star looks.
                px[(y * N + x) * 4 + 3] = static_cast<uint8_t>(hits * 255 / 16);
            }
        auto tex = Texture::FromPixels(N, N, px.data(), true);
        tex->name = "SdkReview/star";
        return Sprite::Create(tex);
    }();
    return sprite;
}

}  // namespace

GameObject* ReviewDialog::Show(const std::string& appName, std::function<void(int)> done) {
    GameObject* root = PersistentRoot(ROOT, SORTING_ORDER);
    // Without a root nothing is built and `done` is never called; the caller has to handle null.
    if (!root) return nullptr;
    GameObject* shade = ModalShade(root, SHADE);  // the prompt is modal, as the platform's is

    GameObject* card = CreateUiObject("Dialog", root->transform);
    Place(card, {0, 0}, {900, 640});
    Fill(card, CARD);
    Label(card, "Title", "Enjoying " + appName + "?", 76, {0, 210}, {820, 110}, INK, true);
    Label(card, "Message", "Tap a star to rate it on the store.", 44, {0, 110}, {820, 80}, MUTED, false);

    // One owner of the answer for every button: the first tap answers, later ones do nothing.
    auto answer = std::make_shared<std::function<void(int)>>(std::move(done));
    // The shade and the card are separate objects, so both are tracked, and each is checked before
    // it is destroyed because it may be gone already.
    Handle<GameObject> self(shade), dialog(card);
    auto finish = [answer, self, dialog](int stars) {
        if (!*answer) return;
        // Emptied before the call, so a second tap in the same frame, while the buttons still
        // exist, finds nothing to run. `done` must hold a callable, since an empty one counts as
        // already answered.
        auto fn = std::move(*answer);
        *answer = nullptr;
        if (self) Destroy(self.Get());
        if (dialog) Destroy(dialog.Get());
        fn(stars);
    };

    GameObject* stars = CreateUiObject("Stars", card->transform);
    Place(stars, {0, -20}, {800, 150});
    for (int i = 1; i <= 5; ++i) {
        GameObject* s = CreateUiObject("Star" + std::to_string(i), stars->transform);
        // Centres run from -300 to 300 in steps of 150, which leaves 20 between stars 130 wide.
        Place(s, {(i - 3) * 150.0f, 0}, {130, 130});
        Fill(s, STAR_OFF, Star());
        s->AddComponent<Button>()->onClick.AddListener(s, [finish, i] { finish(i); });
    }
    GameObject* later = CreateUiObject("BtnNotNow", card->transform);
    Place(later, {0, -210}, {420, 110});
    // Fully transparent, so only the label is visible.
    Fill(later, {1, 1, 1, 0});
    later->AddComponent<Button>()->onClick.AddListener(later, [finish] { finish(0); });
    Label(later, "Label", "Not now", 52, {0, 0}, {400, 90}, LINK, true);
    return card;
}
