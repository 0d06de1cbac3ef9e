/*
 * Sets up the scene's analytics objects in two steps behind one SceneModule. Build makes the
 * tracker, the review manager and the debug overlay, none of which needs the gameplay canvas; Wire
 * then goes into that canvas, attaching click reporting to buttons already there and adding the
 * hidden control. The steps share one member, debug: BuildOverlay sets it and Wire captures it, so
 * Wire has to follow Build. The listeners reach the DebugManager through a Handle they test at
 * each tap, so a tap after it is gone does nothing.
 */
#include "game/scene/SceneAnalytics.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/ads/IronsourceAdapters.h"
#include "game/ads/IronsourceManager.h"
#include "game/analytics/DebugManager.h"
#include "game/analytics/DebugPanel.h"
#include "game/analytics/LogButtonClickFirebase.h"
#include "game/analytics/MossgroveReviewManager.h"
#include "game/analytics/TextDebug.h"
#include "game/analytics/fathomline/Fathomline.h"
#include "game/analytics/fathomline/FathomlineRemoteConfig.h"
#include "game/analytics/fathomline/FathomlineSaveLoadData.h"
#include "game/scene/SceneLayout.h"
#include "game/scene/SceneModule.h"
#include "game/scene/SceneUi.h"

namespace {
using SceneUi::Place;

const Color PANEL{0.02f, 0.03f, 0.06f, 0.72f};
const Color MONO{0.86f, 1.0f, 0.86f, 1};

// A block of small left-aligned text on a dark panel that lets taps through.
Text* TextPanel(GameObject* g, int fontSize) {
    auto* back = g->AddComponent<Image>();
    back->color = PANEL;
    back->raycastTarget = false;
    GameObject* t = CreateUiObject("Text", g->transform);
    SceneUi::Stretch(t, {24, 18});
    auto* text = t->AddComponent<Text>();
    text->font = Font::Body();
    text->fontSize = fontSize;
    text->alignment = TextAnchor::UpperLeft;
    text->color = MONO;
    text->raycastTarget = false;
    return text;
}

// Pinned to the parent's top-right corner, with pos giving the button's centre, so negative
// offsets move it inward. At {-130, -60} a 220 by 90 button ends 20 from the right edge and 15
// below the top.
Button* SmallButton(Transform* parent, const char* name, const char* caption, Vector2 pos) {
    GameObject* g = CreateUiObject(name, parent);
    Place(g, {1, 1}, pos, {220, 90});
    g->AddComponent<Image>()->color = {1, 1, 1, 0.9f};
    SceneUi::Label(g->transform, "Caption", caption, 40, {0, 0}, {200, 80});
    return g->AddComponent<Button>();
}

// Each tap on these buttons of the gameplay interface is a "button_click" with its name.
constexpr struct {
    // Looked up from the gameplay canvas's transform, so it must match the object's name there;
    // renaming the button silently ends its reports.
    const char* path;
    const char* name;
} REPORTED_BUTTONS[] = {
    {"BtnSetting", "button_gameplay_setting"},   {"BtnSelectLevel", "button_gameplay_select_level"},
    {"BtnReplay", "button_gameplay_replay"},     {"BtnHint", "button_gameplay_hint"},
    {"SkipLevel", "button_gameplay_skip_level"},
};

class AnalyticsModule final : public SceneModule {
public:
    const char* Name() const override { return "analytics"; }

    void Build(SceneContext& ctx) override {
        // The tracker loads its record when it is made; it starts tracking once analytics is ready.
        GameObject* tracker = GameObject::Create("Fathomline");
        // Kept inactive until all three components are attached, so that none of them goes live on
        // a half-built object.
        tracker->SetActive(false);
        tracker->AddComponent<FathomlineSDK::Fathomline>();
        tracker->AddComponent<FathomlineSDK::FathomlineSaveLoadData>();
        tracker->AddComponent<FathomlineSDK::FathomlineRemoteConfig>();
        tracker->SetActive(true);

        GameObject::Create("MossgroveReviewManager")->AddComponent<MossgroveReviewManager>();
        BuildOverlay(ctx);
    }

