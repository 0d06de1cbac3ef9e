/*
 * Tests the static toolkit helpers for wrapping indexes, showing and finding children, looking up
 * components, shuffling, shared coroutine pauses and scene changes. Most lookups run on small
 * trees built by Row, and their failures are checked through Errors, which filters the fixture's
 * log. These checks compare exact message texts in order, so rewording a message or changing the
 * search order breaks them. Helpers that depend on time or scene loading take effect as the world
 * is stepped.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <numeric>

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "game/toolkit/Utils.h"

namespace {
// Carries no data; it gives the component lookups a type to find or miss.
struct Marker : ComponentT<Marker> {};

class UtilsTest : public ::testing::Test {
protected:
    void SetUp() override { Debug::SetConsoleEnabled(false); }
    void TearDown() override { Debug::SetConsoleEnabled(true); }

    // Root with children named after each letter of `names`.
    GameObject* Row(const std::string& root, const std::string& names) {
        GameObject* r = GameObject::Create(root);
        // Children are added in the order of the letters, which the index checks rely on. An empty
        // string gives a root without children.
        for (char c : names) GameObject::Create(std::string(1, c), r->transform);
        return r;
    }
    // Returns the texts of error lines alone, oldest first, as a copy that later logging or
    // clearing does not affect.
    std::vector<std::string> Errors() const {
        std::vector<std::string> out;
        for (auto& l : log.Lines())
            if (l.level == LogLevel::Error) out.push_back(l.text);
        return out;
    }

    World world;
    LogCapture log;
};
}  // namespace

TEST_F(UtilsTest, NextAndPreviousIndexWrapAtTheEnds) {
    std::vector<int> five(5);
    struct Case {
        // Stepping on from 4 in a list of five gives 0, and stepping back from 0 gives 4. With a
        // single element both directions stay at 0.
        int index, next, previous;
    } cases[] = {{0, 1, 4}, {2, 3, 1}, {4, 0, 3}};
    for (auto c : cases) {
        EXPECT_EQ(Utils::NextIndex(five, c.index), c.next) << c.index;
        EXPECT_EQ(Utils::PreviousIndex(five, c.index), c.previous) << c.index;
    }
    std::vector<int> one(1);
    EXPECT_EQ(Utils::NextIndex(one, 0), 0);
    EXPECT_EQ(Utils::PreviousIndex(one, 0), 0);
}

TEST_F(UtilsTest, SetEnableChildShowsOneChildAndIgnoresAnIndexOutOfRange) {
    GameObject* row = Row("Tabs", "abc");
    // Reads each child's own flag in order, so "010" means that just the middle of three is shown.
    auto states = [&] {
        std::string s;
        for (auto& ch : row->Children()) s += ch->activeSelf() ? '1' : '0';
        return s;
    };
    Utils::SetEnableChild(row->transform, 1);
    EXPECT_EQ(states(), "010");
    // Both bad indexes, one past the end and one below zero, must leave the current choice visible
    // rather than hide all children.
    Utils::SetEnableChild(row->transform, 3);  // == child count
    EXPECT_EQ(states(), "010");
    Utils::SetEnableChild(row->transform, -1);
    EXPECT_EQ(states(), "010");
    Utils::SetEnableChild(row->transform, 2);
    EXPECT_EQ(states(), "001");
}

TEST_F(UtilsTest, UpdateSelectedCallsSelectedForTheIndexAndNotSelectedForTheRest) {
    std::vector<std::string> items{"x", "y", "z"};
    std::string calls;
    Utils::UpdateSelected(items, 1, [&](std::string& s) { calls += "+" + s; }, [&](std::string& s) { calls += "-" + s; });
    // The calls come in list order, so the selected callback runs between the other two instead of
    // first or last.
    EXPECT_EQ(calls, "-x+y-z");

    GameObject* row = Row("Row", "abc");
    calls.clear();
    // The transform form takes notSelected first.
    Utils::UpdateSelected(row->transform, 2, [&](Transform* t) { calls += "-" + t->gameObject->name; },
                          [&](Transform* t) { calls += "+" + t->gameObject->name; });
    EXPECT_EQ(calls, "-a-b+c");
}

TEST_F(UtilsTest, GetGameObjectWithPathWalksDirectChildrenAndNamesTheFirstMissingSegment) {
    GameObject* a = Row("A", "BX");
    // C hangs under B before A is attached to Root, giving Root/A/B/C. The path starts at Root's
    // children, so it leaves out Root itself.
    GameObject* c = GameObject::Create("C", a->transform->Find("B"));
    GameObject* root = GameObject::Create("Root");
    a->transform->SetParent(root->transform);

    EXPECT_EQ(Utils::GetGameObjectWithPath(root, "A/B/C"), c);
    EXPECT_TRUE(Errors().empty());

    // With B gone the walk stops there: one error names B and the object it was sought in, and
    // nothing is reported about C.
    DestroyImmediate(a->transform->Find("B")->gameObject);
    EXPECT_EQ(Utils::GetGameObjectWithPath(root, "A/B/C"), nullptr);
    EXPECT_EQ(Errors(), std::vector<std::string>{"Cant find B in A"});
}

TEST_F(UtilsTest, ChildLookupsLogTheirOwnMessages) {
    GameObject* panel = Row("Panel", "ab");
    panel->transform->GetChild(1)->gameObject->SetActive(false);
    EXPECT_EQ(Utils::GetChildGameObject(panel, "b"), panel->Children()[1].get()) << "inactive children count";
    EXPECT_EQ(Utils::FindObjectInChildren(panel, "a"), panel->Children()[0].get());
    EXPECT_EQ(Utils::GetChildGameObject(panel, "zz"), nullptr);
    EXPECT_EQ(Utils::FindObjectInChildren(panel, "zz"), nullptr);
    // The two helpers find the same kind of child but word their failures differently; the lines
    // follow the order of the two failing calls.
    EXPECT_EQ(Errors(), (std::vector<std::string>{"Not found object with name zz in Panel's childrens!", "Cant find zz in Panel"}));
}

TEST_F(UtilsTest, FindObjectIncludingInactiveSearchesDepthFirstAndReportsEveryDeadEnd) {
    GameObject* root = Row("Root", "ab");
    GameObject* deep = GameObject::Create("deep", root->transform->Find("a"));
    root->transform->Find("a")->gameObject->SetActive(false);
    // A second object of the same name in a later branch. A search that went by level would also
    // reach the first one earlier, but one that skipped inactive branches would return this twin.
    GameObject* twin = GameObject::Create("deep", root->transform->Find("b"));

    EXPECT_EQ(Utils::FindObjectIncludingInactive(root, "deep"), deep) << "first in depth-first order, inactive too";
    EXPECT_NE(deep, twin);
    // The starting object itself can be the match, not just what lies below it.
    EXPECT_EQ(Utils::FindObjectIncludingInactive(root, "Root"), root);

    // Clears the log so that the exact list below belongs to the failing search alone.
    log.Clear();
    EXPECT_EQ(Utils::FindObjectIncludingInactive(root, "none"), nullptr);
    // A leaf reports that it has no child, and a parent reports its failure once its children are
    // exhausted. So each "deep" comes before its parent, and Root comes last.
    EXPECT_EQ(Errors(), (std::vector<std::string>{"deep have no child!", "Cant find none in a", "deep have no child!",
                                                  "Cant find none in b", "Cant find none in Root"}));
}

TEST_F(UtilsTest, RootSearchesSeeActiveOrInactiveObjectsAsAsked) {
    GameObject* hidden = GameObject::Create("Popup");
    hidden->SetActive(false);
    GameObject* shown = Row("Canvas", "");
    // Sits below a root so the two searches can be told apart: the active one finds it in the
    // hierarchy, the other looks at roots alone and logs an error.
    GameObject* button = GameObject::Create("Button", shown->transform);

    EXPECT_EQ(Utils::FindObjectInRoot("Popup"), nullptr);
    EXPECT_EQ(Utils::FindObjectInRoot("Button"), button);
    EXPECT_TRUE(Errors().empty()) << "the active search is silent";
    EXPECT_EQ(Utils::FindObjectInRootIncludingInactive("Popup"), hidden);
    EXPECT_EQ(Utils::FindObjectInRootIncludingInactive("Button"), nullptr) << "roots only";
    EXPECT_EQ(Errors(), std::vector<std::string>{"Cant find Button in root"});

    log.Clear();
    // Faked by flipping the flag; the hidden object still exists, so the null result comes from
    // the loaded check. The flag is set back before the fixture is torn down.
    world.ActiveScene().isLoaded = false;
    EXPECT_EQ(Utils::FindObjectInRootIncludingInactive("Popup"), nullptr);
    EXPECT_EQ(Errors(), std::vector<std::string>{"No scene loaded"});
    world.ActiveScene().isLoaded = true;
}

TEST_F(UtilsTest, ComponentLookupsByNameAndPath) {
    GameObject* root = Row("Root", "ab");
    GameObject* leaf = GameObject::Create("leaf", root->transform->Find("a"));
    Marker* m = leaf->AddComponent<Marker>();

    EXPECT_EQ(Utils::GetChildComponent<Marker>(root, "a/leaf"), m);
    // GameObject is accepted in place of a component type and yields the found object itself.
    EXPECT_EQ(Utils::GetChildComponent<GameObject>(root, "b"), root->Children()[1].get());
    EXPECT_EQ(Utils::GetComponentWithPath<Marker>(root, "a/leaf"), m);
    EXPECT_EQ(Utils::GetComponentFromObject<GameObject>(leaf), leaf);
    EXPECT_TRUE(Errors().empty());

    // Four failures with four messages: a child without the component, a missing child, a missing
    // path and a path whose object lacks the component. The expected list follows this call order.
    EXPECT_EQ(Utils::GetChildComponent<Marker>(root, "b"), nullptr);
    EXPECT_EQ(Utils::GetChildComponent<Marker>(root, "c"), nullptr);
    EXPECT_EQ(Utils::GetComponentWithPath<Marker>(root, "a/nope"), nullptr);
    EXPECT_EQ(Utils::GetComponentWithPath<Marker>(root, "b"), nullptr);
    EXPECT_EQ(Errors(), (std::vector<std::string>{
                            "Component not found!",
                            "Not found object with name c in Root's childrens!",
                            "Cannot found any game object with path a/nope in Root's child!",
                            "Cannot found given type of component in object b!",
                        }));

    GameObject* b = root->transform->Find("b")->gameObject;
    Marker* made = Utils::GetOrCreateComponent<Marker>(b);
    ASSERT_NE(made, nullptr);
    // The second call must find what the first one added, so the object ends up with one
    // component, not two.
    EXPECT_EQ(Utils::GetOrCreateComponent<Marker>(b), made);
    EXPECT_EQ(b->GetComponents<Marker>().size(), 1u);
}

TEST_F(UtilsTest, ShuffleIsAnUnbiasedPermutation) {
    std::vector<int> big(100);
    std::iota(big.begin(), big.end(), 0);
    auto shuffled = big;
    Utils::Shuffle(shuffled);
    // An unchanged order of 100 elements is possible in theory but has a chance of 1 in 100
    // factorial.
    EXPECT_NE(shuffled, big);
    EXPECT_TRUE(std::is_permutation(shuffled.begin(), shuffled.end(), big.begin()));

    // Each order of three appears about a sixth of the time; a biased or cyclic shuffle misses some.
    std::map<std::vector<int>, int> seen;
    for (int i = 0; i < 6000; ++i) {
        std::vector<int> v{0, 1, 2};
        Utils::Shuffle(v);
        ++seen[v];
    }
    EXPECT_EQ(seen.size(), 6u);
    for (auto& [order, n] : seen) {
        // 6000 runs over 6 orders average 1000 each with a standard deviation of about 29, so
        // these limits leave room for chance yet catch a clear bias.
        EXPECT_GT(n, 800);
        EXPECT_LT(n, 1200);
    }
    // The edge sizes have nothing to swap and must pass through unchanged.
    std::vector<int> empty, single{7};
    Utils::Shuffle(empty);
    Utils::Shuffle(single);
    EXPECT_EQ(single, std::vector<int>{7});
}

TEST_F(UtilsTest, RandomElementPicksFromTheListOrLogsOnAnEmptyOne) {
    std::vector<std::string> names{"a", "b", "c"};
    std::map<std::string, int> seen;
    // In 300 picks the chance of missing one of three names is negligible, so seeing all 3 is a
    // stable check.
    for (int i = 0; i < 300; ++i) ++seen[Utils::RandomElement(names)];
    EXPECT_EQ(seen.size(), 3u);
    EXPECT_TRUE(Errors().empty());
    // An empty list has no element to return, so the helper logs an error and falls back to an
    // empty value.
    EXPECT_EQ(Utils::RandomElement(std::vector<std::string>{}), "");
    EXPECT_EQ(Errors(), std::vector<std::string>{"Get random element on a null list"});
}

TEST_F(UtilsTest, SharedPausesServeSeveralRoutinesAtOnce) {
    struct Host : ComponentT<Host> {};
    Host* host = GameObject::Create("Host")->AddComponent<Host>();
    std::vector<int> woke;
    // The routine outlives this call, so it takes its data as parameters, which are copied into
    // the coroutine frame.
    auto waiter = [](std::vector<int>* out, int id) -> Routine {
        co_await Utils::WAIT_0_DOT_1_SECOND;
        out->push_back(id);
        co_await Utils::WAIT_0_DOT_1_SECOND;
        out->push_back(id + 10);
    };
    // At 60 frames a second 0.1 s is 6 frames. Routine 1 starts at frame 0 and wakes at 6 and 12;
    // routine 2 starts at frame 3 and wakes at 9 and 15. If the shared pause kept one common
    // deadline, these times would disturb each other.
    host->StartCoroutine(waiter(&woke, 1));
    world.StepFrames(3);
    host->StartCoroutine(waiter(&woke, 2));
    world.StepFrames(2);  // 0.083 s for the first
    EXPECT_TRUE(woke.empty());
    world.StepFrames(1);  // 0.1 s
    EXPECT_EQ(woke, std::vector<int>{1});
    world.StepFrames(3);
    EXPECT_EQ(woke, (std::vector<int>{1, 2}));
    world.StepFrames(6);
    EXPECT_EQ(woke, (std::vector<int>{1, 2, 11, 12}));
}

TEST_F(UtilsTest, SceneChangesLoadByNameAndReloadTheActiveScene) {
    int built = 0;
    // The builder runs on each load, so the count reveals the reload, which the unchanged scene
    // name cannot show.
    world.RegisterScene("Menu", [&](Scene& s) { ++built; });
    Utils::ChangeScene("Menu");
    world.Step(Time::STEP);
    EXPECT_EQ(SceneManager::GetActiveScene().name, "Menu");
    Utils::ReloadScene();
    world.Step(Time::STEP);
    EXPECT_EQ(SceneManager::GetActiveScene().name, "Menu");
    EXPECT_EQ(built, 2);
}
