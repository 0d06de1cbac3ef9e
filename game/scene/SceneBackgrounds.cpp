/*
 * Turns the pack's background index into scene objects and builds the interface that picks among
 * them: the settings popup, the chooser, and the theme ticket with its dialog. Build creates
 * everything and keeps the manager inactive; Wire then connects the settings popup to the game and
 * activates the manager last. Taps reach the components through listeners that hold handles, so a
 * destroyed popup is skipped. Two snapshot providers, registered in Build, report the backgrounds
 * and the audio. ShowTicket opens the ticket dialog on demand through a file-level handle that
 * Build fills in.
 */
#include "game/scene/SceneBackgrounds.h"

#include <cmath>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/SilentAudioBackend.h"
#include "engine/content/ContentStore.h"
#include "engine/core/Debug.h"
#include "engine/core/Random.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/platform/Snapshot.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Texture.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/content/PictureReadAhead.h"
#include "game/core/GameSystem.h"
#include "game/gameplay/ButtonGameplaySetting.h"
#include "game/gameplay/GameManager.h"
#include "game/map/visit/ButtonTicketFlyMap.h"
#include "game/map/visit/PopupWatchAdsTicket.h"
#include "game/progression/backgrounds/Background.h"
#include "game/progression/backgrounds/BackgroundButton.h"
#include "game/progression/backgrounds/BackgroundChoose.h"
#include "game/progression/backgrounds/BackgroundManager.h"
#include "game/progression/backgrounds/ButtonSetting.h"
#include "game/progression/backgrounds/PopupSetting.h"
#include "game/progression/flow/GameSceneManager.h"
#include "game/scene/SceneArt.h"
#include "game/scene/SceneLayout.h"
#include "game/scene/SceneModule.h"
#include "game/scene/ScenePath.h"
#include "game/scene/SceneUi.h"
#include "game/toolkit/audio/ButtonSound.h"
#include "game/toolkit/effects/BounceOnClick.h"

