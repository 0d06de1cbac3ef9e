/*
 * Exercises three unrelated core pieces: events whose listeners or owner vanish while they are in
 * use, log capture by level, and the portable number writer compared with std::to_chars.
 */
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <limits>
#include <vector>

#include "engine/core/Debug.h"
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/core/NumberText.h"
#include "engine/core/World.h"

TEST(Event, OwnedListenerDiesWithItsOwnerAndRemovalDuringInvokeIsSafe) {
    World world;
    struct C : ComponentT<C> {};
    auto* g = GameObject::Create("G");
    auto* c = g->AddComponent<C>();
    Event<int> ev;
    int a = 0, b = 0;
    // Declared before the lambda, which reads it by reference when it runs, after AddListener has
    // assigned it.
    ListenerId idA;
    idA = ev.AddListener([&](int v) { a += v; ev.RemoveListener(idA); });
    ev.AddListener(c, [&](int v) { b += v; });
    // The first listener removes itself here, so a stays 2, while b goes from 2 to 5 with the next
    // call.
    ev.Invoke(2);
    ev.Invoke(3);
    EXPECT_EQ(a, 2);
    EXPECT_EQ(b, 5);
    DestroyImmediate(g);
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
    owner->clicked.AddListener([g] { DestroyImmediate(g); });
    owner->clicked.AddListener([&] { ++later; });
    // The first listener frees the component holding this event, so the second must not run.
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

// The web build writes numbers with the portable form: it must give to_chars' characters exactly,
// or saved JSON and analytics texts would differ between the builds.
TEST(NumberText, PortableFormWritesWhatToCharsWrites) {
    std::vector<double> values = {0.0, -0.0, 1, -1, 0.1, 0.5, 2.5, 100, 1e5, 123456, 1e15, 1e16, 1e17, 1e20,
                                  1.5e-7, 1e-5, 0.0001, 0.001234, 3.14159, 20.016666412353516, 1.0 / 3,
                                  2.0 / 3, 123.456, 9007199254740993.0, 5e-324, 1.7976931348623157e308,
                                  std::numeric_limits<double>::min(), 4.35, 0.3, 1234567.0, 12345678.9};
    // Exponents run from -200 to 199 with alternating signs, well past float's range at both ends;
    // values that become infinite as floats are skipped below.
    for (int i = 0; i < 400; ++i) values.push_back(std::ldexp(1.0 + i * 0.0137, i - 200) * (i % 2 ? -1 : 1));
    for (double d : values) {
        char buf[64];
        auto r = std::to_chars(buf, buf + sizeof buf, d);
        EXPECT_EQ(detail::ShortestTextPortable(d, false), std::string(buf, r.ptr)) << "double " << d;
        // Floats are checked separately because their shortest text differs: 0.1f must give 0.1,
        // though widened to double it needs 0.10000000149011612.
        float f = static_cast<float>(d);
        if (!std::isfinite(f)) continue;
        r = std::to_chars(buf, buf + sizeof buf, f);
        EXPECT_EQ(detail::ShortestTextPortable(f, true), std::string(buf, r.ptr)) << "float " << f;
        EXPECT_EQ(ShortestText(f), std::string(buf, r.ptr));
    }
}
