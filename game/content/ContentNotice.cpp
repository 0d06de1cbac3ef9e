/*
 * Builds a full-screen notice in code and keeps it hidden until Show gives it a reason. The
 * component sits on the canvas root and only the child panel is switched, so hiding the notice
 * does not switch off the component itself. Nothing here hides the panel again once it is shown.
 */
#include "game/content/ContentNotice.h"

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Font.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace {
const Color INK{0.11f, 0.21f, 0.34f, 1};
const Color PAPER{0.97f, 0.96f, 0.92f, 1};
const Color WARNING{0.78f, 0.22f, 0.16f, 1};

// A text in the panel between `top` and `bottom`, as shares of its height from the bottom.
Text* Line(Transform* parent, const char* name, const std::string& text, const FontPtr& font, int size, Color color,
           float bottom, float top) {
    GameObject* g = CreateUiObject(name, parent);
    auto* rt = g->GetComponent<RectTransform>();
    rt->SetAnchors({0, bottom}, {1, top});
    // The side offsets keep the text 90 units from both edges, while its height is exactly its
    // share: 0.62 to 0.72 is a tenth of the panel.
    rt->SetOffsetMin({90, 0});
    rt->SetOffsetMax({-90, 0});
    auto* t = g->AddComponent<Text>();
    t->font = font;
    t->fontSize = size;
    t->resizeTextForBestFit = true;
    // Long text shrinks to fit, but to no less than half size: a detail of size 34 can go down to
    // 17.
    t->resizeTextMinSize = size / 2;
    t->resizeTextMaxSize = size;
    t->alignment = TextAnchor::MiddleCenter;
    t->color = color;
    t->raycastTarget = false;
    t->SetText(text);
    return t;
}
}  // namespace

ContentNotice* ContentNotice::Build() {
    GameObject* root = CreateUiObject("CanvasNotice");
    root->AddComponent<Canvas>()->sortingOrder = SORTING_ORDER;
    auto* notice = root->AddComponent<ContentNotice>();

    GameObject* panel = CreateUiObject("Panel", root->transform);
    auto* rt = panel->GetComponent<RectTransform>();
    rt->SetAnchors({0, 0}, {1, 1});
    rt->SetOffsetMin({0, 0});
    rt->SetOffsetMax({0, 0});
    panel->AddComponent<Image>()->color = PAPER;  // opaque, and takes every touch: nothing under it can be played
    Line(panel->transform, "Title", TITLE, Font::Title(), 96, WARNING, 0.62f, 0.72f);
    Line(panel->transform, "Message", MESSAGE, Font::Body(), 54, INK, 0.30f, 0.60f);
    // Starts empty because Show fills it in; the product lowers only the opacity of the ink, to
    // 0.7.
    notice->txtDetail = Line(panel->transform, "Detail", "", Font::Body(), 34, INK * Color(1, 1, 1, 0.7f), 0.16f, 0.28f);
    panel->SetActive(false);
    notice->panel = panel;
    return notice;
}

void ContentNotice::Awake() { Instance = this; }

void ContentNotice::OnDestroy() {
    // Awake lets the newest notice take over Instance, so an older one that goes later must not
    // clear it.
    if (Instance == this) Instance = nullptr;
}

void ContentNotice::Show(const std::string& reason) {
    // Logged before the null checks, so the reason is recorded even when there is no panel to
    // show.
    Debug::LogError("Content damaged: " + reason);
    if (txtDetail) txtDetail->SetText(reason);
    if (panel) panel->SetActive(true);
}

// Also false while a parent of the panel is inactive, not only while the panel itself is off.
bool ContentNotice::IsShown() const { return panel && panel->activeInHierarchy(); }
