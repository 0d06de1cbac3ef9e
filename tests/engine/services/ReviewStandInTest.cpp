// The review service stand-in: requests answered on the service clock or with an error code, each
// prepared request launching once, and the dialog with five stars and "Not now" where it shows.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/platform/Input.h"
#include "engine/platform/Screen.h"
#include "engine/services/ReviewDialog.h"
#include "engine/services/ReviewSdk.h"
#include "engine/services/ServiceContext.h"
#include "engine/ui/UiDrive.h"

using nlohmann::json;

namespace {

class Review : public ::testing::Test {
protected:
    void SetUp() override {
        Debug::SetConsoleEnabled(false);
        Screen::SetSize(540, 960);
        Input::Reset();
        // From here on stepping the world also ticks the services, so StepFrames is what makes
        // request delays pass.
        ctx.DriveFrom(world);
        sink = Debug::AddSink([this](const LogLine& l) { logged.push_back(l.text); });
    }
    void TearDown() override {
        // The sink writes into `logged`, a member of this fixture, so it must be removed before
        // the fixture is destroyed.
        Debug::RemoveSink(sink);
        review.reset();
        Input::Reset();
    }
    void Configure(const json& changes) {
        std::string error;
        ASSERT_TRUE(ctx.settings.Apply(changes, &error)) << error;
    }
    // Checks before each step, so a task that is already complete gives 0 and the result is the
    // number of frames it took. A task still pending at the last check gives -1, which is why
    // callers compare with 0.
    template <class T> int FramesUntilDone(const Task<T>& t, int limit = 600) {
        for (int f = 0; f <= limit; ++f) {
            if (t.IsCompleted()) return f;
            world.StepFrames(1);
        }
        return -1;
    }
    // Runs a whole request and hands over its info, which is good for a single launch.
    ReviewInfo Prepared() {
        Task<ReviewFlowRequest> r = review->RequestReviewFlow();
        EXPECT_GE(FramesUntilDone(r), 0);
        EXPECT_EQ(r.Result().error, ReviewErrorCode::NoError);
        return r.Result().info;
    }
    // Looks for the dialog's root in the persistent scene and then for the path below it. Null
    // means that either one is missing, so a null result alone does not say which.
    GameObject* Find(const std::string& path) {
        GameObject* root = nullptr;
        for (GameObject* g : world.PersistentScene().GetRootGameObjects())
            if (g->name == ReviewDialog::ROOT) root = g;
        if (!root) return nullptr;
        Transform* t = root->transform->Find(path);
        return t ? t->gameObject : nullptr;
    }

