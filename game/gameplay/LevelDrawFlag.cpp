/*
 * Walks one flag with a single cursor, currentIndex, that the pen, the brush stroke and the
 * palette all follow. CheckDrawElement prepares the element under the cursor: a line gets its
 * brush and pen at once, while a colour element waits for PickColor to supply them. The pen
 * reports a finished element through CheckDrawNextElement, which steps on or, past the last one,
 * calls CheckFinalResult to compare colours, tell GameManager and save the counts.
 */
#include "game/gameplay/LevelDrawFlag.h"

#include <string>

#include "engine/content/Resources.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Graphic.h"
#include "game/core/GameSystem.h"
#include "game/gameplay/DrawEffect.h"
#include "game/gameplay/DrawManager.h"
#include "game/gameplay/DrawingMath.h"
#include "game/gameplay/FlagAuthoring.h"
#include "game/gameplay/FlagPaintColor.h"
#include "game/gameplay/FlagPaintElement.h"
#include "game/gameplay/GameManager.h"
#include "game/core/GameSeams.h"
#include "game/gameplay/Pen.h"

namespace {
Pen* ThePen() { return GameManager::Instance ? GameManager::Instance->pen : nullptr; }
IColorGroup* ThePalette() { return GameManager::Instance ? GameManager::Instance->colorGroup : nullptr; }
}  // namespace

void LevelDrawFlag::Awake() {
    elements = gameObject->GetComponentsInChildren<FlagPaintElement>(true);
    GameObject* effect = nullptr;
    for (FlagPaintElement* e : elements) {
        e->gameObject->SetActive(false);
        e->Init();
        if (!e->IsColorElement()) continue;
        // Loaded at the first colour element and shared by the rest, so a flag made of lines alone
        // never asks for it.
        if (!effect) effect = Resources::Load<GameObject>(DRAW_EFFECT_RESOURCE);
        if (!effect) continue;  // the resource store has logged why
        GameObject* copy = Instantiate(*effect, DRAW_EFFECT_POSITION, {0, 0, 0}, e->transform());
        // Set as a world position once the copy has its parent, so the effect sits at the same
        // spot whichever element owns it.
        copy->transform->SetPosition(DRAW_EFFECT_POSITION);
        if (auto* fx = copy->GetComponent<DrawEffect>()) fx->SetArea(e->spriteRenderer());
    }
}

// The copied list still points at the source's elements; each pointer is swapped for its
// counterpart in the copy.
void LevelDrawFlag::OnCloned(const CloneMap& map) {
    for (auto*& e : elements) map.RemapInPlace(e);
}

// Null is a normal answer after the last element, when currentIndex equals the element count.
FlagPaintElement* LevelDrawFlag::CurrentElement() const {
    if (currentIndex < 0 || currentIndex >= int(elements.size())) return nullptr;
    return elements[currentIndex];
}

// The offset moves the cursor for good; 0 prepares the element already under it, as
// CheckDrawNextElement does after its own step.
void LevelDrawFlag::CheckDrawElement(int offset) {
    currentIndex += offset;
    FlagPaintElement* e = CurrentElement();
    if (!e) {
        Debug::LogError("CheckDrawElement: no element at index " + std::to_string(currentIndex) + " of " +
                        std::to_string(elements.size()) + " in " + gameObject->name);
        return;
    }
    e->gameObject->SetActive(true);
    e->SetStripeVisible(true);
    // The finished picture stays off while the stroke is drawn; Pen::OnDrawElementComplete turns
    // it on again in its final colour.
    if (SpriteRenderer* sr = e->spriteRenderer()) sr->SetEnabled(false);

    Pen* pen = ThePen();
    // Done for both kinds, so a colour element already has its path loaded when a colour is
    // picked.
    if (pen) pen->ReadPositionFromElement(e);
    if (!e->GetComponent<FlagPaintColor>()) {
        if (DrawManager::Instance) DrawManager::Instance->CreateBrush(e, Color::Black());
        if (pen) {
            pen->SetVisualColor(PenVisualType::Pen, Color::Black());
            pen->ShowAndDrawReady();
        }
        if (IColorGroup* palette = ThePalette()) palette->Hide();
    } else {
        if (pen) pen->HideAndWaitPickColor();
        if (IColorGroup* palette = ThePalette()) palette->Show(this);
    }
}

