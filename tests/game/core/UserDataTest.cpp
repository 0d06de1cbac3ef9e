/*
 * Checks the starting values of a UserData record and how CheckValid repairs damaged ones. The
 * main test is a table: each case damages a fresh record, runs CheckValid and compares the whole
 * record with a second one built by hand. Comparing whole records means a repair that disturbs an
 * unrelated field fails too. The last test shows that country entries keep their order and state
 * through the check.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "game/core/UserData.h"

namespace {
using Settings = OrderedDictionary<SettingKey, bool>;

// Flattens the dictionary into a vector, so that a comparison covers the order of the entries as
// well as their values.
std::vector<std::pair<SettingKey, bool>> Entries(const Settings& s) { return {s.begin(), s.end()}; }
}  // namespace

TEST(UserData, FreshRecordHasTheDefaultsAndCheckValidTurnsEverySettingOn) {
    UserData u;
    EXPECT_EQ(u.level, 0);
    EXPECT_EQ(u.maxLevel, 0);
    EXPECT_EQ(u.totalIntertistial, 0);
    EXPECT_EQ(u.totalRewarded, 0);
    EXPECT_EQ(u.winCount, 0);
    EXPECT_EQ(u.loseCount, 0);
    EXPECT_EQ(u.freeAutoDrawCount, 3);
    EXPECT_EQ(u.freeHintCount, 1);
    EXPECT_EQ(u.backgroundId, BackgoundID::Deafult);
    // Stops the test here when one of these is absent, because the lines below dereference them.
    ASSERT_TRUE(u.countryLib && u.dicSetting && u.unlockedBackgrounds && u.dailyRewardInfo);
    EXPECT_TRUE(u.countryLib->empty());
    EXPECT_TRUE(u.unlockedBackgrounds->empty());
    EXPECT_TRUE(u.dicSetting->empty());  // filled by CheckValid
    const DailyRewardInfo& d = *u.dailyRewardInfo;
    EXPECT_EQ(d.hasClaim, std::vector<bool>(5, false));
    EXPECT_EQ(d.freeTimeRemain, 0.0);
    EXPECT_EQ(d.lastRewardTick, 0);
    // A default DateTime is midnight in year 1, so this value means no reward was ever taken.
    EXPECT_EQ(d.lastGetRewardTime, DateTime());
    EXPECT_EQ(d.lastGetRewardTime.Year(), 1);
    EXPECT_EQ(d.lastGetRewardTime.TimeOfDayTicks(), 0);

    u.CheckValid();
    EXPECT_EQ(Entries(*u.dicSetting),
              (std::vector<std::pair<SettingKey, bool>>{
                  {SettingKey::Sound, true}, {SettingKey::Music, true}, {SettingKey::Vibration, true}}));
}

// Each case damages a fresh record, and says what the whole record must be after CheckValid:
// repairs happen, and nothing else changes.
TEST(UserData, CheckValidRepairsOnlyWhatIsMissingOrMisshapen) {
    // One row of the table. Both functions edit a record in place: damage runs before CheckValid,
    // expected runs on the hand-built record and lists only what differs from a healthy one.
    struct Case {
        const char* name;
        std::function<void(UserData&)> damage;
        std::function<void(UserData&)> expected;  // applied to a fresh, checked record
    };
    // Builds the expected settings by hand instead of calling CheckValid, so the expected side
    // does not depend on the function under test.
    auto allOn = [](UserData& u) { u.dicSetting = Settings{{SettingKey::Sound, true}, {SettingKey::Music, true}, {SettingKey::Vibration, true}}; };
    const Case cases[] = {
        {"only Sound, off",
         [](UserData& u) { u.dicSetting = Settings{{SettingKey::Sound, false}}; },
         [](UserData& u) { (*u.dicSetting)[SettingKey::Sound] = false; }},
        {"present keys keep their place",
         [](UserData& u) { u.dicSetting = Settings{{SettingKey::Vibration, false}}; },
         [](UserData& u) {
             // Order matters here: Vibration keeps its first place and its false, and the two
             // missing keys are appended behind it as Sound, then Music, both on.
             u.dicSetting = Settings{{SettingKey::Vibration, false}, {SettingKey::Sound, true}, {SettingKey::Music, true}};
         }},
        {"settings absent", [](UserData& u) { u.dicSetting.reset(); }, [](UserData&) {}},
        {"four claims",
         [](UserData& u) { u.dailyRewardInfo->hasClaim = std::vector<bool>{true, true, false, true}; },
         [](UserData&) {}},
        {"six claims",
         [](UserData& u) { u.dailyRewardInfo->hasClaim = std::vector<bool>{true, true, true, true, true, true}; },
         [](UserData&) {}},
        {"five claims kept",
         [](UserData& u) { u.dailyRewardInfo->hasClaim = std::vector<bool>{true, false, true, false, true}; },
         [](UserData& u) { u.dailyRewardInfo->hasClaim = std::vector<bool>{true, false, true, false, true}; }},
        {"claims absent", [](UserData& u) { u.dailyRewardInfo->hasClaim.reset(); }, [](UserData&) {}},
        {"daily reward absent", [](UserData& u) { u.dailyRewardInfo.reset(); }, [](UserData&) {}},
        {"unlocked list absent", [](UserData& u) { u.unlockedBackgrounds.reset(); }, [](UserData&) {}},
        {"country map absent", [](UserData& u) { u.countryLib.reset(); }, [](UserData&) {}},
        {"numbers pass through",
         [](UserData& u) {
             // A negative level, a repeated background and a huge time all survive: CheckValid
             // restores missing parts and shapes, and does not clamp or deduplicate values.
             u.level = -3;
             u.maxLevel = 1 << 30;
             u.backgroundId = BackgoundID::Russia;
             u.unlockedBackgrounds = std::vector<BackgoundID>{BackgoundID::Japan, BackgoundID::Japan};
             u.dailyRewardInfo->freeTimeRemain = 1e300;
             u.dailyRewardInfo->lastRewardTick = -5;
             u.countryLib = OrderedDictionary<std::string, LevelState>{{"PERU", LevelState::Locked}};
         },
         [](UserData& u) {
             u.level = -3;
             u.maxLevel = 1 << 30;
             u.backgroundId = BackgoundID::Russia;
             u.unlockedBackgrounds = std::vector<BackgoundID>{BackgoundID::Japan, BackgoundID::Japan};
             u.dailyRewardInfo->freeTimeRemain = 1e300;
             u.dailyRewardInfo->lastRewardTick = -5;
             u.countryLib = OrderedDictionary<std::string, LevelState>{{"PERU", LevelState::Locked}};
         }},
    };
    for (const Case& c : cases) {
        UserData u;
        c.damage(u);
        u.CheckValid();
        UserData want;
        allOn(want);
        c.expected(want);
        EXPECT_EQ(u, want) << c.name;
        // Running the check on its own result must be a no-op, since a repaired record may be
        // checked again.
        UserData again = u;
        again.CheckValid();
        EXPECT_EQ(again, u) << c.name << ": a second check changes nothing";
    }
}

TEST(UserData, EveryCountryEntryCountsAsAFlagDrawnWhateverItsState) {
    UserData u;
    u.countryLib->emplace("JAPAN", LevelState::Finish);
    u.countryLib->emplace("PERU", LevelState::Locked);
    u.countryLib->emplace("CHAD", LevelState::Playing);
    EXPECT_FALSE(u.countryLib->emplace("JAPAN", LevelState::Locked));  // an entry is never replaced
    // The check drops no entry for its state: Finish, Locked and Playing all remain, so the size
    // stays 3.
    u.CheckValid();
    EXPECT_EQ(u.countryLib->size(), 3u);
    EXPECT_EQ(u.countryLib->at("JAPAN"), LevelState::Finish);
    std::vector<std::string> order;
    // Iteration follows insertion, and the refused second JAPAN does not move the first one.
    for (auto& [name, state] : *u.countryLib) order.push_back(name);
    EXPECT_EQ(order, (std::vector<std::string>{"JAPAN", "PERU", "CHAD"}));
}