    World world;
    ServiceContext ctx;
    std::unique_ptr<ReviewStandIn> review = std::make_unique<ReviewStandIn>(ctx, false);
    std::vector<std::string> logged;
    int sink = 0;
};

TEST_F(Review, ARequestAnswersAfterItsDelayOnTheServiceClockOrWithItsError) {
    Configure({{"review", {{"requestDelay", 0.5}}}});
    Task<ReviewFlowRequest> r = review->RequestReviewFlow();
    // 30 frames for 0.5 s: each stepped frame counts as 1/60 s on the service clock.
    EXPECT_EQ(FramesUntilDone(r), 30) << "0.5 s of stepped frames";
    EXPECT_TRUE(r.Result().info);

    struct Case {
        const char* setting;
        ReviewErrorCode code;
    } cases[] = {{"PlayStoreNotFound", ReviewErrorCode::PlayStoreNotFound},
                 {"ErrorRequestingFlow", ReviewErrorCode::ErrorRequestingFlow}};
    Configure({{"review", {{"requestDelay", 0}}}});
    for (auto& c : cases) {
        Configure({{"review", {{"requestError", c.setting}}}});
        Task<ReviewFlowRequest> failed = review->RequestReviewFlow();
        ASSERT_GE(FramesUntilDone(failed), 0);
        EXPECT_TRUE(failed.IsCompletedSuccessfully()) << "errors come as codes, not faults";
        EXPECT_EQ(failed.Result().error, c.code);
        EXPECT_FALSE(failed.Result().info);
        // The setting's text and the code's name must stay the same word, or a configured error
        // could not be matched to its code.
        EXPECT_STREQ(ReviewErrorCodeName(c.code), c.setting);
    }
}

TEST_F(Review, EachPreparedRequestLaunchesOnceAndWithoutAWindowNoDialogShows) {
    // This info comes from no request, so the launch is refused through its result and not through
    // a fault.
    Task<ReviewErrorCode> unprepared = review->LaunchReviewFlow({});
    ASSERT_GE(FramesUntilDone(unprepared), 0);
    EXPECT_EQ(unprepared.Result(), ReviewErrorCode::InvalidRequest);

    ReviewInfo info = Prepared();
    Task<ReviewErrorCode> launch = review->LaunchReviewFlow(info);
    EXPECT_FALSE(review->dialogShown()) << "\"window\" without a window";
    ASSERT_GE(FramesUntilDone(launch), 0);
    EXPECT_EQ(launch.Result(), ReviewErrorCode::NoError);
    Task<ReviewErrorCode> again = review->LaunchReviewFlow(info);
    ASSERT_GE(FramesUntilDone(again), 0);
    EXPECT_EQ(again.Result(), ReviewErrorCode::InvalidRequest);
    // Three launches were asked for so far, and the count takes in just the one that was accepted.
    EXPECT_EQ(review->launches(), 1);

    // "always" asks for the dialog even without a window, so its absence below shows that the
    // error comes first.
    Configure({{"review", {{"launchError", "ErrorLaunchingFlow"}, {"dialog", "always"}}}});
    Task<ReviewErrorCode> failing = review->LaunchReviewFlow(Prepared());
    EXPECT_FALSE(review->dialogShown());
    ASSERT_GE(FramesUntilDone(failing), 0);
    EXPECT_EQ(failing.Result(), ReviewErrorCode::ErrorLaunchingFlow);
}

TEST_F(Review, TheDialogAsksWithFiveStarsAndNotNowAndLogsTheAnswer) {
    struct Case {
        const char* tap;
        int answer;
        const char* line;
    } cases[] = {{"Dialog/Stars/Star4", 4, "Review dialog: 4 of 5 stars"},
                 {"Dialog/Stars/Star1", 1, "Review dialog: 1 of 5 stars"},
                 {"Dialog/BtnNotNow", 0, "Review dialog: not now"}};
    // The second argument says that there is a window, which the fixture's own service was built
    // without.
    review = std::make_unique<ReviewStandIn>(ctx, true);  // "window" and a window
    for (auto& c : cases) {
        // Cleared for each case, so the line found below comes from this tap.
        logged.clear();
        Task<ReviewErrorCode> launch = review->LaunchReviewFlow(Prepared());
        world.StepFrames(1);
        ASSERT_TRUE(review->dialogShown()) << c.tap;
        for (int i = 1; i <= 5; ++i) EXPECT_NE(Find("Dialog/Stars/Star" + std::to_string(i)), nullptr);
        EXPECT_NE(Find("Dialog/Title"), nullptr);
        // Half a second of frames, to show that the launch does not finish by itself while the
        // dialog is open.
        world.StepFrames(30);
        EXPECT_FALSE(launch.IsCompleted()) << "the flow waits for the player";
        // The receiver is compared with the target, so a tap caught by something lying over the
        // button fails here.
        EXPECT_EQ(UiDrive::TapByPath(std::string(ReviewDialog::ROOT) + "/" + c.tap).receiver,
                  std::string(ReviewDialog::ROOT) + "/" + c.tap);
        ASSERT_GE(FramesUntilDone(launch), 0) << c.tap;
        EXPECT_EQ(launch.Result(), ReviewErrorCode::NoError) << "the game is never told what the player chose";
        // A star gives its number and "Not now" gives 0; this is kept for the tests, apart from
        // the result the game gets.
        EXPECT_EQ(review->lastAnswer(), c.answer);
        EXPECT_NE(std::find(logged.begin(), logged.end(), c.line), logged.end()) << c.line;
        // The launch may complete before the dialog's objects are gone, so one more frame runs
        // before they are looked for.
        world.StepFrames(1);
        EXPECT_FALSE(review->dialogShown()) << c.tap;
        EXPECT_EQ(Find("Dialog"), nullptr);
    }
}

}  // namespace
