// content/achievements.json into the pack: requirements resolved ("all" = the levels built),
// badges named as pack textures, and every broken entry refused naming the file and the entry.
#include <gtest/gtest.h>

#include <fstream>

#include "content/Achievements.h"

using namespace content;

namespace {
// Art is known by bare names, without folder or extension. An entry's badge must be one of these.
const std::set<std::string> ART = {"badge_a", "badge_b"};
}

TEST(Achievements, ResolvesAllToTheLevelCountAndNamesTheBadgeTexture) {
    // The arguments are the JSON text, the name used in error messages, the number of levels and
    // the known art. With 204 levels, "all" comes out as the number 204, while a plain 1 passes
    // through unchanged.
    ordered_json out = CompileAchievements(R"({"achievements": [
        {"badge": "badge_a", "flags": 1, "title": "First", "description": "One flag."},
        {"badge": "badge_b", "flags": "all", "title": "Every", "description": "Every flag."}]})",
                                           "a.json", 204, ART);
    const ordered_json& list = out["achievements"];
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0]["flags"], 1);
    EXPECT_EQ(list[0]["title"], "First");
    EXPECT_EQ(list[0]["description"], "One flag.");
    EXPECT_EQ(list[0]["badge"]["texture"], "ui/badge_a.png");
    EXPECT_EQ(list[1]["flags"], 204) << "\"all\" is every level the pack has";
}

TEST(Achievements, RefusesBrokenEntriesNamingFileAndEntry) {
    // Each row is one faulty entry with a fragment its message must contain, so a refusal for some
    // other reason fails the test too.
    struct Case {
        const char* entry;
        const char* mentions;
    } cases[] = {
        {R"({"flags": 1, "title": "T", "description": "D"})", "\"badge\""},
        {R"({"badge": "badge_a", "flags": 1, "title": "", "description": "D"})", "\"title\""},
        {R"({"badge": "badge_a", "flags": 1, "title": "T"})", "\"description\""},
        {R"({"badge": "nope", "flags": 1, "title": "T", "description": "D"})", "content/ui/nope.svg"},
        {R"({"badge": "badge_a", "flags": 0, "title": "T", "description": "D"})", "whole number from 1 to 10"},
        {R"({"badge": "badge_a", "flags": 11, "title": "T", "description": "D"})", "whole number from 1 to 10"},
        {R"({"badge": "badge_a", "flags": 2.5, "title": "T", "description": "D"})", "whole number"},
        {R"({"badge": "badge_a", "flags": "most", "title": "T", "description": "D"})", "\"all\""},
        {R"(7)", "not an object"},
    };
    for (const Case& c : cases) {
        // The faulty entry follows a good one. The expected "achievement 1" therefore shows that
        // entries are counted from 0 and that the good one was accepted.
        std::string text = std::string(R"({"achievements": [{"badge": "badge_b", "flags": 1, "title": "Fine", "description": "D"}, )") +
                           c.entry + "]}";
        try {
            // With 10 levels the valid range is 1 to 10, and the rows with 0 and 11 sit just
            // outside its two ends.
            CompileAchievements(text, "content/achievements.json", 10, ART);
            ADD_FAILURE() << "accepted " << c.entry;
        } catch (const ContentError& e) {
            // The exception is caught by hand because its text matters, which EXPECT_THROW would
            // not let the test read.
            std::string what = e.what();
            EXPECT_NE(what.find("content/achievements.json: achievement 1"), std::string::npos) << what;
            EXPECT_NE(what.find(c.mentions), std::string::npos) << what;
        }
    }
    // Here the document itself has the wrong shape: a root that is not an object, then a list that
    // is not an array.
    EXPECT_THROW(CompileAchievements("[1, 2]", "x.json", 10, ART), ContentError);
    EXPECT_THROW(CompileAchievements("{\"achievements\": 3}", "x.json", 10, ART), ContentError);
}

// The repository's own list: about a dozen milestones from the first flag to every flag, each
// with its badge among the UI art, in rising order.
TEST(Achievements, TheShippedListCompilesAgainstTheShippedArt) {
    const fs::path src = FLAGTRAIL_SOURCE_DIR;
    std::set<std::string> art;
    // Collects the stems of the .svg files directly in the folder, the same form of name as ART
    // above. A missing folder throws and fails the test.
    for (const auto& e : fs::directory_iterator(src / "content" / "ui"))
        if (e.path().extension() == ".svg") art.insert(e.path().stem().string());
    ordered_json out = CompileAchievements(ReadFile(AchievementsPath(src)), "achievements.json", 204, art);
    const ordered_json& list = out["achievements"];
    ASSERT_GE(list.size(), 10u);
    EXPECT_EQ(list.front()["flags"], 1);
    // Must equal the level count passed to the compile above, as the last milestone asks for every
    // level.
    EXPECT_EQ(list.back()["flags"], 204);
    // Strictly rising, so two milestones with the same number of flags are refused as well.
    for (size_t i = 1; i < list.size(); ++i) EXPECT_LT(list[i - 1]["flags"].get<int>(), list[i]["flags"].get<int>()) << i;
}
