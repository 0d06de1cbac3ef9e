/*
 * Checks that an object pool hands out an inactive object it already made before it creates
 * another, and how each way of asking places the result. Objects sit in allPools, in lists keyed
 * by the template's name, or by the resource name when asked for by string, and a caller gives one
 * back just by deactivating it. The tests call the template, component and string overloads, then
 * look at the returned pointers, the list sizes and the positions. The template and the parent
 * stand at different places, so a result shows where its placement came from.
 */
#include <gtest/gtest.h>

#include <functional>

#include "engine/content/Resources.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "game/toolkit/SimpleObjectPool.h"
#include "tests/engine/content/ContentTestSupport.h"

namespace {
// Remembers where its object stood each time it was enabled.
struct Probe : ComponentT<Probe> {
    // Gains one entry for each enable, so a test clears it before a reuse to see that reuse alone.
    std::vector<Vector3> enabledAt;
    void OnEnable() override { enabledAt.push_back(transform()->position()); }
};

class PoolTest : public ::testing::Test {
protected:
    void SetUp() override {
        Debug::SetConsoleEnabled(false);
        pool = GameObject::Create("Pool")->AddComponent<SimpleObjectPool>();
        // The template is detached and owned by the fixture. Its position and 45 degree turn
        // differ from the defaults, so an object that copied them can be told from one that was
        // placed.
        prefab = GameObject::CreateDetached("Spark");
        prefab->transform->SetLocalPositionAndRotation({9, 9, 0}, {0, 0, 45});
        probe = prefab->AddComponent<Probe>();
        holder = GameObject::Create("Holder");
        holder->transform->SetPosition({3, 4, 0});
    }
    void TearDown() override { Debug::SetConsoleEnabled(true); }

    // Declared first and so destroyed last: the template held by prefab is released while the
    // world still exists.
    World world;
    SimpleObjectPool* pool = nullptr;
    std::unique_ptr<GameObject> prefab;
    Probe* probe = nullptr;
    GameObject* holder = nullptr;
};

using Get = std::function<GameObject*(SimpleObjectPool&, const GameObject&, Probe&, Transform*)>;
// Puts five overloads behind one signature so a single test body can run them. Each wrapper
// ignores the arguments its overload does not take, and the typed ones turn the returned component
// back into its object.
struct Variant {
    const char* name;
    Get get;
};
const Variant kVariants[] = {
    {"parent", [](SimpleObjectPool& p, const GameObject& t, Probe&, Transform* parent) { return p.GetObjectFromPool(&t, parent); }},
    {"position", [](SimpleObjectPool& p, const GameObject& t, Probe&, Transform*) { return p.GetObjectFromPool(&t, Vector3(1, 2, 0)); }},
    {"typed position", [](SimpleObjectPool& p, const GameObject&, Probe& c, Transform*) { return p.GetObjectFromPool(&c, Vector3(1, 2, 0))->gameObject; }},
    {"typed parent", [](SimpleObjectPool& p, const GameObject&, Probe& c, Transform* parent) { return p.GetObjectFromPool(&c, parent)->gameObject; }},
    {"typed", [](SimpleObjectPool& p, const GameObject&, Probe& c, Transform*) { return p.GetObjectFromPool(&c)->gameObject; }},
};
}  // namespace

TEST_F(PoolTest, EveryVariantReusesTheFirstFreeObjectInCreationOrder) {
    for (auto& v : kVariants) {
        // The variants share the key "Spark". Without this the list would carry over and the size
        // checks of 2 and 3 would fail from the second variant on.
        pool->allPools.clear();
        GameObject* a = v.get(*pool, *prefab, *probe, holder->transform);
        GameObject* b = v.get(*pool, *prefab, *probe, holder->transform);
        ASSERT_NE(a, b) << v.name << ": the first is still in use";
        ASSERT_EQ(pool->allPools.size(), 1u) << v.name;
        // A reference, not a copy, so the later size checks see what the following calls append.
        auto& list = pool->allPools.at("Spark");
        ASSERT_EQ(list.size(), 2u) << v.name;
        EXPECT_EQ(list[0].Get(), a) << v.name;
        EXPECT_EQ(list[1].Get(), b) << v.name;

        // b is released before a, so a pool that served in order of release would return b next.
        // The place in the list decides instead, and a is at index 0.
        b->SetActive(false);
        a->SetActive(false);
        EXPECT_EQ(v.get(*pool, *prefab, *probe, holder->transform), a) << v.name << ": first created, not last freed";
        EXPECT_TRUE(a->activeSelf());
        EXPECT_EQ(v.get(*pool, *prefab, *probe, holder->transform), b) << v.name;
        EXPECT_EQ(list.size(), 2u) << v.name << ": nothing new while one was free";
        GameObject* c = v.get(*pool, *prefab, *probe, holder->transform);
        EXPECT_EQ(list.size(), 3u) << v.name;
        EXPECT_EQ(list[2].Get(), c) << v.name;
        // Removes this round's objects from the scene; their leftover list entries go with the
        // clear at the start of the next round.
        for (GameObject* g : {a, b, c}) DestroyImmediate(g);
    }
}

