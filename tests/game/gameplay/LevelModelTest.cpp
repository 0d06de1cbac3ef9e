// The flag level: preparation of the copy, the drawing order, colour choice, the final check,
// restarts with the outlines drawn, and broken templates.
#include "tests/game/gameplay/GameplayFixture.h"

#include "engine/render/SpriteMask.h"
#include "game/gameplay/DrawEffect.h"
#include "game/gameplay/FlagPaintColor.h"

namespace {
// The elements are stored in drawing order, so the names can be compared directly with the
// expected sequence.
std::vector<std::string> Names(const LevelDrawFlag* level) {
    std::vector<std::string> out;
    for (auto* e : level->elements) out.push_back(e->gameObject->name);
    return out;
}
}  // namespace

TEST_F(GameplayTest, CopyPreparesEveryElementHiddenWithMaskStripeAndEffect) {
    Boot();  // level 0: Linestan
    LevelDrawFlag* level = Level();
    ASSERT_NE(level, nullptr);
    // Linestan has three outlines, at indices 0 to 2, followed by two colour areas at 3 and 4.
    // Other tests rely on this layout.
    ASSERT_EQ(level->elements.size(), 5u);
    for (size_t i = 0; i < level->elements.size(); ++i) {
        FlagPaintElement* e = level->elements[i];
        SCOPED_TRACE(e->gameObject->name);
        EXPECT_TRUE(e->inited);
        EXPECT_EQ(e->gameObject->activeSelf(), i == 0) << "only the current element is shown";
        ASSERT_NE(e->mask, nullptr);
        int order = e->spriteRenderer()->sortingOrder;
        EXPECT_TRUE(e->mask->isCustomRangeActive);
        EXPECT_EQ(e->mask->frontSortingOrder, order);
        // The mask range has to enclose the stripe, which lies one below the picture: for a
        // picture at order 10 the mask spans 8 to 10 and the stripe is at 9.
        EXPECT_EQ(e->mask->backSortingOrder, order - 2);
        EXPECT_FLOAT_EQ(e->mask->alphaCutoff, 0.02f);
        EXPECT_EQ(e->mask->sprite, e->spriteRenderer()->sprite);
        ASSERT_NE(e->stripe, nullptr);
        EXPECT_EQ(e->stripe->sortingOrder, order - 1);
        EXPECT_EQ(e->stripe->transform()->parent(), e->transform());
        EXPECT_FALSE(e->spriteRenderer()->enabled()) << "the picture waits for the stroke";
        // The search includes inactive objects, because the colour areas are still hidden at this
        // point and their effects would otherwise not be found.
        DrawEffect* fx = e->gameObject->GetComponentInChildren<DrawEffect>(true);
        if (e->IsColorElement()) {
            ASSERT_NE(fx, nullptr);
            Vector3 p = fx->transform()->position();
            EXPECT_NEAR(p.y, 0.7f, 1e-5);
            ASSERT_NE(fx->particle, nullptr);
            EXPECT_EQ(fx->particle->shape.shapeType, ParticleShapeType::Sprite);
            EXPECT_EQ(fx->particle->shape.sprite, e->spriteRenderer()->sprite);
        } else {
            EXPECT_EQ(fx, nullptr);
        }
    }
    // The stripe of a colour element comes from the solid-colour template.
    EXPECT_EQ(level->elements[3]->stripe->gameObject->name.rfind(stripeColorTpl->name, 0), 0u);
    EXPECT_EQ(level->elements[0]->stripe->gameObject->name.rfind(stripeLineTpl->name, 0), 0u);
    // The current element shows its stripe, and the template itself was never prepared.
    EXPECT_TRUE(level->elements[0]->stripe->gameObject->activeSelf());
    EXPECT_EQ(gm->sourceLevel->elements.size(), 0u);
}

TEST_F(GameplayTest, DrawingOrderIsDepthFirstChildAfterParent) {
    SetLevels({"Nestland"});
    Boot();
    ASSERT_NE(Level(), nullptr);
    EXPECT_EQ(Names(Level()), (std::vector<std::string>{"A", "A1", "B"}));
    // The pen visits the control points in world space: A sits at x = 1.
    ASSERT_EQ(pen->positions.size(), 2u);
    EXPECT_EQ(pen->positions[0], Vector2(1, 0));
    EXPECT_EQ(pen->positions[1], Vector2(2, 0));

    std::vector<std::string> drawn;
    for (int i = 0; i < 3; ++i) {
        ASSERT_NE(Current(), nullptr);
        // The name is taken before the stroke, because finishing it moves Current to the next
        // element.
        drawn.push_back(Current()->gameObject->name);
        Advance(1.0);
        DrawCurrent();
    }
    EXPECT_EQ(drawn, (std::vector<std::string>{"A", "A1", "B"}));
    EXPECT_EQ(gm->gamePlayState(), GamePlayState::Win) << "a level of outlines only is won at its last line";
    EXPECT_TRUE(log.Contains("check draw next element current = 0"));
    EXPECT_TRUE(log.Contains("check draw next element current = 2"));
}