namespace {
using namespace SceneBackgrounds;
using SceneUi::GREEN;
using SceneUi::INK;
using SceneUi::Label;
using SceneUi::Picture;
using SceneUi::Place;
using SceneUi::Stretch;
using json = nlohmann::json;

const Color DIM{0.04f, 0.08f, 0.16f, 0.72f};
const Color RED{0.88f, 0.27f, 0.27f, 1};

// The anchor is a point of the parent as a fraction of its size and pos an offset from it: {1, 1}
// with {-40, -40} lies 40 left of and 40 below the top right corner.
GameObject* Child(Transform* parent, const std::string& name, Vector2 anchor, Vector2 pos, Vector2 size) {
    GameObject* g = CreateUiObject(name, parent);
    Place(g, anchor, pos, size);
    return g;
}

// Call it once for an object, since it adds a new Button each time. The callers here give the
// object its Picture first, which is what receives the tap; pictures lying on top of a button have
// their raycast switched off.
template <class F>
GameObject* Tappable(GameObject* g, F&& onClick) {
    g->AddComponent<Button>()->onClick.AddListener(std::forward<F>(onClick));
    return g;
}

// Comes back without a listener: the caller adds its own, because the popups close in different
// ways, some through TurnOff and the chooser by switching itself off.
GameObject* CloseButton(Transform* board, SceneArt& art) {
    GameObject* close = Child(board, "BtnClose", {1, 1}, {-40, -40}, {120, 120});
    Picture(close, art.SpriteOf("button_round"), RED);
    Label(close->transform, "Glyph", "\u2716", 64, {0, 0}, {100, 100}, Color::White(), false);
    return close;
}

// A pack picture outside the UI set, whole, as a sprite, read when first drawn; null (logged) when
// it cannot be read.
SpritePtr PackSprite(ContentStore& store, const std::string& rel) {
    // No read is asked for (the null argument), so there is nothing to hand over to the workers as
    // SceneArt does. The size is known at once all the same, and the sprite's rectangle below
    // needs it.
    TexturePtr t = PictureReadAhead::Deferred(rel, store.root() + "/" + rel, nullptr, PictureReadAhead::Turn::WhenDrawn);
    if (!t) {
        Debug::LogWarning("Backgrounds: " + rel + " cannot be read; rebuild the content pack");
        return nullptr;
    }
    SpritePtr s = Sprite::Create(t, Rect(0, 0, float(t->width()), float(t->height())), {0.5f, 0.5f}, 100);
    s->name = rel;
    return s;
}

// The backgrounds of the pack, each an inactive child of the manager; without an index the free
// sky alone, drawn as the camera's clear colour.
BackgroundManager* BuildBackgrounds(ContentStore& store, Camera* camera) {
    GameObject* root = GameObject::Create("BackgroundManager");
    // The root stays inactive until Wire, so the manager and its backgrounds do not wake while
    // they are still being filled in.
    root->SetActive(false);
    auto* manager = root->AddComponent<BackgroundManager>();
    std::ifstream in(store.root() + "/" + INDEX);
    // Exceptions are off in this parse, so a malformed index gives a discarded value instead of a
    // throw. That is not an object, and neither is the null of a missing file, so both end as the
    // empty list on the next line and take the fallback.
    json doc = in ? json::parse(in, nullptr, false) : json();
    json list = doc.is_object() && doc.contains("backgrounds") && doc["backgrounds"].is_array() ? doc["backgrounds"] : json::array();
    if (list.empty()) {
        Debug::LogWarning(std::string("Backgrounds: no ") + INDEX + " in the pack (rebuild the content pack); the plain sky shows");
        // The stand-by entry goes through the same loop as the pack's own. It has no ticket,
        // picture or size, so the sprite and the picture path are left unset and the width falls
        // back to 432.
        list.push_back({{"id", "Deafult"}, {"countryName", "Sky"}, {"description", ""}, {"needUnlock", false}});
    }
    for (const json& e : list) {
        // An id the game does not know costs that entry alone; the loop goes on with the next.
        auto id = ParseBackgoundID(e.value("id", ""));
        if (!id) {
            Debug::LogWarning("Backgrounds: " + e.value("id", "") + " is no background id; left out");
            continue;
        }
        GameObject* g = GameObject::Create(std::string(ToString(*id)), root->transform);
        // Switched off on its own account as well, so activating the root in Wire does not bring
        // up the whole set at once.
        g->SetActive(false);
        auto* view = g->AddComponent<SpriteRenderer>();
        view->sortingOrder = SceneLayout::ORDER_BACKGROUND;
        // Opaque pictures in three channels and a full-alpha tint, alone in their batch: the
        // renderer draws them without blending and leaves out the camera's clear under them.
        auto* b = g->AddComponent<Background>();
        b->data.id = *id;
        b->data.countryName = e.value("countryName", "");
        b->data.description = e.value("description", "");
        b->data.needUnlock = e.value("needUnlock", false);
        // This small picture serves as the chooser's thumbnail. The full picture on the next line
        // is kept as a path and not opened here.
        if (e.contains("ticket")) b->data.sprite = PackSprite(store, e["ticket"]);
        if (e.contains("picture")) b->picture = store.root() + "/" + e["picture"].get<std::string>();
        // The picture spans the column's 5 world units across, as the sky always has.
        int width = e.contains("size") ? e["size"][0].get<int>() : 432;
        // Pixels per unit are the width over 5: the fallback 432 gives 86.4, and a picture 1080
        // wide gives 216. Pictures of different widths therefore cover the same span of the world.
        b->pixelsPerUnit = float(width) / 5;
        b->cover = camera;
    }
    return manager;
}

struct Popups {
    GameObject* setting = nullptr;
    GameObject* chooser = nullptr;
};

// Builds one line of the settings: icon, caption and switch. The object names come from the key,
// for example RowMusic and BtnMusic.
GameObject* SettingRow(Transform* board, SceneArt& art, SettingKey key, const char* icon, float y) {
    std::string name(ToString(key));
    GameObject* row = Child(board, "Row" + name, {0.5f, 0.5f}, {0, y}, {720, 140});
    Picture(Child(row->transform, "Icon", {0.5f, 0.5f}, {-290, 0}, {96, 96}), art.SpriteOf(icon))->raycastTarget = false;
    // A key other than Vibration or Music is captioned SOUND, so a new setting needs a case of its
    // own here.
    Label(row->transform, "TxtName", name == "Vibration" ? "VIBRATION" : name == "Music" ? "MUSIC" : "SOUND", 56, {-60, 0},
          {340, 90}, INK, true)
        ->alignment = TextAnchor::MiddleLeft;
    GameObject* sw = Child(row->transform, "Btn" + name, {0.5f, 0.5f}, {250, 0}, {200, 110});
    // Drawn as on to begin with, whatever the record says; the ButtonSetting below is given both
    // pictures.
    Picture(sw, art.SpriteOf("toggle_on"));
    auto* b = sw->AddComponent<ButtonSetting>();
    b->key = key;
    b->sprOn = art.SpriteOf("toggle_on");
    b->sprOff = art.SpriteOf("toggle_off");
    Handle<ButtonSetting> h(b);
    Tappable(sw, [h] {
        if (h) h->OnCLick();
    });
    return sw;
}

// The chooser has to exist already, because the backgrounds button captures a handle to it.
GameObject* BuildSetting(Transform* c, SceneArt& art, GameObject* chooser) {
    GameObject* popup = CreateUiObject("PopupSetting", c);
    // Open under the custom top banner and over the bottom MREC: it keeps to the band between.
    SceneUi::FitBetweenTopBannerAndMrec(popup, 980 + 40);
    Picture(popup, nullptr, DIM);  // takes the taps behind it
    // The height 980 is also in the fitting call above, with 40 to spare. Change the two together,
    // or the board may no longer fit the band.
    GameObject* board = Child(popup->transform, "SettingBoard", {0.5f, 0.5f}, {0, 0}, {880, 980});
    Picture(board, art.SpriteOf("panel"));
    Transform* b = board->transform;
    Label(b, "TxtTitle", "SETTINGS", 80, {0, 380}, {640, 110}, Color::White());
    // Rows are 140 high and their middles 150 apart (165, 15, -135), which leaves 10 between them.
    // A fourth row at -285 would run into the backgrounds button at -330.
    SettingRow(b, art, SettingKey::Sound, "icon_sound", 165);
    SettingRow(b, art, SettingKey::Music, "icon_music", 15);
    SettingRow(b, art, SettingKey::Vibration, "icon_vibration", -135);
    auto* p = popup->AddComponent<PopupSetting>();
    p->settingBoard = b;
    p->popupScale = {0.6f, 0.6f, 1};
    p->doSpeed = 0.3f;
    // Kept on the component too, because the snapshot reports the path of the close button from
    // there.
    p->btnClose = CloseButton(b, art);
    Handle<PopupSetting> h(p);
    Tappable(p->btnClose, [h] {
        if (h) h->TurnOff();
    });
    // The chooser, from here too: the settings close first, so play runs again under it.
    GameObject* open = Child(b, "BtnBackgrounds", {0.5f, 0.5f}, {0, -330}, {560, 140});
    Picture(open, art.SpriteOf("pill_button"), GREEN);
    Label(open->transform, "Caption", "BACKGROUNDS", 58, {0, 4}, {500, 100}, Color::White());
    // If the chooser has gone by the time of the tap, the settings still close.
    Tappable(open, [h, c = Handle<GameObject>(chooser)] {
        if (!h) return;
        h->TurnOff();
        if (c) c->SetActive(true);
    });
    popup->SetActive(false);
    return popup;
}

// Makes one cell for each background under the manager, so BuildBackgrounds must have run;
// backgrounds added later get no cell.
GameObject* BuildChooser(Transform* c, SceneArt& art, BackgroundManager* manager) {
    GameObject* popup = CreateUiObject("PopupBackground", c);
    // The canvas is held to the column's shape by maxAspect, so the negative inset carries the
    // dimming out past its sides.
    Stretch(popup, {-SceneLayout::COLUMN_BLEED, 0});
    Picture(popup, nullptr, DIM);
    GameObject* board = Child(popup->transform, "Board", {0.5f, 0.5f}, {0, 120}, {1020, 1120});
    Picture(board, art.SpriteOf("panel"));
    Transform* b = board->transform;
    Label(b, "TxtTitle", "BACKGROUNDS", 80, {0, 440}, {700, 110}, Color::White());
    GameObject* grid = Child(b, "Grid", {0.5f, 0.5f}, {0, -115}, {960, 780});
    // The argument true takes in inactive objects. Without it the list would be empty, as the root
    // and the backgrounds are all switched off at this point.
    const auto& all = manager->gameObject->GetComponentsInChildren<Background>(true);
    // Division rounded up, so a part-filled last row counts: if COLUMNS were 5, 11 backgrounds
    // would give (11 + 4) / 5 = 3 rows.
    int rows = (int(all.size()) + COLUMNS - 1) / COLUMNS;
    for (size_t i = 0; i < all.size(); ++i) {
        const BackgroundData& d = all[i]->data;
        int col = int(i) % COLUMNS, row = int(i) / COLUMNS;
        // Centres the cells on the grid, 188 apart across and 380 down. With 5 columns x would run
        // -376, -188, 0, 188, 376; with 2 rows y is 210 for the first and -170 for the second, the
        // 20 lifting both. A part-filled last row starts at the left and is not centred.
        float x = (col - (COLUMNS - 1) / 2.0f) * 188, y = ((rows - 1) / 2.0f - row) * 380 + 20;
        // The cell is 12 larger than the thumbnail both ways, so 6 of its white shows on each side
        // as the frame.
        GameObject* cell = Child(grid->transform, std::string(ToString(d.id)), {0.5f, 0.5f}, {x, y}, {THUMB.x + 12, THUMB.y + 12});
        Picture(cell, nullptr, Color{1, 1, 1, 1});  // the frame, and what takes the tap
        // A background without a ticket picture has a null sprite here. The raycast is off so that
        // the tap lands on the cell, which has the button.
        Picture(Child(cell->transform, "Thumb", {0.5f, 0.5f}, {0, 0}, THUMB), d.sprite)->raycastTarget = false;
        Label(cell->transform, "TxtName", d.countryName, 34, {0, -THUMB.y / 2 - 34}, {184, 46}, INK, false);
        GameObject* ad = Child(cell->transform, "AdIcon", {0.5f, 0.5f}, {THUMB.x / 2 - 24, THUMB.y / 2 - 24}, {64, 64});
        Picture(ad, art.SpriteOf("icon_ads"))->raycastTarget = false;
        GameObject* use = Child(cell->transform, "UseIcon", {0.5f, 0.5f}, {0, -THUMB.y / 2 + 50}, {80, 80});
        Picture(use, art.SpriteOf("icon_tick"))->raycastTarget = false;
        // The id ties the cell to its background; the component gets both icons so that it can be
        // asked about them, as the snapshot does.
        auto* button = cell->AddComponent<BackgroundButton>();
        button->id = d.id;
        button->adIcon = ad;
        button->useIcon = use;
        Handle<BackgroundButton> h(button);
        Tappable(cell, [h] {
            if (h) h->SetBackground();
        });
    }
    // Goes on the popup's root, where Build fetches it for the manager's backgroundChoose.
    popup->AddComponent<BackgroundChoose>();
    GameObject* close = CloseButton(b, art);
    Handle<GameObject> self(popup);
    Tappable(close, [self] {
        if (self) self->SetActive(false);
    });
    popup->SetActive(false);
    return popup;
}

// The chooser's button on the gameplay canvas: the right end of the caption row, the size of the
// previous-level button level with it, so clear of the title above and of the flag's card below
// (zoomed in too) on every shape.
GameObject* BuildChooserButton(Transform* canvas, SceneArt& art, AudioClip* click, GameObject* chooser) {
    using namespace SceneLayout;
    // The centre lies half a button plus the margin in from the right edge, so the button's own
    // edge keeps exactly the margin: with a margin of 40 and a size of 100 the centre would be 90
    // in.
    GameObject* g = Child(canvas, "BtnBackground", {1, 1}, {-(EDGE_MARGIN + CAPTION_BUTTON / 2), CAPTION_Y},
                          {CAPTION_BUTTON, CAPTION_BUTTON});
    Picture(g, art.SpriteOf("button_background"));
    Handle<GameObject> h(chooser);
    Tappable(g, [h] {
        if (h) h->SetActive(true);
    });
    g->AddComponent<BounceOnClick>();
    // This button hangs on the gameplay canvas, outside CanvasSetting, so it brings its own click
    // sound.
    g->AddComponent<ButtonSound>()->buttonSound = click;
    return g;
}

// The theme ticket on the flight: left of the draw button, across from the skip (the top edge is
// the custom banner's, the bottom the MREC's).
ButtonTicketFlyMap* BuildTicketButton(Transform* visit, SceneArt& art) {
    using namespace SceneLayout;
    // Anchored to the bottom left corner; the 100 is half the ticket's width of 200, which keeps
    // its left edge at the margin.
    GameObject* g = Child(visit, "BtnTicket", {0, 0}, {EDGE_MARGIN + 100, DRAW_BUTTON_Y}, {200, 110});
    Picture(g, art.SpriteOf("ticket"), Color{1, 0.97f, 0.9f, 1});
    auto* group = g->AddComponent<CanvasGroup>();
    // The ticket starts fully transparent, and the group fades it together with its children.
    // Whether it can be used is the group's separate interactable flag, and the snapshot reports
    // the two apart.
    group->alpha = 0;
    // Left without a sprite because the theme on offer is not known while the scene is built; the
    // component gets the image to fill.
    Image* demo = Picture(Child(g->transform, "ImgDemo", {0, 0.5f}, {38, -3}, {44, 78}), nullptr);
    demo->raycastTarget = false;
    Label(g->transform, "TxtTheme", "THEME", 36, {30, 16}, {110, 44}, INK);
    Picture(Child(g->transform, "AdIcon", {0.5f, 0.5f}, {30, -24}, {40, 40}), art.SpriteOf("icon_ads"))->raycastTarget = false;
    auto* ticket = g->AddComponent<ButtonTicketFlyMap>();
    ticket->imgDemo = demo;
    Handle<ButtonTicketFlyMap> h(ticket);
    Tappable(g, [h] {
        if (h) h->OnClick();
    });
    return ticket;
}

// Built on the canvas that holds the flight view, not inside that view, so hiding the view does
// not hide the dialog.
PopupWatchAdsTicket* BuildTicketPopup(Transform* canvas, SceneArt& art) {
    GameObject* popup = CreateUiObject("PopupWatchAdsTicket", canvas);
    Stretch(popup, {-SceneLayout::COLUMN_BLEED, 0});
    Picture(popup, nullptr, DIM);
    GameObject* board = Child(popup->transform, "Board", {0.5f, 0.5f}, {0, 80}, {860, 1180});
    Picture(board, art.SpriteOf("panel"));
    Transform* b = board->transform;
    Label(b, "TxtTitle", "NEW THEME", 80, {0, 458}, {640, 110}, Color::White());
    auto* dialog = popup->AddComponent<PopupWatchAdsTicket>();
    dialog->board = b;
    // The picture on the white below the header band, 9:16 as the background is.
    GameObject* frame = Child(b, "Frame", {0.5f, 0.5f}, {0, 0}, {300, 530});
    Picture(frame, nullptr, Color{0.84f, 0.86f, 0.9f, 1})->raycastTarget = false;
    // 284 x 505 is 9:16 (284 * 16 / 9 = 504.9). Inside the 300 x 530 frame it leaves 8 at the
    // sides and 12.5 above and below.
    dialog->imgDemo = Picture(Child(frame->transform, "ImgDemo", {0.5f, 0.5f}, {0, 0}, {284, 505}), nullptr);
    dialog->imgDemo->raycastTarget = false;
    // Empty until a theme is shown; the box is wide enough for one short line at this size, so
    // keep descriptions brief.
    dialog->txtDescription = Label(b, "TxtDescription", "", 48, {0, -330}, {760, 80}, INK);
    GameObject* watch = Child(b, "BtnWatch", {0.5f, 0.5f}, {0, -470}, {520, 140});
    Picture(watch, art.SpriteOf("pill_button"), GREEN);
    Picture(Child(watch->transform, "AdIcon", {0.5f, 0.5f}, {-170, 4}, {72, 72}), art.SpriteOf("icon_ads"))->raycastTarget = false;
    Label(watch->transform, "Caption", "WATCH", 60, {40, 4}, {300, 100}, Color::White());
    Handle<PopupWatchAdsTicket> h(dialog);
    Tappable(watch, [h] {
        if (h) h->OnClick();
    });
    Tappable(CloseButton(b, art), [h] {
        if (h) h->TurnOff();
    });
    popup->SetActive(false);
    return dialog;
}

// Stays empty in a scene without the flight view, and ShowTicket then answers with an error.
Handle<PopupWatchAdsTicket> ticketDialog;  // the scene's, for the drive command

// A missing object becomes a JSON null, so callers can pass pointers unchecked.
json Path(const GameObject* g) { return g ? json(ScenePath::Of(*g)) : json(nullptr); }

// The "backgrounds" snapshot section (docs/drive.md).
json Snapshot(BackgroundManager* m, GameObject* setting, GameObject* chooser, ButtonTicketFlyMap* ticket,
              PopupWatchAdsTicket* dialog) {
    // The section is null once the manager is gone; the other four arguments may each be null on
    // their own.
    if (!m) return nullptr;
    json list = json::array();
    size_t loaded = 0;
    for (Background* b : m->allBackgrounds) {
        loaded += b->LoadedBytes();
        list.push_back({{"id", ToString(b->data.id)},
                        {"countryName", b->data.countryName},
                        {"needUnlock", b->data.needUnlock},
                        {"unlocked", BackgroundManager::IsUnlocked(b->data.id)},
                        {"shown", b->gameObject->activeInHierarchy()},
                        {"loadedBytes", b->LoadedBytes()}});
    }
    json locked = json::array();
    // The same call that ShowTicket draws from, so this list shows which themes a random offer can
    // pick.
    for (Background* b : m->GetAllLockedBackground(true)) locked.push_back(ToString(b->data.id));
    // The last four keys start as null and are replaced below if their object exists. A reader
    // thus finds the same keys in each snapshot that has a manager.
    json j = {{"current", m->currentBackground ? json(ToString(m->currentBackground->data.id)) : json(nullptr)},
              {"list", list},
              {"locked", locked},
              {"loadedBytes", loaded},
              {"showCount", m->showCount},
              {"setting", nullptr},
              {"chooser", nullptr},
              {"ticket", nullptr},
              {"ticketPopup", nullptr}};
    if (setting) {
        auto* p = setting->GetComponent<PopupSetting>();
        json buttons = json::object();
        // Hidden buttons are included, so their state and paths can be read while the popup is
        // closed. They are keyed by setting name, so two switches for one setting would overwrite
        // each other.
        for (ButtonSetting* b : setting->GetComponentsInChildren<ButtonSetting>(true))
            buttons[std::string(ToString(b->key))] = {{"on", ButtonSetting::IsOn(b->key)},
                                                      {"sprite", b->img && b->img->sprite ? json(b->img->sprite->name) : json(nullptr)},
                                                      {"path", Path(b->gameObject)}};
        j["setting"] = {{"shown", setting->activeInHierarchy()},
                        {"closing", p && p->closing()},
                        {"boardScale", p && p->settingBoard ? p->settingBoard->localScale().x : 0},
                        {"buttons", buttons},
                        {"closeButton", Path(p ? p->btnClose : nullptr)}};
    }
    if (chooser) {
        json buttons = json::array();
        // The icons are judged by their own switch and not by the hierarchy, so the answer holds
        // while the chooser is closed.
        for (BackgroundButton* b : chooser->GetComponentsInChildren<BackgroundButton>(true))
            buttons.push_back({{"id", ToString(b->id)},
                               {"path", Path(b->gameObject)},
                               {"adIcon", b->adIcon && b->adIcon->activeSelf()},
                               {"useIcon", b->useIcon && b->useIcon->activeSelf()}});
        j["chooser"] = {{"shown", chooser->activeInHierarchy()}, {"buttons", buttons}};
    }
    if (ticket) {
        auto* group = ticket->GetComponent<CanvasGroup>();
        // "offered" is null as long as the ticket has no background. "shown" can be true with
        // alpha 0, so look at both to know whether the player sees it.
        j["ticket"] = {{"shown", ticket->gameObject->activeInHierarchy()},
                       {"offered", ticket->background ? json(ToString(ticket->background->data.id)) : json(nullptr)},
                       {"alpha", group ? group->alpha : 0},
                       {"usable", group && group->interactable},
                       {"path", Path(ticket->gameObject)}};
    }
    if (dialog)
        j["ticketPopup"] = {{"shown", dialog->gameObject->activeInHierarchy()},
                            {"offered", dialog->background ? json(ToString(dialog->background->data.id)) : json(nullptr)},
                            {"description", dialog->txtDescription ? dialog->txtDescription->text() : ""},
                            {"boardScale", dialog->board ? dialog->board->localScale().x : 0}};
    return j;
}

// The "audio" snapshot section: the settings as the record holds them and, on the silent backend,
// the voices started since the previous snapshot (how loud each began and the last volume it was
// given: a one-shot muted as it starts ends at 0) and those still sounding.
json AudioSection(uint64_t& reported) {
    // The argument is both read and written: it holds the number of the last voice already
    // reported.
    json settings = json::object();
    for (SettingKey k : {SettingKey::Sound, SettingKey::Music, SettingKey::Vibration})
        settings[std::string(ToString(k))] = ButtonSetting::IsOn(k);
    json j = {{"settings", settings}, {"backend", AudioBackend::Current().Name()}, {"started", nullptr}, {"playing", nullptr}};
    auto* silent = dynamic_cast<SilentAudioBackend*>(&AudioBackend::Current());
    // On another backend "started" and "playing" stay null, which differs from the empty arrays
    // that mean silence.
    if (!silent) return j;
    // Volumes are rounded to four decimals, so 0.123456 is reported as 0.1235. The voice numbers
    // must rise with each start for the filter to work: with 7 already reported, voices 8 and 9
    // are listed and 7 is not.
    json started = json::array();
    for (const SilentAudioBackend::Start& s : silent->Started())
        if (s.voice > reported) started.push_back({{"clip", s.clip},
                               {"startVolume", std::round(s.startVolume * 1e4) / 1e4},
                               {"volume", std::round(s.volume * 1e4) / 1e4},
                               {"loop", s.loop}});
    // Moved on after the loop; doing it before would filter out the very voices that are new.
    reported = silent->StartCount();
    json playing = json::array();
    for (const auto& [id, v] : silent->Voices())
        playing.push_back({{"clip", v.clip ? v.clip->name : ""}, {"volume", std::round(v.volume * 1e4) / 1e4}, {"loop", v.loop}, {"paused", v.paused}});
    j["started"] = started;
    j["playing"] = playing;
    return j;
}

// Build fills the pointers and Wire uses them. The ticket and the dialog stay null in a scene
// without the flight view.
class BackgroundsModule final : public SceneModule {
public:
    const char* Name() const override { return "backgrounds"; }

