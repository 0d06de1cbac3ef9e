/*
 * Pins down the order in which component hooks run, and how activation, cloning, scene changes and
 * parenting affect objects. Probe components append their name and hook to one shared list; a test
 * acts on objects, steps the world and compares the list, clearing it between phases so that a
 * comparison covers just the latest one. Awake and OnEnable run inside the call that creates or
 * activates an object, whereas Start and the update hooks need a frame.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"

namespace {
std::vector<std::string> calls;

class Probe : public ComponentT<Probe> {
public:
    // Read when a hook fires, so changing it affects later entries but not those already recorded.
    std::string tagName = "p";
    void Awake() override { calls.push_back(tagName + ".Awake"); }
    void OnEnable() override { calls.push_back(tagName + ".OnEnable"); }
    void Start() override { calls.push_back(tagName + ".Start"); }
    void Update() override { calls.push_back(tagName + ".Update"); }
    void LateUpdate() override { calls.push_back(tagName + ".LateUpdate"); }
    void OnDisable() override { calls.push_back(tagName + ".OnDisable"); }
    void OnDestroy() override { calls.push_back(tagName + ".OnDestroy"); }
};

Probe* AddProbe(GameObject* g, std::string name) {
    auto* p = g->AddComponent<Probe>();
    return p;
}

class Lifecycle : public ::testing::Test {
protected:
    void SetUp() override { calls.clear(); }
    World world;
};
}  // namespace

TEST_F(Lifecycle, HooksRunInOrderAcrossFrames) {
    auto* g = GameObject::Create("A");
    auto* p = g->AddComponent<Probe>();
    p->tagName = "a";  // Awake and OnEnable already ran under the default name
    EXPECT_EQ(calls, (std::vector<std::string>{"p.Awake", "p.OnEnable"}));
    calls.clear();
    world.Step(1.0 / 60);
    // Start is delivered in the first frame, ahead of that frame's Update; the second step below
    // shows that it does not come again.
    EXPECT_EQ(calls, (std::vector<std::string>{"a.Start", "a.Update", "a.LateUpdate"}));
    calls.clear();
    world.Step(1.0 / 60);
    EXPECT_EQ(calls, (std::vector<std::string>{"a.Update", "a.LateUpdate"}));
    calls.clear();
    Destroy(g);
    EXPECT_TRUE(calls.empty());  // deferred to the end of the frame
    world.Step(1.0 / 60);
    // The object marked for destruction still takes part in this frame, then gets OnDisable and
    // OnDestroy after LateUpdate.
    EXPECT_EQ(calls, (std::vector<std::string>{"a.Update", "a.LateUpdate", "a.OnDisable", "a.OnDestroy"}));
}

TEST_F(Lifecycle, InactiveParentHidesSubtreeAndAwakeWaitsForActivation) {
    auto* parent = GameObject::Create("Parent");
    // Must happen before the child gets its Probe: under an active parent, Awake would run inside
    // AddComponent and there would be nothing left to wait for.
    parent->SetActive(false);
    auto* child = GameObject::Create("Child", parent->transform);
    auto* p = child->AddComponent<Probe>();
    EXPECT_TRUE(calls.empty());
    EXPECT_TRUE(child->activeSelf());
    EXPECT_FALSE(child->activeInHierarchy());
    world.Step(1.0 / 60);
    EXPECT_TRUE(calls.empty());
    parent->SetActive(true);
    // Both held-back hooks run inside SetActive, without a step.
    EXPECT_EQ(calls, (std::vector<std::string>{"p.Awake", "p.OnEnable"}));
    calls.clear();
    parent->SetActive(false);
    EXPECT_EQ(calls, (std::vector<std::string>{"p.OnDisable"}));
    EXPECT_FALSE(child->activeInHierarchy());
    // Hiding the parent triggers OnDisable but leaves the component's own enabled flag alone; that
    // flag and the hierarchy's active state are separate.
    EXPECT_TRUE(p->enabled());
}

TEST_F(Lifecycle, InstantiateRunsAwakeAndEnableBeforeReturningAndRemapsReferences) {
    struct Ref : ComponentT<Ref> {
        GameObject* target = nullptr;
        void OnCloned(const CloneMap& m) override { m.RemapInPlace(target); }
    };
    auto tmpl = GameObject::CreateDetached("Tmpl");
    auto child = GameObject::CreateDetached("Kid");
    child->AddComponent<Probe>()->tagName = "kid";
    // Taken before the move below, after which child is empty; the object itself lives on, owned
    // by tmpl.
    GameObject* kid = child.get();
    tmpl->AdoptChild(std::move(child));
    tmpl->AddComponent<Ref>()->target = kid;
    EXPECT_TRUE(calls.empty());  // templates get no hooks

    GameObject* copy = Instantiate(*tmpl);
    // The entries read "kid" and not the default "p", so the field values are in place in the copy
    // before its Awake runs.
    EXPECT_EQ(calls, (std::vector<std::string>{"kid.Awake", "kid.OnEnable"}));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->name, "Tmpl(Clone)");
    auto* ref = copy->GetComponent<Ref>();
    EXPECT_EQ(ref->target, copy->transform->GetChild(0)->gameObject);
    // Without OnCloned the copy would still point at the child inside the template.
    EXPECT_NE(ref->target, kid);
}

TEST_F(Lifecycle, GetComponentsInChildrenIsDepthFirst) {
    auto* root = GameObject::Create("R");
    auto* a = GameObject::Create("A", root->transform);
    auto* a1 = GameObject::Create("A1", a->transform);
    auto* b = GameObject::Create("B", root->transform);
    // The tree is R with children A and B, and A1 under A. Depth first puts A1 ahead of B; going
    // level by level would give R, A, B, A1.
    for (auto* g : {root, a, a1, b}) g->AddComponent<Probe>()->tagName = g->name;
    b->SetActive(false);
    std::vector<std::string> order;
    for (auto* p : root->GetComponentsInChildren<Probe>(true)) order.push_back(p->tagName);
    EXPECT_EQ(order, (std::vector<std::string>{"R", "A", "A1", "B"}));
    // The argument says whether inactive objects count. B is inactive, so false leaves three of
    // the four.
    EXPECT_EQ(root->GetComponentsInChildren<Probe>(false).size(), 3u);
}

TEST_F(Lifecycle, DontDestroyOnLoadSurvivesSceneChange) {
    world.RegisterScene("Next", [](Scene& s) { GameObject::Create("Fresh"); });
    auto* keep = GameObject::Create("Keep");
    auto* gone = GameObject::Create("Gone");
    // Handles can be tested after their object has been destroyed, where the raw pointer gone
    // would dangle.
    Handle<GameObject> hk(keep), hg(gone);
    DontDestroyOnLoad(keep);
    std::string seen;
    world.activeSceneChanged.AddListener([&](std::string a, std::string b) { seen = a + ">" + b; });
    SceneManager::LoadScene("Next");
    // Carries out the scene change: "Gone" is destroyed with the old scene, and the listener gets
    // the old name before the new one.
    world.Step(1.0 / 60);
    EXPECT_TRUE(hk);
    EXPECT_FALSE(hg);
    EXPECT_EQ(seen, "Main>Next");
    // "Keep" survives but is not listed among the roots of the new active scene, so Fresh stands
    // alone.
    EXPECT_EQ(world.ActiveScene().GetRootGameObjects().size(), 1u);
    EXPECT_EQ(world.ActiveScene().GetRootGameObjects()[0]->name, "Fresh");
}

TEST_F(Lifecycle, TransformWorldPositionFollowsParents) {
    auto* p = GameObject::Create("P");
    p->transform->SetLocalPosition({1, 2, 0});
    p->transform->SetLocalEulerAngles({0, 0, 90});
    p->transform->SetLocalScale({2, 2, 1});
    auto* c = GameObject::Create("C", p->transform);
    c->transform->SetLocalPosition({1, 0, 0});
    // Scale, then rotation, then translation: (1,0,0) doubled is (2,0,0), turned 90 degrees about
    // z it is (0,2,0), and moved by (1,2,0) it ends at (1,4,0).
    Vector3 w = c->transform->position();
    EXPECT_NEAR(w.x, 1, 1e-5);
    EXPECT_NEAR(w.y, 4, 1e-5);
    EXPECT_NEAR(c->transform->eulerAngles().z, 90, 1e-3);
    // With true the object stays where it is in the world, so its local values take over the world
    // ones: y becomes 4 and the angle 90.
    c->transform->SetParent(nullptr, true);
    EXPECT_NEAR(c->transform->localPosition().y, 4, 1e-5);
    EXPECT_NEAR(c->transform->localEulerAngles().z, 90, 1e-3);
}