void LevelDrawFlag::PickColor(int index) {
    FlagPaintElement* e = CurrentElement();
    if (!e || !e->GetComponent<FlagPaintColor>()) {
        Debug::LogError("missing paint color at current element");
        return;
    }
    if (index < 0 || index >= int(colors.size())) {
        Debug::LogError("PickColor: colour index " + std::to_string(index) + " outside the palette of " +
                        std::to_string(colors.size()));
        return;
    }
    PickColor(colors[index]);
}

// Checks the element again because Pen::DrawAutoComplete calls this overload directly, without
// going through a palette index. The brush has to be made here, as CheckDrawElement makes one for
// line elements only.
void LevelDrawFlag::PickColor(const Color& c) {
    FlagPaintElement* e = CurrentElement();
    if (!e || !e->GetComponent<FlagPaintColor>()) {
        Debug::LogError("missing paint color at current element");
        return;
    }
    if (DrawManager::Instance) DrawManager::Instance->CreateBrush(e, c);
    if (Pen* pen = ThePen()) {
        pen->SetVisualColor(PenVisualType::Brush, c);
        pen->ShowAndDrawReady();
    }
    if (IColorGroup* palette = ThePalette()) palette->Hide();
    if (GameManager::Instance && GameManager::Instance->btnAutoColorNotAutoDraw)
        GameManager::Instance->btnAutoColorNotAutoDraw->color = c;
}

// With 5 elements, finishing index 4 moves the cursor to 5, so the result is judged instead of
// another element being prepared.
void LevelDrawFlag::CheckDrawNextElement() {
    Debug::Log("check draw next element current = " + std::to_string(currentIndex));
    ++currentIndex;
    if (currentIndex < int(elements.size())) CheckDrawElement(0);
    else CheckFinalResult();
}

// Win and Lose run before the counters change, so anything they do directly still sees the old
// counts. A win zeroes loseCount, which makes it a count of losses since the last win.
void LevelDrawFlag::CheckFinalResult() {
    UserData* u = GameSystem::userdata.get();
    if (IsPlayerWin()) {
        if (GameManager::Instance) GameManager::Instance->Win();
        if (u) {
            u->winCount += 1;
            u->loseCount = 0;
        }
    } else {
        if (GameManager::Instance) GameManager::Instance->Lose();
        if (u) u->loseCount += 1;
    }
    GameSystem::SaveUserDataToLocal();
}

// Line elements are skipped and one wrong colour is enough to lose. A flag without colour elements
// counts as won.
bool LevelDrawFlag::IsPlayerWin() const {
    for (FlagPaintElement* e : elements) {
        const FlagPaintColor* paint = e->GetComponent<FlagPaintColor>();
        if (!paint) continue;
        // A colour element without a picture shows no colour at all.
        const SpriteRenderer* sr = e->spriteRenderer();
        if (!sr || !DrawingMath::ColorEquals(sr->color, paint->correctColor)) return false;
    }
    return true;
}

// Relies on the lines coming before the colours: with three lines and then two colours it stops
// with currentIndex 3. That colour element is not prepared here; CheckDrawElement(0) does that.
void LevelDrawFlag::CompleteAllLine() {
    currentIndex = 0;
    for (FlagPaintElement* e : elements) {
        e->Init();
        if (e->IsColorElement()) break;
        e->gameObject->SetActive(true);
        if (SpriteRenderer* sr = e->spriteRenderer()) {
            sr->SetEnabled(true);
            sr->color = e->FinishedLineColor();
        }
        e->SetStripeVisible(false);
        ++currentIndex;
    }
}

void LevelDrawFlag::UpdateColorAndOrder() { FlagAuthoring::UpdateColorAndOrder(*gameObject); }
