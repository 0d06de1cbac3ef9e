/*
 * Exercises file storage inside a temporary data folder, from joining paths up to saving whole
 * objects under a password. A protected save goes from object to JSON text, through the cipher to
 * Base64, and into a file; loading runs the same way back, from a path or from bytes already in
 * memory. Missing input and a wrong password give nothing and leave a log line, whereas stored
 * text that is not JSON throws. File names are cleaned separately, by replacing invalid characters
 * and stripping Vietnamese accents.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/core/EncryptionHelper.h"
#include "game/core/FileUtilities.h"
#include "game/core/TextEncoding.h"
#include "game/core/UserDataJson.h"
#include "tests/game/core/DataFolderTest.h"

using MossgroveGames::EncryptionHelper;
using MossgroveGames::FileUtilities;

namespace {
// The characters of the text as raw bytes, without an ending zero, in the form SaveFile takes and
// LoadFile is compared with.
std::vector<uint8_t> B(const std::string& s) { return {s.begin(), s.end()}; }

// Adds nothing of its own; the data folder `dir` and the helpers Read and Entries come from the
// base fixture.
class FileUtilitiesTest : public DataFolderTest {};
}  // namespace

TEST_F(FileUtilitiesTest, WritablePathJoinsAsPlainTextAndCreatesTheFolder) {
    LogCapture log;
    // With one argument the path is only joined and nothing is logged. It is the folder argument
    // that leads to a directory being created.
    EXPECT_EQ(FileUtilities::GetWritablePath("user_data"), dir + "/user_data");
    EXPECT_EQ(FileUtilities::GetWritablePath("/etc/x"), dir + "//etc/x");  // an absolute name is not recognised
    EXPECT_TRUE(log.Lines().empty());
    EXPECT_EQ(FileUtilities::GetWritablePath("a.json", "cache/db"), dir + "/cache/db/a.json");
    EXPECT_TRUE(std::filesystem::is_directory(dir + "/cache/db"));
    EXPECT_EQ(log.Texts(), (std::vector<std::string>{"Folder not exist: " + dir + "/cache/db", "Create folder: " + dir + "/cache/db"}));
    log.Clear();
    // The folder exists by now, so the second call is silent: the two messages belong to the
    // creation, not to each use.
    FileUtilities::GetWritablePath("b.json", "cache/db");
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(FileUtilitiesTest, FileOperationsOnRelativeAndAbsolutePaths) {
    std::filesystem::create_directory(dir + "/elsewhere");
    struct Case {
        std::string path;
        bool absolute;
        std::string onDisk;
    } cases[] = {
        {"notes.txt", false, dir + "/notes.txt"},
        {"sub/deeper/notes.txt", false, dir + "/sub/deeper/notes.txt"},  // folders made on save
        {dir + "/elsewhere/notes.txt", true, dir + "/elsewhere/notes.txt"},
    };
    // Each path goes through a whole life: absent, saved, overwritten, read, deleted, and deleted
    // again. The file has to be gone at the end of a pass.
    for (auto& c : cases) {
        EXPECT_FALSE(FileUtilities::IsFileExist(c.path, c.absolute)) << c.path;
        EXPECT_FALSE(FileUtilities::LoadFile(c.path, c.absolute)) << c.path;
        auto written = FileUtilities::SaveFile(B("first"), c.path, c.absolute);
        EXPECT_EQ(written, c.onDisk);
        // The second save replaces the content and does not append, as the load below finds
        // "second" alone.
        EXPECT_EQ(FileUtilities::SaveFile(B("second"), c.path, c.absolute), c.onDisk);
        EXPECT_TRUE(FileUtilities::IsFileExist(c.path, c.absolute)) << c.path;
        EXPECT_EQ(FileUtilities::LoadFile(c.path, c.absolute), B("second")) << c.path;
        // The same file read by its full path, which shows that the relative form resolved to the
        // place expected on disk.
        EXPECT_EQ(FileUtilities::LoadFile(c.onDisk, true), B("second")) << c.path;
        FileUtilities::DeleteFile(c.path, c.absolute);
        EXPECT_FALSE(std::filesystem::exists(c.onDisk)) << c.path;
        FileUtilities::DeleteFile(c.path, c.absolute);  // already gone: nothing happens
    }
    // A relative path never reaches outside the folder by being read as absolute, and vice versa.
    FileUtilities::SaveFile(B("x"), "notes.txt");
    EXPECT_FALSE(FileUtilities::IsFileExist("notes.txt", true));
    // Read as relative, the full path is joined once more and becomes `dir`, a slash, then `dir`
    // again with /notes.txt, where nothing exists.
    EXPECT_FALSE(FileUtilities::IsFileExist(dir + "/notes.txt", false));
    // Empty paths end every operation at once.
    EXPECT_FALSE(FileUtilities::IsFileExist(""));
    EXPECT_FALSE(FileUtilities::LoadFile("", true));
    EXPECT_FALSE(FileUtilities::SaveFile(B("x"), ""));
    FileUtilities::DeleteFile("");
    // A folder is not a file.
    EXPECT_FALSE(FileUtilities::IsFileExist("sub"));
    EXPECT_FALSE(FileUtilities::LoadFile("sub"));
    // Deleting a file leaves the folders made for it, so "sub" is still there. The save with an
    // empty path added no entry.
    EXPECT_EQ(Entries(), (std::vector<std::string>{"elsewhere", "notes.txt", "sub"}));
}

TEST_F(FileUtilitiesTest, MissingFilesAndBytesAreLoggedAndGiveNothing) {
    LogCapture log;
    // The overload taking a path names the file in its message; the one taking bytes has no name
    // to give and logs a text of its own.
    EXPECT_FALSE(FileUtilities::DeserializeObjectFromFile<UserData>("nothing_here"));
    EXPECT_EQ(log.Texts(), std::vector<std::string>{"nothing_here not exist, returning null"});
    log.Clear();
    EXPECT_FALSE(FileUtilities::DeserializeObjectFromFile<UserData>(std::span<const uint8_t>()));
    EXPECT_EQ(log.Texts(), std::vector<std::string>{"Bytes not exist, returning null"});
    auto bytes = B(R"({"level":4})");
    EXPECT_EQ(FileUtilities::DeserializeObjectFromFile<UserData>(std::span<const uint8_t>(bytes))->level, 4);
}

TEST_F(FileUtilitiesTest, PasswordProtectedFilesReadBackWithTheSamePassword) {
    const std::string text = "{\"catalog\":\"Hà Nội\",\"v\":3}";
    auto path = FileUtilities::SaveFileWithPassword(text, "db/9387063807188417996014", "k3y");
    ASSERT_TRUE(path);
    // Stored as the Base64 text of the cipher bytes.
    std::string stored = Read("db/9387063807188417996014");
    auto cipher = TextEncoding::FromBase64(stored);
    ASSERT_TRUE(cipher) << stored;
    // The salt is empty here: a protected file depends on its text and password alone, so nothing
    // besides the password has to be kept to read it.
    EXPECT_EQ(EncryptionHelper::Decrypt(*cipher, "k3y", ""), text);
    EXPECT_EQ(FileUtilities::LoadFileWithPassword("db/9387063807188417996014", "k3y"), text);
    EXPECT_EQ(FileUtilities::LoadFileWithPassword("db/9387063807188417996014"), stored);  // no password: as stored

    UserData u;
    u.level = 77;
    // A key outside ASCII takes the accented letter through JSON, the cipher and Base64 before the
    // records are compared.
    u.countryLib->emplace("ÉIRE", LevelState::Finish);
    ASSERT_TRUE(FileUtilities::SerializeObjectToFile(&u, "record", "pw"));
    EXPECT_EQ(FileUtilities::DeserializeObjectFromFile<UserData>("record", "pw"), u);
    // LoadFile returns the Base64 characters as they lie on disk, so the overload for bytes has to
    // decode and decrypt them just as the one for paths does.
    auto raw = FileUtilities::LoadFile("record");
    EXPECT_EQ(FileUtilities::DeserializeObjectFromFile<UserData>(std::span<const uint8_t>(*raw), "pw"), u);
    // A null object is refused before anything is written, leaving no file behind. The type has to
    // be spelled out because nullptr gives the template nothing to deduce from.
    EXPECT_FALSE(FileUtilities::SerializeObjectToFile<UserData>(nullptr, "none", "pw"));
    EXPECT_FALSE(FileUtilities::IsFileExist("none"));
}

// Bytes a protected save was written as before the cipher library changed (OpenSSL then, mbedtls now,
// the same library in the desktop and the web build): a build that writes other bytes could not
// read the players' saves, and theirs could not be read by it.
TEST_F(FileUtilitiesTest, ProtectedSaveBytesAreThoseEarlierBuildsWrote) {
    // The text is written out by hand and not serialized from UserData, so a change in the
    // record's fields or their order does not disturb this test.
    const std::string text = "{\"level\":12,\"coin\":340,\"countryLib\":{\"FRANCE\":1,\"JAPAN\":2},\"name\":\"Ngọc Ánh\"}";
    const std::string stored =
        "jQReayJ7Hdf7KLPgPLhVAcMQHKTpRp/3j1zGy4yb/ru8JkcQXc6nSsjH4HdkThnfGQJ95kt3sVcIkNHjgs0vcwZrtaF56E++5iROwXn75R/+"
        "i6SPopTCh5rnZt3DDw25ms3uMUly+RUbsIxrQPt1uxjST+osrw6iQnsnStYMloSusHlBV5vqAUGVkxnWkX8Y/bSAZWfkDMKoSim2ojJofA==";
    ASSERT_TRUE(FileUtilities::SaveFileWithPassword(text, "user_data", "flagtrail-save"));
    EXPECT_EQ(FileUtilities::LoadFile("user_data"), B(stored));
    // The old bytes go into a file of their own, so reading them does not lean on the save made
    // above. Both directions have to hold: new saves match the old bytes, and old saves still
    // open.
    FileUtilities::SaveFile(B(stored), "earlier");
    EXPECT_EQ(FileUtilities::LoadFileWithPassword("earlier", "flagtrail-save"), text);
}

TEST_F(FileUtilitiesTest, WrongPasswordOrDamagedStoreYieldsNothingWithWarnings) {
    UserData u;
    ASSERT_TRUE(FileUtilities::SerializeObjectToFile(&u, "record", "right"));
    // Capturing starts after the save, so the two lines counted below come from the failed load
    // alone: first the cipher's reason, then the name of the file.
    LogCapture log;
    EXPECT_FALSE(FileUtilities::DeserializeObjectFromFile<UserData>("record", "wrong"));
    auto lines = log.Lines();
    // Stops the test here when the count differs, since the lines are indexed next.
    ASSERT_EQ(lines.size(), 2u) << testing::PrintToString(log.Texts());
    EXPECT_EQ(lines[0].level, LogLevel::Warning);
    // The cipher library's reason follows: a wrong key shows as bad padding.
    EXPECT_NE(lines[0].text.find("decrypt failed; CIPHER - Input data contains invalid padding"), std::string::npos)
        << lines[0].text;
    EXPECT_EQ(lines[1].level, LogLevel::Warning);
    EXPECT_EQ(lines[1].text, "Can't decrypt file record");

    log.Clear();
    EXPECT_FALSE(FileUtilities::LoadFileWithPassword("record", "wrong"));
    EXPECT_TRUE(log.Contains("Can't decrypt file record"));

    log.Clear();
    // This text has blanks and an exclamation mark, so it already fails as Base64. The caller gets
    // the same result and message as for a wrong password.
    FileUtilities::SaveFile(B("not base64 at all!"), "plain");
    EXPECT_FALSE(FileUtilities::DeserializeObjectFromFile<UserData>("plain", "right"));
    EXPECT_TRUE(log.Contains("Can't decrypt file plain"));

    log.Clear();
    auto raw = *FileUtilities::LoadFile("record");
    EXPECT_FALSE(FileUtilities::DeserializeObjectFromFile<UserData>(std::span<const uint8_t>(raw), "wrong"));
    // Bytes have no file name, so the word "bytes" stands in its place; the trailing blank is part
    // of the expected text.
    EXPECT_TRUE(log.Contains("Can't decrypt file bytes "));
    // Read without the password, the stored text is not JSON.
    EXPECT_THROW(FileUtilities::DeserializeObjectFromFile<UserData>("record"), std::exception);
}

// A run of invalid characters becomes one underscore, and so do trailing dots, together with any
// invalid characters right before them: "what?*." gives "what_", not three underscores. Dots
// elsewhere stay, so "dir/../secret" keeps its "..". Accents go as well, while blanks are kept.
TEST(FileNames, SanitizeReplacesInvalidRunsAndTrailingDotsThenStripsAccents) {
    struct Case {
        std::string in, out;
    } cases[] = {
        {"level...", "level_"},
        {"a<>b", "a_b"},
        {"a<b>c", "a_b_c"},
        {"what?*.", "what_"},
        {"x|y...", "x_y_"},
        {"dir/../secret", "dir_.._secret"},
        {"..", "_"},
        {"tab\there\nend", "tab_here_end"},
        {std::string("nul\0x", 5), "nul_x"},
        {"a.b.c", "a.b.c"},
        {"Đà Nẵng: Hội An.", "Da Nang_ Hoi An_"},
        {"plain_name-1", "plain_name-1"},
        {"C:\\Users\\\"me\"", "C_Users_me_"},
    };
    for (auto& c : cases) EXPECT_EQ(FileUtilities::SanitizeFileName(c.in), c.out) << c.in;
    // Tries each listed character by itself between two letters. A failure prints its number, as
    // some of them are control characters with no visible form.
    for (char ch : FileUtilities::InvalidFileNameChars())
        EXPECT_EQ(FileUtilities::SanitizeFileName(std::string("a") + ch + "b"), "a_b") << int(ch);
}

// The count is in letters, not bytes: "đ" takes two bytes in UTF-8 and becomes the single byte
// "d". Upper and lower case are separate groups, so case survives.
TEST(FileNames, AccentTableMapsEveryGroupToItsLetter) {
    struct Group {
        const char* chars;
        char letter;
        size_t count;
    } groups[] = {
        {"áàạảãâấầậẩẫăắằặẳẵ", 'a', 17}, {"ÁÀẠẢÃÂẤẦẬẨẪĂẮẰẶẲẴ", 'A', 17}, {"éèẹẻẽêếềệểễ", 'e', 11},
        {"ÉÈẸẺẼÊẾỀỆỂỄ", 'E', 11},       {"óòọỏõôốồộổỗơớờợởỡ", 'o', 17}, {"ÓÒỌỎÕÔỐỒỘỔỖƠỚỜỢỞỠ", 'O', 17},
        {"úùụủũưứừựửữ", 'u', 11},       {"ÚÙỤỦŨƯỨỪỰỬỮ", 'U', 11},       {"íìịỉĩ", 'i', 5},
        {"ÍÌỊỈĨ", 'I', 5},               {"đ", 'd', 1},                   {"Đ", 'D', 1},
        {"ýỳỵỷỹ", 'y', 5},               {"ÝỲỴỶỸ", 'Y', 5},
    };
    // Comparing with the letter repeated `count` times catches a letter missing from the table as
    // well as one mapped to the wrong base.
    for (auto& g : groups) EXPECT_EQ(FileUtilities::StripVietnameseAccent(g.chars), std::string(g.count, g.letter)) << g.chars;
    EXPECT_EQ(FileUtilities::StripVietnameseAccent("Việt Nam, Thành phố Hồ Chí Minh"), "Viet Nam, Thanh pho Ho Chi Minh");
    // Letters outside the table stay, including other accents and broken bytes.
    EXPECT_EQ(FileUtilities::StripVietnameseAccent("Ñandú Ÿ Ç \xff"), "Ñandu Ÿ Ç \xff");
}
