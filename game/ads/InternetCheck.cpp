/*
 * Compares the network state with the popup's own active flag on each update, so SetActive is
 * called only on a change.
 */
#include "game/ads/InternetCheck.h"

#include "engine/core/Application.h"
#include "engine/core/CloneMap.h"
#include "engine/core/GameObject.h"
#include "game/services/IRemoteConfig.h"

void InternetCheck::Update() {
    if (RemoteConfig().ALLOW_PLAY_NO_INTERET) return;
    // While loading shows, the no-internet popup keeps its present state.
    if (popupLoading && popupLoading->activeInHierarchy()) return;
    bool offline = Application::internetReachability() == Application::NetworkReachability::NotReachable;
    if (popupNoInternet && popupNoInternet->activeSelf() != offline) popupNoInternet->SetActive(offline);
}

void InternetCheck::OnCloned(const CloneMap& map) {
    map.RemapInPlace(popupNoInternet);
    map.RemapInPlace(popupLoading);
}
