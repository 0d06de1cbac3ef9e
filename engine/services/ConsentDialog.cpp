/*
 * Builds the consent form as a modal shade and a centred card on a canvas looked up by name, then
 * reports the player's choice once. Both buttons end in one shared closure, which takes the
 * callback out, removes shade and card and only then passes the choice on. The canvas itself
 * stays, so a later form is built on the same one.
 */
#include "engine/services/ConsentDialog.h"

#include <memory>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/services/DialogUi.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Font.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace {
using namespace DialogUi;

constexpr Color SHADE{0, 0, 0, 0.6f};
constexpr Color CARD{1, 1, 1, 1};
constexpr Color INK{0.13f, 0.14f, 0.18f, 1};
constexpr Color MUTED{0.36f, 0.39f, 0.46f, 1};
constexpr Color BLUE{0.10f, 0.45f, 0.85f, 1};
constexpr Color PALE{0.91f, 0.94f, 0.99f, 1};

}  // namespace

GameObject* ConsentDialog::Show(const std::string& appName, std::function<void(bool)> done) {
    GameObject* root = PersistentRoot(ROOT, SORTING_ORDER);
    if (!root) return nullptr;
    GameObject* shade = ModalShade(root, SHADE);  // nothing of the game takes a tap until it is answered

    GameObject* card = CreateUiObject("Dialog", root->transform);
    Place(card, {0, 0}, {940, 1180});
    Fill(card, CARD);
    Label(card, "Title", appName + " asks for your consent", 64, {0, 470}, {840, 110}, INK, true);
    Label(card, "Message",
          "We and our partners use your personal data, such as the device's advertising identifier, to show "
          "adverts that suit you, to measure them and to improve our services.",
          44, {0, 290}, {840, 240}, MUTED, false);
    const char* uses[] = {"Store and read information on your device", "Personalised adverts and their measurement",
                          "Understand audiences and improve services"};
    // Rows are 90 high and 105 apart, so gaps of 15 remain: the centres lie at y 110, 5 and -100,
    // and the last row ends at -145, above the note's top edge at -190.
    for (int i = 0; i < 3; ++i) {
        GameObject* row = CreateUiObject("Use" + std::to_string(i + 1), card->transform);
        Place(row, {0, 110.0f - i * 105}, {840, 90});
        Fill(row, PALE)->raycastTarget = false;
        Label(row, "Label", uses[i], 40, {0, 0}, {790, 70}, INK, false);
    }
    Label(card, "Note", "You can change your choice at any time in the game's settings.", 36, {0, -225}, {840, 70},
          MUTED, false);

    // Each listener holds its own copy of finish, so the callback sits behind a shared pointer:
    // emptying it through one button disarms the other too. An empty `done` counts as already
    // answered, and no tap would then close the form.
    auto answer = std::make_shared<std::function<void(bool)>>(std::move(done));
    Handle<GameObject> self(shade), dialog(card);
    auto finish = [answer, self, dialog](bool consent) {
        if (!*answer) return;  // the first tap answers
        auto fn = std::move(*answer);
        *answer = nullptr;
        if (self) Destroy(self.Get());
        if (dialog) Destroy(dialog.Get());
        fn(consent);
    };
    // Capturing by reference is enough for this helper, which is used only during Show; the
    // listener outlives the call and therefore copies finish and consent.
    auto button = [&](const char* name, const char* caption, float y, Color bg, Color ink, bool consent) {
        GameObject* b = CreateUiObject(name, card->transform);
        Place(b, {0, y}, {760, 130});
        Fill(b, bg);
        b->AddComponent<Button>()->onClick.AddListener(b, [finish, consent] { finish(consent); });
        Label(b, "Label", caption, 52, {0, 0}, {700, 100}, ink, true);
    };
    button("BtnConsent", "Consent", -340, BLUE, CARD, true);
    button("BtnDoNotConsent", "Do not consent", -490, PALE, BLUE, false);
    return card;
}
