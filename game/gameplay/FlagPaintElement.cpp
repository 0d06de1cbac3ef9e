/*
 * Readies one flag element for drawing and tells what kind it is. Init runs from Awake, OnEnable
 * or a direct call, whichever comes first, and sets up the path, the mask and a hidden stripe,
 * which SetStripeVisible then toggles. The element's own sprite stays disabled and serves as the
 * mask's shape.
 */
#include "game/gameplay/FlagPaintElement.h"

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/render/SpriteMask.h"
#include "engine/render/SpriteRenderer.h"
#include "game/gameplay/DrawManager.h"
#include "game/gameplay/FlagPaintColor.h"
#include "game/gameplay/SplineComputer.h"

void FlagPaintElement::Init() {
    if (inited) return;
    // Set before the work, so a setup that stops early for lack of a stripe template is not tried
    // again.
    inited = true;
    paintColor = GetComponent<FlagPaintColor>();

    splineComputer = GetComponent<SplineComputer>();
    if (!splineComputer) Debug::LogError("Missing spline computer at game object " + gameObject->name);
    else splineComputer->SetSpace(SplineSpace::Local);

    sprite = GetComponent<SpriteRenderer>();
    if (!sprite) Debug::LogError("Missing sprite renderer at game object " + gameObject->name);
    else sprite->SetEnabled(false);

    // SortingOrder() reads the sprite field, so this must follow its lookup. With a sprite order
    // of 10 the mask spans 8 to 10 and the stripe sits at 9, inside that range.
    int order = SortingOrder();
    mask = gameObject->AddComponent<SpriteMask>();
    mask->sprite = sprite ? sprite->sprite : nullptr;
    mask->isCustomRangeActive = true;
    mask->frontSortingOrder = order;
    mask->backSortingOrder = order - 2;
    mask->alphaCutoff = ALPHA_CUT_OFF;

    DrawManager* dm = DrawManager::Instance;
    SpriteRenderer* stripeTemplate = nullptr;
    if (dm) stripeTemplate = (IsColorElement() && ONLY_USE_COLOR_SOLID) ? dm->stripeColorSolid : dm->stripeLine;
    if (!stripeTemplate || !stripeTemplate->gameObject) {
        Debug::LogWarning("FlagPaintElement: no guide stripe template for " + gameObject->name +
                          " (set DrawManager's stripeLine and stripeColorSolid)");
        return;
    }
    GameObject* copy = Instantiate(*stripeTemplate->gameObject, transform());
    stripe = copy->GetComponent<SpriteRenderer>();
    if (stripe) stripe->sortingOrder = order - 1;
    copy->SetActive(false);
}

void FlagPaintElement::SetStripeVisible(bool visible) {
    if (stripe) stripe->gameObject->SetActive(visible);
}

FlagElementType FlagPaintElement::type() const {
    const FlagPaintColor* c = GetComponent<FlagPaintColor>();
    if (!c) return FlagElementType::Line;
    return isColorSolid ? FlagElementType::ColorSolid : FlagElementType::Color;
}

int FlagPaintElement::SortingOrder() const { return sprite ? sprite->sortingOrder : 0; }

// Points the clone's references at its own parts, so it does not drive those of the element it was
// copied from.
void FlagPaintElement::OnCloned(const CloneMap& map) {
    map.RemapInPlace(splineComputer);
    map.RemapInPlace(paintColor);
    map.RemapInPlace(mask);
    map.RemapInPlace(stripe);
    map.RemapInPlace(sprite);
}
