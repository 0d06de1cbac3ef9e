/*
 * Runs the store review in two steps: PrepareReview obtains the review info, and ShowReview
 * launches the flow with it. Both wait in coroutines, so PrepareReview must have finished before
 * ShowReview can do anything but log an error.
 */
#include "game/analytics/MossgroveReviewManager.h"

#include "engine/core/Debug.h"
#include "engine/services/Services.h"

void MossgroveReviewManager::Awake() { Instance = this; }

void MossgroveReviewManager::OnDestroy() {
    if (Instance == this) Instance = nullptr;
}

void MossgroveReviewManager::PrepareReview() { StartCoroutine(IEPrepareReview()); }

Routine MossgroveReviewManager::IEPrepareReview() {
    reviewManager = &Services::Review();
    // The task lives in the coroutine's frame, so its address stays valid while the wait is
    // suspended.
    Task<ReviewFlowRequest> request = reviewManager->RequestReviewFlow();
    // The predicate borrows the task: a temporary that owns a copy inside co_await is not safe here.
    co_await WaitUntil([task = &request] { return task->IsCompleted(); });
    const ReviewFlowRequest& r = request.Result();
    if (request.IsCompletedSuccessfully() && r.error == ReviewErrorCode::NoError) info = r.info;
}

void MossgroveReviewManager::ShowReview() {
    if (!info) {
        Debug::LogError("info is not ready, please run PrepareReview() first!");
        return;
    }
    StartCoroutine(IELaunchReview(info));
}

// Takes the info by value, so clearing the member below does not touch this copy.
Routine MossgroveReviewManager::IELaunchReview(ReviewInfo request) {
    if (!reviewManager) reviewManager = &Services::Review();
    Task<ReviewErrorCode> launch = reviewManager->LaunchReviewFlow(request);
    co_await WaitUntil([task = &launch] { return task->IsCompleted(); });
    // Cleared whether the launch worked or not: each further review needs a new PrepareReview.
    info = {};
    ReviewErrorCode error = launch.IsCompletedSuccessfully() ? launch.Result() : ReviewErrorCode::Unknown;
    if (error != ReviewErrorCode::NoError) Debug::LogError(ReviewErrorCodeName(error));
    else Debug::Log("Call review success!");
}
