#include "game/ads/PopupSuggetWatchAds.h"

#include "engine/core/CloneMap.h"
#include "engine/core/GameObject.h"
#include "engine/tween/Shortcuts.h"
#include "engine/ui/Button.h"

void PopupSuggetWatchAds::Start() {
    if (btnClose) btnClose->onClick.AddListener(this, [this] { TurnOff(); });
}

void PopupSuggetWatchAds::OnEnable() {
    // The board's closed size, for TurnOff to shrink it back to: the popup's own scale stays 1, and
    // with it the board would never shrink and would not grow in on the next opening.
    if (!suggetBoard) return;
    firstScale = suggetBoard->localScale();
    DOScale(suggetBoard, popupScale, doSpeed).SetEase(Ease::OutBack);
}

void PopupSuggetWatchAds::TurnOff() {
    if (!suggetBoard) {
        gameObject->SetActive(false);
        return;
    }
    Handle<GameObject> self(gameObject);
    DOScale(suggetBoard, firstScale, doSpeed).SetEase(Ease::InBack).OnComplete([self] {
        if (GameObject* g = self.Get()) g->SetActive(false);
    });
}

void PopupSuggetWatchAds::OnCloned(const CloneMap& map) {
    map.RemapInPlace(suggetBoard);
    map.RemapInPlace(btnClose);
}