TEST_F(PoolTest, AnObjectUnderAnInactiveParentIsFreeAndStaysHiddenWhenHandedOut) {
    GameObject* a = pool->GetObjectFromPool(prefab.get(), holder->transform);
    ASSERT_TRUE(a->activeInHierarchy());
    // Only the parent is switched off. a keeps its own active flag, so being handed out again
    // shows that the pool tests activity in the hierarchy, not the object's own flag.
    holder->SetActive(false);
    EXPECT_EQ(pool->GetObjectFromPool(prefab.get(), holder->transform), a);
    EXPECT_TRUE(a->activeSelf());
    EXPECT_FALSE(a->activeInHierarchy());
    EXPECT_EQ(pool->allPools.at("Spark").size(), 1u);
}

TEST_F(PoolTest, AReusedObjectKeepsItsParentInTheUntypedVariantAndMovesInTheTypedOne) {
    GameObject* other = GameObject::Create("Other");
    other->transform->SetPosition({-5, 6, 0});

    GameObject* a = pool->GetObjectFromPool(prefab.get(), holder->transform);
    EXPECT_EQ(a->transform->parent(), holder->transform);
    EXPECT_EQ(a->transform->position(), Vector3(3, 4, 0)) << "new: at the parent's position";
    a->SetActive(false);
    // The position is taken from the new parent, (-5, 6, 0), although the object stays attached to
    // the old one.
    EXPECT_EQ(pool->GetObjectFromPool(prefab.get(), other->transform), a);
    EXPECT_EQ(a->transform->parent(), holder->transform) << "untyped reuse keeps its parent";
    EXPECT_EQ(a->transform->position(), Vector3(-5, 6, 0));

    a->SetActive(false);
    Probe* p = pool->GetObjectFromPool(probe, other->transform);
    ASSERT_EQ(p->gameObject, a);
    EXPECT_EQ(a->transform->parent(), other->transform) << "typed reuse moves under the new parent";
    EXPECT_EQ(a->transform->position(), Vector3(-5, 6, 0));
}

// Nothing is released here, so each of the five calls must create an object. Typed and untyped
// calls share one list because the key is the template's name, hence the final size of 5.
TEST_F(PoolTest, NewObjectsArePlacedAsEachVariantSays) {
    GameObject* byParent = pool->GetObjectFromPool(prefab.get(), holder->transform);
    EXPECT_EQ(byParent->transform->parent(), holder->transform);
    EXPECT_EQ(byParent->transform->position(), Vector3(3, 4, 0));

    GameObject* byPosition = pool->GetObjectFromPool(prefab.get(), Vector3(7, 8, 0));
    EXPECT_EQ(byPosition->transform->parent(), nullptr);
    EXPECT_EQ(byPosition->transform->position(), Vector3(7, 8, 0));
    EXPECT_NEAR(byPosition->transform->eulerAngles().z, 0, 1e-4) << "default rotation, not the template's";

    Probe* typedPos = pool->GetObjectFromPool(probe, Vector3(-1, -2, 0));
    EXPECT_EQ(typedPos->transform()->parent(), nullptr);
    EXPECT_EQ(typedPos->transform()->position(), Vector3(-1, -2, 0));
    EXPECT_NEAR(typedPos->transform()->eulerAngles().z, 0, 1e-4);

    Probe* typedParent = pool->GetObjectFromPool(probe, holder->transform);
    EXPECT_EQ(typedParent->transform()->parent(), holder->transform);
    EXPECT_EQ(typedParent->transform()->position(), Vector3(3, 4, 0));

    Probe* typed = pool->GetObjectFromPool(probe);
    EXPECT_EQ(typed->transform()->parent(), nullptr);
    EXPECT_EQ(typed->transform()->position(), Vector3(9, 9, 0)) << "where the template stands";
    EXPECT_EQ(pool->allPools.at("Spark").size(), 5u);
}

