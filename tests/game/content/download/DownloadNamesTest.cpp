/*
 * Pins down how a URL becomes a file name, how a path is tested for lying inside a folder, and how
 * URLs are escaped. These checks are mostly tables of input and expected result that need no
 * network. The last test sends similar URLs through real downloads from the local server and then
 * looks at what has appeared in the data folder.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>

#include "game/content/download/DownloadNames.h"
#include "tests/game/content/download/DownloadFixture.h"

namespace DownloadNames = MossgroveGames::DownloadNames;
namespace fs = std::filesystem;

// Everything from the last slash on is the name, slash included. Text without a slash gives an
// empty name, not the whole text.
TEST(DownloadNames, ExtractFileNameFromUrlKeepsTheLastSlash) {
    struct Case {
        const char* url;
        const char* name;
    } cases[] = {
        {"", ""},
        {"https://cdn.example.org/art/flag.png", "/flag.png"},
        {"https://cdn.example.org/art/", "/"},
        {"file:///tmp/x.bin", "/x.bin"},
        {"no-slash-at-all", ""},
    };
    for (auto& c : cases) EXPECT_EQ(AssetDownloader::ExtractFileNameFromURL(c.url), c.name) << c.url;
}

TEST(DownloadNames, HiddenNamesAreTwoDecimalHashes) {
    std::string url = "https://cdn.example.org/art/flag%20big.png";
    std::string hidden = DownloadNames::StoredFileName(url, true);
    EXPECT_TRUE(std::regex_match(hidden, std::regex("-?[0-9]+-?[0-9]+"))) << hidden;
    // The first number hashes the whole URL, the second the last segment with its slash and its
    // escapes. They are joined without a separator and either may be negative, hence the two
    // optional minus signs in the pattern.
    EXPECT_EQ(hidden, std::to_string(DownloadNames::StringHash(url)) +
                          std::to_string(DownloadNames::StringHash("/flag%20big.png")));
    // The readable name loses the slash and the percent sign but keeps the digits: flag%20big.png
    // becomes flag20big.png.
    EXPECT_EQ(DownloadNames::StoredFileName(url, false), "flag20big.png");
    EXPECT_NE(DownloadNames::StoredFileName("https://cdn.example.org/other/flag.png", true), hidden);
}

// Escapes are not decoded: %2F loses its percent sign and stays as the letters 2F, so it can't
// turn into a slash. Backslash, question mark and colon become underscores, while "=" stays. Dots
// at the end collapse into one underscore, so ".." gives "_" and "name..." gives "name_", but dots
// at the start are kept when more text follows.
TEST(DownloadNames, NamesFromUrlsNeverNameAnotherFolder) {
    struct Case {
        const char* url;
        const char* name;
    } cases[] = {
        {"http://h/..", "_"},
        {"http://h/.", "_"},
        {"http://h/a/..%2F..%2Fuser_data", "..2F..2Fuser_data"},
        {"http://h/%2e%2e%2f%2e%2e%2fuser_data", "2e2e2f2e2e2fuser_data"},
        {"http://h/..%5C..%5Cuser_data", "..5C..5Cuser_data"},
        {"http://h/x\\..\\..\\user_data", "x_.._.._user_data"},
        {"http://h//etc/passwd", "passwd"},
        {"http://h/", "-1063276233-1224783213"},  // nothing left: the hashes
        {"http://h/%", "-1398138617-1224783213"},
        {"http://h/name...", "name_"},
        {"http://h/a?b=c:d", "a_b=c_d"},
    };
    for (auto& c : cases) {
        std::string name = DownloadNames::StoredFileName(c.url, false);
        // An expected name made only of digits and minus signs stands for the hashed form. For
        // those rows only the pattern is checked, not the numbers in the table.
        if (std::string(c.name).find_first_not_of("-0123456789") == std::string::npos)
            EXPECT_TRUE(std::regex_match(name, std::regex("-?[0-9]+-?[0-9]+"))) << c.url << " -> " << name;
        else
            EXPECT_EQ(name, c.name) << c.url;
        // These hold for each row, whichever form its name has.
        EXPECT_EQ(name.find('/'), std::string::npos) << c.url;
        EXPECT_EQ(name.find('\\'), std::string::npos) << c.url;
        EXPECT_NE(name, "..");
        EXPECT_NE(name, ".");
        EXPECT_FALSE(name.empty());
    }
}

namespace {
class InsideFolderTest : public DataFolderTest {};
}  // namespace

TEST_F(InsideFolderTest, ResolvesDotsAndLinks) {
    const std::string& root = dir;
    fs::create_directories(root + "/downloads");
    // The link leads back to the data folder, so downloads/up/user_data looks as if it were inside
    // but resolves to the user_data next to downloads.
    fs::create_symlink(root, root + "/downloads/up");
    // The files need not exist: a.png is never created and still counts as inside. The folder
    // itself does not, with or without a trailing slash, and downloadsX shows that comparing the
    // start of the text is not enough.
    struct Case {
        std::string path;
        bool inside;
    } cases[] = {
        {root + "/downloads/a.png", true},
        {root + "/downloads/sub/../a.png", true},
        {root + "/downloads/../user_data", false},
        {root + "/downloads", false},
        {root + "/downloads/", false},
        {root + "/downloadsX/a.png", false},
        {root + "/downloads/up/user_data", false},  // through a link that leaves
        {"downloads/a.png", false},                 // relative
        {"", false},
        {"/etc/passwd", false},
    };
    for (auto& c : cases) EXPECT_EQ(DownloadNames::IsInsideFolder(c.path, root + "/downloads"), c.inside) << c.path;
}

TEST(DownloadNames, EscapeUrlEncodesOnlyWhatAUrlCannotCarry) {
    // The space and the two UTF-8 bytes of ü are encoded. The existing %20 is left alone, and so
    // are the characters that divide a URL.
    EXPECT_EQ(DownloadNames::EscapeURL("https://h.org/a b/ü.png?x=1&y=%20#f"),
              "https://h.org/a%20b/%C3%BC.png?x=1&y=%20#f");
    // In a path, "#" and "%" are ordinary characters of the name, so here both are encoded, unlike
    // in EscapeURL, which keeps them.
    EXPECT_EQ(DownloadNames::FileURL("/data/my file#1%.png"), "file:///data/my%20file%231%25.png");
}

namespace {
class EscapingDownloadTest : public DownloadTest {};
}  // namespace

TEST_F(EscapingDownloadTest, DownloadsOfEscapingUrlsStayInTheDownloadFolder) {
    // Any path gets an answer, so each download succeeds whatever form its path has on arrival,
    // and the stored name is what gets tested.
    server.ServeAnyPath("downloaded");
    Write("user_data", "the player's save");
    const char* paths[] = {"/a/..%2F..%2Fuser_data", "/%2e%2e%2fuser_data", "/x%5C..%5C..%5Cuser_data",
                           "/..", "/", "/a/%2F%2Fetc%2Fpasswd", "/%"};
    for (const char* p : paths) {
        std::string url = server.Url(p);
        Outcome o;
        Cached(o, url, 1);
        ASSERT_EQ(o.finished, 1) << url;
        auto* entry = AssetDownloader::db.Find(url);
        ASSERT_NE(entry, nullptr) << url;
        // The direct parent is compared, so a file in a subfolder of downloads would fail too.
        EXPECT_EQ(fs::path(entry->localPath).parent_path(), fs::path(dir + "/downloads")) << url;
        EXPECT_EQ(ReadAbsolute(entry->localPath), "downloaded");
    }
    EXPECT_EQ(Read("user_data"), "the player's save");
    // Nothing appeared in the data folder but the download folder and the database.
    std::vector<std::string> names;
    for (auto& e : fs::directory_iterator(dir))
        if (e.path().filename() != "log.txt") names.push_back(e.path().filename().string());
    // A directory is listed in no fixed order, so the names are sorted before they are compared.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"9387063807188417996014", "downloads", "user_data"}));
}
