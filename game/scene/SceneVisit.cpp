#include "game/scene/SceneVisit.h"

#include <string>

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Font.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/map/visit/ButtonSkipFlyMap.h"
#include "game/map/visit/PopupVisitNewCountry.h"
#include "game/scene/SceneArt.h"
#include "game/scene/SceneFlow.h"
#include "game/scene/SceneLayout.h"
#include "game/scene/SceneUi.h"
#include "game/toolkit/audio/AudioContent.h"
#include "game/toolkit/audio/ButtonSound.h"

namespace {
using SceneUi::Place;
using SceneUi::Stretch;
using SceneUi::GREEN;
using SceneUi::INK;
using SceneUi::Label;
using SceneUi::Picture;

const Color TRACK{0.11f, 0.21f, 0.34f, 0.18f};
const Color FILL{0.31f, 0.56f, 0.97f, 1};
const Color SKIP{0.11f, 0.21f, 0.34f, 0.55f};

// Shadow offsets in the plane's own units, as the flight leaves it after landing.
constexpr Vector3 SHADOW_OFFSET{0.1f, -0.1f, 0};
const Color SHADOW_TINT{1, 1, 1, 0.3f};

// The plane's children are made here as well as the plane, so each part carries the map layer
// itself and does not depend on inheriting it from its parent.
GameObject* MapObject(const std::string& name, Transform* parent) {
    GameObject* g = GameObject::Create(name, parent);
    g->layer = SceneFlow::MAP_LAYER;
    return g;
}

SpriteRenderer* AddSprite(GameObject* g, SpritePtr s, int order, Color c = Color::White()) {
    auto* sr = g->AddComponent<SpriteRenderer>(std::move(s));
    sr->sortingOrder = order;
    sr->color = c;
    return sr;
}

// Sizes in the plane's units: the system simulates locally, so the puff grows and shrinks with
// the plane (a tiny country's plane gets a tiny puff).
ParticleSystem* Smoke(GameObject* g) {
    auto* ps = g->AddComponent<ParticleSystem>();
    ps->main.duration = 0.3f;
    ps->main.looping = false;
    ps->main.playOnAwake = false;
    ps->main.startLifetime = {0.7f, 1.1f};
    ps->main.startSpeed = {0.25f, 0.7f};
    ps->main.startSize = {0.35f, 0.6f};
    ps->main.startRotation = {0, 360};
    ps->main.startColor = MinMaxColor({0.74f, 0.77f, 0.81f, 0.85f}, {0.97f, 0.97f, 0.98f, 0.9f});
    ps->main.simulationSpace = ParticleSimulationSpace::Local;
    ps->main.maxParticles = 32;
    ps->emission.rateOverTime = 0;
    // With a rate of 0 the particles come from these bursts alone: 10 at once and 6 more 0.12
    // seconds later, inside the 0.3 duration. That makes 16, half of maxParticles, so a second
    // puff fits while the first is still fading.
    ps->emission.bursts = {{0, 10, 1, 0.01f}, {0.12f, 6, 1, 0.01f}};
    ps->shape.shapeType = ParticleShapeType::Circle;
    ps->shape.radius = 0.3f;
    ps->overLifetime.sizeEnabled = true;
    // Factors on the start size: a particle born at 0.5 is drawn at 0.3 and swells to 0.8 while
    // its alpha runs out.
    ps->overLifetime.sizeStart = 0.6f;
    ps->overLifetime.sizeEnd = 1.6f;
    ps->overLifetime.colorEnabled = true;
    ps->overLifetime.colorStart = Color::White();
    ps->overLifetime.colorEnd = {1, 1, 1, 0};
    ps->texture = nullptr;  // the renderer's soft round dot
    ps->sortingOrder = SceneVisit::ORDER_SMOKE;
    return ps;
}

// Point 0 is the take-off, point 1 the plane: faint behind, bright at the tail.
LineRenderer* Trail(GameObject* g) {
    auto* lr = g->AddComponent<LineRenderer>();
    // The trail is a child of the plane, but its points must not move with it: in local space the
    // take-off point would fly along.
    lr->useWorldSpace = true;
    lr->startWidth = lr->endWidth = SceneVisit::TRAIL_WIDTH;
    lr->widthMultiplier = 0.2f;
    lr->startColor = {1, 1, 1, 0.25f};
    lr->endColor = {1, 1, 1, 0.9f};
    lr->numCapVertices = 4;
    lr->sortingOrder = SceneVisit::ORDER_TRAIL;
    lr->SetPositionCount(0);
    return lr;
}

// The bar and its figure on a plate above the draw button, clear of the plane above.
void BuildProgress(Transform* popup, SceneArt& art, PopupVisitNewCountry& visit) {
    GameObject* group = CreateUiObject("ProgressBar", popup);
    Place(group, {0.5f, 0}, {0, SceneLayout::TRAVEL_BAR_Y}, {900, SceneLayout::TRAVEL_BAR_HEIGHT});
    Picture(group, art.SpriteOf("title_plate"))->raycastTarget = false;
    visit.progressBarGroup = group->AddComponent<CanvasGroup>();
    visit.progressBarGroup->blocksRaycasts = false;
    visit.txtTravelPercent =
        Label(group->transform, "TxtTravelPercent", PopupVisitNewCountry::TravelText(0), 56, {0, 28}, {780, 66}, INK, false);
    GameObject* track = CreateUiObject("ImgTrack", group->transform);
    Place(track, {0.5f, 0.5f}, {0, -35}, {780, 48});
    Picture(track, art.SpriteOf("progress_bar"), TRACK)->raycastTarget = false;
    GameObject* slider = CreateUiObject("ImgSlider", track->transform);
    Stretch(slider);
    Image* fill = Picture(slider, art.SpriteOf("progress_bar"), FILL);
    fill->type = Image::Type::Filled;
    fill->fillMethod = Image::FillMethod::Horizontal;
    fill->fillOrigin = Image::OriginLeft;
    fill->fillAmount = 0;
    fill->raycastTarget = false;
    visit.imgSlider = fill;
}

GameObject* BuildDrawButton(Transform* popup, SceneArt& art, PopupVisitNewCountry& visit) {
    GameObject* g = CreateUiObject("BtnDrawCountry", popup);
    Place(g, {0.5f, 0}, {0, SceneLayout::DRAW_BUTTON_Y}, {560, SceneLayout::DRAW_BUTTON_HEIGHT});  // clear of the map's MREC
    Picture(g, art.SpriteOf("pill_button"), GREEN);
    Label(g->transform, "TxtDraw", "DRAW", 88, {0, 6}, {460, 110}, Color::White());
    g->AddComponent<CanvasGroup>();  // the popup fades it in when the landing zoom ends
    Handle<PopupVisitNewCountry> h(&visit);
    g->AddComponent<Button>()->onClick.AddListener([h] {
        if (h) h->Play();
    });
    g->SetActive(false);
    return g;
}

// Small and to the side: a way out, not the thing to press.
GameObject* BuildSkip(Transform* popup, SceneArt& art) {
    GameObject* g = CreateUiObject("BtnSkip", popup);
    // Beside the draw button: the top edge is the custom banner's, the middle the plane's.
    Place(g, {1, 0}, {-SceneLayout::EDGE_MARGIN - 100, SceneLayout::DRAW_BUTTON_Y}, {200, 110});
    Picture(g, art.SpriteOf("pill_button"), SKIP);
    Label(g->transform, "TxtSkip", "SKIP", 54, {0, 4}, {170, 80}, Color::White());
    auto* group = g->AddComponent<CanvasGroup>();
    group->alpha = 0;  // ButtonSkipFlyMap fades it in once the skip is offered
    auto* skip = g->AddComponent<ButtonSkipFlyMap>();
    skip->canvasGroup = group;
    Handle<ButtonSkipFlyMap> h(skip);
    g->AddComponent<Button>()->onClick.AddListener([h] {
        if (h) h->OnClick();
    });
    return g;
}
}  // namespace

