#pragma once
// The start-up loading screen: a bar that fills over the loading time, then runs what was asked
// for. It finishes early, in one second, as soon as the second network has an app-open advert.
#include <functional>

#include "engine/core/Math.h"
#include "engine/core/Component.h"
#include "engine/tween/Tween.h"

class Button;
class CanvasGroup;
class GameObject;
class Image;
class Slider;
class Text;
class TextMeshProFader;

namespace MossgroveGames {

class PopupLoading : public ComponentT<PopupLoading> {
public:
    static constexpr float EARLY_FINISH_TIME = 1.0f;  // seconds the bar takes to fill once an advert is ready
    static constexpr float BAR_FADE_TIME = 0.75f;
    static constexpr float CLOSE_TIME = 1.0f;
    static constexpr const char* LOADING_TEXT = "Loading...";

    // Set in the scene.
    Slider* slider = nullptr;           // 0..1
    Image* imgFill = nullptr;           // kept in step with the bar
    CanvasGroup* barGroup = nullptr;    // the bar's own group, faded out when it completes
    GameObject* noInternetPopup = nullptr;
    Text* loadingText = nullptr;
    Button* playButton = nullptr;       // usable once the bar is full
    CanvasGroup* canvasGroup = nullptr; // the screen's own group, faded out on close
    TextMeshProFader* fader = nullptr;  // on loadingText
    Color tapToPlayColor{0.5f, 0.5f, 0.5f, 1};
    Color loadingColor{0.8588235f, 0.2039216f, 0.3215686f, 1};

    bool loadFinished = false;
    std::function<void()> onLoadingDone;

    PopupLoading() = default;
    PopupLoading(const PopupLoading& o);

    void ShowLoading(float duration, std::function<void()> onDone);
    void Close();
    void OnClickTapToPlay();
    void ReloadScene();

    float progress() const;  // the bar, 0..1
    bool started() const { return hasStarted; }
    bool closing() const { return isClosing; }

    void OnCloned(const CloneMap& map) override;

protected:
    void Awake() override;
    void Update() override;

private:
    void SetProgress(float t);
    void RunLoadingDone();

    Tween bar;  // the fill of ShowLoading
    bool hasStarted = false;
    bool isClosing = false;
};

}  // namespace MossgroveGames
