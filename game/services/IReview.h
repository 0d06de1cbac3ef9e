#pragma once
// The in-app review prompt. The null object never asks.
#include "game/core/Service.h"

class IReview {
public:
    virtual ~IReview() = default;
    // Starts preparing the prompt (a routine on the review manager's own object).
    virtual void StartPrepareReview() = 0;
    virtual void ShowReview() = 0;

    static IReview& Null();
};
