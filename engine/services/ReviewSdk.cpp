/*
 * Runs the two steps of a review against the service clock: a request hands out a numbered info,
 * and a launch spends that number, then shows the star dialog or completes after a delay with the
 * configured code. The worker thread answers requests and delayed launches, while the dialog's
 * callback answers the launch it was shown for. One lock covers the issued ids, which the worker
 * adds and a launch removes, and the source the dialog is to complete.
 */
#include "engine/services/ReviewSdk.h"

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/services/ReviewDialog.h"
#include "engine/services/SdkThread.h"
#include "engine/services/ServiceContext.h"

namespace {
struct Name {
    ReviewErrorCode code;
    const char* name;
};
// Both lookups scan this table, so a code added to the enum without a row here reads as "Unknown"
// in either direction.
constexpr Name NAMES[] = {
    {ReviewErrorCode::NoError, "NoError"},
    {ReviewErrorCode::PlayStoreNotFound, "PlayStoreNotFound"},
    {ReviewErrorCode::ErrorRequestingFlow, "ErrorRequestingFlow"},
    {ReviewErrorCode::ErrorLaunchingFlow, "ErrorLaunchingFlow"},
    {ReviewErrorCode::InvalidRequest, "InvalidRequest"},
    {ReviewErrorCode::Unknown, "Unknown"},
};
}  // namespace

const char* ReviewErrorCodeName(ReviewErrorCode code) {
    for (const Name& n : NAMES)
        if (n.code == code) return n.name;
    return "Unknown";
}

ReviewErrorCode ReviewErrorCodeFromName(const std::string& name) {
    if (name.empty()) return ReviewErrorCode::NoError;
    for (const Name& n : NAMES)
        if (name == n.name) return n.code;
    return ReviewErrorCode::Unknown;
}

ReviewStandIn::ReviewStandIn(ServiceContext& c, bool w)
    : context(c), windowed(w), worker(std::make_unique<SdkThread>("review", &c.clock, c.settings.delivery())) {}

ReviewStandIn::~ReviewStandIn() {
    // The worker goes first because its queued requests capture this and use lock and issued.
    worker.reset();  // requests not answered yet are dropped: their tasks stay pending, as when the app goes
    std::unique_ptr<TaskCompletionSource<ReviewErrorCode>> left;
    {
        std::lock_guard g(lock);
        left = std::move(open);
    }
    if (left) left->SetCanceled("review service shut down");
    if (dialog) DestroyImmediate(dialog.Get()->transform->parent()->gameObject);
}

Task<ReviewFlowRequest> ReviewStandIn::RequestReviewFlow() {
    TaskCompletionSource<ReviewFlowRequest> source(context.mainThread);
    ReviewSettings s = context.settings.Review();
    // The settings are captured by value, so a change made while the request waits affects later
    // requests, not this one.
    worker->PostAfter(s.requestDelay, [this, source, s]() mutable {
        ReviewFlowRequest r;
        r.error = ReviewErrorCodeFromName(s.requestError);
        if (r.error == ReviewErrorCode::NoError) {
            std::lock_guard g(lock);
            // Ids count up from 1, leaving 0 for an info that was never prepared. The id is
            // recorded before the result is set, so a launch made as soon as the task completes
            // finds it.
            r.info.id = ++lastInfo;
            issued.insert(r.info.id);
        }
        source.SetResult(r);
    });
    context.EnsureDriven();
    return source.task();
}

Task<ReviewErrorCode> ReviewStandIn::LaunchReviewFlow(const ReviewInfo& info) {
    TaskCompletionSource<ReviewErrorCode> source(context.mainThread);
    {
        std::lock_guard g(lock);
        // erase returns how many ids it removed: launching info 3 twice removes one the first time
        // and none the second, which ends here. The id is spent even when the launch then fails
        // with launchError.
        if (!info || !issued.erase(info.id)) {
            source.SetResult(ReviewErrorCode::InvalidRequest);  // never prepared, or launched already
            return source.task();
        }
    }
    ++launched;
    ReviewSettings s = context.settings.Review();
    ReviewErrorCode error = ReviewErrorCodeFromName(s.launchError);
    bool show = error == ReviewErrorCode::NoError && (s.dialog == "always" || (s.dialog == "window" && windowed));
    // While a dialog is still up, a further launch opens no second one and completes through the
    // worker instead.
    if (show && !dialog) {
        ShowDialog(source);
        return source.task();
    }
    worker->PostAfter(s.launchDelay, [source, error]() mutable { source.SetResult(error); });
    context.EnsureDriven();
    return source.task();
}

void ReviewStandIn::ShowDialog(TaskCompletionSource<ReviewErrorCode> source) {
    {
        std::lock_guard g(lock);
        open = std::make_unique<TaskCompletionSource<ReviewErrorCode>>(source);
    }
    GameObject* card = ReviewDialog::Show("Flagtrail", [this](int stars) {
        answer = stars;
        Debug::Log(stars > 0 ? "Review dialog: " + std::to_string(stars) + " of 5 stars" : "Review dialog: not now");
        std::unique_ptr<TaskCompletionSource<ReviewErrorCode>> done;
        {
            std::lock_guard g(lock);
            // Moving the source out leaves open null, so the destructor has nothing left to
            // cancel, and the result is set after the lock is released.
            done = std::move(open);
        }
        // The platform never tells the game what the player chose: the flow is simply over.
        if (done) done->SetResult(ReviewErrorCode::NoError);
    });
    dialog = Handle<GameObject>(card);
    if (!card) {
        std::lock_guard g(lock);
        if (open) open->SetResult(ReviewErrorCode::ErrorLaunchingFlow);  // nowhere to show it
        open.reset();
    }
}

bool ReviewStandIn::dialogShown() const { return static_cast<bool>(dialog); }
