#include "game/scene/SceneWorld.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SpriteRenderer.h"
#include "game/gameplay/DrawManager.h"
#include "game/gameplay/EffectHint.h"
#include "game/gameplay/LineEffectManager.h"
#include "game/gameplay/ParticleController.h"
#include "game/gameplay/Pen.h"
#include "game/gameplay/PenVisual.h"
#include "game/gameplay/TextEffect.h"
#include "game/scene/SceneArt.h"
#include "game/scene/SceneLayout.h"
#include "game/scene/SceneTemplates.h"

namespace {
using namespace SceneLayout;

SpriteRenderer* AddSprite(GameObject* g, SpritePtr s, int order, Color c = Color::White()) {
    auto* sr = g->AddComponent<SpriteRenderer>(std::move(s));
    sr->sortingOrder = order;
    sr->color = c;
    return sr;
}

// The flag's card; the backdrop behind it is the background in use (SceneBackgrounds).
void BuildBackdrop(SceneArt& art, Camera&) {
    GameObject* card = GameObject::Create("FlagCard");
    AddSprite(card, art.SpriteOf("flag_card", UI_PPU), ORDER_CARD);
}

// A stroke template: a round-jointed ribbon; the level sets its width, the element its colour.
GameObject* Stroke(SceneTemplates& t, const char* name, float width, int roundness) {
    auto g = GameObject::CreateDetached(name);
    auto* l = g->AddComponent<LineRenderer>();
    l->widthMultiplier = width;
    l->numCornerVertices = roundness;
    l->numCapVertices = roundness;
    // The move empties `g`, so callers work from the pointer that Keep returns.
    return t.Keep(std::move(g));
}

struct StripeLook {
    Color fill;        // the tint over the waiting element
    Color line;        // the sliding lines across it
    float lineWidth;   // world units
    int count;         // lines in the conveyor
    float speed;       // seconds a line takes across
    float slant;       // x run of a line over the stripe's height: 0 upright, 1 at 45 degrees
};

// A guide stripe: a tint rect larger than any element, shown only inside the element's mask, with
// a conveyor of slanted lines sliding across it.
GameObject* Stripe(SceneTemplates& t, SceneArt& art, const char* name, const StripeLook& look) {
    auto g = GameObject::CreateDetached(name);
    SpritePtr white = art.SpriteOf("white", 100);
    // Recuts the sprite so that its width is STRIPE_SIZE units whatever its pixel size, replacing
    // the 100 above: if STRIPE_SIZE were 4, an 8-pixel sprite would get 2 pixels per unit and span
    // 4 units. The centred pivot matches the lines, which run from minus half to plus half.
    if (white) white = Sprite::Create(white->texture(), white->rect(), {0.5f, 0.5f}, white->rect().width / STRIPE_SIZE);
    auto* sr = AddSprite(g.get(), white, 0, look.fill);
    sr->maskInteraction = SpriteMaskInteraction::VisibleInsideMask;

    auto line = GameObject::CreateDetached(std::string(name) + "Line");
    auto* lr = line->AddComponent<LineRenderer>();
    // The points are relative to the line's own object, so moving that object slides the line.
    lr->useWorldSpace = false;
    // Half the sideways run, since the line goes from -run to +run. A slant of 1 gives as much run
    // as height, which is 45 degrees; 0.07 leans about 4 degrees from upright.
    float run = look.slant * STRIPE_SIZE / 2;
    lr->SetPositions({{-run, -STRIPE_SIZE / 2, 0}, {run, STRIPE_SIZE / 2, 0}});
    lr->widthMultiplier = look.lineWidth;
    lr->startColor = lr->endColor = look.line;
    // The line is an object of its own and needs the mask setting too, or it would stick out past
    // the element.
    lr->maskInteraction = SpriteMaskInteraction::VisibleInsideMask;
    line->AddComponent<EffectHint>();

    auto* conveyor = g->AddComponent<LineEffectManager>();
    conveyor->count = look.count;
    conveyor->startPos = -STRIPE_SIZE / 2;
    conveyor->endPos = STRIPE_SIZE / 2;
    conveyor->speed = look.speed;
    // The line is not a child of the stripe but a second template, which the conveyor refers to as
    // its prefab; both have to be kept.
    conveyor->prefabLineEffect = t.Keep(std::move(line));
    return t.Keep(std::move(g));
}

DrawManager* BuildDrawManager(SceneTemplates& t, SceneArt& art) {
    auto* dm = GameObject::Create("DrawManager")->AddComponent<DrawManager>();
    dm->brushLine = Stroke(t, "BrushLine", 0.06f, 4)->GetComponent<LineRenderer>();
    // At this width the flat facets of a bend show far more than on the 0.06 line, so corners and
    // caps get 6 vertices instead of 4.
    dm->brushColor = Stroke(t, "BrushColor", 0.4f, 6)->GetComponent<LineRenderer>();
    // Lines: the outline to trace shows grey, with darker dashes running along it whichever way
    // it goes (the conveyor's lines cross it at 45 degrees).
    dm->stripeLine =
        Stripe(t, art, "StripeLine", {{0.55f, 0.6f, 0.7f, 0.75f}, {0.25f, 0.32f, 0.48f, 0.9f}, 0.1f, 24, 5, 1})
            ->GetComponent<SpriteRenderer>();
    // Colours: the area to fill is shaded, with light bands sweeping over it.
    dm->stripeColorSolid =
        Stripe(t, art, "StripeColorSolid", {{0.55f, 0.64f, 0.8f, 0.32f}, {1, 1, 1, 0.5f}, 0.18f, 14, 6, 0.07f})
            ->GetComponent<SpriteRenderer>();
    return dm;
}

// Body and tinted part share one scale and one pivot at the tip, so they overlay exactly and the
// tip lies on the pen object's own position. The tinted part is drawn one order higher and is the
// sole entry in colorParts, so a colour change leaves the body as drawn.
PenVisual* Look(GameObject* pen, SceneArt& art, const char* name, const char* body, const char* tinted) {
    GameObject* g = GameObject::Create(name, pen->transform);
    AddSprite(g, art.SpriteOf(body, PEN_PPU, PEN_TIP_PIVOT), ORDER_PEN);
    GameObject* tip = GameObject::Create(std::string(name) + "Tip", g->transform);
    auto* tipSprite = AddSprite(tip, art.SpriteOf(tinted, PEN_PPU, PEN_TIP_PIVOT), ORDER_PEN + 1);
    auto* look = g->AddComponent<PenVisual>();
    look->colorParts = {tipSprite};
    return look;
}

ParticleSystem* Burst(GameObject* g, TexturePtr texture, int count, MinMaxColor color, MinMaxFloat speed,
                      MinMaxFloat size, float gravity) {
    auto* ps = g->AddComponent<ParticleSystem>();
    // Longer than the longest particle life of 0.8 seconds: with the single burst at the start,
    // the last particle is gone before the 0.9 are over.
    ps->main.duration = 0.9f;
    ps->main.looping = false;
    ps->main.playOnAwake = false;
    ps->main.startLifetime = {0.45f, 0.8f};
    ps->main.startSpeed = speed;
    ps->main.startSize = size;
    ps->main.startRotation = {0, 360};
    ps->main.startColor = color;
    ps->main.gravityModifier = gravity;
    // Particles already released stay where they are in the world if the effect object is moved.
    ps->main.simulationSpace = ParticleSimulationSpace::World;
    ps->main.maxParticles = 64;
    ps->emission.rateOverTime = 0;
    ps->emission.bursts = {{0, count, 1, 0.01f}};
    ps->shape.shapeType = ParticleShapeType::Circle;
    ps->shape.radius = 0.12f;
    ps->overLifetime.sizeEnabled = true;
    ps->overLifetime.sizeStart = 1;
    ps->overLifetime.sizeEnd = 0.2f;
    ps->overLifetime.colorEnabled = true;
    ps->overLifetime.colorStart = Color::White();
    ps->overLifetime.colorEnd = {1, 1, 1, 0};
    ps->texture = std::move(texture);
    ps->sortingOrder = ORDER_BURST;
    return ps;
}

// The burst at a finished element: sparkles and confetti; it hides itself when both have died out.
ParticleController* BuildBurst(SceneTemplates& t, SceneArt& art) {
    auto g = GameObject::CreateDetached("DrawCompleteFx");
    auto* fx = g->AddComponent<ParticleController>();
    fx->particle1 = Burst(g.get(), art.TextureOf("sparkle"), 12, MinMaxColor({1, 0.85f, 0.25f, 1}, {1, 1, 0.85f, 1}),
                          {1.0f, 2.2f}, {0.14f, 0.26f}, 0);
    // The confetti has its own object because it is a second system with its own texture, and it
    // falls (gravity 0.35) while the sparkles float at 0.
    auto confetti = GameObject::CreateDetached("Confetti");
    fx->particle2 = Burst(confetti.get(), art.TextureOf("dot"), 16,
                          MinMaxColor({1, 0.42f, 0.55f, 1}, {0.35f, 0.62f, 1, 1}), {1.4f, 2.8f}, {0.06f, 0.12f}, 0.35f);
    // Ownership passes to the sparkle object, so the Keep below takes both. The object itself does
    // not move in memory, so particle2 stays valid.
    g->AdoptChild(std::move(confetti));
    return t.Keep(std::move(g))->GetComponent<ParticleController>();
}

std::vector<TextEffect*> BuildPraise(SceneTemplates& t, SceneArt& art, AudioClip* praise) {
    std::vector<TextEffect*> texts;
    // The word names both the object and the art: "great" becomes Praise_great and the sprite
    // praise_great. A new word needs a sprite named that way.
    for (const char* word : {"great", "nice", "perfect", "awesome"}) {
        auto g = GameObject::CreateDetached(std::string("Praise_") + word);
        AddSprite(g.get(), art.SpriteOf(std::string("praise_") + word, PRAISE_PPU), ORDER_PRAISE);
        auto* te = g->AddComponent<TextEffect>();
        te->distance = 1.1f;  // rises about 1.3 units: stays clear of the title from mid-flag
        te->audio = praise;
        // The list follows the order of the words and holds plain pointers; the templates own the
        // objects.
        texts.push_back(t.Keep(std::move(g))->GetComponent<TextEffect>());
    }
    return texts;
}

Pen* BuildPen(SceneTemplates& t, SceneArt& art, const SceneWorld::Clips& clips) {
    GameObject* g = GameObject::Create("Pen");
    g->transform->SetPosition(PEN_HIDE_POS);
    // Kept off until its sources, looks and effects are set, and already at the hiding place, so
    // it does not flash up at the origin when woken.
    g->SetActive(false);
    // One looping source serves both tools. It gets no clip here; the pencil and brush loops are
    // handed to the pen as separate fields.
    auto* src = g->AddComponent<AudioSource>();
    src->playOnAwake = false;
    src->SetLoop(true);
    src->SetVolume(0.6f);
    auto* pen = g->AddComponent<Pen>();
    pen->penStartPos = PEN_START_POS;
    pen->penHidePos = PEN_HIDE_POS;
    pen->visualPen = Look(g, art, "Pencil", "pen", "pencil_lead");
    pen->visualBrush = Look(g, art, "Brush", "brush_handle", "brush_bristles");
    // Both looks exist from the start and share the same spot, so one has to be off; the pen
    // begins as a pencil.
    pen->visualBrush->gameObject->SetActive(false);
    pen->drawingSound = clips.pencil;
    pen->wetBrushSound = clips.brush;
    pen->vibrateMilisecond = 40;
    pen->drawCompleteFx = BuildBurst(t, art);
    pen->texts = BuildPraise(t, art, clips.praise);
    g->SetActive(true);
    return pen;
}
}  // namespace

// The camera must already have its position, orthographic size and aspect, since the backdrop is
// fitted to them here.
SceneWorld::Parts SceneWorld::Build(SceneArt& art, SceneTemplates& templates, Camera& camera, const Clips& clips) {
    Parts p;
    BuildBackdrop(art, camera);
    p.drawManager = BuildDrawManager(templates, art);
    p.pen = BuildPen(templates, art, clips);
    return p;
}
