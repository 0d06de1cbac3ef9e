/*
 * Teaches the content loader to build gameplay components from JSON. RegisterComponents, to be
 * called before templates naming these components are loaded, hands ComponentRegistry a name and
 * usually a reader that fills a new component from its JSON object. The readers share a few
 * helpers: ReadColor and ReadVec2 return a fallback for malformed input, while ReadSprite warns or
 * returns null. Pictures come through the LoadContext, and work that needs the whole object tree
 * is put off until after the load.
 */
#include "game/gameplay/GameplayContent.h"

#include <nlohmann/json.hpp>

#include "engine/content/ComponentRegistry.h"
#include "engine/content/ContentStore.h"
#include "engine/content/LoadContext.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Texture.h"
#include "game/gameplay/DrawEffect.h"
#include "game/gameplay/FlagPaintColor.h"
#include "game/gameplay/FlagPaintElement.h"
#include "game/gameplay/LevelDrawFlag.h"
#include "game/gameplay/ParticleController.h"
#include "game/gameplay/SplineComputer.h"
#include "game/gameplay/TextEffect.h"
#include "game/content/TextureAsset.h"

using nlohmann::json;

namespace GameplayContent {
namespace {
// Entries past the second are ignored. One bad entry among the first two rejects the pair, so a
// half-read vector cannot come out.
Vector2 ReadVec2(const json& j, Vector2 fallback) {
    if (!j.is_array() || j.size() < 2 || !j[0].is_number() || !j[1].is_number()) return fallback;
    return {j[0].get<float>(), j[1].get<float>()};
}

// Names must match exactly, capitals included: "linear" is unknown, and gets a warning and
// CatmullRom.
SplineType ParseSplineType(const std::string& s, LoadContext& ctx) {
    if (s == "Linear") return SplineType::Linear;
    if (s == "CatmullRom") return SplineType::CatmullRom;
    if (s == "BSpline") return SplineType::BSpline;
    if (s == "Bezier") return SplineType::Bezier;
    ctx.Warn("SplineComputer: unknown splineType '" + s + "', CatmullRom used");
    return SplineType::CatmullRom;
}

// A single number gives a fixed value and a pair gives a range: 3 is always 3, [1, 2] lies between
// 1 and 2. An array of another length yields the fallback.
MinMaxFloat ReadMinMax(const json& j, MinMaxFloat fallback) {
    if (j.is_number()) return MinMaxFloat(j.get<float>());
    if (j.is_array() && j.size() == 2 && j[0].is_number() && j[1].is_number())
        return MinMaxFloat(j[0].get<float>(), j[1].get<float>());
    return fallback;
}

// Supplies readers for two engine components only where none is registered yet, so a reader
// registered earlier under the same name stays in force.
void RegisterFallbacks() {
    if (!ComponentRegistry::IsRegistered("SpriteRenderer")) {
        ComponentRegistry::Register<SpriteRenderer>("SpriteRenderer", [](SpriteRenderer& r, const json& j, LoadContext& ctx) {
            // A present but unusable sprite entry sets the sprite to null; leaving the key out
            // keeps what the renderer had.
            if (j.contains("sprite")) r.sprite = ReadSprite(j["sprite"], ctx);
            if (j.contains("color")) r.color = ReadColor(j["color"], r.color);
            // value() returns the default only when the key is absent. A key of the wrong type,
            // such as text for a number, makes nlohmann throw, unlike the helpers here that check
            // types and fall back.
            r.sortingOrder = j.value("sortingOrder", r.sortingOrder);
            r.flipX = j.value("flipX", r.flipX);
            r.flipY = j.value("flipY", r.flipY);
            std::string mask = j.value("maskInteraction", std::string("None"));
            // An unknown name quietly becomes None, as does an absent one.
            r.maskInteraction = mask == "VisibleInsideMask"    ? SpriteMaskInteraction::VisibleInsideMask
                                : mask == "VisibleOutsideMask" ? SpriteMaskInteraction::VisibleOutsideMask
                                                               : SpriteMaskInteraction::None;
        });
    }
    if (!ComponentRegistry::IsRegistered("ParticleSystem")) {
        ComponentRegistry::Register<ParticleSystem>("ParticleSystem", [](ParticleSystem& p, const json& j, LoadContext& ctx) {
            p.sortingOrder = j.value("sortingOrder", p.sortingOrder);
            // Each section is optional and is skipped unless it is a JSON object; keys missing
            // inside it mostly keep the component's own defaults.
            if (auto m = j.find("main"); m != j.end() && m->is_object()) {
                p.main.duration = m->value("duration", p.main.duration);
                p.main.looping = m->value("looping", p.main.looping);
                p.main.playOnAwake = m->value("playOnAwake", p.main.playOnAwake);
                if (m->contains("startLifetime")) p.main.startLifetime = ReadMinMax((*m)["startLifetime"], p.main.startLifetime);
                if (m->contains("startSpeed")) p.main.startSpeed = ReadMinMax((*m)["startSpeed"], p.main.startSpeed);
                if (m->contains("startSize")) p.main.startSize = ReadMinMax((*m)["startSize"], p.main.startSize);
                // A malformed colour turns white here and does not keep the earlier startColor,
                // unlike the ranges above.
                if (m->contains("startColor")) p.main.startColor = MinMaxColor(ReadColor((*m)["startColor"], Color::White()));
                p.main.gravityModifier = m->value("gravityModifier", p.main.gravityModifier);
                p.main.maxParticles = m->value("maxParticles", p.main.maxParticles);
                // Differs from its neighbours: with a main section but no such key, the space is
                // set to Local whatever it was before.
                p.main.simulationSpace = m->value("simulationSpace", std::string("Local")) == "World"
                                             ? ParticleSimulationSpace::World
                                             : ParticleSimulationSpace::Local;
            }
            if (auto e = j.find("emission"); e != j.end() && e->is_object()) {
                p.emission.enabled = e->value("enabled", p.emission.enabled);
                p.emission.rateOverTime = e->value("rateOverTime", p.emission.rateOverTime);
                if (auto b = e->find("bursts"); b != e->end() && b->is_array())
                    for (const json& burst : *b)
                        p.emission.bursts.push_back({burst.value("time", 0.0f), burst.value("count", 10),
                                                     burst.value("cycles", 1), burst.value("interval", 0.01f)});
            }
            if (auto s = j.find("shape"); s != j.end() && s->is_object()) {
                p.shape.enabled = s->value("enabled", p.shape.enabled);
                std::string type = s->value("shapeType", std::string("Cone"));
                // An absent or unknown shapeType gives Cone, so a misspelt name passes without a
                // warning.
                p.shape.shapeType = type == "Point"    ? ParticleShapeType::Point
                                    : type == "Circle" ? ParticleShapeType::Circle
                                    : type == "Box"    ? ParticleShapeType::Box
                                    : type == "Sprite" ? ParticleShapeType::Sprite
                                                       : ParticleShapeType::Cone;
                p.shape.radius = s->value("radius", p.shape.radius);
                p.shape.angle = s->value("angle", p.shape.angle);
            }
            if (auto l = j.find("overLifetime"); l != j.end() && l->is_object()) {
                p.overLifetime.sizeEnabled = l->value("sizeEnabled", p.overLifetime.sizeEnabled);
                p.overLifetime.sizeStart = l->value("sizeStart", p.overLifetime.sizeStart);
                p.overLifetime.sizeEnd = l->value("sizeEnd", p.overLifetime.sizeEnd);
                p.overLifetime.colorEnabled = l->value("colorEnabled", p.overLifetime.colorEnabled);
                if (l->contains("colorStart")) p.overLifetime.colorStart = ReadColor((*l)["colorStart"], Color::White());
                // A malformed end colour becomes fully transparent white, so the particle fades
                // out instead of staying opaque.
                if (l->contains("colorEnd")) p.overLifetime.colorEnd = ReadColor((*l)["colorEnd"], Color(1, 1, 1, 0));
            }
            // Only "Additive" changes the blend; another name leaves the component's current mode.
            if (j.value("blend", std::string("Alpha")) == "Additive") p.blend = BlendMode::Additive;
            (void)ctx;
        });
    }
}
}  // namespace

// Takes three or four numbers, with alpha 1 when it is left out: [1, 0, 0] gives opaque red. One
// entry that is not a number rejects the whole colour. Values are not clamped or scaled, so 255
// stays 255 and files should use the 0 to 1 range.
Color ReadColor(const json& j, Color fallback) {
    if (!j.is_array() || j.size() < 3 || j.size() > 4) return fallback;
    for (auto& v : j)
        if (!v.is_number()) return fallback;
    return {j[0].get<float>(), j[1].get<float>(), j[2].get<float>(), j.size() == 4 ? j[3].get<float>() : 1.0f};
}

// Returns null when there is no usable texture, so callers must accept a null sprite. A dependency
// that comes back null is passed on without a warning from here; an asset of the wrong type is
// reported.
SpritePtr ReadSprite(const json& j, LoadContext& ctx) {
    if (!j.is_object() || !j.contains("texture") || !j["texture"].is_string()) {
        ctx.Warn("sprite without a \"texture\" key");
        return nullptr;
    }
    std::string key = j["texture"].get<std::string>();
    // Through the store's cache, so templates that share a picture share its texture.
    Object* asset = ctx.LoadDependency(key);
    auto* texAsset = dynamic_cast<TextureAsset*>(asset);
    if (!texAsset) {
        if (asset) ctx.Warn("'" + key + "' is not a texture (register TextureAsset with the content store)");
        return nullptr;
    }
    const TexturePtr& tex = texAsset->texture;
    float ppu = j.value("pixelsPerUnit", Sprite::DEFAULT_PIXELS_PER_UNIT);
    Vector2 pivot = j.contains("pivot") ? ReadVec2(j["pivot"], {0.5f, 0.5f}) : Vector2{0.5f, 0.5f};
    // The whole picture unless a rect of four values is given, in pixels as x, y, width, height: a
    // 256 by 128 texture gives 0, 0, 256, 128. The entries of a given rect are not checked, and
    // one that is not a number throws.
    Rect rect{0, 0, float(tex->width()), float(tex->height())};
    if (auto r = j.find("rect"); r != j.end() && r->is_array() && r->size() == 4)
        rect = {(*r)[0].get<float>(), (*r)[1].get<float>(), (*r)[2].get<float>(), (*r)[3].get<float>()};
    // The texture is shared but the sprite is made anew on each call, so two templates can cut
    // different rects or pivots from one picture.
    SpritePtr s = Sprite::Create(tex, rect, pivot, ppu);
    s->name = key;
    return s;
}

// The fallbacks are conditional, but the components below are registered without asking whether
// the name is taken.
void RegisterComponents() {
    RegisterFallbacks();
    ComponentRegistry::Register<LevelDrawFlag>("LevelDrawFlag", [](LevelDrawFlag& l, const json& j, LoadContext& ctx) {
        if (auto c = j.find("countryData"); c != j.end() && c->is_object()) {
            l.countryData.countryName = c->value("countryName", std::string());
            if (c->contains("flag")) l.countryData.flag = ReadSprite((*c)["flag"], ctx);
        }
        // Colours are added in file order. A malformed entry becomes white and is not skipped, so
        // the colours after it keep their index.
        if (auto c = j.find("colors"); c != j.end() && c->is_array())
            for (const json& col : *c) l.colors.push_back(ReadColor(col, Color::White()));
        l.brushWidthLine = j.value("brushWidthLine", l.brushWidthLine);
        l.brushWidthColor = j.value("brushWidthColor", l.brushWidthColor);
        if (j.contains("flagSize")) l.flagSize = ReadVec2(j["flagSize"], l.flagSize);
    });
    ComponentRegistry::Register<FlagPaintElement>("FlagPaintElement", [](FlagPaintElement& e, const json& j, LoadContext&) {
        int mask = j.value("lineMaskType", 0);
        // Only 1 turns masking off; other numbers count as InsideMask, so an out-of-range value
        // cannot reach the enum.
        e.lineMaskType = mask == 1 ? LineMaskType::DontUseMask : LineMaskType::InsideMask;
        e.brushSpeed = j.value("brushSpeed", e.brushSpeed);
        e.isColorSolid = j.value("isColorSolid", e.isColorSolid);
        e.keepSpriteColors = j.value("keepSpriteColors", e.keepSpriteColors);
    });
    ComponentRegistry::Register<FlagPaintColor>("FlagPaintColor", [](FlagPaintColor& p, const json& j, LoadContext&) {
        if (j.contains("correctColor")) p.correctColor = ReadColor(j["correctColor"], p.correctColor);
    });
    ComponentRegistry::Register<SplineComputer>("SplineComputer", [](SplineComputer& s, const json& j, LoadContext& ctx) {
        // Without the key the component keeps its default type, and no warning is given.
        if (j.contains("splineType")) s.type = ParseSplineType(j.value("splineType", std::string()), ctx);
        // World is the default here, yet FlagPaintElement::Init later switches its spline to
        // Local. Points written relative to the element therefore need "space": "Local" in the
        // file.
        SplineSpace space = j.value("space", std::string("World")) == "Local" ? SplineSpace::Local : SplineSpace::World;
        std::vector<Vector3> points;
        if (auto p = j.find("points"); p != j.end() && p->is_array()) {
            for (const json& q : *p) {
                // A bad point is dropped and the path runs on through the rest. [1, 2] becomes (1,
                // 2, 0). Only the length is tested, so a coordinate that is not a number throws.
                if (!q.is_array() || q.size() < 2) {
                    ctx.Warn("SplineComputer: a point must be 2 or 3 numbers; skipped");
                    continue;
                }
                points.push_back({q[0].get<float>(), q[1].get<float>(), q.size() > 2 ? q[2].get<float>() : 0.0f});
            }
        }
        // Assigns the complete list in one call together with its space. With no points in the
        // file, the list passed is empty.
        s.Assign(std::move(points), space);
    });
    // Registered by name alone, with no reader, so settings written for it in a file are not read
    // here.
    ComponentRegistry::Register<DrawEffect>("DrawEffect");
    ComponentRegistry::Register<ParticleController>("ParticleController", [](ParticleController& c, const json&, LoadContext& ctx) {
        // The two systems: this object's and its first child's, found once the tree is built.
        Handle<ParticleController> h = &c;
        // Runs later than this reader, so it holds a handle and gives up if the component has been
        // destroyed meanwhile.
        ctx.AfterLoad([h] {
            if (!h) return;
            std::vector<ParticleSystem*> systems = h->gameObject->GetComponentsInChildren<ParticleSystem>(true);
            // Takes the first two systems in search order and ignores further ones. With a single
            // system particle2 is left as it was, and with none both are.
            if (systems.size() > 0) h->particle1 = systems[0];
            if (systems.size() > 1) h->particle2 = systems[1];
        });
    });
    ComponentRegistry::Register<TextEffect>("TextEffect", [](TextEffect& t, const json& j, LoadContext&) {
        t.distance = j.value("distance", t.distance);
    });
}
}  // namespace GameplayContent
