/*
 * Tests events whose listeners change the event while it is being invoked, and the log capture
 * that other tests rely on to count messages.
 */
#include <gtest/gtest.h>

#include "engine/core/Debug.h"
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"

TEST(Event, OwnedListenerDiesWithItsOwnerAndRemovalDuringInvokeIsSafe) {
    World world;
    struct C : ComponentT<C> {};
    auto* g = GameObject::Create("G");
    auto* c = g->AddComponent<C>();
    Event<int> ev;
    int a = 0, b = 0;
    ListenerId idA;
    // idA is captured by reference because it gets its value only after AddListener returns. The
    // listener removes itself in its first call, so a stops at 2 while b collects 2 + 3 = 5.
    idA = ev.AddListener([&](int v) { a += v; ev.RemoveListener(idA); });
    ev.AddListener(c, [&](int v) { b += v; });
    ev.Invoke(2);
    ev.Invoke(3);
    EXPECT_EQ(a, 2);
    EXPECT_EQ(b, 5);
    DestroyImmediate(g);
    // The second listener was registered with the component as its owner and goes away with it,
    // leaving the event empty.
    ev.Invoke(4);
    EXPECT_EQ(b, 5);
    EXPECT_EQ(ev.ListenerCount(), 0u);
}

TEST(Event, ListenerThatDestroysTheEventsOwnerEndsTheInvoke) {
    World world;
    struct Owner : ComponentT<Owner> {
        Event<> clicked;
    };
    auto* g = GameObject::Create("Button");
    auto* owner = g->AddComponent<Owner>();
    int later = 0;
    // The event is a member of a component on g, so this frees the event in the middle of its own
    // Invoke; the second listener must then not run.
    owner->clicked.AddListener([g] { DestroyImmediate(g); });
    owner->clicked.AddListener([&] { ++later; });
    owner->clicked.Invoke();  // must not touch the freed event (ASan would report it)
    EXPECT_EQ(later, 0);
    EXPECT_TRUE(world.ActiveScene().GetRootGameObjects().empty());
}

TEST(Debug, CaptureSeesLinesWithLevels) {
    Debug::SetConsoleEnabled(false);
    LogCapture cap;
    Debug::Log("hello");
    Debug::LogWarning("careful");
    Debug::LogError("broken");
    EXPECT_TRUE(cap.Contains("hello"));
    EXPECT_EQ(cap.CountLevel(LogLevel::Warning), 1);
    EXPECT_EQ(cap.CountLevel(LogLevel::Error), 1);
    Debug::SetConsoleEnabled(true);
}
