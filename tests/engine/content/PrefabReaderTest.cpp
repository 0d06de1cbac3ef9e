/*
 * Checks how prefab JSON becomes a detached GameObject template, and how the reader copes with
 * damaged input. The fixture registers two component types, Spinner and Follower, with small
 * reader functions; prefabs are written to a temporary pack and loaded through the store, which
 * hands the text to the reader. Spinner counts its hooks in a shared counter, which shows that
 * templates stay silent and that instantiated copies come alive. Damage inside a prefab costs a
 * warning and leaves the rest usable, while text that is no prefab at all fails the whole load.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/content/ComponentRegistry.h"
#include "engine/content/ContentStore.h"
#include "engine/content/LoadContext.h"
#include "engine/content/PrefabReader.h"
#include "engine/content/TextAsset.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "tests/engine/content/ContentTestSupport.h"

namespace {
struct HookCounts {
    int awake = 0, enable = 0, start = 0, update = 0;
};
// Shared by all Spinners, since the tests care about totals over a tree; SetUp sets it back to
// zero so that counts do not carry over between tests.
HookCounts hooks;

struct Spinner : ComponentT<Spinner> {
    float speed = 1;
    std::string label;
    void Awake() override { ++hooks.awake; }
    void OnEnable() override { ++hooks.enable; }
    void Start() override { ++hooks.start; }
    void Update() override { ++hooks.update; }
};

// Points at another object of the same prefab by path; Instantiate must repoint it into the copy.
struct Follower : ComponentT<Follower> {
    GameObject* target = nullptr;
    TextAsset* sprite = nullptr;
    // Only target lies inside the prefab and needs a new address in the copy. The sprite is an
    // asset held by the store, so it is left as it is.
    void OnCloned(const CloneMap& map) override { map.RemapInPlace(target); }
};

class PrefabTest : public ::testing::Test {
protected:
    void SetUp() override {
        Debug::SetConsoleEnabled(false);
        hooks = {};
        // The World member already exists when SetUp runs, and registration goes to that World.
        // The types must be known before the first load, as unknown ones are skipped.
        ComponentRegistry::Register<Spinner>("Spinner", [](Spinner& s, const nlohmann::json& j, LoadContext&) {
            // Passing the current value as the fallback keeps the default from the class: without
            // "speed" in the JSON it stays 1.
            s.speed = j.value("speed", s.speed);
            s.label = j.at("label").get<std::string>();  // required: throws when missing
        });
        ComponentRegistry::Register<Follower>("Follower", [](Follower& f, const nlohmann::json& j, LoadContext& ctx) {
            if (j.contains("sprite")) f.sprite = ctx.LoadDependency<TextAsset>(j["sprite"].get<std::string>());
            std::string path = j.value("target", "");
            Follower* self = &f;
            // The lookup waits until the whole tree has been read, because a path may name an
            // object further down the file. The lambda holds ctx by reference, so it has to run
            // while the context is still alive.
            ctx.AfterLoad([self, path, &ctx] { self->target = ctx.Find(path); });
        });
        store = &world.Module<ContentStore>();
        store->SetRoot(pack.Root());
    }
    void TearDown() override {
        ComponentRegistry::Unregister("Spinner");
        ComponentRegistry::Unregister("Follower");
        Debug::SetConsoleEnabled(true);
    }

    World world;
    TempPack pack;
    ContentStore* store = nullptr;
    LogCapture log;
};

// Blue stands before Red, yet its Follower points at "Red/Dot", which does not exist when that
// component is read. Scale has two numbers instead of three, and Blue's Spinner has no speed, so
// defaults are exercised as well.
const char* kFlag = R"({
  "name": "France", "layer": 5, "tag": "Level",
  "position": [1, 2, 3], "rotation": [0, 0, 90], "scale": [2, 3],
  "components": [ { "type": "Spinner", "speed": 7.5, "label": "root" } ],
  "children": [
    { "name": "Blue", "position": [-1, 0],
      "components": [ { "type": "Spinner", "label": "blue" }, { "type": "Follower", "target": "Red/Dot", "sprite": "art/blue.txt" } ] },
    { "name": "Red", "active": false,
      "children": [ { "name": "Dot" } ] }
  ]
})";
}  // namespace

TEST_F(PrefabTest, JsonBecomesADetachedTemplateWithComponentsFromTheRegistry) {
    pack.Write("levels/France.prefab.json", kFlag);
    pack.Write("art/blue.txt", "blue pixels");
    // Loading the prefab also pulls in art/blue.txt, because Follower's reader asks for it as a
    // dependency; that file has to be in the pack beforehand.
    auto* root = store->LoadNow<GameObject>("levels/France.prefab.json");
    ASSERT_NE(root, nullptr);
    EXPECT_TRUE(root->IsTemplate());
    EXPECT_EQ(root->name, "France");
    EXPECT_EQ(root->layer, 5);
    EXPECT_EQ(root->tag, "Level");
    EXPECT_EQ(root->transform->localPosition(), Vector3(1, 2, 3));
    EXPECT_EQ(root->transform->localEulerAngles(), Vector3(0, 0, 90));
    EXPECT_EQ(root->transform->localScale(), Vector3(2, 3, 1));  // two numbers: z stays 1
    ASSERT_NE(root->GetComponent<Spinner>(), nullptr);
    EXPECT_FLOAT_EQ(root->GetComponent<Spinner>()->speed, 7.5f);

    ASSERT_EQ(root->Children().size(), 2u);
    GameObject* blue = root->Children()[0].get();
    GameObject* red = root->Children()[1].get();
    EXPECT_EQ(blue->name, "Blue");
    EXPECT_EQ(blue->transform->localPosition(), Vector3(-1, 0, 0));
    EXPECT_FLOAT_EQ(blue->GetComponent<Spinner>()->speed, 1.0f);  // default kept
    EXPECT_EQ(blue->GetComponent<Spinner>()->label, "blue");
    EXPECT_EQ(blue->GetAllComponents().size(), 3u);  // transform, spinner, follower in file order
    EXPECT_FALSE(red->activeSelf());
    ASSERT_EQ(red->Children().size(), 1u);

    auto* f = blue->GetComponent<Follower>();
    // Pointer equality shows that the path was resolved inside the template itself, even though
    // Red is inactive.
    EXPECT_EQ(f->target, red->Children()[0].get());
    ASSERT_NE(f->sprite, nullptr);
    EXPECT_EQ(f->sprite->text, "blue pixels");
    EXPECT_EQ(store->Find("art/blue.txt"), f->sprite);  // the dependency is kept in the store

    EXPECT_EQ(hooks.awake + hooks.enable + hooks.start, 0) << "templates get no hooks";
    EXPECT_EQ(log.CountLevel(LogLevel::Warning), 0);
    // Stepping the world shows that a template is not part of it: its Spinners get no Update even
    // in running frames.
    world.StepFrames(2);
    EXPECT_EQ(hooks.update, 0);
}

TEST_F(PrefabTest, InstantiatingALoadedTemplateRunsHooksOnTheActiveCopies) {
    pack.Write("levels/France.prefab.json", kFlag);
    pack.Write("art/blue.txt", "x");
    GameObject* loaded = nullptr;
    store->LoadAsync("levels/France", [&](Object* o) { loaded = dynamic_cast<GameObject*>(o); });
    world.Step(Time::STEP);
    ASSERT_NE(loaded, nullptr);

    GameObject* copy = Instantiate(*loaded);
    EXPECT_FALSE(copy->IsTemplate());
    EXPECT_EQ(hooks.awake, 2);  // root and Blue; Red is inactive and has no Spinner anyway
    EXPECT_EQ(hooks.enable, 2);
    // Instantiate runs Awake and OnEnable before it returns, but Start waits for the next frame,
    // where it comes before the first Update.
    EXPECT_EQ(hooks.start, 0);
    world.Step(Time::STEP);
    EXPECT_EQ(hooks.start, 2);
    EXPECT_EQ(hooks.update, 2);

    auto* f = copy->transform->Find("Blue")->gameObject->GetComponent<Follower>();
    EXPECT_EQ(f->target, copy->transform->Find("Red/Dot")->gameObject) << "reference points into the copy";
    EXPECT_FALSE(f->target->activeInHierarchy());
    EXPECT_EQ(loaded->Children().size(), 2u);  // the template is untouched
    // The count still stands at the two from the copy, so neither the extra frame nor the lookups
    // woke the template.
    EXPECT_EQ(hooks.awake, 2);
}

TEST_F(PrefabTest, UnknownTypesAndFailingReadersAreSkippedWithAWarningNamingTypeAndFile) {
    // Four entries, one good: an unknown type, a Spinner without its required label, a valid
    // Spinner and an entry with no type. The three bad ones give one warning each, in file order.
    pack.Write("p.prefab.json", R"({ "name": "P", "components": [
        { "type": "Sparkle" }, { "type": "Spinner", "speed": 3 }, { "type": "Spinner", "label": "ok" }, { "speed": 1 } ] })");
    auto* p = store->LoadNow<GameObject>("p.prefab.json");
    ASSERT_NE(p, nullptr);
    auto spinners = p->GetComponents<Spinner>();
    // The rejected Spinner had its speed set to 3 before at("label") threw, so leaving it out
    // means dropping a component that was already partly filled.
    ASSERT_EQ(spinners.size(), 1u) << "the spinner without its label is left out";
    EXPECT_EQ(spinners[0]->label, "ok");
    auto warnings = log.Lines();
    std::vector<std::string> texts;
    for (auto& l : warnings)
        if (l.level == LogLevel::Warning) texts.push_back(l.text);
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_NE(texts[0].find("Sparkle"), std::string::npos);
    EXPECT_NE(texts[0].find("p.prefab.json"), std::string::npos);
    EXPECT_NE(texts[1].find("Spinner"), std::string::npos);
    EXPECT_NE(texts[1].find("label"), std::string::npos);
    EXPECT_NE(texts[2].find("\"type\""), std::string::npos);
}

TEST_F(PrefabTest, DamagedFieldsKeepTheirDefaultsAndSayWhere) {
    // Each case breaks one field of the child "Kid": wrong JSON type, too few or too many numbers,
    // a layer that is out of range or not whole, or an unknown field name. Exactly one warning is
    // expected, and the object must survive.
    struct Case {
        const char* field;
        const char* json;
    } cases[] = {
        {"position", R"("position": "up")"},   {"position", R"("position": [1])"},
        {"rotation", R"("rotation": [1, "a", 2])"}, {"scale", R"("scale": [1, 2, 3, 4])"},
        {"layer", R"("layer": 40)"},           {"layer", R"("layer": 1.5)"},
        {"active", R"("active": 1)"},          {"tag", R"("tag": 3)"},
        {"children", R"("children": {"name": "x"})"}, {"components", R"("components": "Spinner")"},
        {"colour", R"("colour": [1, 0, 0])"},
    };
    int n = 0;
    for (auto& c : cases) {
        log.Clear();
        // The running number keeps the keys distinct, since several cases share a field. Case 0
        // becomes "bad_0_position.prefab.json"; a repeated key would hand back the asset of the
        // earlier case instead of reading the new text.
        std::string file = "bad_" + std::to_string(n++) + "_" + c.field + ".prefab.json";
        pack.Write(file, std::string(R"({ "name": "Root", "children": [ { "name": "Kid", )") + c.json + "} ] }");
        auto* root = store->LoadNow<GameObject>(file);
        ASSERT_NE(root, nullptr) << c.json;
        ASSERT_EQ(root->Children().size(), 1u) << c.json;
        GameObject* kid = root->Children()[0].get();
        // A damaged vector is dropped as a whole: [1] must not leave x at 1, and [1, 2, 3, 4] must
        // not be cut to its first three numbers.
        EXPECT_EQ(kid->transform->localPosition(), Vector3(0, 0, 0)) << c.json;
        EXPECT_EQ(kid->transform->localScale(), Vector3(1, 1, 1)) << c.json;
        EXPECT_EQ(kid->layer, 0) << c.json;
        EXPECT_TRUE(kid->activeSelf()) << c.json;
        ASSERT_EQ(log.CountLevel(LogLevel::Warning), 1) << c.json;
        std::string line = log.Lines()[0].text;
        EXPECT_NE(line.find(file), std::string::npos) << line;
        // The warning names the object by its path from the root, which tells apart objects of the
        // same name in a large prefab.
        EXPECT_NE(line.find("Root/Kid"), std::string::npos) << line;
        EXPECT_NE(line.find(c.field), std::string::npos) << line;
    }
}

TEST_F(PrefabTest, TextThatIsNotAPrefabFailsTheLoadNamingTheFile) {
    struct Case {
        const char* file;
        const char* text;
        const char* says;
    } cases[] = {
        {"cut.prefab.json", R"({ "name": "A", "children": [ )", "parse error"},
        {"list.prefab.json", R"([ { "name": "A" } ])", "must be a JSON object"},
        {"empty.prefab.json", "", "parse error"},
    };
    for (auto& c : cases) {
        pack.Write(c.file, c.text);
        log.Clear();
        bool called = false;
        std::string failure;
        store->LoadAsync(c.file, [&](Object*) { called = true; });
        // A second request for the same file, this time with a failure handler. Both fail
        // together, but the error goes to the handler for this one and to the log for the other,
        // so one logged error is expected and not two.
        store->LoadAsync(c.file, [&](Object*) { called = true; }, ContentLoadOptions().WithFailure([&](const std::string& e) { failure = e; }));
        world.StepFrames(2);
        EXPECT_FALSE(called) << c.file;
        EXPECT_EQ(store->State(c.file), LoadState::Failed);
        // The request without a handler is logged; the one with a handler is not.
        ASSERT_EQ(log.CountLevel(LogLevel::Error), 1) << c.file;
        std::string line = log.Lines()[0].text;
        EXPECT_NE(line.find(c.file), std::string::npos) << line;
        EXPECT_NE(line.find(c.says), std::string::npos) << line;
        EXPECT_NE(failure.find(c.file), std::string::npos) << failure;
    }
}

TEST_F(PrefabTest, APrefabThatNeedsItselfFailsInsteadOfRecursing) {
    // The Follower asks for the very file being read. LoadDependency must notice this and give
    // null; the outer load then carries on, so the prefab arrives with an empty sprite and a log
    // line.
    pack.Write("loop.prefab.json", R"({ "name": "L", "components": [ { "type": "Follower", "sprite": "loop.prefab.json" } ] })");
    auto* l = store->LoadNow<GameObject>("loop.prefab.json");
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(l->GetComponent<Follower>()->sprite, nullptr);
    EXPECT_TRUE(log.ContainsSubstring("refers back to itself"));
}

TEST_F(PrefabTest, ComponentTypesBelongToTheWorldTheyWereRegisteredIn) {
    const char* text = R"({ "name": "S", "components": [ { "type": "Spinner", "label": "x" } ] })";
    // Calls the reader directly, without a store, so no cached template can hide a change in the
    // registry. The prefab text names no dependency, which is why the context can do with a null
    // store.
    auto parse = [&] {
        LoadContext ctx("s.prefab.json", nullptr);
        std::string error;
        auto t = PrefabReader::Parse(text, ctx, &error);
        return t && t->GetComponent<Spinner>();
    };
    ASSERT_TRUE(parse());
    {
        // While it lives, this World is the one that registry calls refer to. The end of the block
        // destroys it and makes the fixture's World current again, together with its types.
        World other;  // the fixture's types are not registered here
        EXPECT_FALSE(ComponentRegistry::IsRegistered("Spinner"));
        EXPECT_FALSE(parse());
        EXPECT_TRUE(log.ContainsSubstring("unknown component type 'Spinner'"));
        // The registry goes by the given name, not by the C++ type: the same Spinner is entered
        // here as "Other", and that entry goes away with this World.
        ComponentRegistry::Register<Spinner>("Other");
        EXPECT_TRUE(ComponentRegistry::IsRegistered("Other"));
    }
    EXPECT_TRUE(parse()) << "the fixture's world has its own types back";
    EXPECT_FALSE(ComponentRegistry::IsRegistered("Other"));
}
