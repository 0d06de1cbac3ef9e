#include "game/ads/PopupSuggetWatchAds.h"

#include "engine/core/CloneMap.h"
#include "engine/core/GameObject.h"
#include "engine/tween/Shortcuts.h"
#include "engine/ui/Button.h"

void PopupSuggetWatchAds::Start() {
    if (btnClose) btnClose->onClick.AddListener(this, [this] { TurnOff(); });
}

void PopupSuggetWatchAds::OnEnable() {
    firstScale = transform()->localScale();
    if (suggetBoard) DOScale(suggetBoard, popupScale, doSpeed).SetEase(Ease::OutBack);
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