TEST_F(GameplayTest, FinishedLineShowsBlackWhateverColourWasSelected) {
    SetLevels({"Onlylines"});
    Boot();
    // Set directly on the pen, because the controller refuses a colour while an outline is current
    // and the red would never arrive.
    pen->selectedColor = Color(1, 0, 0, 1);
    FlagPaintElement* first = Current();
    Advance(1.0);
    DrawCurrent();
    // Makes sure the stroke really finished; otherwise the checks below would look at an element
    // still being drawn.
    ASSERT_NE(Current(), first);
    EXPECT_TRUE(first->spriteRenderer()->enabled());
    EXPECT_EQ(first->spriteRenderer()->color, Color::Black());
    EXPECT_FALSE(first->stripe->gameObject->activeSelf());
}

// A line element carrying a picture (an emblem) shows it in its own colours once traced, also
// when a restart completes the outlines; the other lines stay black.
TEST_F(GameplayTest, PictureLineKeepsItsOwnColoursWhenFinishedAndOnRestart) {
    SetLevels({"Emblemland"});
    Boot();
    ASSERT_NE(Level(), nullptr);
    ASSERT_EQ(Level()->elements.size(), 3u);
    FlagPaintElement* outline = Level()->elements[0];
    FlagPaintElement* picture = Level()->elements[1];
    EXPECT_FALSE(outline->keepSpriteColors);
    EXPECT_TRUE(picture->keepSpriteColors);
    // Red is neither the black of an outline nor the white of an untinted picture, so a stroke
    // colour leaking into either element would be noticed.
    pen->selectedColor = Color(1, 0, 0, 1);
    for (int i = 0; i < 2; ++i) {
        Advance(1.0);
        DrawCurrent();
    }
    EXPECT_EQ(outline->spriteRenderer()->color, Color::Black());
    EXPECT_TRUE(picture->spriteRenderer()->enabled());
    EXPECT_EQ(picture->spriteRenderer()->color, Color::White());
    EXPECT_EQ(Current(), Level()->elements[2]);

    // Both lines are already traced, so the call must leave the index at 2 and must not repaint
    // the picture black.
    Level()->CompleteAllLine();
    EXPECT_EQ(Level()->current(), 2);
    EXPECT_EQ(outline->spriteRenderer()->color, Color::Black());
    EXPECT_EQ(picture->spriteRenderer()->color, Color::White());
}

TEST_F(GameplayTest, FinalCheckToleranceDecidesWinOrLossAndSavesTheCounters) {
    struct Case {
        float offset;
        // The two small offsets bracket the tolerance: 0.001 must count as a wrong colour and
        // 0.000001 as rounding noise.
        GamePlayState expected;
    } cases[] = {{0.001f, GamePlayState::Lose}, {0.000001f, GamePlayState::Win}, {0.0f, GamePlayState::Win}};
    SetLevels({"Linestan"});
    Boot();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.offset);
        // The counters are reset for each case because the record lives on between them. Starting
        // from one loss makes both outcomes visible: a win must bring it down to 0 and a loss up
        // to 2.
        Record().loseCount = 1;
        Record().winCount = 0;
        StartLevel(0);
        DrawLines();
        for (int i = 0; i < 2; ++i) {
            ASSERT_TRUE(Current() && Current()->IsColorElement());
            // A copy, so the offset added below does not change the colour the flag is judged
            // against.
            Color correct = Current()->GetComponent<FlagPaintColor>()->correctColor;
            if (i == 1) correct.g += c.offset;  // the second area is slightly off
            // Goes to the level itself, since the shifted colour is not in the palette and has no
            // index.
            Level()->PickColor(correct);
            Advance(1.0);
            DrawCurrent();
        }
        EXPECT_EQ(gm->gamePlayState(), c.expected);
        // No frame is stepped after the last stroke, so the counters must already be on disk when
        // the result is decided.
        UserData saved = Saved();
        if (c.expected == GamePlayState::Win) {
            EXPECT_EQ(saved.winCount, 1);
            EXPECT_EQ(saved.loseCount, 0);
            EXPECT_TRUE(gm->popupWin->activeSelf());
        } else {
            EXPECT_EQ(saved.winCount, 0);
            EXPECT_EQ(saved.loseCount, 2);
            EXPECT_TRUE(gm->popupLose->activeSelf());
        }
    }
}

