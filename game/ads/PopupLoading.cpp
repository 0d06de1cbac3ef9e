/*
 * Drives the start-up bar and the action waiting behind it. ShowLoading stores the action and
 * starts the fill; Update watches for a ready app-open advert and, if one turns up first, swaps
 * the fill for a short one. Either way RunLoadingDone runs the stored action, while Close fades
 * the screen out separately. The slider's value is the one record of progress.
 */
#include "game/ads/PopupLoading.h"

#include <utility>

#include "engine/core/CloneMap.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiTweens.h"
#include "game/services/ISecondNetworkAds.h"
#include "game/toolkit/effects/TextMeshProFader.h"

namespace MossgroveGames {

// Copies the scene settings only. The action, the tween and the started, finished and closing
// flags keep their defaults, so a clone of a running screen starts idle.
PopupLoading::PopupLoading(const PopupLoading& o)
    : ComponentT(o), slider(o.slider), imgFill(o.imgFill), barGroup(o.barGroup), noInternetPopup(o.noInternetPopup),
      loadingText(o.loadingText), playButton(o.playButton), canvasGroup(o.canvasGroup), fader(o.fader),
      tapToPlayColor(o.tapToPlayColor), loadingColor(o.loadingColor) {}

// The copied pointers still name the original's objects, so a pointer member added to the copy
// constructor needs its line here too.
void PopupLoading::OnCloned(const CloneMap& map) {
    map.RemapInPlace(slider);
    map.RemapInPlace(imgFill);
    map.RemapInPlace(barGroup);
    map.RemapInPlace(noInternetPopup);
    map.RemapInPlace(loadingText);
    map.RemapInPlace(playButton);
    map.RemapInPlace(canvasGroup);
    map.RemapInPlace(fader);
}

void PopupLoading::Awake() {
    SetProgress(0);
    if (noInternetPopup) noInternetPopup->SetActive(false);
    if (loadingText) {
        loadingText->color = loadingColor;
        loadingText->SetText(LOADING_TEXT);
    }
    if (playButton) playButton->SetInteractable(false);
    if (fader) fader->SetEnabled(true);
}

float PopupLoading::progress() const { return slider ? slider->value() : 0; }

void PopupLoading::SetProgress(float t) {
    if (slider) slider->SetValue(t);
    if (imgFill) imgFill->fillAmount = t;
}

void PopupLoading::ShowLoading(float duration, std::function<void()> onDone) {
    onLoadingDone = std::move(onDone);
    hasStarted = true;
    Handle<PopupLoading> self(this);
    bar = Tween::Virtual(0, 1, duration, [self](float t) {
              if (self) self->SetProgress(t);
          })
              .SetLink(this)
              .OnComplete([self] {
                  if (!self) return;
                  PopupLoading* p = self.Get();
                  p->RunLoadingDone();
                  p->loadFinished = true;
                  if (p->loadingText) {
                      p->loadingText->color = p->tapToPlayColor;
                      p->loadingText->SetText("");
                  }
                  if (p->fader) p->fader->SetEnabled(true);
                  if (p->playButton) p->playButton->SetInteractable(true);
                  if (p->barGroup) {
                      Handle<GameObject> barObject(p->barGroup->gameObject);
                      DOFade(p->barGroup, 0, BAR_FADE_TIME).SetLink(p).OnComplete([barObject] {
                          if (barObject) barObject->SetActive(false);
                      });
                  }
              });
}

void PopupLoading::Update() {
    // Before ShowLoading there is no fill to shorten; after loadFinished another pass would
    // restart the one-second fill on every frame.
    if (!hasStarted || loadFinished) return;
    if (!Service<IAdmobAppOpen>::Get().IsAdsAvailable()) return;
    // An advert is ready: no need to wait out the bar. Only the bar's own tweens stop; the scene's
    // other tweens behind the loading screen go on.
    loadFinished = true;
    bar.Kill();
    // The short fill goes on from where the bar stood: from 0.4 it covers the remaining 0.6 in one
    // second.
    float from = progress();
    Handle<PopupLoading> self(this);
    Tween::Virtual(from, 1, EARLY_FINISH_TIME, [self](float t) {
        if (self) self->SetProgress(t);
    }).SetLink(this);
    Tween::DelayedCall(EARLY_FINISH_TIME, [self] {
        if (self) self->RunLoadingDone();
    }, true).SetLink(this);
}

void PopupLoading::RunLoadingDone() {
    // The stored action is not cleared, so it runs when the bar fills and again on a tap; it has
    // to bear repeated calls.
    if (onLoadingDone) {
        auto done = onLoadingDone;  // the action may replace the stored one
        done();
    }
}

void PopupLoading::OnClickTapToPlay() {
    // An exact test: at 0.99 the tap is ignored. Without a slider progress() is 0 and no tap
    // passes.
    if (progress() != 1) return;
    RunLoadingDone();
    Close();
}

void PopupLoading::Close() {
    // Nothing in this class resets isClosing, so a second call cannot start a second fade.
    if (isClosing) return;
    isClosing = true;
    Handle<GameObject> self(gameObject);
    if (!canvasGroup) {
        gameObject->SetActive(false);
        return;
    }
    canvasGroup->blocksRaycasts = false;  // the game under it takes taps while it fades
    DOFade(canvasGroup, 0, CLOSE_TIME).SetLink(this).OnComplete([self] {
        if (self) self->SetActive(false);
    });
}

void PopupLoading::ReloadScene() { SceneManager::LoadScene(SceneManager::GetActiveScene().name); }

}  // namespace MossgroveGames
