#pragma once
// Asks the platform's review service for its rating prompt: a request is prepared when level index
// 1 is loaded, and the prompt launched in the congratulation after it is won. Each preparation
// allows one prompt. Provides IReview.
#include "engine/core/Component.h"
#include "engine/core/Routine.h"
#include "engine/services/ReviewSdk.h"
#include "game/core/Service.h"
#include "game/services/IReview.h"

class MossgroveReviewManager : public ComponentT<MossgroveReviewManager>, public IReview {
public:
    static inline MossgroveReviewManager* Instance = nullptr;
    static constexpr int REVIEW_LEVEL = 1;

    IReviewService* reviewManager = nullptr;  // the review service, made by the preparation
    ReviewInfo info;                          // the prepared request; empty until prepared and after each prompt

    MossgroveReviewManager() = default;
    MossgroveReviewManager(const MossgroveReviewManager& o) : ComponentT(o) {}  // a copy provides nothing

    void PrepareReview();
    Routine IEPrepareReview();
    void ShowReview() override;
    void StartPrepareReview() override { PrepareReview(); }

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    Routine IELaunchReview(ReviewInfo request);
    Provide<IReview> provide{this};
};
