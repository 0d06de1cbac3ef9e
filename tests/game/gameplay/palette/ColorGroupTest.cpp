// The palette: the buttons it shows and their tints, picks through the raycaster, the slide and
// fade, the pick-colour hand on the first flag, and the change-colour panel's rules.
#include "tests/game/gameplay/palette/PaletteFixture.h"

#include "engine/render/LineRenderer.h"

namespace {
std::vector<Color> Rainbow(int n) {
    std::vector<Color> out;
    for (int i = 0; i < n; ++i) out.push_back({0.05f * i, 1 - 0.05f * i, 0.5f, 1});
    return out;
}
}  // namespace

TEST_F(PaletteTest, ShowsExactlyTheLevelsColoursTintedInPaletteOrder) {
    AddFlags(Record(), 3);  // past the gifts and the tutorial
    BootToFirstColour();
    ASSERT_EQ(palette->buttons.size(), size_t(PaletteUi::DEFAULT_BUTTON_COUNT));
    EXPECT_TRUE(PaletteOpen());
    const std::vector<Color> levelColors = Level()->colors;
    ASSERT_EQ(levelColors.size(), 3u);
    for (size_t i = 0; i < palette->buttons.size(); ++i) {
        ColorButton* b = palette->buttons[i];
        EXPECT_EQ(b->gameObject->activeSelf(), i < 3) << "button " << i;
        if (i < 3) { EXPECT_EQ(b->imgColor->color, levelColors[i]) << "button " << i; }
    }

    // Other palettes on the same buttons: more buttons shown, then fewer, then more colours than buttons.
    for (int n : {8, 1, 5, 10}) {
        Level()->colors = Rainbow(n);
        log.Clear();
        palette->Show(Level());
        int shown = 0;
        for (size_t i = 0; i < palette->buttons.size(); ++i) {
            ColorButton* b = palette->buttons[i];
            bool want = int(i) < n;
            EXPECT_EQ(b->gameObject->activeSelf(), want) << n << " colours, button " << i;
            if (want) { EXPECT_EQ(b->imgColor->color, Level()->colors[i]) << n << " colours, button " << i; }
            shown += b->gameObject->activeSelf();
        }
        EXPECT_EQ(shown, std::min(n, 8));
        EXPECT_EQ(log.ContainsSubstring("but the palette only 8 buttons"), n > 8) << n << " colours";
    }
}

TEST_F(PaletteTest, TappingAButtonPicksItsColourForTheBrushAndClosesThePalette) {
    AddFlags(Record(), 3);
    BootToFirstColour();
    Advance(ColorGroup::MOVE_TIME);
    const Color picked = Level()->colors[2];

    GameObject* hit = Tap(palette->buttons[2]->gameObject);
    EXPECT_EQ(hit, palette->buttons[2]->gameObject);
    EXPECT_EQ(pen->visualType(), PenVisualType::Brush);
    EXPECT_EQ(pen->selectedColor, picked);
    ASSERT_NE(drawManager->line(), nullptr) << "a stroke in the picked colour starts";
    EXPECT_EQ(drawManager->line()->startColor, picked);
    EXPECT_EQ(gm->btnAutoColorNotAutoDraw->color, picked);
    EXPECT_FALSE(PaletteOpen());

    // The closing palette, still in place, no longer catches taps: they fall through.
    hit = Tap(palette->buttons[0]->gameObject);
    EXPECT_NE(hit, palette->buttons[0]->gameObject);
    EXPECT_EQ(pen->selectedColor, picked);

    // The picked colour is judged only at the end: a wrong pick finishes the element in it.
    Advance(1.0);
    DrawCurrent();
    EXPECT_EQ(Level()->elements[3]->spriteRenderer()->color, picked);
}

TEST_F(PaletteTest, SlidesAndFadesInAndOutOnTheirDeadlines) {
    auto* rt = palette->GetComponent<RectTransform>();
    EXPECT_EQ(palette->canvasGroup->alpha, 0) << "closed when created";
    EXPECT_EQ(rt->anchoredPosition(), palette->hidePos);
    EXPECT_FALSE(PaletteOpen());

    AddFlags(Record(), 3);
    Boot();
    Level()->colors = Rainbow(3);
    palette->Show(Level());
    EXPECT_TRUE(PaletteOpen()) << "touchable at once, while it slides in";
    Step(29);
    EXPECT_NE(rt->anchoredPosition(), palette->showPos);
    EXPECT_GT(rt->anchoredPosition().y, palette->hidePos.y);
    Step(1);
    EXPECT_EQ(rt->anchoredPosition(), palette->showPos) << "0.5 s slide";
    EXPECT_LT(palette->canvasGroup->alpha, 1);
    Step(9);
    EXPECT_EQ(palette->canvasGroup->alpha, 1) << "0.65 s fade";

    palette->Hide();
    EXPECT_FALSE(PaletteOpen());
    Step(29);
    EXPECT_NE(rt->anchoredPosition(), palette->hidePos);
    Step(1);
    EXPECT_EQ(rt->anchoredPosition(), palette->hidePos);
    Step(8);
    EXPECT_GT(palette->canvasGroup->alpha, 0);
    Step(1);
    EXPECT_EQ(palette->canvasGroup->alpha, 0);
}