TEST_F(GameplayTest, PickColorTintsTheBrushAndTheAutoColourButtonAndAcceptsAnyPaletteColour) {
    SetLevels({"Linestan"});
    Boot();
    DrawLines();
    ASSERT_TRUE(Current()->IsColorElement());
    EXPECT_EQ(pen->penState, PenState::WaitForPickColor);
    // The palette opens once, on reaching the first colour area, and not for the outlines before
    // it.
    EXPECT_EQ(calls.Count("palette show"), 1);
    gm->PickColor(2);  // blue, the wrong one: judged only at the end
    const Color blue = Level()->colors[2];
    // No frame passes between the choice and these checks, so the pen, the button and the new
    // stroke must all change within the call.
    EXPECT_EQ(pen->selectedColor, blue);
    EXPECT_EQ(pen->visualType(), PenVisualType::Brush);
    EXPECT_EQ(pen->penState, PenState::NotDrawing);
    EXPECT_EQ(gm->btnAutoColorNotAutoDraw->color, blue);
    EXPECT_TRUE(pen->visualBrush->gameObject->activeSelf());
    EXPECT_FALSE(pen->visualPen->gameObject->activeSelf());
    EXPECT_EQ(pen->visualBrush->colorParts[0]->color, blue);
    ASSERT_NE(drawManager->line(), nullptr);
    EXPECT_EQ(drawManager->line()->startColor, blue);
    // The stroke takes the order of the picture, which is the front end of the mask range, so the
    // mask can clip it to the shape of the area.
    EXPECT_EQ(drawManager->line()->sortingOrder, Current()->spriteRenderer()->sortingOrder);
    EXPECT_EQ(drawManager->line()->maskInteraction, SpriteMaskInteraction::VisibleInsideMask);
    // The brush template is built with a width of 0.3, so 0.4 shows that the level's own setting
    // replaces it.
    EXPECT_FLOAT_EQ(drawManager->line()->widthMultiplier, 0.4f) << "the pack's colour brush width";
}

TEST_F(GameplayTest, PickColorOnALineOrWithoutALevelIsLoggedAndChangesNothing) {
    // The controller is still asleep here and the method is called directly, so it has to cope
    // with having no level at all.
    gm->PickColor(0);  // not booted: no level yet
    EXPECT_TRUE(log.Contains("missing current level"));
    SetLevels({"Linestan"});
    Boot();
    Color before = pen->selectedColor;
    // The stroke is compared by pointer, so replacing it with an identical new line would also
    // fail the test.
    LineRenderer* stroke = drawManager->line();
    gm->PickColor(1);
    EXPECT_TRUE(log.Contains("missing paint color at current element"));
    EXPECT_EQ(pen->selectedColor, before);
    EXPECT_EQ(drawManager->line(), stroke);
}

TEST_F(GameplayTest, CompleteAllLineShowsLeadingOutlinesInBlackAndStopsAtTheFirstColour) {
    SetLevels({"Linestan"});
    Boot();
    Level()->CompleteAllLine();
    // Index 3 is the first colour area. It becomes the current element but is not completed, so
    // its picture stays hidden until it is painted.
    EXPECT_EQ(Level()->current(), 3);
    for (int i = 0; i < 3; ++i) {
        FlagPaintElement* e = Level()->elements[i];
        EXPECT_TRUE(e->gameObject->activeSelf());
        EXPECT_TRUE(e->spriteRenderer()->enabled());
        EXPECT_EQ(e->spriteRenderer()->color, Color::Black());
        EXPECT_FALSE(e->stripe->gameObject->activeSelf());
    }
    EXPECT_FALSE(Level()->elements[3]->spriteRenderer()->enabled());
}

TEST_F(GameplayTest, BrokenElementsAreLoggedByNameAndTheLevelStillPlaysToAnEnd) {
    SetLevels({"Brokenland"});
    Boot();
    ASSERT_NE(Level(), nullptr);
    // All three messages must be there once Boot returns, before any stroke is tried.
    EXPECT_TRUE(log.Contains("Missing spline computer at game object _nospline"));
    EXPECT_TRUE(log.Contains("Missing sprite renderer at game object __nosprite"));
    EXPECT_TRUE(log.Contains("missing spine data at _nospline"));
    // A path without points cannot be walked: the first release finishes it.
    Advance(1.0);
    // Pressed by hand because this element ends on release, not while holding. DrawCurrent waits
    // for the element to change and would hold until its 30 s limit.
    Press();
    Step(5);
    Release();
    // The level must move past the broken path to the next element, and the check guards the name
    // lookup against a null pointer.
    ASSERT_NE(Current(), nullptr);
    EXPECT_EQ(Current()->gameObject->name, "__nosprite");
    gm->PickColor(0);
    Advance(1.0);
    DrawCurrent();
    Advance(1.0);
    DrawCurrent();
    // The colour area had no picture to show its colour, so the flag cannot count as coloured.
    EXPECT_EQ(gm->gamePlayState(), GamePlayState::Lose);
}