AudioClip* SceneVisit::EngineSound(ContentStore& store) { return AudioContent::LoadClip(store, ENGINE_SOUND); }

// Shadow, smoke and trail are children of the plane object, so whoever moves or scales the plane
// moves them too. The caller owns the choice of clip: a null `engine` just leaves the source
// without one.
SceneVisit::Plane SceneVisit::BuildPlane(SceneArt& art, AudioClip* engine, Transform* parent) {
    Plane p;
    GameObject* plane = MapObject("Plane", parent);
    plane->SetActive(false);  // woken once every part is in place
    AddSprite(plane, art.SpriteOf("plane", PLANE_PPU), ORDER_PLANE);

    GameObject* shadow = MapObject("Shadow", plane->transform);  // first child: the flight moves it
    shadow->transform->SetLocalPosition(SHADOW_OFFSET);
    AddSprite(shadow, art.SpriteOf("plane_shadow", PLANE_PPU), ORDER_SHADOW, SHADOW_TINT);
    p.shadow = shadow->transform;

    // Smoke and trail must be added after the shadow, or it would no longer be the first child.
    p.smoke = Smoke(MapObject("Smoke", plane->transform));
    p.trail = Trail(MapObject("Trail", plane->transform));

    p.audio = plane->AddComponent<AudioSource>();
    p.audio->clip = engine;
    // Set before the plane is woken below; otherwise waking it could start the loop before any
    // flight.
    p.audio->playOnAwake = false;
    p.audio->SetLoop(true);
    p.audio->SetVolume(0);  // the flight fades it in

    plane->SetActive(true);
    p.plane = plane;
    return p;
}

SceneVisit::Popup SceneVisit::BuildVisitPopup(SceneArt& art, AudioClip* click) {
    Popup out;
    GameObject* root = CreateUiObject("CanvasMap");
    root->SetActive(false);
    out.canvas = root->AddComponent<Canvas>();
    out.canvas->sortingOrder = CANVAS_ORDER;
    out.canvas->maxAspect = SceneLayout::COLUMN_ASPECT;

    // No dimming: the map and the plane are the picture; the popup only frames them.
    GameObject* popup = CreateUiObject("PopupVisitNewCountry", root->transform);
    Stretch(popup);
    // Off separately from the canvas, so waking the root leaves it hidden. By its first activation
    // the component has its texts, bar and buttons.
    popup->SetActive(false);
    auto* visit = popup->AddComponent<PopupVisitNewCountry>();

    GameObject* title = CreateUiObject("TitlePlate", popup->transform);
    Place(title, {0.5f, 1}, {0, SceneLayout::TITLE_Y}, {900, 170});
    Picture(title, art.SpriteOf("title_plate"))->raycastTarget = false;
    visit->txtCountryName = Label(title->transform, "TxtCountryName", "DRAW", 84, {0, 4}, {800, 120});

    BuildProgress(popup->transform, art, *visit);
    visit->btnDrawCountry = BuildDrawButton(popup->transform, art, *visit);
    visit->btnSkip = BuildSkip(popup->transform, art);

    // Added once the buttons exist and before the root wakes, so the full tree is in place when it
    // starts.
    root->AddComponent<ButtonSound>()->buttonSound = click;
    root->SetActive(true);
    out.popup = popup;
    out.visit = visit;
    out.skip = visit->btnSkip;
    return out;
}
