#pragma once
// The review stand-in's prompt, drawn with the engine's UI on its own top-most canvas that
// survives scene loads (SdkReview, above the test adverts). Stable paths for drive mode:
//   SdkReview/Dialog                the card; SdkReview/Dialog/Title "Enjoying Flagtrail?"
//   SdkReview/Dialog/Stars/Star1 ... Star5   a tap rates with that many stars
//   SdkReview/Dialog/BtnNotNow      closes it without a rating
// Main thread only.
#include <functional>
#include <string>

class GameObject;

namespace ReviewDialog {
constexpr const char* ROOT = "SdkReview";
constexpr int SORTING_ORDER = 30010;  // above the test adverts
// `done` runs once, with the stars (1..5) or 0 for "not now"; the dialog is gone by then (destroyed
// at the end of the frame). Null without a current world.
GameObject* Show(const std::string& appName, std::function<void(int stars)> done);
}  // namespace ReviewDialog