    void Wire(SceneContext& ctx) override {
        // Without a gameplay canvas there are no click reports and no hidden control, though Build
        // has still made the overlay.
        Transform* ui = ctx.canvas ? ctx.canvas->transform() : nullptr;
        if (!ui) return;
        for (auto& b : REPORTED_BUTTONS)
            if (Transform* t = ui->Find(b.path); t && t->gameObject->GetComponent<Button>())
                t->gameObject->AddComponent<LogButtonClickFirebase>()->buttonName = b.name;

        // The hidden control: the clear gap in the top row between the level-select button (third
        // from the left) and the hint (second from the right) of the 1080-wide canvas, under every popup.
        using namespace SceneLayout;
        // Right edge of the third button: the margin, three button widths and the two 20-unit gaps
        // between them.
        const float selectRight = EDGE_MARGIN + 3 * SMALL_BUTTON + 2 * 20;
        const float hintLeft = 1080.0f - (EDGE_MARGIN + 2 * SMALL_BUTTON + 20);
        GameObject* hidden = CreateUiObject("BtnDebug", ui);
        auto* rt = hidden->GetComponent<RectTransform>();
        rt->SetAnchors({0, 1}, {0, 1});
        rt->SetPivot({0.5f, 1});
        // A thin strip along the top edge, above the row's buttons (the achievement button sits in the gap).
        rt->SetSizeDelta({(hintLeft - selectRight) - 40, 30});
        // Centred on the gap and hung from the top edge by its pivot. The 40 taken off the width
        // leaves 20 clear on either side, so the strip does not reach over the neighbouring
        // buttons' columns.
        rt->SetAnchoredPosition({(selectRight + hintLeft) / 2, 0});
        hidden->AddComponent<Image>()->color = {1, 1, 1, 0};
        Handle<DebugManager> h(debug);
        hidden->AddComponent<Button>()->onClick.AddListener(hidden, [h] {
            if (h) h->ClickActiveDebug();
        });
    }

private:
    void BuildOverlay(SceneContext&) {
        GameObject* root = CreateUiObject("CanvasDebug");
        // The overlay stays inactive while it is put together; the last line of this method
        // activates it, once the DebugManager's references are filled in.
        root->SetActive(false);
        root->AddComponent<Canvas>()->sortingOrder = SceneAnalytics::CANVAS_ORDER;
        debug = root->AddComponent<DebugManager>();

        GameObject* console = CreateUiObject("DebugConsole", root->transform);
        SceneUi::Stretch(console);
        debug->debugConsole = console;
        // Despite the field's name, this group belongs to the debug console, not to the gameplay
        // canvas.
        debug->canvasGroupGameplay = console->AddComponent<CanvasGroup>();

        GameObject* group = CreateUiObject("TextDebugGroup", console->transform);
        auto* grt = group->GetComponent<RectTransform>();
        grt->SetAnchors({0, 1}, {1, 1});
        grt->SetPivot({0.5f, 1});
        // The anchors span the parent's width, so -40 means 20 less on each side; the height is a
        // fixed 760, starting 230 below the top.
        grt->SetSizeDelta({-40, 760});
        grt->SetAnchoredPosition({0, -230});
        auto* text = group->AddComponent<TextDebug>();
        text->txtDebug = TextPanel(group, 34);
        // Fetched once as the overlay is built, so an adapter made later is not picked up here.
        text->ironsourceInter = IronsourceManager::intertistial();
        text->ironsourceRewarded = IronsourceManager::rewarded();
        debug->textDebugGroup = group;

        Handle<DebugManager> h(debug);
        Button* toggle = SmallButton(group->transform, "BtnPanel", "PANEL", {-130, -60});
        toggle->onClick.AddListener(toggle, [h] {
            if (!h) return;
            // The panel's own active flag decides the direction, so this button stays right when
            // SHOW or other code has changed the panel.
            if (h->debugPanel && h->debugPanel->activeSelf()) h->HideDebugPanel();
            else h->ShowDebugPanel();
        });

        GameObject* buttons = CreateUiObject("DebugButtonGroup", console->transform);
        Place(buttons, {1, 0}, {-160, 160}, {260, 240});
        debug->debugButtonGroup = buttons;
        debug->buttonShowDebugPanel = SmallButton(buttons->transform, "BtnShowDebugPanel", "SHOW", {-130, -60});
        debug->buttonShowDebugPanel->onClick.AddListener(buttons, [h] {
            if (h) h->ShowDebugPanel();
        });

        GameObject* panel = CreateUiObject("DebugPanel", root->transform);
        Place(panel, {0, 0}, {330, 330}, {600, 360});
        auto* p = panel->AddComponent<DebugPanel>();
        p->txtPanel = TextPanel(panel, 40);
        debug->debugPanel = panel;
        root->SetActive(true);
    }

    // Not owned: the component belongs to its GameObject. Null until BuildOverlay runs.
    DebugManager* debug = nullptr;
};
}  // namespace

std::unique_ptr<SceneModule> SceneAnalytics::Module() { return std::make_unique<AnalyticsModule>(); }
