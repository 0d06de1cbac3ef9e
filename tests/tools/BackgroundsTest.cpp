// content/backgrounds into the pack: each background's picture and ticket at their sizes and
// opaque (the art's transparent edges come out over white), the index in source order, and every
// broken list refused naming the file and the entry.
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>

#include "content/Backgrounds.h"
#include "content/Raster.h"

using namespace content;

namespace {
// A half-transparent disc on nothing: the compiled picture must still be opaque.
const char* SVG = R"(<svg xmlns="http://www.w3.org/2000/svg" width="540" height="960" viewBox="0 0 540 960">
<circle cx="270" cy="480" r="200" fill="#ff0000" fill-opacity="0.5"/></svg>)";

// Owns one scratch root holding src and out, and deletes it when it goes out of scope. The process
// id in the root's name keeps test processes running at the same time apart; within one process,
// two live trees need different names, because the constructor wipes whatever is at its root.
struct Tree {
    fs::path src, out;
    explicit Tree(const std::string& name) {
        fs::path root = fs::temp_directory_path() / ("flagtrail-backgrounds-" + name + "-" + std::to_string(::getpid()));
        // Process ids get reused, so a run that died before its destructor could have left files
        // here that would pass for fresh output.
        fs::remove_all(root);
        src = root / "src";
        out = root / "out";
        // Just the source side is created; out does not exist until the compile makes it.
        fs::create_directories(BackgroundsDir(src));
        // The temporary stream closes at the end of the statement, so the file is complete before
        // anything reads it.
        std::ofstream(BackgroundsDir(src) / "sky.svg") << SVG;
    }
    ~Tree() { fs::remove_all(src.parent_path()); }
    // Replaces any earlier list; call it before compiling.
    void List(const std::string& json) { std::ofstream(BackgroundsDir(src) / "backgrounds.json") << json; }
};
}  // namespace

TEST(Backgrounds, CompilesOpaquePicturesAndTicketsAndIndexesThemInOrder) {
    Tree t("good");
    t.List(R"({"backgrounds": [
      {"id": "Japan", "countryName": "Japan", "description": "Fuji", "needUnlock": true, "svg": "sky.svg"},
      {"id": "Deafult", "countryName": "Sky", "description": "Free", "needUnlock": false, "svg": "sky.svg"}]})");
    ordered_json index = CompileBackgrounds(t.src, t.out);
    ASSERT_EQ(index["backgrounds"].size(), 2u);
    EXPECT_EQ(index["backgrounds"][0]["id"], "Japan");
    EXPECT_EQ(index["backgrounds"][0]["value"], 1);
    EXPECT_EQ(index["backgrounds"][1]["value"], 0);
    EXPECT_EQ(index["backgrounds"][1]["needUnlock"], false);
    // Three bytes a pixel, as there is no alpha to keep, and counted per entry: both entries draw
    // on the same sky.svg, yet the sum is doubled.
    EXPECT_EQ(index["textureBytes"], 2 * (BACKGROUND_W * BACKGROUND_H * 3 + TICKET_W * TICKET_H * 3));
    struct Picture {
        const char* file;
        int w, h;
    };
    for (const Picture& p : {Picture{"backgrounds/Japan.png", BACKGROUND_W, BACKGROUND_H},
                             Picture{"backgrounds/Japan_ticket.png", TICKET_W, TICKET_H}}) {
        SCOPED_TRACE(p.file);
        Image img = DecodePng(t.out / p.file);
        EXPECT_EQ(img.width, p.w);
        EXPECT_EQ(img.height, p.h);
        bool opaque = true;
        // Alpha is every fourth byte, starting at 3. One flag for the whole picture gives a single
        // failure instead of one per pixel.
        for (size_t i = 3; i < img.rgba.size(); i += 4) opaque = opaque && img.rgba[i] == 255;
        EXPECT_TRUE(opaque);
        // The disc is centred at (270, 480) in a 540 x 960 view, so the middle falls inside it at
        // both sizes. Green is 0.5 * 0 + 0.5 * 255 = 127.5, hence 128 with some slack for
        // rounding.
        const uint8_t* middle = img.At(p.w / 2, p.h / 2);
        EXPECT_NEAR(middle[0], 255, 2);  // half red over white: pink
        EXPECT_NEAR(middle[1], 128, 3);
    }
    std::ifstream written(t.out / "backgrounds/backgrounds.json");
    EXPECT_EQ(ordered_json::parse(written), index);
}

// Apart from the first, each list breaks a single rule and is otherwise valid, so the expected
// message can come from that rule alone. Entries count from 0: the repeated USA is reported at
// backgrounds[1].
TEST(Backgrounds, RefusesABrokenListNamingTheEntry) {
    struct Case {
        const char* list;
        const char* message;  // part of the error
    };
    const Case cases[] = {
        {R"([1])", "expected {\"backgrounds\""},
        {R"({"backgrounds": [{"id": "Atlantis", "countryName": "A", "description": "d", "needUnlock": true, "svg": "sky.svg"}]})",
         "backgrounds[0]: \"Atlantis\" is no background id"},
        {R"({"backgrounds": [{"id": "USA", "countryName": "USA", "description": "d", "needUnlock": true, "svg": "sky.svg"},
                             {"id": "USA", "countryName": "USA 2", "description": "d", "needUnlock": true, "svg": "sky.svg"}]})",
         "backgrounds[1]: \"USA\" comes twice"},
        {R"({"backgrounds": [{"id": "USA", "countryName": "", "description": "d", "needUnlock": true, "svg": "sky.svg"}]})",
         "\"countryName\" must be a non-empty text"},
        {R"({"backgrounds": [{"id": "USA", "countryName": "USA", "description": "d", "needUnlock": "yes", "svg": "sky.svg"}]})",
         "\"needUnlock\" must be true or false"},
        {R"({"backgrounds": [{"id": "USA", "countryName": "USA", "description": "d", "needUnlock": true, "svg": "none.svg"}]})",
         "none.svg"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.list);
        // The name can be reused because the previous round's tree is destroyed before this one is
        // built.
        Tree t("bad");
        t.List(c.list);
        try {
            CompileBackgrounds(t.src, t.out);
            // Records the failure without throwing, so the remaining cases still run.
            ADD_FAILURE() << "accepted";
        } catch (const ContentError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find("backgrounds.json"), std::string::npos) << "names the file: " << e.what();
        }
    }
}
