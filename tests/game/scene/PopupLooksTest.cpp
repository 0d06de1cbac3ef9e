// The looks the scene gives its popups: silhouettes of flags still to draw, the blink colour of a
// wrong area, and the level selection's page figure and silhouette covers in the built scene.
#include <string>
#include <vector>

#include "tests/game/scene/SceneFixture.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/render/Texture.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/core/UserData.h"
#include "game/progression/levelselect/ButtonSelectLevel.h"
#include "game/progression/levelselect/PopupSelectLevel.h"
#include "game/scene/PopupLooks.h"

namespace {
bool Near(Color a, Color b, float tol = 0.01f) {
    return std::abs(a.r - b.r) <= tol && std::abs(a.g - b.g) <= tol && std::abs(a.b - b.b) <= tol && std::abs(a.a - b.a) <= tol;
}

// A 64 × 32 picture: a red left half and a white right half, its top-right 16 × 8 corner clear.
TexturePtr TwoStripes() {
    std::vector<uint8_t> px(64 * 32 * 4);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 64; ++x) {
            uint8_t* p = &px[(y * 64 + x) * 4];  // bottom row first
            bool clear = x >= 48 && y >= 24;
            p[0] = 255;
            p[1] = p[2] = x < 32 ? 0 : 255;
            p[3] = clear ? 0 : 255;
        }
    return Texture::FromPixels(64, 32, px.data());
}
}  // namespace

TEST(FlagSilhouette, DarkInsideLightAlongItsEdgesClearOutside) {
    TexturePtr made = FlagSilhouette::Make(*TwoStripes(), 4);
    ASSERT_TRUE(made);
    ASSERT_EQ(made->width(), 16);
    ASSERT_EQ(made->height(), 8);
    struct Case {
        int x, y;
        const char* where;
        Color want;
    } cases[] = {
        {3, 3, "inside the red half", FlagSilhouette::FILL},
        {11, 3, "inside the white half", FlagSilhouette::FILL},
        {7, 3, "where red meets white", FlagSilhouette::OUTLINE},
        {8, 3, "where white meets red", FlagSilhouette::OUTLINE},
        {0, 3, "the left edge", FlagSilhouette::OUTLINE},
        {5, 0, "the bottom edge", FlagSilhouette::OUTLINE},
        {12, 5, "below the clear corner", FlagSilhouette::OUTLINE},
        {14, 7, "in the clear corner", Color(0, 0, 0, 0)},
    };
    for (const Case& c : cases) EXPECT_TRUE(Near(made->GetPixel(c.x, c.y), c.want)) << c.where;
}

TEST(WrongAreaBlink, BlinksDarkOverLightColoursAndLightOverDarkOnes) {
    for (Color shown : {Color(1, 1, 1, 1), Color(1, 0.85f, 0, 1)})
        EXPECT_LT(WrongAreaBlink::BlinkColor(shown).r + WrongAreaBlink::BlinkColor(shown).g, 0.6f);
    for (Color shown : {Color(0, 0, 0, 1), Color(0.0f, 0.2f, 0.6f, 1), Color(0.7f, 0, 0.1f, 1)})
        EXPECT_GT(WrongAreaBlink::BlinkColor(shown).r + WrongAreaBlink::BlinkColor(shown).g, 1.5f);
    EXPECT_FLOAT_EQ(WrongAreaBlink::BlinkColor(Color(1, 1, 1, 0.5f)).a, 0.5f) << "keeps the area's alpha";
}

// The level selection over the pack: the page figure follows the arrows, and the flags not drawn
// yet are covered by their silhouettes while the drawn ones show in colour.
TEST_F(SceneTest, LevelSelectionShowsThePageAndCoversTheFlagsStillToDraw) {
    UserData u;
    u.level = 2;
    u.maxLevel = 2;
    u.countryLib.emplace();
    for (int i = 0; i < 2; ++i) {
        std::string n = CuratedCountry(i);
        std::transform(n.begin(), n.end(), n.begin(), [](unsigned char ch) { return std::toupper(ch); });
        (*u.countryLib)[n] = LevelState::Finish;
    }
    SaveRecord(u);
    Boot();
    ASSERT_NE(Gm(), nullptr);
    Gm()->popupSelectLevel->SetActive(true);
    Step(60);  // faded in, pictures loaded
    auto* popup = Gm()->popupSelectLevel->GetComponent<PopupSelectLevel>();
    ASSERT_NE(popup, nullptr);
    int pages = (CuratedCount() - 1) / int(popup->buttons.size()) + 1;
    auto pageText = [&] {
        for (auto& c : popup->bodyCanvas->gameObject->Children())
            if (c->name == "TxtPage") return c->GetComponent<Text>()->text();
        return std::string("no page figure");
    };
    EXPECT_EQ(pageText(), "1 / " + std::to_string(pages));
    popup->Next();
    Step(1);
    EXPECT_EQ(pageText(), "2 / " + std::to_string(pages));
    popup->Previous();
    popup->Previous();
    Step(1);
    EXPECT_EQ(pageText(), std::to_string(pages) + " / " + std::to_string(pages)) << "wraps to the last page";
    popup->Next();
    Step(30);

    for (size_t i = 0; i < 4; ++i) {
        ButtonSelectLevel* b = popup->buttons[i];
        auto* look = b->GetComponent<FlagSilhouette>();
        ASSERT_NE(look, nullptr);
        ASSERT_TRUE(b->imgDemo->sprite) << "picture " << i << " not loaded";
        bool toDraw = !b->CanShow();
        EXPECT_EQ(toDraw, i >= 2);
        EXPECT_EQ(look->cover->gameObject->activeInHierarchy(), toDraw) << "button " << i;
        if (toDraw) EXPECT_TRUE(look->cover->sprite) << "button " << i;
    }
}
