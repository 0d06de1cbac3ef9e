#pragma once
// The platform's in-app review service: a review request is prepared first, then launched; whether
// the prompt really shows is the service's decision, and it never tells how the player rated.
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <set>
#include <string>

#include "engine/core/Object.h"
#include "engine/services/Task.h"

enum class ReviewErrorCode { NoError, PlayStoreNotFound, ErrorRequestingFlow, ErrorLaunchingFlow, InvalidRequest, Unknown };
const char* ReviewErrorCodeName(ReviewErrorCode code);  // "NoError", "PlayStoreNotFound", ...
ReviewErrorCode ReviewErrorCodeFromName(const std::string& name);  // "" is NoError, unknown text Unknown

struct ReviewInfo {
    uint64_t id = 0;  // 0: no prepared request
    explicit operator bool() const { return id != 0; }
};

struct ReviewFlowRequest {
    ReviewErrorCode error = ReviewErrorCode::NoError;
    ReviewInfo info;  // set when error is NoError
};

class IReviewService {
public:
    virtual ~IReviewService() = default;
    // Any thread. Always completes (never faults): with an info, or with an error code.
    virtual Task<ReviewFlowRequest> RequestReviewFlow() = 0;
    // Main thread. Completes with NoError once the flow is over (prompt shown or not), else the
    // error; each info launches once.
    virtual Task<ReviewErrorCode> LaunchReviewFlow(const ReviewInfo& info) = 0;
};

class GameObject;
class SdkThread;
class ServiceContext;

// The stand-in: requests answer on the service clock after review.requestDelay (or with
// review.requestError). A launch shows the dialog of ReviewDialog.h when review.dialog is
// "always", or "window" and the game has a window; the player's answer is logged ("Review
// dialog: 4 of 5 stars", "Review dialog: not now") and the launch completes with NoError either
// way. Without the dialog it completes after review.launchDelay, or with review.launchError.
class ReviewStandIn : public IReviewService {
public:
    ReviewStandIn(ServiceContext& context, bool windowed);
    ~ReviewStandIn() override;  // takes a dialog down; an unfinished launch reads cancelled

    Task<ReviewFlowRequest> RequestReviewFlow() override;
    Task<ReviewErrorCode> LaunchReviewFlow(const ReviewInfo& info) override;

    int lastAnswer() const { return answer.load(); }  // stars 1..5, 0 "not now", -1 none yet
    int launches() const { return launched.load(); }  // flows launched with a valid info
    bool dialogShown() const;

private:
    void ShowDialog(TaskCompletionSource<ReviewErrorCode> source);  // main thread

    ServiceContext& context;
    bool windowed;
    std::mutex lock;
    std::set<uint64_t> issued;  // infos not launched yet
    uint64_t lastInfo = 0;
    Handle<GameObject> dialog;
    std::unique_ptr<TaskCompletionSource<ReviewErrorCode>> open;  // the launch the dialog answers
    std::atomic<int> answer{-1};
    std::atomic<int> launched{0};
    std::unique_ptr<SdkThread> worker;
};
