/*
 * Drives the boot component through start-up, loading, saving, scene changes and its small
 * helpers. Booting loads the record at once: it tries the current layout, then the old one, then
 * defaults, and fills in missing settings with CheckValid, logging each step. The tests therefore
 * compare three things: the record in memory, the file on disk and the exact log lines. Instance
 * and userdata are statics shared by all tests, so the fixture clears them, and a test that boots
 * repeatedly must clear them itself.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "game/core/FileUtilities.h"
#include "game/core/UserDataOld.h"
#include "game/core/GameSystem.h"
#include "tests/game/core/DataFolderTest.h"

using MossgroveGames::FileUtilities;

namespace {
// One expected log line; "*" accepts any text at that level (the reader's own error message).
struct Line {
    // The level is compared even where the text is a wildcard.
    LogLevel level;
    std::string text;
};
Line Info(std::string t) { return {LogLevel::Info, std::move(t)}; }
Line Error() { return {LogLevel::Error, "*"}; }
Line Warning(std::string t) { return {LogLevel::Warning, std::move(t)}; }

// A wrong line count ends only this helper, not the test that called it; the label tells which
// case failed.
void ExpectLines(const LogCapture& log, const std::vector<Line>& want, const std::string& label) {
    auto got = log.Lines();
    ASSERT_EQ(got.size(), want.size()) << label << ": got " << testing::PrintToString(log.Texts());
    for (size_t i = 0; i < want.size(); ++i) {
        EXPECT_EQ(got[i].level, want[i].level) << label << " line " << i << ": " << got[i].text;
        if (want[i].text != "*") EXPECT_EQ(got[i].text, want[i].text) << label << " line " << i;
        else EXPECT_FALSE(got[i].text.empty()) << label << " line " << i;
    }
}

std::string Before(const std::string& json) { return "user data before check valide, final: " + json; }
std::string After(const std::string& json) { return "user data after check valid, final: " + json; }

class GameSystemTest : public DataFolderTest {
protected:
    // AddComponent already runs the load, so tests may look at userdata right after this without
    // stepping the world.
    GameSystem* Boot(const char* name = "GameSystem") { return GameObject::Create(name)->AddComponent<GameSystem>(); }
    // Takes the record by value, so the caller's own copy keeps its unchecked state for
    // comparison.
    static UserData Checked(UserData u) {
        u.CheckValid();
        return u;
    }
    World world;
};
}  // namespace

TEST_F(GameSystemTest, FirstStartWritesDefaultsBeforeTheSettingsAreFilledIn) {
    LogCapture log;
    GameSystem* gs = Boot();
    EXPECT_EQ(GameSystem::Instance, gs);
    EXPECT_EQ(gs->gameObject->scene(), &world.PersistentScene());
    // The file gets the defaults as they were before CheckValid, with empty settings, while the
    // record in memory has Sound, Music and Vibration filled in. The two log lines show the same
    // difference.
    EXPECT_EQ(Read("user_data"), FRESH_SAVE);
    EXPECT_EQ(Entries(), std::vector<std::string>{"user_data"});  // no temporary left behind
    ASSERT_TRUE(GameSystem::userdata);
    EXPECT_EQ(*GameSystem::userdata, Checked(UserData()));
    ExpectLines(log,
                {Info("Load user data"), Info("file not found, create new file"), Info(Before(FRESH_SAVE)),
                 Info(After(CHECKED_SAVE))},
                "first start");
}

TEST_F(GameSystemTest, SavedRecordLoadsAndIsChecked) {
    UserData saved;
    saved.level = 31;
    saved.countryLib->emplace("JAPAN", LevelState::Finish);
    // Set against the default of true, so a load that lost the stored setting would show.
    saved.dicSetting->emplace(SettingKey::Music, false);
    saved.dailyRewardInfo->lastGetRewardTime = DateTime::Now();
    std::string text = FileUtilities::SerializeObjectToText(saved);
    Write("user_data", text);
    LogCapture log;
    Boot();
    EXPECT_EQ(*GameSystem::userdata, Checked(saved));
    // The settings added by the check stay in memory until the next save.
    EXPECT_EQ(Read("user_data"), text);  // loading does not write
    ExpectLines(log,
                {Info("Load user data"), Info("load file from data"), Info("load success"), Info(Before(text)),
                 Info(After(FileUtilities::SerializeObjectToText(Checked(saved))))},
                "saved record");
}

TEST_F(GameSystemTest, DamagedFilesFallBackToTheOldLayoutThenToDefaults) {
    const std::string oldFile =
        R"({"level":14,"maxLevel":20,"totalIntertistial":5,"totalRewarded":2,"dailyRewardInfo":{"lastGetRewardTime":)"
        R"("2023-03-04T05:06:07+07:00","freeTimeRemain":300.0,"lastRewardTick":0,"hasClaim":[true,true,false,false,false]},)"
        R"("backgroundName":"Beach","winCount":3,"loseCount":1,"freeAutoDrawCount":0,"freeHintCount":6,)"
        R"("countryLib":{"PERU":1,"CHAD":1},"dicSetting":{"Sound":false},"unlockedBackgrounds":["Deafult","Beach"]})";
    // What must survive from the old layout: the level, the highest level, the two free counts and
    // the countries. The other values in the old text, such as winCount 3 or Sound false, are not
    // carried over, so they stay at their defaults here.
    UserData rescued;
    rescued.level = 14;
    rescued.maxLevel = 20;
    rescued.freeAutoDrawCount = 0;
    rescued.freeHintCount = 6;
    rescued.countryLib = OrderedDictionary<std::string, LevelState>{{"PERU", LevelState::Finish}, {"CHAD", LevelState::Finish}};
    rescued.CheckValid();
    const std::string rescuedText = FileUtilities::SerializeObjectToText(rescued);
    // The log shows the old record written out again, not the raw file text, so the expected line
    // needs the same trip through the reader and writer.
    const std::string oldLogged = FileUtilities::SerializeObjectToText(*FileUtilities::DeserializeObjectFromText<UserDataOld>(oldFile));
    // Nested far past what the reader accepts, and far past what a recursive walk survives.
    const int deep = 60000;
    // For the object case one opening piece is 5 characters, so the closing braces begin at 60000
    // * 5 = 300000. The table replaces the text from there on with an innermost 1 and the braces
    // again.
    auto nested = [&](const std::string& open, const std::string& close) {
        std::string s;
        for (int i = 0; i < deep; ++i) s += open;
        for (int i = 0; i < deep; ++i) s += close;
        return s;
    };
    // Both layouts reject the text, hence two errors. The fallback defaults are checked before
    // they are logged, so both record lines show CHECKED_SAVE, unlike on a first start.
    const std::vector<Line> refused = {Error(), Info("cannot load, try restore old data"), Info("load old data"), Error(),
                                       Info("old data is null"), Info(Before(CHECKED_SAVE)), Info(After(CHECKED_SAVE))};
    // One unpaired surrogate costs one character, not the record.
    const std::string surrogate = R"({"level":7,"countryLib":{"PERU":1,"CH\ud800AD":1}})";
    UserData mended;
    mended.level = 7;
    mended.countryLib = OrderedDictionary<std::string, LevelState>{{"PERU", LevelState::Finish},
                                                                   {"CH\xEF\xBF\xBD" "AD", LevelState::Finish}};
    // The repaired record counts as a normal load: it is logged first without settings and then
    // with them, and the file keeps its original text. The byte in the expected warning is counted
    // from 0; the backslash of the escape is at offset 37.
    const std::string mendedText = FileUtilities::SerializeObjectToText(mended);
    const std::string mendedChecked = FileUtilities::SerializeObjectToText(Checked(mended));

    struct Case {
        const char* name;
        std::string content;
        std::vector<Line> lines;
        // What the file must hold after the boot: the text written by the fallback, or the
        // original content if the load succeeded.
        std::string fileAfter;
    };
    const std::vector<Line> start = {Info("Load user data"), Info("load file from data")};
    // Puts the two lines common to every case in front of the lines particular to one.
    auto then = [&](std::vector<Line> rest) {
        std::vector<Line> all = start;
        all.insert(all.end(), rest.begin(), rest.end());
        return all;
    };
    const Case cases[] = {
        {"not JSON", "{\"level\":",
         then({Error(), Info("cannot load, try restore old data"), Info("load old data"), Error(),
               Info("old data is null"), Info(Before(CHECKED_SAVE)), Info(After(CHECKED_SAVE))}),
         CHECKED_SAVE},
        {"JSON null", "null",
         then({Info("cannot load, try restore old data"), Info("load old data"), Info("old data is null"),
               Info(Before(CHECKED_SAVE)), Info(After(CHECKED_SAVE))}),
         CHECKED_SAVE},
        {"empty file", "",
         then({Warning("Trying to de-serialize object from empty text T_T, wtf man?"),
               Info("cannot load, try restore old data"), Info("load old data"),
               Warning("Trying to de-serialize object from empty text T_T, wtf man?"), Info("old data is null"),
               Info(Before(CHECKED_SAVE)), Info(After(CHECKED_SAVE))}),
         CHECKED_SAVE},
        {"wrong kind in both layouts", R"({"level":"x","countryLib":{"PERU":1}})",
         then({Error(), Info("cannot load, try restore old data"), Info("load old data"), Error(),
               Info("old data is null"), Info(Before(CHECKED_SAVE)), Info(After(CHECKED_SAVE))}),
         CHECKED_SAVE},
        {"old layout", oldFile,
         then({Error(), Info("cannot load, try restore old data"), Info("load old data"), Info("old data != null"),
               Info("old data loaded: " + oldLogged), Info(Before(rescuedText)), Info(After(rescuedText))}),
         rescuedText},
        {"nested deep at the top", nested("[", "]"), then(refused), CHECKED_SAVE},
        {"nested deep inside level", "{\"level\":" + nested("[", "]") + "}", then(refused), CHECKED_SAVE},
        {"nested deep as objects", nested("{\"a\":", "}").replace(deep * 5, std::string::npos, "1" + std::string(deep, '}')),
         then(refused), CHECKED_SAVE},
        {"lone surrogate", surrogate,
         then({Warning("JSON text: unpaired surrogate \\ud800 at byte 37 read as U+FFFD"), Info("load success"),
               Info(Before(mendedText)), Info(After(mendedChecked))}),
         surrogate},
    };
    for (const Case& c : cases) {
        // The record of the previous case must not be mistaken for a result of this one.
        GameSystem::userdata.reset();
        Write("user_data", c.content);
        LogCapture log;
        GameObject* g = Boot()->gameObject;
        ExpectLines(log, c.lines, c.name);
        EXPECT_EQ(Read("user_data"), c.fileAfter) << c.name;
        // Whatever is left on disk must itself load in the current layout, so the next start needs
        // no rescue.
        auto after = FileUtilities::DeserializeObjectFromText<UserData>(c.fileAfter);
        ASSERT_TRUE(after) << c.name;
        EXPECT_EQ(*GameSystem::userdata, Checked(*after)) << c.name;
        // Destroying the object clears Instance; with it still set, the next Boot would count as a
        // duplicate and not load.
        DestroyImmediate(g);
        EXPECT_EQ(GameSystem::Instance, nullptr);
    }
}

TEST_F(GameSystemTest, StartUpDeletesTemporariesOfKilledSavesButNotOfLiveWriters) {
    // A pid that has surely ended: a child that exited and was reaped.
    pid_t gone = fork();
    // _exit leaves at once, without running the exit handlers or flushing the buffers the child
    // inherited from the test process.
    if (gone == 0) _exit(0);
    ASSERT_GT(gone, 0);
    // Until it is reaped, an ended child still occupies its pid and would look alive.
    waitpid(gone, nullptr, 0);
    const std::string dead = std::to_string(gone), self = std::to_string(getpid());
    struct Case {
        std::string name;
        bool kept;
    };
    // A temporary is removed only if its name is exactly ".user_data.tmp", a pid, an underscore
    // and a number, and if that pid is either gone or our own. That holds for the first three
    // entries, which is the 3 in the expected log line.
    const Case cases[] = {
        {".user_data.tmp" + dead + "_0", false},       // its writer was killed
        {".user_data.tmp" + dead + "_17", false},
        {".user_data.tmp" + self + "_3", false},       // an earlier process with this pid: nothing of ours is writing yet
        {".user_data.tmp1_0", true},                   // pid 1 runs: it may be writing
        {".prefs.json.tmp" + dead + "_0", true},       // another file's
        {".user_data.tmp" + dead, true},               // not a name the writer makes
        {".user_data.tmp" + dead + "_0x", true},
        {".user_data.tmpabc_0", true},
        {"user_data.tmp" + dead + "_0", true},
    };
    // Half-written JSON, as a save cut short would leave it.
    for (const Case& c : cases) Write(c.name, "{\"level\":");
    Write("user_data", "{\"level\":4}");
    LogCapture log;
    Boot();
    EXPECT_EQ(GameSystem::userdata->level, 4);
    EXPECT_TRUE(log.Contains("Removed 3 stale temporary save files")) << testing::PrintToString(log.Texts());
    for (const Case& c : cases) EXPECT_EQ(std::filesystem::exists(PathOf(c.name)), c.kept) << c.name;

    // Nothing stale: no line.
    GameSystem::Instance = nullptr;
    LogCapture again;
    // Called directly, without a new boot object, to run the cleanup a second time over the files
    // that were kept.
    GameSystem::LoadUserData();
    EXPECT_EQ(again.Count("Removed 3 stale temporary save files"), 0);
    EXPECT_FALSE(again.ContainsSubstring("stale"));
}

TEST_F(GameSystemTest, UnwritableSaveFileStillGivesACheckedRecordAndNoThrow) {
    // A folder does not count as a file, so the load takes the path of a first start and fails
    // only when it tries to write the defaults.
    std::filesystem::create_directory(PathOf("user_data"));  // a folder where the file should be
    LogCapture log;
    Boot();
    auto lines = log.Lines();
    // The usual four lines of a first start plus the save error, which comes third, before the two
    // record lines.
    ASSERT_EQ(lines.size(), 5u) << testing::PrintToString(log.Texts());
    EXPECT_EQ(lines[1].text, "file not found, create new file");
    EXPECT_EQ(lines[2].level, LogLevel::Error);
    EXPECT_NE(lines[2].text.find("Cannot save file " + PathOf("user_data")), std::string::npos) << lines[2].text;
    EXPECT_EQ(lines[4].text, After(CHECKED_SAVE));
    EXPECT_EQ(*GameSystem::userdata, Checked(UserData()));
    EXPECT_TRUE(std::filesystem::is_directory(PathOf("user_data")));
}

TEST_F(GameSystemTest, SecondBootObjectInALaterSceneDestroysItselfWithoutReloading) {
    GameSystem* first = Boot();
    // The file still holds level 0, so a reload would be visible as a lost 9.
    GameSystem::userdata->level = 9;  // changed in memory only
    UserData* record = GameSystem::userdata.get();
    // A handle turns false once its object is destroyed, so it can be tested safely afterwards,
    // which a raw pointer could not.
    Handle<GameObject> second;
    // Runs when the scene is built, the way a scene that contains its own boot object would
    // behave.
    world.RegisterScene("Map", [&](Scene&) { second = Boot("GameSystem (map)")->gameObject; });
    LogCapture log;
    GameSystem::ChangeScene("Map");
    // The scene change takes effect during this step, and the second object comes into being with
    // it.
    world.Step(Time::STEP);
    EXPECT_EQ(world.ActiveScene().name, "Map");
    EXPECT_TRUE(second);  // destroyed at the end of the next frame
    world.Step(Time::STEP);
    EXPECT_FALSE(second);
    EXPECT_EQ(GameSystem::Instance, first);
    EXPECT_TRUE(Handle<GameSystem>(first));
    // Comparing the address shows that the record was not even replaced by an equal one.
    EXPECT_EQ(GameSystem::userdata.get(), record);
    EXPECT_EQ(GameSystem::userdata->level, 9);
    EXPECT_EQ(log.Count("Load user data"), 0);
}

TEST_F(GameSystemTest, FailedSaveKeepsThePreviousFileAndTheRecord) {
    Boot();
    GameSystem::userdata->level = 1;
    ASSERT_TRUE(GameSystem::SaveUserDataToLocal());
    const std::string good = Read("user_data");

    // A file-size limit makes the write itself fail, even for root.
    rlimit old{};
    getrlimit(RLIMIT_FSIZE, &old);
    // Going over the limit raises SIGXFSZ, which ends the process by default. Ignored, the write
    // returns an error instead, and that is the failure wanted here.
    auto oldHandler = signal(SIGXFSZ, SIG_IGN);
    rlimit tiny = old;
    // A record takes hundreds of bytes, so 16 stops it partway. Only the soft limit is lowered,
    // because the hard one could not be raised again without privileges.
    tiny.rlim_cur = 16;
    setrlimit(RLIMIT_FSIZE, &tiny);
    GameSystem::userdata->level = 2;
    LogCapture log;
    // Starts as true so that the check below passes only if the call really returned false.
    bool saved = true;
    EXPECT_NO_THROW(saved = GameSystem::SaveUserDataToLocal());
    // Limit and signal handler go back before any check runs, since they apply to the whole
    // process and would hit every later file write.
    setrlimit(RLIMIT_FSIZE, &old);
    signal(SIGXFSZ, oldHandler);

    EXPECT_FALSE(saved);
    EXPECT_EQ(log.CountLevel(LogLevel::Error), 1);
    EXPECT_TRUE(log.ContainsSubstring("Cannot save file " + PathOf("user_data")));
    EXPECT_EQ(Read("user_data"), good);
    // The unfinished temporary must be gone too, not just the old file intact.
    EXPECT_EQ(Entries(), std::vector<std::string>{"user_data"});
    EXPECT_EQ(GameSystem::userdata->level, 2);
    // The failure leaves no lasting state: the same record saves once writing works again.
    ASSERT_TRUE(GameSystem::SaveUserDataToLocal());
    EXPECT_EQ(FileUtilities::DeserializeObjectFromFile<UserData>("user_data")->level, 2);
}

TEST_F(GameSystemTest, SaveWithoutARecordIsLoggedNotThrown) {
    LogCapture log;
    // Nothing has booted here and the fixture cleared userdata, so there is no record to write,
    // and no file may appear.
    EXPECT_FALSE(GameSystem::SaveUserDataToLocal());
    EXPECT_EQ(log.CountLevel(LogLevel::Error), 1);
    EXPECT_TRUE(Entries().empty());
}

TEST_F(GameSystemTest, IncreaseNumberCountsOneStepAFrameAndStopsAtTheEnd) {
    struct Case {
        int64_t from, to;
        float seconds;
        std::vector<std::string> firstShown;
        // The last value may pass the target, because the count stops at the first value that
        // reaches it: 33 steps of 3 give 99, so the 34th shows 102. Counting down from 100 ends at
        // -2 the same way. With equal ends the count goes down by one step, shows 4 and stops.
        std::string last;
        size_t count;
    } cases[] = {
        // step = trunc(100 / (0.5 s / (1/60 s))) = 3
        {0, 100, 0.5f, {"3 coins", "6 coins", "9 coins"}, "102 coins", 34},
        {100, 0, 0.5f, {"97 coins", "94 coins"}, "-2 coins", 34},
        // a step that rounds to 0 becomes 1 towards the end
        {0, 5, 10.0f, {"1 coins", "2 coins"}, "5 coins", 5},
        {5, 5, 1.0f, {"4 coins"}, "4 coins", 1},
    };
    GameSystem* gs = Boot();
    world.Step(Time::STEP);  // the step uses the last frame's duration
    for (auto& c : cases) {
        std::vector<std::string> shown;
        int frames = 0;
        gs->StartCoroutine(gs->IEIncreaseNumber([&](const std::string& s) { shown.push_back(s); }, c.from, c.to,
                                                c.seconds, " coins"));
        // The cap makes a count that never ends fail the checks below instead of hanging the run.
        while (world.RunningRoutineCount() > 0 && frames < 1000) {
            world.Step(Time::STEP);
            ++frames;
        }
        // Guards the iterator range below, which would run past the end if too few values came.
        ASSERT_GE(shown.size(), c.firstShown.size());
        EXPECT_EQ(std::vector<std::string>(shown.begin(), shown.begin() + c.firstShown.size()), c.firstShown)
            << c.from << "->" << c.to;
        EXPECT_EQ(shown.back(), c.last);
        EXPECT_EQ(shown.size(), c.count) << c.from << "->" << c.to;
        // Frames may be fewer than the values shown but not more, so no frame passes without a new
        // number.
        EXPECT_LE(static_cast<size_t>(frames), c.count) << "one value a frame";
    }
}

TEST_F(GameSystemTest, IncreaseNumberStopsWithItsHost) {
    GameSystem* gs = Boot();
    world.Step(Time::STEP);
    std::vector<std::string> shown;
    // 1000 over 60 frames is a step of 16, so the count needs 63 values and is far from done after
    // three frames.
    gs->StartCoroutine(gs->IEIncreaseNumber([&](const std::string& s) { shown.push_back(s); }, 0, 1000, 1.0f, ""));
    world.StepFrames(3);
    size_t before = shown.size();
    gs->gameObject->SetActive(false);
    world.StepFrames(5);
    // One more value is tolerated after the host is switched off; five would mean the routine kept
    // running.
    EXPECT_LE(shown.size(), before + 1);
    EXPECT_NE(shown.back(), "1000");
}

// The direction is scaled to the speed: (3, 4) has length 5, so speed 10 gives (6, 8). A target
// 0.05 away already counts as reached and gives zero, while one 0.1 away still gets the full
// speed.
TEST(GameSystemHelpers, GoToTargetVectorHasLengthSpeedOrIsZeroWhenClose) {
    struct Case {
        Vector3 from, to;
        float speed;
        Vector3 want;
    } cases[] = {
        {{0, 0, 0}, {3, 4, 0}, 10, {6, 8, 0}},
        {{0, 0, 0}, {0, 0.05f, 0}, 10, {0, 0, 0}},
        {{1, 1, 1}, {1, 1, 1}, 5, {0, 0, 0}},
        {{0, 0, 0}, {0, 0, -2}, 3, {0, 0, -3}},
        {{0, 0, 0}, {0.1f, 0, 0}, 2, {2, 0, 0}},
    };
    for (auto& c : cases)
        for (bool flying : {false, true}) {
            Vector3 v = GameSystem::GoToTargetVector(c.from, c.to, c.speed, flying);
            EXPECT_NEAR(v.x, c.want.x, 1e-5f);
            EXPECT_NEAR(v.y, c.want.y, 1e-5f);
            EXPECT_NEAR(v.z, c.want.z, 1e-5f);
        }
}
