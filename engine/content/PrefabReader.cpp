/*
 * Turns prefab JSON into a tree of detached GameObjects by recursive descent. Parse makes the JSON
 * document and hands it to Read, which builds the tree with ReadNode and then runs the steps
 * queued in the LoadContext. ReadNode sets an object's own fields first, then its components, then
 * its children, so a component reader that needs a child object has to wait for AfterLoad. Faults
 * inside a node become warnings through the context.
 */
#include "engine/content/PrefabReader.h"

#include <nlohmann/json.hpp>

#include "engine/content/ComponentRegistry.h"
#include "engine/content/LoadContext.h"
#include "engine/core/GameObject.h"

namespace {
using nlohmann::json;

const char* KindName(const json& j) { return j.type_name(); }

// [x, y] or [x, y, z] of numbers; `fill` is z for two numbers.
bool ReadVector(const json& j, float fill, Vector3& out) {
    if (!j.is_array() || j.size() < 2 || j.size() > 3) return false;
    for (auto& v : j)
        if (!v.is_number()) return false;
    // Reached only when every element is a number, so a refused value leaves `out` untouched. With
    // fill 0, [1, 2] gives (1, 2, 0).
    out = {j[0].get<float>(), j[1].get<float>(), j.size() == 3 ? j[2].get<float>() : fill};
    return true;
}

void ReadComponents(const json& list, GameObject& g, const std::string& where, LoadContext& ctx) {
    if (!list.is_array()) {
        ctx.Warn(where + ": \"components\" must be an array, not " + KindName(list));
        return;
    }
    for (size_t i = 0; i < list.size(); ++i) {
        const json& c = list[i];
        // For a non-object the iterator is a mere placeholder: the test below stops at is_object()
        // before comparing or reading it.
        auto type = c.is_object() ? c.find("type") : c.end();
        if (!c.is_object() || type == c.end() || !type->is_string()) {
            ctx.Warn(where + ": component " + std::to_string(i) + " has no \"type\"; skipped");
            continue;
        }
        std::string typeName = type->get<std::string>();
        const ComponentRegistry::Factory* factory = ComponentRegistry::Find(typeName);
        if (!factory) {
            ctx.Warn(where + ": unknown component type '" + typeName + "'; skipped");
            continue;
        }
        // An exception from the factory, such as a JSON type error in one field, costs this
        // component alone; the loop goes on with the next.
        try {
            (*factory)(g, c, ctx);
        } catch (const std::exception& e) {
            ctx.Warn(where + ": component '" + typeName + "' skipped: " + e.what());
        }
    }
}

std::unique_ptr<GameObject> ReadNode(const json& node, const std::string& parentPath, LoadContext& ctx,
                                     bool isRoot) {
    std::string name = "GameObject";
    if (auto it = node.find("name"); it != node.end() && it->is_string()) {
        name = it->get<std::string>();
    } else {
        ctx.Warn((parentPath.empty() ? std::string("root") : parentPath + "/?") +
                 ": object without a \"name\" string, called GameObject");
    }
    // This path includes the root's own name, as in "Root/Arm", while LoadContext::Find starts
    // below the root and would take "Arm".
    std::string where = parentPath.empty() ? name : parentPath + "/" + name;
    auto g = GameObject::CreateDetached(name);
    // Set before any component is read, so readers can already use the root. It is a borrowed
    // pointer; the unique_ptr keeps ownership.
    if (isRoot) ctx.root = g.get();

    Vector3 position{0, 0, 0}, rotation{0, 0, 0}, scale{1, 1, 1};
    // Held back until the loop ends. The json type iterates keys in sorted order, so "components"
    // would otherwise be read before "layer" and "position" were applied.
    const json* components = nullptr;
    const json* children = nullptr;
    bool active = true;
    for (auto it = node.begin(); it != node.end(); ++it) {
        const std::string& key = it.key();
        const json& v = it.value();
        if (key == "name") continue;
        if (key == "active") {
            if (v.is_boolean()) active = v.get<bool>();
            else ctx.Warn(where + ": \"active\" must be true or false");
        } else if (key == "position" || key == "rotation" || key == "scale") {
            Vector3& target = key == "position" ? position : key == "rotation" ? rotation : scale;
            Vector3 read{};
            // A two-number scale gets z = 1, since 0 would flatten the object: [2, 3] becomes (2,
            // 3, 1). Reading into a scratch vector keeps the default on failure.
            if (ReadVector(v, key == "scale" ? 1.0f : 0.0f, read)) target = read;
            else ctx.Warn(where + ": \"" + key + "\" must be 2 or 3 numbers");
        } else if (key == "layer") {
            if (v.is_number_integer() && v.get<int64_t>() >= 0 && v.get<int64_t>() <= 31) g->layer = v.get<int>();
            else ctx.Warn(where + ": \"layer\" must be an integer from 0 to 31");
        } else if (key == "tag") {
            if (v.is_string()) g->tag = v.get<std::string>();
            else ctx.Warn(where + ": \"tag\" must be a string");
        } else if (key == "components") {
            components = &v;
        } else if (key == "children") {
            children = &v;
        } else {
            ctx.Warn(where + ": unknown field \"" + key + "\" ignored");
        }
    }
    g->transform->SetLocalPositionAndRotation(position, rotation);
    g->transform->SetLocalScale(scale);
    if (!active) g->SetActive(false);
    if (components) ReadComponents(*components, *g, where, ctx);
    if (children) {
        if (!children->is_array()) {
            ctx.Warn(where + ": \"children\" must be an array, not " + std::string(KindName(*children)));
        } else {
            for (size_t i = 0; i < children->size(); ++i) {
                const json& ch = (*children)[i];
                if (!ch.is_object()) {
                    ctx.Warn(where + ": child " + std::to_string(i) + " is not an object; skipped");
                    continue;
                }
                // The child's whole subtree, components included, is built before it joins its
                // parent, so ctx.Find cannot reach it from the root while its own readers run.
                g->AdoptChild(ReadNode(ch, where, ctx, false));
            }
        }
    }
    return g;
}
}  // namespace

std::unique_ptr<GameObject> PrefabReader::Parse(std::string_view text, LoadContext& ctx, std::string* error) {
    // With exceptions off, malformed text comes back as a discarded value; the second, throwing
    // parse is paid for only on failure.
    json doc = json::parse(text, nullptr, false);
    if (doc.is_discarded()) {
        // Parse again with exceptions for the position of the damage.
        std::string what = "not valid JSON";
        try {
            json again = json::parse(text);
            (void)again;
        } catch (const json::parse_error& e) {
            what = e.what();
        }
        if (error) *error = ctx.file + ": " + what;
        return nullptr;
    }
    return Read(doc, ctx, error);
}

std::unique_ptr<GameObject> PrefabReader::Read(const nlohmann::json& node, LoadContext& ctx, std::string* error) {
    if (!node.is_object()) {
        if (error) *error = ctx.file + ": a prefab must be a JSON object, not " + std::string(node.type_name());
        return nullptr;
    }
    auto root = ReadNode(node, "", ctx, true);
    // Must follow ReadNode, when every child has been adopted, so that queued steps can find
    // objects anywhere in the tree.
    ctx.RunAfterLoad();
    return root;
}
