#pragma once
// Banner switches of the screens. The null object shows no banner.
#include "game/core/Service.h"

enum class MrecPosition { Bottom, Top };

class IBanners {
public:
    virtual ~IBanners() = default;
    virtual void SetBannerVisible(bool visible) = 0;
    virtual void SetMrecVisible(bool visible, MrecPosition position) = 0;
    virtual void SetCustomBannerVisible(bool visible) = 0;
    virtual void SetNetworkMrecVisible(bool visible) = 0;  // the mediation network's own MREC

    static IBanners& Null();
};
