#pragma once
// What both booster buttons show: the free count while there is one, else the advert icon.
#include <string>

#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace detail {
inline void ShowBoosterCount(Text* txtFreeCount, Image* imgAds, int count) {
    if (txtFreeCount) {
        txtFreeCount->SetText(std::to_string(count));
        txtFreeCount->gameObject->SetActive(count > 0);
    }
    if (imgAds) imgAds->gameObject->SetActive(count <= 0);
}
}  // namespace detail