    void Build(SceneContext& ctx) override {
        // First, because the chooser makes its cells from the manager's children; the chooser in
        // turn comes before the settings, which open it.
        manager = BuildBackgrounds(ctx.store, ctx.camera);
        GameObject* root = CreateUiObject("CanvasSetting");
        root->SetActive(false);
        auto* canvas = root->AddComponent<Canvas>();
        canvas->sortingOrder = CANVAS_ORDER;
        canvas->maxAspect = SceneLayout::COLUMN_ASPECT;
        chooser = BuildChooser(root->transform, ctx.art, manager);
        setting = BuildSetting(root->transform, ctx.art, chooser);
        manager->backgroundChoose = chooser->GetComponent<BackgroundChoose>();
        root->AddComponent<ButtonSound>()->buttonSound = ctx.click;
        root->SetActive(true);
        if (ctx.canvas) BuildChooserButton(ctx.canvas->transform(), ctx.art, ctx.click, chooser);
        // Without a scene manager or its flight popup there is no ticket, and the rest of the
        // module works as usual.
        if (GameSceneManager* scene = ctx.sceneManager; scene && scene->popupVisitNewCountry) {
            GameObject* visit = scene->popupVisitNewCountry;
            // The map's canvas has handed out its clicks already: these bring their own.
            ticket = BuildTicketButton(visit->transform, ctx.art);
            ticket->gameObject->AddComponent<ButtonSound>()->buttonSound = ctx.click;
            // The dialog needs a canvas to hang on. If the view has no parent the ticket is still
            // made, but the dialog and its handle stay empty.
            if (Transform* mapCanvas = visit->transform->parent()) {
                dialog = BuildTicketPopup(mapCanvas, ctx.art);
                dialog->gameObject->AddComponent<ButtonSound>()->buttonSound = ctx.click;
            }
            ticketDialog = Handle<PopupWatchAdsTicket>(dialog);
        }
        // The provider can be called after the scene's objects are destroyed, so it holds handles;
        // Snapshot then gets null for what has gone.
        Handle<BackgroundManager> m(manager);
        Handle<GameObject> s(setting), c(chooser);
        Handle<ButtonTicketFlyMap> t(ticket);
        Handle<PopupWatchAdsTicket> d(dialog);
        SnapshotProviders::Register("backgrounds", [m, s, c, t, d] { return Snapshot(m.Get(), s.Get(), c.Get(), t.Get(), d.Get()); });
        // Shared, so that copies of the provider advance one and the same count and no voice is
        // reported twice.
        auto reported = std::make_shared<uint64_t>(0);
        SnapshotProviders::Register("audio", [reported] { return AudioSection(*reported); });
    }

