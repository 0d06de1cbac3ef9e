/*
 * Feeds SystemHelper a replaceable identifier source through Application and checks the ids
 * derived from it, how they are cached and what a throwing source yields. Source and cache are
 * shared by the whole process, so the fixture clears the cache on both sides of each test.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/core/Application.h"
#include "engine/core/Debug.h"
#include "game/core/SystemHelper.h"

namespace {
class SystemHelperTest : public ::testing::Test {
protected:
    void SetUp() override {
        Debug::SetConsoleEnabled(false);
        SystemHelper::ResetForTesting();
    }
    void TearDown() override {
        // The first test's source captures a local counter by reference, so it must not stay
        // installed after the test body ends.
        Application::SetDeviceUniqueIdentifier(nullptr);
        SystemHelper::ResetForTesting();
    }
};
}  // namespace

TEST_F(SystemHelperTest, DeviceIdIsPrefixedWithoutDashesInLowerCaseAndComputedOnce) {
    int calls = 0;
    Application::SetDeviceUniqueIdentifier([&] {
        ++calls;
        return std::string("3F2504E0-4F89-11D3-9A0C-0305E82C3301");
    });
    EXPECT_EQ(SystemHelper::deviceUniqueID(), "anr_3f2504e04f8911d39a0c0305e82c3301");
    // The id is already cached, so this source is never asked.
    Application::SetDeviceUniqueIdentifier([] { return std::string("OTHER"); });
    EXPECT_EQ(SystemHelper::deviceUniqueID(), "anr_3f2504e04f8911d39a0c0305e82c3301");
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(SystemHelper::deviceNetworkUniqueID(), "anr_3f2504e04f8911d39a0c0305e82c3301");
    SystemHelper::ChangeNetworkIdForTesting("tester-1");
    EXPECT_EQ(SystemHelper::deviceNetworkUniqueID(), "tester-1");
    EXPECT_EQ(SystemHelper::deviceUniqueID(), "anr_3f2504e04f8911d39a0c0305e82c3301");
}

TEST_F(SystemHelperTest, PlatformWithoutAnIdGivesDefaultAndAnError) {
    Application::SetDeviceUniqueIdentifier([]() -> std::string { throw std::runtime_error("no id here"); });
    LogCapture log;
    EXPECT_EQ(SystemHelper::deviceUniqueID(), "Default");
    // The fallback is cached as well: a second request logs no second error.
    EXPECT_EQ(SystemHelper::deviceUniqueID(), "Default");
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0].level, LogLevel::Error);
    EXPECT_EQ(log.Lines()[0].text, "SG Can't not get DeviceID no id here");
    EXPECT_EQ(SystemHelper::deviceNetworkUniqueID(), "Default");
}
