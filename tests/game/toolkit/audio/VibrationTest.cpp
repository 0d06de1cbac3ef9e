/*
 * Checks that Vibration passes requests to its vibrator when the Vibration setting is on, counts
 * them and logs a refusal. The vibrator and the count are static, so SetUp installs a counting
 * vibrator and clears the count, and TearDown takes the vibrator away again.
 */
#include "game/toolkit/audio/Vibration.h"
#include "game/toolkit/audio/Vibrator.h"
#include "tests/game/toolkit/audio/AudioFixture.h"

namespace {
// Refuses each request with a fixed text, which the log must then carry. It writes to error
// unchecked, so the caller must pass a string.
class FailingVibrator final : public Vibrator {
public:
    const char* Name() const override { return "failing"; }
    bool Vibrate(int64_t, std::string* error) override {
        *error = "motor stuck";
        return false;
    }
};

class VibrationTest : public AudioGameTest {
protected:
    void SetUp() override {
        AudioGameTest::SetUp();
        Vibration::SetVibrator(Vibrator::CreateCounting());
        Vibration::ResetCount();
    }
    void TearDown() override {
        Vibration::SetVibrator(nullptr);
        AudioGameTest::TearDown();
    }
};
}  // namespace

TEST_F(VibrationTest, EachRequestFollowsTheSettingAndIsCounted) {
    // A length of -1 marks a call without an argument, which must use DEFAULT_MILLISECONDS. With
    // the setting off, count and length both stay 0.
    struct Case { bool on; int64_t ms; int wantCount; int64_t wantLength; } cases[] = {
        {true, 50, 1, 50}, {false, 50, 0, 0}, {true, -1, 1, Vibration::DEFAULT_MILLISECONDS}, {false, -1, 0, 0}};
    for (auto [on, ms, wantCount, wantLength] : cases) {
        Vibration::ResetCount();
        log.Clear();
        SetSetting(SettingKey::Vibration, on);
        if (ms < 0) Vibration::Vibrate();
        else Vibration::Vibrate(ms);
        EXPECT_EQ(Vibration::count(), wantCount) << on << " " << ms;
        EXPECT_EQ(Vibration::lastMilliseconds(), wantLength);
        EXPECT_EQ(log.Count("Vibration: " + std::to_string(wantLength) + " ms (no vibrator on this device)"), wantCount);
    }
}

TEST_F(VibrationTest, ARefusedArgumentLessVibrationIsLoggedAsAnError) {
    Vibration::SetVibrator(std::make_unique<FailingVibrator>());
    Vibration::Vibrate();
    EXPECT_EQ(log.Texts(), std::vector<std::string>{"can not vibrate: motor stuck"});
    EXPECT_EQ(log.CountLevel(LogLevel::Error), 1);
    // With the setting off the failing vibrator isn't asked, so the error count stays at 1.
    SetSetting(SettingKey::Vibration, false);
    Vibration::Vibrate();
    EXPECT_EQ(log.CountLevel(LogLevel::Error), 1);
}
