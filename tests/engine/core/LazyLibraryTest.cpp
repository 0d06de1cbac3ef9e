// A library opened on first use: all its functions or none, one warning when it is missing.
#include <gtest/gtest.h>

#include <cmath>
#include <thread>
#include <vector>

#include "engine/core/Debug.h"
#include "engine/core/LazyLibrary.h"

TEST(LazyLibrary, FindsEveryFunctionOrNoneAndSaysOnceWhy) {
    Debug::SetConsoleEnabled(false);
    LogCapture log;
    struct Case {
        const char* what;
        const char* file;
        const char* second;  // a second function to find
        bool found;
    } cases[] = {
        {"a library with both", "libm.so.6", "sin", true},
        {"a library without the second", "libm.so.6", "no_such_function_here", false},
        {"no such library", "libno-such-library.so.1", "sin", false},
    };
    for (const Case& c : cases) {
        using Fn = double(double);
        Fn* cosine = nullptr;
        Fn* other = nullptr;
        LazyLibrary lib(c.file, "the test library", "nothing changes");
        int warnings = log.CountLevel(LogLevel::Warning);
        // Several threads at once: one opens it, the others wait for that.
        std::vector<std::thread> callers;
        std::vector<char> answers(4);
        for (size_t i = 0; i < answers.size(); ++i)
            callers.emplace_back([&, i] { answers[i] = lib.Open({LazyLibrary::Fn("cos", cosine), LazyLibrary::Fn(c.second, other)}); });
        for (auto& t : callers) t.join();
        for (char a : answers) EXPECT_EQ(bool(a), c.found) << c.what;
        EXPECT_EQ(cosine != nullptr, c.found) << c.what << ": all or none";
        EXPECT_EQ(other != nullptr, c.found) << c.what;
        if (c.found) EXPECT_DOUBLE_EQ(cosine(0.0), 1.0) << c.what;
        EXPECT_EQ(log.CountLevel(LogLevel::Warning) - warnings, c.found ? 0 : 1) << c.what;
    }
    Debug::SetConsoleEnabled(true);
}