TEST_F(PaletteTest, OnTheFirstFlagTheHandPointsAtTheCorrectColourEachTimeThePaletteOpens) {
    BootToFirstColour();  // no flag drawn yet
    ASSERT_EQ(links->pickColorHands.size(), 1u);
    EXPECT_EQ(links->pickColorHands[0].first, palette->buttons[0]->gameObject) << "__color0 wants colour 0";
    EXPECT_FLOAT_EQ(links->pickColorHands[0].second, 0.5f);
    EXPECT_FALSE(ui.btnAutoDraw->gameObject->activeSelf()) << "no auto-draw before the second flag";
    EXPECT_TRUE(links->gifts.empty());

    Advance(ColorGroup::MOVE_TIME);
    Tap(palette->buttons[0]->gameObject);
    Advance(1.0);
    DrawCurrent();
    ASSERT_TRUE(PaletteOpen()) << "__color1 opens it again";
    ASSERT_EQ(links->pickColorHands.size(), 2u);
    EXPECT_EQ(links->pickColorHands[1].first, palette->buttons[1]->gameObject) << "__color1 wants colour 1";

    // A correct colour the palette does not hold exactly: no hand at all.
    const Color c1 = Level()->colors[1];
    Current()->GetComponent<FlagPaintColor>()->correctColor = Color{c1.r, c1.g, c1.b + 0.000001f, c1.a};
    palette->Show(Level());
    EXPECT_EQ(links->pickColorHands.size(), 2u);
    // Hidden buttons keep an earlier level's tint; they are not pointed at.
    Level()->colors = Rainbow(8);
    palette->Show(Level());
    Level()->colors = {Color{1, 1, 1, 1}};
    Current()->GetComponent<FlagPaintColor>()->correctColor = Rainbow(8)[5];
    palette->Show(Level());
    EXPECT_EQ(links->pickColorHands.size(), 2u);
}

TEST_F(PaletteTest, ChangeColourPanelComesNextToAReadyBrushAfterTheCloseDelay) {
    AddFlags(Record(), 3);
    BootToFirstColour();
    Advance(ColorGroup::MOVE_TIME);
    EXPECT_FALSE(PanelShown());
    Tap(palette->buttons[0]->gameObject);
    Step(22);  // 0.367 s
    EXPECT_FALSE(ui.changeColorGroup->interactable);
    Step(1);   // 0.383 s: the delayed call has run
    EXPECT_TRUE(ui.changeColorGroup->interactable);
    EXPECT_TRUE(ui.changeColorGroup->blocksRaycasts);
    Step(30);
    EXPECT_EQ(ui.changeColorGroup->alpha, 1) << "fades in over 0.5 s";
    EXPECT_EQ(ui.btnAutoDrawChangeColor->txtFreeCount->text(), "3") << "its booster was refreshed";

    // The auto-colour button on the panel finishes the element from where the pen stands, in the
    // picked colour, at the automatic speed.
    EXPECT_EQ(Tap(ui.btnAutoColor->gameObject), ui.btnAutoColor->gameObject);
    EXPECT_EQ(pen->autoDraw, DrawStatus::AutoDraw);
    UntilElementChanges();
    EXPECT_EQ(Level()->elements[3]->spriteRenderer()->color, Level()->colors[0]);

    // The palette opening for __color1 hides the panel at once.
    ASSERT_TRUE(PaletteOpen());
    EXPECT_FALSE(PanelShown());
    EXPECT_EQ(ui.changeColorGroup->alpha, 0);
}

TEST_F(PaletteTest, ChangeColourPanelStaysHiddenOnTheFirstFlagForThePencilAndDuringAutoComplete) {
    struct Case {
        const char* name;
        int flags;
    } cases[] = {{"no flag drawn", 0}, {"three flags drawn", 3}};
    Boot();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Record().countryLib->clear();
        AddFlags(Record(), c.flags);
        StartLevel(0);  // Linestan: the palette closes on a pencil
        Advance(1.0);
        EXPECT_FALSE(PanelShown()) << "pencil";
        DrawLines();
        Advance(ColorGroup::MOVE_TIME);
        Tap(palette->buttons[0]->gameObject);
        Advance(1.0);
        EXPECT_EQ(PanelShown(), c.flags > 0);
    }

    // Skipping to the next level with a ready brush: the pen turns back into the pencil.
    gm->SkipLevel();
    Advance(1.0);
    EXPECT_FALSE(PanelShown());

    // An auto-complete closes the palette without asking for the panel, and refuses it if asked.
    SetLevels({"Linestan"});
    StartLevel(0);
    DrawLines();
    Advance(ColorGroup::MOVE_TIME);
    Tap(ui.btnAutoDraw->gameObject);
    ASSERT_EQ(pen->autoDraw, DrawStatus::AutoComplete);
    EXPECT_FALSE(PaletteOpen());
    Step(23);  // past the close delay; the pen is still on its way
    ASSERT_EQ(pen->autoDraw, DrawStatus::AutoComplete);
    EXPECT_FALSE(PanelShown());
    EXPECT_FALSE(log.Contains("Cannot show change color group when autodraw!")) << "not even asked";
    palette->ShowChangeColorGroup();
    EXPECT_TRUE(log.Contains("Cannot show change color group when autodraw!"));
    EXPECT_FALSE(ui.changeColorGroup->interactable);
    EXPECT_EQ(ui.changeColorGroup->alpha, 0);
}

TEST_F(PaletteTest, PaletteReopenedRightAfterClosingKeepsThePanelHidden) {
    AddFlags(Record(), 3);
    BootToFirstColour();
    Advance(ColorGroup::MOVE_TIME);
    Tap(palette->buttons[0]->gameObject);  // closes; the panel is due 0.375 s later
    Step(6);
    palette->Show(Level());  // an undo, say, 0.1 s later
    Step(18);                // the delayed call fires while the palette slides in
    EXPECT_TRUE(ui.changeColorGroup->interactable);
    Step(12);                // the slide arrives and hides the panel again
    EXPECT_FALSE(ui.changeColorGroup->interactable);
    for (int i = 0; i < 40; ++i) {
        Step(1);
        ASSERT_EQ(ui.changeColorGroup->alpha, 0) << "frame " << i << ": the panel's fade must not bring it back";
    }
}
