#pragma once
// The start-up sequence: the loading screen for LOADING_TIME (or less, see PopupLoading), then the
// start-up app-open advert when one is ready, and only then the game. The session controller
// calls it once, when the game scene starts with the loading screen up.
#include <functional>

#include "engine/core/Component.h"
#include "game/core/GameSeams.h"

class IAppOpenAd;

namespace MossgroveGames {

class PopupLoading;

class LoadingShowAppOpen : public ComponentT<LoadingShowAppOpen>, public ILoadingScreen {
public:
    bool showDebug = true;
    PopupLoading* popupLoading = nullptr;  // set in the scene
    bool loadComplete = false;             // the start-up sequence has finished

    LoadingShowAppOpen() = default;
    LoadingShowAppOpen(const LoadingShowAppOpen& o) : ComponentT(o), showDebug(o.showDebug), popupLoading(o.popupLoading) {}

    // ILoadingScreen
    bool IsLoadingObjectActive() const override;
    bool IsPopupLoadingShowing() const override;
    void StartLoadingAndShowAppOpen(std::function<void()> onLoadFinished) override;

    bool CanShowAppOpen() const;
    void ShowAppOpen(std::function<void()> onLoadFinished);

    void OnCloned(const CloneMap& map) override;

protected:
    void Start() override;

private:
    void LoadingDone();
    void Complete();  // screen closing, onLoadFinished run, loadComplete
    static IAppOpenAd& Chosen();
    static const char* ChosenNetwork();

    std::function<void()> pendingLoadFinished;
    bool loadingDoneRan = false;
    bool showingStartAd = false;  // the start-up advert is on screen
};

}  // namespace MossgroveGames
