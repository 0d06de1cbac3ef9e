/*
 * Checks the command-line parser directly, without starting the app: one long valid line must fill
 * in every field tested, and a table of bad lines must each give an error naming the option at
 * fault.
 */
#include <gtest/gtest.h>

#include "app/AppOptions.h"

TEST(AppOptions, ParsesEveryOptionAndRejectsBadValues) {
    ParsedOptions p = ParseOptions({"--headless", "--drive", "--data-dir", "/tmp/x", "--size", "720x1280", "--seed",
                                    "42", "--showcase", "--frames", "3", "--screenshot", "a.png"});
    ASSERT_EQ(p.error, "");
    EXPECT_TRUE(p.options.headless);
    EXPECT_TRUE(p.options.drive);
    EXPECT_EQ(p.options.dataDir, "/tmp/x");
    EXPECT_EQ(p.options.width, 720);
    EXPECT_EQ(p.options.height, 1280);
    // The seed is optional, so stop here if it is missing rather than dereference it below.
    ASSERT_TRUE(p.options.seed);
    EXPECT_EQ(*p.options.seed, 42u);
    EXPECT_EQ(p.options.scene, "showcase");
    EXPECT_EQ(p.options.frames, 3);

    // A screenshot without a frame count is reported against --frames, the option it lacks.
    struct Case { std::vector<std::string> args; const char* errorPart; } bad[] = {
        {{"--size", "540"}, "--size"},      {{"--size", "0x960"}, "--size"}, {{"--size", "540x960x2"}, "--size"},
        {{"--seed", "-1"}, "--seed"},        {{"--seed", "abc"}, "--seed"},   {{"--data-dir"}, "--data-dir"},
        {{"--frames", "0"}, "--frames"},     {{"--screenshot", "a.png"}, "--frames"}, {{"--wat"}, "--wat"},
    };
    for (auto& c : bad) {
        ParsedOptions r = ParseOptions(c.args);
        EXPECT_NE(r.error.find(c.errorPart), std::string::npos) << c.args[0] << " -> '" << r.error << "'";
    }
}