    void Wire(SceneContext& ctx) override {
        // Needs the popup from Build, and a game manager in the context.
        ctx.gameManager->popupSetting = setting;
        // The settings button waits for its interstitial, then shows the popup, which pauses play.
        if (ctx.canvas)
            if (auto* b = ctx.canvas->gameObject->GetComponentInChildren<ButtonGameplaySetting>(true)) b->popupSetting = setting;
        // The manager wakes last: the record is loaded, and the scene flow's first view follows.
        manager->gameObject->SetActive(true);
    }

private:
    BackgroundManager* manager = nullptr;
    GameObject* setting = nullptr;
    GameObject* chooser = nullptr;
    ButtonTicketFlyMap* ticket = nullptr;
    PopupWatchAdsTicket* dialog = nullptr;
};
}  // namespace

// Shows the ticket dialog for the background named in the command or, if none is named, for a
// random locked one. Failures come back as ok false with a reason and leave the dialog as it was.
json SceneBackgrounds::ShowTicket(const json& c) {
    auto fail = [](const std::string& why) { return json{{"ok", false}, {"error", "ticket: " + why}}; };
    BackgroundManager* m = BackgroundManager::Instance;
    if (!ticketDialog || !m) return fail("the game scene has no ticket dialog");
    Background* theme = nullptr;
    if (c.contains("background")) {
        // A value that is not a string is treated like an unknown name, so both give the same
        // error.
        auto id = c["background"].is_string() ? ParseBackgoundID(c["background"].get<std::string>()) : std::nullopt;
        if (!id) return fail("\"background\" must name a background id, e.g. \"Japan\"");
        // A valid id may still be absent here, since the scene holds what the pack's index listed.
        theme = m->FindBackground(*id);
        if (!theme) return fail(std::string(ToString(*id)) + " is not in the scene");
    } else {
        auto candidates = m->GetAllLockedBackground(true);
        if (candidates.empty()) return fail("no background is left to offer");
        // The list is not empty at this point, and the pick relies on Range leaving out its upper
        // bound: with 3 candidates the index is 0, 1 or 2.
        theme = candidates[Random::Range(0, int(candidates.size()))];
    }
    // A named theme is shown even if it is already unlocked, because the locked list is consulted
    // for the random pick alone.
    ticketDialog->Show(theme);
    return json{{"ok", true}, {"background", ToString(theme->data.id)}, {"path", Path(ticketDialog->gameObject)}};
}

std::unique_ptr<SceneModule> SceneBackgrounds::Module() { return std::make_unique<BackgroundsModule>(); }
