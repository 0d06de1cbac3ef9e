#pragma once
// The consent stand-in's form, drawn with the engine's UI on its own top-most canvas that
// survives scene loads (SdkConsent, above the test adverts and the review prompt). Stable paths
// for drive mode:
//   SdkConsent/Dialog                  the card; .../Title "Flagtrail asks for your consent"
//   SdkConsent/Dialog/BtnConsent       consents
//   SdkConsent/Dialog/BtnDoNotConsent  refuses
// Main thread only.
#include <functional>
#include <string>

class GameObject;

namespace ConsentDialog {
constexpr const char* ROOT = "SdkConsent";
constexpr int SORTING_ORDER = 30020;
// `done` runs once, with true for consent; the dialog is gone by then (destroyed at the end of
// the frame). Null without a current world.
GameObject* Show(const std::string& appName, std::function<void(bool consent)> done);
}  // namespace ConsentDialog
