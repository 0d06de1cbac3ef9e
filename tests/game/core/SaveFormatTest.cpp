/*
 * Pins the exact JSON text that UserData and UserDataOld are written as, and what is accepted or
 * refused when such text is read back. Most tests build a record or a text, pass it through
 * FileUtilities, and compare the result with a literal, so a change in member order, number form
 * or escaping shows up as a failed comparison. DateTime::ParseIso, ToIsoString and the JsonText
 * functions are also tested directly, below the level of a whole record. Reading tests often
 * splice one member onto the fresh record, so that the spliced member alone decides the outcome.
 * Expected local times depend on the time zone in force, which one test changes before it builds
 * its values.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "game/core/DateTime.h"
#include "game/core/FileUtilities.h"
#include "game/core/JsonText.h"
#include "game/core/UserDataJson.h"
#include "tests/game/core/DataFolderTest.h"

using MossgroveGames::FileUtilities;

namespace {
// With() drops the last character and adds a comma, so this text has to end in the record's
// closing brace and hold at least one member.
const std::string& FRESH = FRESH_SAVE;

// The result is dereferenced unchecked, so the parts must form a real date. sub counts ticks of
// 100 ns: 5000000 is half a second.
DateTime Local(int y, int mo, int d, int h, int mi, int s, int64_t sub = 0) {
    return *DateTime::FromParts(y, mo, d, h, mi, s, sub, DateTimeKind::Local);
}

// Only for text that yields a record, since the result is dereferenced unchecked. Tests that
// expect nothing back, as for "null" or empty text, call DeserializeObjectFromText themselves.
// Exceptions pass through to the caller.
UserData Parse(const std::string& text) { return *FileUtilities::DeserializeObjectFromText<UserData>(text); }

// A fresh record with `members` spliced in at the end: later members win.
std::string With(const std::string& members) { return FRESH.substr(0, FRESH.size() - 1) + "," + members + "}"; }

// Adds nothing to its base. Tests that expect +07:00 without calling SetZone rely on that zone
// being in force when their body starts.
class SaveFormat : public DataFolderTest {};
}  // namespace

// The same object is written before and after CheckValid, so the two texts differ only by what
// CheckValid fills in.
TEST_F(SaveFormat, FreshRecordIsWrittenKeyForKeyWithoutWhitespace) {
    UserData u;
    EXPECT_EQ(FileUtilities::SerializeObjectToText(u), FRESH);
    u.CheckValid();
    EXPECT_EQ(FileUtilities::SerializeObjectToText(u), CHECKED_SAVE);
}

// Goes from object to text, to object, to text again. The literal in the middle fixes the format
// itself, which a round trip alone would not do.
TEST_F(SaveFormat, WrittenRecordReadsBackEqualIncludingLocalTime) {
    UserData u;
    u.level = 212;
    u.maxLevel = 230;
    u.totalIntertistial = 41;
    u.totalRewarded = 7;
    // Seven fraction digits use the full precision of a tick, so any rounding on the way out or
    // back would show.
    u.dailyRewardInfo->lastGetRewardTime = Local(2024, 5, 1, 10, 0, 0, 1234567);
    // A whole number in a floating-point member still gets a decimal point: 600 is written as
    // 600.0, while integer members such as winCount stay bare.
    u.dailyRewardInfo->freeTimeRemain = 600;
    u.dailyRewardInfo->hasClaim = std::vector<bool>{true, false, true, false, false};
    u.backgroundId = BackgoundID::Italy_Pisa;
    u.winCount = 2;
    u.loseCount = 3;
    u.freeAutoDrawCount = 0;
    u.freeHintCount = 12;
    u.countryLib = OrderedDictionary<std::string, LevelState>{
        {"VIET NAM", LevelState::Finish}, {"ALBANIA", LevelState::Finish}, {"CÔTE D'IVOIRE", LevelState::Playing}};
    u.dicSetting = OrderedDictionary<SettingKey, bool>{
        {SettingKey::Music, false}, {SettingKey::Sound, true}, {SettingKey::Vibration, false}};
    u.unlockedBackgrounds = std::vector<BackgoundID>{BackgoundID::Deafult, BackgoundID::Russia, BackgoundID::Japan};

    std::string text = FileUtilities::SerializeObjectToText(u);
    // Enumerations are written as numbers when they are values (Italy_Pisa is 7, Finish is 1) but
    // by name when they are keys, as in dicSetting.
    EXPECT_EQ(text,
              R"({"level":212,"maxLevel":230,"totalIntertistial":41,"totalRewarded":7,"dailyRewardInfo":)"
              R"({"lastGetRewardTime":"2024-05-01T10:00:00.1234567+07:00","freeTimeRemain":600.0,"lastRewardTick":0,)"
              R"("hasClaim":[true,false,true,false,false]},"backgroundId":7,"winCount":2,"loseCount":3,)"
              R"("freeAutoDrawCount":0,"freeHintCount":12,"countryLib":{"VIET NAM":1,"ALBANIA":1,"CÔTE D'IVOIRE":2},)"
              R"("dicSetting":{"Music":false,"Sound":true,"Vibration":false},"unlockedBackgrounds":[0,9,1]})");
    UserData back = Parse(text);
    EXPECT_EQ(back, u);
    // Kind and ticks are checked on their own, so the test does not depend on what equality of two
    // DateTimes compares.
    EXPECT_EQ(back.dailyRewardInfo->lastGetRewardTime.Kind(), DateTimeKind::Local);
    EXPECT_EQ(back.dailyRewardInfo->lastGetRewardTime.Ticks(), u.dailyRewardInfo->lastGetRewardTime.Ticks());
    // A second write must give the same text, so loading and saving repeatedly does not make the
    // file drift.
    EXPECT_EQ(FileUtilities::SerializeObjectToText(back), text);
}

// The kind decides the suffix: Local gets the zone's offset, Utc gets Z, and a value made without
// a kind gets none.
TEST_F(SaveFormat, DateTimesAreWrittenWithTrimmedFractionAndLocalOffset) {
    // Trailing zeros of the fraction are dropped but leading ones stay: 100000 ticks are 0.0100000
    // s and print as .01, one tick prints as .0000001, and zero ticks print no point at all.
    struct Case {
        DateTime t;
        const char* text;
    } cases[] = {
        {DateTime(), "0001-01-01T00:00:00"},
        {Local(2024, 5, 1, 10, 0, 0), "2024-05-01T10:00:00+07:00"},
        {Local(2024, 5, 1, 10, 0, 0, 5000000), "2024-05-01T10:00:00.5+07:00"},
        {Local(2024, 5, 1, 10, 0, 0, 1), "2024-05-01T10:00:00.0000001+07:00"},
        {Local(999, 12, 31, 23, 59, 59, 9999999), "0999-12-31T23:59:59.9999999+07:00"},
        {*DateTime::FromParts(2024, 2, 29, 1, 2, 3, 100000, DateTimeKind::Utc), "2024-02-29T01:02:03.01Z"},
        {*DateTime::FromParts(2024, 2, 29, 1, 2, 3), "2024-02-29T01:02:03"},
    };
    for (auto& c : cases) {
        EXPECT_EQ(c.t.ToIsoString(), c.text);
        auto back = DateTime::ParseIso(c.text);
        // Stops here when parsing fails, because the next line dereferences the result.
        ASSERT_TRUE(back) << c.text;
        EXPECT_EQ(*back, c.t) << c.text;
    }
}

// A numeric offset is converted to the local zone, here +07:00, while a text ending in Z keeps its
// clock time and becomes a Utc value.
TEST_F(SaveFormat, TimesWithAnOffsetAreReadAsLocalTime) {
    // Worked rows: 05:30 at -01:30 is 07:00 UTC and so 14:00 local; 01:00 on 2 May at +09 is 16:00
    // UTC on 1 May and so 23:00 local on 1 May. The last row would land at 08:00 on the day after
    // the final date, so it stops at the last tick.
    struct Case {
        const char* text;
        DateTime want;
    } cases[] = {
        {"2024-05-01T03:00:00+00:00", Local(2024, 5, 1, 10, 0, 0)},
        {"2024-05-01T05:30:00-01:30", Local(2024, 5, 1, 14, 0, 0)},
        {"2024-05-01T10:00:00.25+0700", Local(2024, 5, 1, 10, 0, 0, 2500000)},
        {"2024-05-02T01:00:00+09", Local(2024, 5, 1, 23, 0, 0)},
        {"2024-05-01T03:00:00Z", *DateTime::FromParts(2024, 5, 1, 3, 0, 0, 0, DateTimeKind::Utc)},
        // Past the ends of the range in UTC: kept in range, not failed.
        {"0001-01-01T00:00:00+07:00", Local(1, 1, 1, 0, 0, 0)},
        {"0001-01-01T00:00:00+09:00", Local(1, 1, 1, 0, 0, 0)},
        {"9999-12-31T23:00:00-02:00", *DateTime::FromParts(9999, 12, 31, 23, 59, 59, 9999999, DateTimeKind::Local)},
    };
    for (auto& c : cases) {
        auto t = DateTime::ParseIso(c.text);
        ASSERT_TRUE(t) << c.text;
        EXPECT_EQ(*t, c.want) << c.text << " read as " << t->ToIsoString();
    }
    // Refusal is an empty result, not an exception. The text must match to its end, with a date
    // and a time, real calendar days, one to seven digits after a point and two-digit offset
    // hours. 2023-02-29 fails because 2023 is no leap year.
    for (const char* bad : {"", "yesterday", "2024-13-01T00:00:00", "2024-02-30T00:00:00", "2023-02-29T00:00:00",
                            "2024-05-01 10:00:00", "2024-05-01T24:00:00", "2024-05-01T10:60:00", "2024-05-01T10:00:00.",
                            "2024-05-01T10:00:00.12345678", "2024-05-01T10:00:00+7", "2024-05-01T10:00:00+07:00x",
                            "2024-05-01T10:00:00+15:00", "2024-05-01", "0000-01-01T00:00:00"})
        EXPECT_FALSE(DateTime::ParseIso(bad)) << bad;
}

TEST_F(SaveFormat, OffsetFollowsDaylightSavingOfTheMomentWritten) {
    // A POSIX zone rule: five hours behind UTC in winter, with daylight saving from the second
    // Sunday of March to the first Sunday of November. It has to be set before the values below
    // are built and printed.
    SetZone("EST5EDT,M3.2.0,M11.1.0");
    DateTime winter = Local(2024, 1, 15, 8, 30, 0);
    // The same wall time as winter, so only the date can account for the different offset. 08:30
    // at -04:00 is 12:30 UTC, the same instant as 19:30 at +07:00.
    DateTime summer = Local(2024, 7, 15, 8, 30, 0);
    EXPECT_EQ(winter.ToIsoString(), "2024-01-15T08:30:00-05:00");
    EXPECT_EQ(summer.ToIsoString(), "2024-07-15T08:30:00-04:00");
    EXPECT_EQ(*DateTime::ParseIso(winter.ToIsoString()), winter);
    EXPECT_EQ(*DateTime::ParseIso(summer.ToIsoString()), summer);
    // Written in +07:00, read in New York: the same instant, shown as New York's wall time.
    EXPECT_EQ(*DateTime::ParseIso("2024-07-15T19:30:00+07:00"), summer);
}

// The text is the shortest that reads back to the same double. A whole mantissa gets ".0" even
// before an exponent (1.0e+20), and the exponent has a sign and at least two digits (1.5e-07).
TEST_F(SaveFormat, FloatsUseShortestRoundTripFormWithADecimalPoint) {
    struct Case {
        double v;
        const char* text;
    } cases[] = {
        {600, "600.0"}, {0, "0.0"}, {-0.0, "-0.0"}, {0.1, "0.1"}, {599.98333333333335, "599.9833333333333"},
        {1e20, "1.0e+20"}, {1.5e-7, "1.5e-07"}, {-42, "-42.0"}, {1.7976931348623157e308, "1.7976931348623157e+308"},
    };
    for (auto& c : cases) {
        EXPECT_EQ(JsonText::FormatDouble(c.v), c.text);
        UserData u;
        u.dailyRewardInfo->freeTimeRemain = c.v;
        std::string text = FileUtilities::SerializeObjectToText(u);
        // The comma in the searched text marks the end of the number, so 0.1 would not be found
        // inside a longer 0.12.
        EXPECT_NE(text.find(std::string("\"freeTimeRemain\":") + c.text + ","), std::string::npos) << text;
        // Negative zero compares equal to zero, so the sign has to be checked separately from the
        // value.
        EXPECT_EQ(std::signbit(Parse(text).dailyRewardInfo->freeTimeRemain), std::signbit(c.v));
        EXPECT_EQ(Parse(text).dailyRewardInfo->freeTimeRemain, c.v) << c.text;
    }
    // JSON has no NaN or infinity: they are kept as texts and read back.
    UserData u;
    // Infinity is written in quotes. That is an exception for these special values: an ordinary
    // number in quotes, such as "10", is refused for this member.
    u.dailyRewardInfo->freeTimeRemain = -std::numeric_limits<double>::infinity();
    std::string text = FileUtilities::SerializeObjectToText(u);
    EXPECT_NE(text.find(R"("freeTimeRemain":"-Infinity")"), std::string::npos);
    EXPECT_EQ(Parse(text).dailyRewardInfo->freeTimeRemain, -std::numeric_limits<double>::infinity());
    u.dailyRewardInfo->freeTimeRemain = std::numeric_limits<double>::quiet_NaN();
    // NaN is not equal to itself, so isnan takes the place of a comparison.
    EXPECT_TRUE(std::isnan(Parse(FileUtilities::SerializeObjectToText(u)).dailyRewardInfo->freeTimeRemain));
}

TEST_F(SaveFormat, TextsAreEscapedAsJsonAndBrokenUtf8IsReplaced) {
    // Covers the short escapes, control characters without one, non-ASCII text, a byte order mark,
    // a character outside the basic plane, and a slash, which stays unescaped.
    const std::string texts[] = {"plain", "quote \" and back\\slash", "ctl \b\f\n\r\t \x01\x1f end",
                                 "CÔTE D'IVOIRE", "\xEF\xBB\xBF bom", "emoji 😀", "/slash/"};
    for (auto& t : texts) {
        // Makes an object with one member whose key and value are both t, so escaping is tested in
        // both positions.
        nlohmann::ordered_json j = {{t, t}};
        // The library's own dump serves as the reference for valid UTF-8.
        EXPECT_EQ(JsonText::Dump(j), j.dump()) << t;
        EXPECT_EQ(nlohmann::ordered_json::parse(JsonText::Dump(j)), j) << t;
    }
    // The library's default dump throws on invalid UTF-8, so the expected text is spelled out.
    // 0xFF can never start a character and 0xC3 lacks its second byte; each becomes one U+FFFD.
    EXPECT_EQ(JsonText::Dump(nlohmann::ordered_json("bad \xff byte \xC3")), "\"bad \xEF\xBF\xBD byte \xEF\xBF\xBD\"");
}

// An unknown member is skipped whatever it holds, nested values included. The rule also applies
// inside dailyRewardInfo, where hasClaim and the rest keep their defaults beside the one member
// given.
TEST_F(SaveFormat, UnknownMembersAreIgnoredAndMissingOnesKeepDefaults) {
    UserData u = Parse(R"({"level":7,"adsRemoved":true,"extra":{"nested":[1,{"x":null}]},"freeHintCount":4,)"
                      R"("dailyRewardInfo":{"freeTimeRemain":12.5,"streak":3}})");
    UserData want;
    want.level = 7;
    want.freeHintCount = 4;
    want.dailyRewardInfo->freeTimeRemain = 12.5;
    EXPECT_EQ(u, want);

    EXPECT_EQ(Parse("{}"), UserData());
}

TEST_F(SaveFormat, NullLeavesObjectsMapsAndListsAbsent) {
    // The fresh record already has these four members, so the nulls also show that a later null
    // replaces an earlier value.
    UserData u = Parse(With(R"("dailyRewardInfo":null,"countryLib":null,"dicSetting":null,"unlockedBackgrounds":null)"));
    EXPECT_FALSE(u.dailyRewardInfo);
    EXPECT_FALSE(u.countryLib);
    EXPECT_FALSE(u.dicSetting);
    EXPECT_FALSE(u.unlockedBackgrounds);
    // Absent parts are written as null and not left out, which keeps the set and order of keys the
    // same for every record.
    EXPECT_EQ(FileUtilities::SerializeObjectToText(u),
              R"({"level":0,"maxLevel":0,"totalIntertistial":0,"totalRewarded":0,"dailyRewardInfo":null,)"
              R"("backgroundId":0,"winCount":0,"loseCount":0,"freeAutoDrawCount":3,"freeHintCount":1,)"
              R"("countryLib":null,"dicSetting":null,"unlockedBackgrounds":null})");
    // Null can also be given to a list one level down, without losing the object that holds it.
    EXPECT_FALSE(Parse(R"({"dailyRewardInfo":{"hasClaim":null}})").dailyRewardInfo->hasClaim);
    // CheckValid rebuilds the absent parts. The expected record goes through it too, because it
    // also changes a fresh one.
    u.CheckValid();
    UserData want;
    want.CheckValid();
    EXPECT_EQ(u, want);
}

TEST_F(SaveFormat, EnumerationsAreReadAsNumbersOrNames) {
    // Names and numbers may be mixed within one list. Keys can be numbers as well, in quotes as
    // JSON demands: "0" stands for Sound.
    UserData u = Parse(R"({"backgroundId":"Japan","unlockedBackgrounds":["Deafult",2,"Italy_Pisa",42],)"
                      R"("countryLib":{"VIET NAM":"Finish","PERU":0,"CHAD":"Playing"},"dicSetting":{"Music":false,"0":true}})");
    EXPECT_EQ(u.backgroundId, BackgoundID::Japan);
    // 42 has no name in the enumeration but is kept as it is, so an unknown number survives a load
    // and a save. An unknown name makes the read fail instead.
    EXPECT_EQ(*u.unlockedBackgrounds, (std::vector<BackgoundID>{BackgoundID::Deafult, BackgoundID::USA,
                                                                BackgoundID::Italy_Pisa, static_cast<BackgoundID>(42)}));
    EXPECT_EQ(u.countryLib->at("VIET NAM"), LevelState::Finish);
    EXPECT_EQ(u.countryLib->at("PERU"), LevelState::Locked);
    EXPECT_EQ(u.countryLib->at("CHAD"), LevelState::Playing);
    EXPECT_EQ(u.dicSetting->at(SettingKey::Music), false);
    EXPECT_EQ(u.dicSetting->at(SettingKey::Sound), true);
    // Written back as numbers; an unnamed value stays a number.
    std::string text = FileUtilities::SerializeObjectToText(u);
    EXPECT_NE(text.find(R"("backgroundId":1,)"), std::string::npos);
    EXPECT_NE(text.find(R"("unlockedBackgrounds":[0,2,7,42])"), std::string::npos);
    EXPECT_NE(text.find(R"("countryLib":{"VIET NAM":1,"PERU":0,"CHAD":2})"), std::string::npos);
    // The key read as "0" is written back under its name, so a save settles on one form.
    EXPECT_NE(text.find(R"("dicSetting":{"Music":false,"Sound":true})"), std::string::npos);
}

// One bad member is enough to lose the record: the read throws and does not fall back to a default
// for that member.
TEST_F(SaveFormat, AValueOfTheWrongKindFailsTheWholeRead) {
    // The limits are exact: 2147483648 and -2147483649 lie one outside 32 bits,
    // 9223372036854775808 one above signed 64 bits. Integers refuse 2.0 although it is whole,
    // names are case-sensitive, and the key "07" is refused although "0" is accepted. Null is
    // allowed for objects, maps and lists, but not for plain values or for elements.
    const char* members[] = {
        R"("level":"5")",
        R"("level":1.5)",
        R"("level":2.0)",
        R"("level":null)",
        R"("level":true)",
        R"("level":2147483648)",
        R"("maxLevel":-2147483649)",
        R"("backgroundId":"Beach")",
        R"("backgroundId":"japan")",
        R"("backgroundId":[1])",
        R"("unlockedBackgrounds":["Beach"])",
        R"("unlockedBackgrounds":[null])",
        R"("unlockedBackgrounds":{})",
        R"("unlockedBackgrounds":"Japan")",
        R"("countryLib":{"PERU":"Done"})",
        R"("countryLib":{"PERU":null})",
        R"("countryLib":[])",
        R"("dicSetting":{"Volume":true})",
        R"("dicSetting":{"Sound":1})",
        R"("dicSetting":{"07":true})",
        R"("dailyRewardInfo":5)",
        R"("dailyRewardInfo":{"hasClaim":[1,0,0,0,0]})",
        R"("dailyRewardInfo":{"hasClaim":true})",
        R"("dailyRewardInfo":{"freeTimeRemain":"10"})",
        R"("dailyRewardInfo":{"freeTimeRemain":null})",
        R"("dailyRewardInfo":{"lastGetRewardTime":"yesterday"})",
        R"("dailyRewardInfo":{"lastGetRewardTime":null})",
        R"("dailyRewardInfo":{"lastGetRewardTime":0})",
        R"("dailyRewardInfo":{"lastRewardTick":1.0})",
        R"("dailyRewardInfo":{"lastRewardTick":9223372036854775808})",
    };
    for (const char* m : members)
        EXPECT_THROW(FileUtilities::DeserializeObjectFromText<UserData>(With(m)), std::exception) << m;
    // Valid JSON is not enough at the top either: the root has to be an object, or null, which
    // gives no record.
    for (const char* root : {"[]", "5", "\"user\"", "true"})
        EXPECT_THROW(FileUtilities::DeserializeObjectFromText<UserData>(root), std::exception) << root;
}

// Two outcomes are kept apart: malformed text throws, while null and empty text return an empty
// result.
TEST_F(SaveFormat, TextThatIsNotJsonThrowsAndNullOrEmptyTextGivesNothing) {
    for (const char* bad : {"{level:1}", "{\"level\":1", "{\"level\":1} x", "nul", "\x01\x02"})
        EXPECT_THROW(FileUtilities::DeserializeObjectFromText<UserData>(bad), std::exception) << bad;
    EXPECT_FALSE(FileUtilities::DeserializeObjectFromText<UserData>("null"));
    EXPECT_FALSE(FileUtilities::DeserializeObjectFromText<UserData>(" null "));
    // Created after the calls above, so the count below covers the empty text alone.
    LogCapture log;
    EXPECT_FALSE(FileUtilities::DeserializeObjectFromText<UserData>(""));
    EXPECT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0].level, LogLevel::Warning);
    EXPECT_EQ(log.Lines()[0].text, "Trying to de-serialize object from empty text T_T, wtf man?");
}

// In this layout backgrounds are texts, so "Beach" is accepted here although UserData refuses it
// as a backgroundId. backgroundId is not a member of the old layout, so its bad value is ignored.
TEST_F(SaveFormat, OldLayoutReadsTextBackgroundsAndAbsentText) {
    auto old = FileUtilities::DeserializeObjectFromText<UserDataOld>(
        R"({"level":5,"maxLevel":9,"backgroundName":"Beach","countryLib":{"PERU":1},)"
        R"("unlockedBackgrounds":["Beach",null,3],"backgroundId":"Nope"})");
    ASSERT_TRUE(old);
    EXPECT_EQ(old->level, 5);
    EXPECT_EQ(old->backgroundName, "Beach");
    // An element can be absent, which the UserData list does not allow: null stays in its place as
    // nullopt, and the number 3 becomes the text "3".
    EXPECT_EQ(*old->unlockedBackgrounds,
              (std::vector<std::optional<std::string>>{"Beach", std::nullopt, "3"}));  // a number as its text
    // Writing keeps the null element and puts the converted number in quotes. Members missing from
    // the input appear with their defaults.
    EXPECT_EQ(FileUtilities::SerializeObjectToText(*old),
              R"({"level":5,"maxLevel":9,"totalIntertistial":0,"totalRewarded":0,"dailyRewardInfo":{"lastGetRewardTime":)"
              R"("0001-01-01T00:00:00","freeTimeRemain":0.0,"lastRewardTick":0,"hasClaim":[false,false,false,false,false]},)"
              R"("backgroundName":"Beach","winCount":0,"loseCount":0,"freeAutoDrawCount":3,"freeHintCount":1,)"
              R"("countryLib":{"PERU":1},"dicSetting":{},"unlockedBackgrounds":["Beach",null,"3"]})");
    EXPECT_FALSE(FileUtilities::DeserializeObjectFromText<UserDataOld>(R"({"backgroundName":null})")->backgroundName);
    // A number can be turned into text, but an object cannot, so the read fails.
    EXPECT_THROW(FileUtilities::DeserializeObjectFromText<UserDataOld>(R"({"unlockedBackgrounds":[{}]})"),
                 std::exception);
}

TEST_F(SaveFormat, BrokenUtf8InAFileIsReadWithReplacementCharacters) {
    // Raw strings do not process escapes, so the invalid byte comes from an ordinary literal
    // joined in the middle of the name.
    std::string text = R"({"level":3,"countryLib":{"PER)" + std::string("\xff") + R"(U":1}})";
    FileUtilities::SaveFile(std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()), "broken");
    auto u = FileUtilities::DeserializeObjectFromFile<UserData>("broken");
    ASSERT_TRUE(u);
    EXPECT_EQ(u->level, 3);
    // The one bad byte becomes the three bytes of U+FFFD and the letters around it stay, so the
    // entry is kept under a changed name.
    EXPECT_TRUE(u->countryLib->contains("PER\xEF\xBF\xBDU"));
}

TEST_F(SaveFormat, NestingPastTheLimitIsRefusedWhereverItIs) {
    // Repeats open and close around inner: nest(2, "[", "", "]") gives [[]]. An empty close leaves
    // the text unclosed.
    auto nest = [](int depth, const std::string& open, const std::string& inner, const std::string& close) {
        std::string s;
        for (int i = 0; i < depth; ++i) s += open;
        s += inner;
        for (int i = 0; i < depth; ++i) s += close;
        return s;
    };
    const int limit = int(JsonRead::MAX_DEPTH);
    struct Case {
        const char* name;
        std::string text;
        bool refused;
    };
    // The depth error comes before other complaints: a nested value for level is not reported as a
    // wrong kind, and the unclosed text is not reported as a syntax error. Unknown members count
    // towards the limit although their values are dropped.
    const Case cases[] = {
        // The record's object is one level: a member may nest limit - 1 more.
        {"unknown member at the limit", With("\"extra\":" + nest(limit - 1, "[", "", "]")), false},
        {"unknown member one past", With("\"extra\":" + nest(limit, "[", "", "]")), true},
        {"objects at the limit", With("\"extra\":" + nest(limit - 1, "{\"a\":", "1", "}")), false},
        {"objects one past", With("\"extra\":" + nest(limit, "{\"a\":", "1", "}")), true},
        {"top far past", nest(70000, "[", "", "]"), true},
        {"level far past", "{\"level\":" + nest(70000, "[", "", "]") + "}", true},
        {"objects far past", nest(70000, "{\"a\":", "1", "}"), true},
        {"unclosed far past", nest(70000, "[", "", ""), true},
    };
    for (const Case& c : cases) {
        if (c.refused) {
            try {
                FileUtilities::DeserializeObjectFromText<UserData>(c.text);
                // Reached only when the read did not throw. An exception of another type is not
                // caught below and fails the test as well.
                ADD_FAILURE() << c.name << ": read";
            } catch (const JsonRead::Error& e) {
                EXPECT_EQ(std::string(e.what()), "JSON text nests deeper than " + std::to_string(limit) + " levels")
                    << c.name;
            }
        } else {
            // The nested member is unknown and therefore dropped, which leaves a plain fresh
            // record.
            EXPECT_EQ(Parse(c.text), UserData()) << c.name;
        }
    }
}

TEST_F(SaveFormat, AWrongValueIsNamedByItsFirstCharactersOnly) {
    // One level less than the limit, because the record's own braces take one. The text then
    // passes the depth check and fails on the type of level, which is the message wanted here.
    std::string deep(JsonRead::MAX_DEPTH - 1, '[');
    deep += std::string(JsonRead::MAX_DEPTH - 1, ']');
    std::string wide = "[1";
    // Gives 400003 characters in all, so the message must stay short for a value that is wide and
    // not only for one that is deep.
    for (int i = 0; i < 200000; ++i) wide += ",1";
    wide += "]";
    // Each value is written here as the reader writes it, so its message shows its first 77
    // characters and "..." when it is longer than 80.
    for (const std::string& value : {deep, wide, std::string("[1,2,3]"), std::string("{\"a\":[true,null]}")}) {
        // 77 characters and three dots make 80, so a shown value never exceeds 80. "[1,2,3]" has 7
        // and is shown whole.
        std::string shown = value.size() > 80 ? value.substr(0, 77) + "..." : value;
        try {
            FileUtilities::DeserializeObjectFromText<UserData>(With("\"level\":" + value));
            ADD_FAILURE() << shown << ": read";
        } catch (const JsonRead::Error& e) {
            EXPECT_EQ(std::string(e.what()), "Error converting value " + shown + " to type 'Int32'. Path 'level'.");
        }
    }
}

TEST_F(SaveFormat, UnpairedSurrogatesReadAsReplacementCharacters) {
    // escaped is the JSON source between the quotes, name is the key expected after reading, and
    // warnings is the number of log lines expected for the whole text.
    struct Case {
        std::string escaped, name;
        int warnings;
    };
    const std::string fffd = "\xEF\xBF\xBD";
    const Case cases[] = {
        {R"(CH\ud800AD)", "CH" + fffd + "AD", 1},
        {R"(CH\uDBFF)", "CH" + fffd, 1},                       // high at the end of the string
        {R"(\udc00CHAD)", fffd + "CHAD", 1},                   // low without a high
        {R"(\ud800\u0041)", fffd + "A", 1},                    // high before a plain escape
        {R"(\ud800\ud800\udc00)", fffd + "\xF0\x90\x80\x80", 1},  // the second high pairs
        {R"(\udc00\ud800)", fffd + fffd, 1},                   // one line for both
        {R"(\ud83c\uddef\ud83c\uddf5)", "\xF0\x9F\x87\xAF\xF0\x9F\x87\xB5", 0},  // a pair is a pair
        {R"(\\ud800)", "\\ud800", 0},                          // an escaped backslash, then text
        {R"(\"\ud800)", "\"" + fffd, 1},
    };
    for (const Case& c : cases) {
        // A new capture for each case, so the warning count starts from zero.
        LogCapture log;
        UserData u = Parse(With(R"("countryLib":{"PERU":1,")" + c.escaped + R"(":1})"));
        // Stops before the second entry is used below if the two names were not both kept.
        ASSERT_EQ(u.countryLib->size(), 2u) << c.escaped;
        EXPECT_EQ(std::next(u.countryLib->begin())->first, c.name) << c.escaped;
        EXPECT_EQ(log.CountLevel(LogLevel::Warning), c.warnings) << c.escaped;
    }
    // Outside strings nothing is touched: a bare escape is still not JSON.
    EXPECT_THROW(FileUtilities::DeserializeObjectFromText<UserData>(R"({"level":\ud800})"), std::exception);
    // A surrogate in a value of the wrong kind still fails as that.
    EXPECT_THROW(FileUtilities::DeserializeObjectFromText<UserData>(With(R"("backgroundId":"\ud800")")), JsonRead::Error);
}

TEST_F(SaveFormat, ManyCountriesKeepTheFileOrderAndRepeatsKeepTheirFirstPlace) {
    std::string lib;
    const int n = 50000;
    // Names run downwards from C49999 to C0, an order that sorting by name would not give.
    for (int i = n - 1; i >= 0; --i) lib += (i == n - 1 ? "" : ",") + ("\"C" + std::to_string(i) + "\":1");
    // C49997 is given again with 2, so it should stay third and change from Finish to Playing.
    lib += ",\"C" + std::to_string(n - 3) + "\":2";  // a repeat: first place, last value
    UserData u = Parse(With("\"countryLib\":{" + lib + "}"));
    // The repeat must not add an entry: n + 1 members are read and n remain.
    ASSERT_EQ(u.countryLib->size(), size_t(n));
    int i = n - 1;
    for (auto& [name, state] : *u.countryLib) {
        // Stops at the first name out of place, because one shift would otherwise be reported for
        // thousands of entries.
        ASSERT_EQ(name, "C" + std::to_string(i)) << "order of the file";
        EXPECT_EQ(state, i == n - 3 ? LevelState::Playing : LevelState::Finish) << name;
        --i;
    }
    // C0 is the last entry and C50000 was never written, so lookup by name is tested for both a
    // hit and a miss.
    EXPECT_TRUE(u.countryLib->contains("C0"));
    EXPECT_FALSE(u.countryLib->contains("C" + std::to_string(n)));
    // Small objects find repeats too.
    UserData small = Parse(With(R"("countryLib":{"A":1,"B":1,"A":2})"));
    // A keeps its place before B but takes the later value 2, which is Playing.
    EXPECT_EQ(*small.countryLib, (OrderedDictionary<std::string, LevelState>{{"A", LevelState::Playing}, {"B", LevelState::Finish}}));
}
