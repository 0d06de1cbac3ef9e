#pragma once
// An app-open advert when the player comes back after more than five seconds away (wall clock),
// once the start-up sequence has finished. Changes caused by the mediation network's own
// full-screen adverts are ignored.
#include "engine/core/Application.h"
#include "engine/core/Component.h"

namespace MossgroveGames {

class IronsourceIntertistial;
class IronsourceReward;
class LoadingShowAppOpen;

enum class AppState { Background, Foreground };

class AppOpenFlowWhenChangeState : public ComponentT<AppOpenFlowWhenChangeState> {
public:
    static constexpr double BACKGROUND_TIME_SHOW_APP_OPEN = 5.0;  // seconds away, strictly more

    // Set in the scene; the two mediation adapters are taken from its manager when left empty.
    bool showDebug = true;
    IronsourceIntertistial* intertistial = nullptr;
    IronsourceReward* rewarded = nullptr;
    LoadingShowAppOpen* loading = nullptr;
    Application::WallClock::time_point gotoBackgroundTime = Application::WallClock::time_point::min();

    AppOpenFlowWhenChangeState() = default;
    AppOpenFlowWhenChangeState(const AppOpenFlowWhenChangeState& o)
        : ComponentT(o), showDebug(o.showDebug), intertistial(o.intertistial), rewarded(o.rewarded), loading(o.loading) {}

    void OnAppStateChanged(AppState state);
    void ShowAppOpen();

    void OnCloned(const CloneMap& map) override;

protected:
    void Awake() override;
    void Start() override;

private:
    bool MediationAdvertShowing();
};

}  // namespace MossgroveGames