TEST_F(PoolTest, TheTypedPositionVariantMovesBeforeActivatingTheUntypedAfter) {
    // Matters to effects that read their position in OnEnable.
    Probe* p = pool->GetObjectFromPool(probe, Vector3(1, 1, 0));
    p->gameObject->SetActive(false);
    // Drops the entry recorded at creation, leaving exactly one for the reuse below.
    p->enabledAt.clear();
    pool->GetObjectFromPool(probe, Vector3(2, 2, 0));
    ASSERT_EQ(p->enabledAt.size(), 1u);
    EXPECT_EQ(p->enabledAt[0], Vector3(2, 2, 0));

    // The object now stands at (2, 2, 0). The untyped call enables it there and then moves it to
    // (5, 5, 0), so the recorded and final positions differ.
    p->gameObject->SetActive(false);
    p->enabledAt.clear();
    pool->GetObjectFromPool(prefab.get(), Vector3(5, 5, 0));
    ASSERT_EQ(p->enabledAt.size(), 1u);
    EXPECT_EQ(p->enabledAt[0], Vector3(2, 2, 0)) << "untyped: enabled where it was, then moved";
    EXPECT_EQ(p->transform()->position(), Vector3(5, 5, 0));
}

TEST_F(PoolTest, ADestroyedObjectIsPassedOverAndTheListStillOnlyGrows) {
    GameObject* a = pool->GetObjectFromPool(prefab.get(), Vector3(0, 0, 0));
    a->SetActive(false);
    // The list entry outlives the object and turns empty. The search must skip it, and the
    // replacement goes to index 1 rather than into the vacant slot.
    DestroyImmediate(a);
    GameObject* b = pool->GetObjectFromPool(prefab.get(), Vector3(0, 0, 0));
    ASSERT_NE(b, nullptr);
    auto& list = pool->allPools.at("Spark");
    ASSERT_EQ(list.size(), 2u);
    EXPECT_FALSE(list[0]);
    EXPECT_EQ(list[1].Get(), b);
}

TEST_F(PoolTest, ResourcesArePooledByTheirName) {
    TempPack dir;
    // The file name and the name inside the file differ on purpose, so the key can be told apart
    // from the object's name.
    dir.Write("Glitter.prefab.json", R"({ "name": "GlitterRoot", "position": [1, 1, 0] })");
    Resources::AddSearchPath(dir.Root());
    LogCapture log;
    GameObject* a = pool->GetObjectFromPool(std::string("Glitter"));
    GameObject* b = pool->GetObjectFromPool(std::string("Glitter"));
    GameObject* missing = pool->GetObjectFromPool(std::string("NoSuchEffect"));
    // Taken off before the first assertion, because a failing ASSERT leaves the function at once
    // and would keep the directory registered for later tests.
    Resources::RemoveSearchPath(dir.Root());
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_NE(a, b);
    EXPECT_EQ(a->transform->parent(), nullptr);
    EXPECT_EQ(pool->allPools.at("Glitter").size(), 2u) << "keyed by the resource name, not the object's";
    a->SetActive(false);
    EXPECT_EQ(pool->GetObjectFromPool(std::string("Glitter")), a);

    EXPECT_EQ(missing, nullptr);
    // A failed load returns null and logs the name, but must not leave an empty list behind.
    EXPECT_EQ(pool->allPools.count("NoSuchEffect"), 0u);
    EXPECT_TRUE(log.ContainsSubstring("NoSuchEffect"));
}

TEST_F(PoolTest, InstanceIsTheLivePool) {
    EXPECT_EQ(SimpleObjectPool::Instance, pool);
    DestroyImmediate(pool->gameObject);
    EXPECT_EQ(SimpleObjectPool::Instance, nullptr);
}
