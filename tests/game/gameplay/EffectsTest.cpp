// Guide stripes, the texture scroll, the built-in "DrawEffect" and the praise text's motion.
#include "tests/game/gameplay/GameplayFixture.h"

#include "engine/content/Resources.h"
#include "engine/render/SpriteMask.h"
#include "game/gameplay/DrawEffect.h"
#include "game/gameplay/EffectHint.h"
#include "game/gameplay/LineEffectManager.h"
#include "game/gameplay/MaterialDynamicOffset.h"

TEST_F(GameplayTest, StripeConveyorSpacesItsLinesAndSlidesThemForever) {
    GameObject* element = GameObject::Create("Element");
    auto* mask = element->AddComponent<SpriteMask>();
    // The lines must be drawn one above this value, so 8 here leads to 9 below.
    mask->backSortingOrder = 8;
    GameObject* stripe = GameObject::Create("Stripe", element->transform);
    auto hintTpl = GameObject::CreateDetached("Hint");
    hintTpl->transform->SetLocalPosition({0, 0.5f, 0});
    hintTpl->AddComponent<LineRenderer>();
    hintTpl->AddComponent<EffectHint>();
    auto* manager = stripe->AddComponent<LineEffectManager>();
    manager->count = 5;
    // The manager borrows the template; hintTpl keeps owning it and must live as long as copies
    // are being made.
    manager->prefabLineEffect = hintTpl.get();
    manager->startPos = -2;
    manager->endPos = 2;
    manager->speed = 4;  // seconds per run: 1 unit a second
    Step(2);
    // Five slots one unit apart span -2 to 2. The last slot is the point where a line wraps to the
    // start, so only four copies are made.
    ASSERT_EQ(stripe->transform->childCount(), 4);
    for (int k = 0; k < 4; ++k) {
        Transform* line = stripe->transform->GetChild(k);
        EXPECT_EQ(line->gameObject->GetComponent<LineRenderer>()->sortingOrder, 9) << "above the mask's back order";
        EXPECT_FLOAT_EQ(line->localPosition().y, 0.5f);
    }
    EXPECT_FLOAT_EQ(EffectHint::POS_END, 2.0f);
    // Copy 3 starts at x = 1: one unit to the end takes 1 s, then it starts over at -2.
    Transform* last = stripe->transform->GetChild(3);
    Advance(0.5);
    EXPECT_NEAR(last->localPosition().x, 1.5f, 0.05f);
    // 1.5 s in total: copy 3 reaches 2 after 1 s, jumps to -2 and moves half a unit on.
    Advance(1.0);
    EXPECT_NEAR(last->localPosition().x, -1.5f, 0.05f);
    // A run lasts 4 s, so 8 s later the line is at the same place.
    Advance(8.0);
    EXPECT_NEAR(last->localPosition().x, -1.5f, 0.05f) << "two more full runs";
    Destroy(stripe);
    // Frames are run after the destruction so that a tween still holding a dead line would show
    // itself.
    Step(1);
    Step(1);  // the lines' tweens went with them
}

TEST_F(GameplayTest, SingleLineStripeMakesNoCopies) {
    GameObject* stripe = GameObject::Create("Stripe");
    auto hintTpl = GameObject::CreateDetached("Hint");
    auto* manager = stripe->AddComponent<LineEffectManager>();
    // The number of copies is one less than count, so a count of 1 gives none.
    manager->count = 1;
    manager->prefabLineEffect = hintTpl.get();
    Step(1);
    EXPECT_EQ(stripe->transform->childCount(), 0);
}

TEST_F(GameplayTest, MaterialOffsetScrollsTenUnitsInTenSecondsAndStartsOver) {
    auto* scroll = GameObject::Create("Scroll")->AddComponent<MaterialDynamicOffset>();
    scroll->_material = Material::Create();
    // A leftover offset from earlier use, to show that the scroll starts from zero instead of
    // continuing from it.
    scroll->_material->mainTextureOffset = {3, 3};
    Step(1);
    EXPECT_EQ(scroll->_material->mainTextureOffset.y, 0.0f);
    Advance(5.0);
    EXPECT_NEAR(scroll->_material->mainTextureOffset.x, 5.0f, 0.05f);
    // 11 s in total: the offset went back to 0 at 10 s and has moved one unit since.
    Advance(6.0);
    EXPECT_NEAR(scroll->_material->mainTextureOffset.x, 1.0f, 0.05f);
}

TEST_F(GameplayTest, BuiltInDrawEffectIsAShapedBurstThatStopsByItself) {
    auto* tpl = Resources::Load<GameObject>("DrawEffect");
    ASSERT_NE(tpl, nullptr);
    auto* fx = Instantiate(*tpl)->GetComponent<DrawEffect>();
    ASSERT_NE(fx, nullptr);
    ASSERT_NE(fx->particle, nullptr);
    EXPECT_FALSE(fx->particle->main.looping);
    fx->Play();
    Step(1);
    EXPECT_GT(fx->particle->particleCount(), 0);
    Advance(2.0);
    // Nothing stopped the effect; a burst that does not loop ends when its particles die.
    EXPECT_FALSE(fx->particle->IsAlive());
}

TEST_F(GameplayTest, PraiseTextDriftsTowardTheMiddleWhileRisingAndTilts) {
    GameObject* g = Instantiate(*textTpl, Vector3{3, 0, 0});
    auto* text = g->GetComponent<TextEffect>();
    // The sideways speed is the negated start x, so a text at 3 heads for the middle at 3 units a
    // second. After half a second it is at x = 1.5 and y = 1.
    EXPECT_EQ(text->velocity, Vector2(-3, 2));
    Advance(0.5);
    Vector3 p = g->transform->position();
    EXPECT_NEAR(p.x, 1.5f, 0.05f);
    EXPECT_NEAR(p.y, 1.0f, 0.05f);
    Advance(0.25);
    EXPECT_NEAR(g->transform->localEulerAngles().z, 20.0f, 0.01f);
    Advance(0.5);
    // 1.25 s after its creation the text has hidden itself.
    EXPECT_FALSE(g->activeSelf());
}
