/*
 * Maps ad formats and banner positions to constant texts: camelCase keys for both, and capitalised
 * titles for formats.
 */
#include "engine/services/AdTypes.h"

const char* AdFormatKey(AdFormat f) {
    switch (f) {
        case AdFormat::Interstitial: return "interstitial";
        case AdFormat::Rewarded: return "rewarded";
        case AdFormat::Banner: return "banner";
        case AdFormat::Mrec: return "mrec";
        case AdFormat::AppOpen: return "appOpen";
    }
    // Reached only by a value outside the enumerators, such as an integer cast to AdFormat; as the
    // switch has no default case, compilers can warn when a new format is left out.
    return "?";
}

const char* AdFormatTitle(AdFormat f) {
    switch (f) {
        case AdFormat::Interstitial: return "INTERSTITIAL";
        case AdFormat::Rewarded: return "REWARDED VIDEO";
        case AdFormat::Banner: return "BANNER";
        case AdFormat::Mrec: return "MREC";
        case AdFormat::AppOpen: return "APP OPEN";
    }
    return "?";
}

const char* BannerPositionKey(BannerPosition p) {
    switch (p) {
        case BannerPosition::Top: return "top";
        case BannerPosition::Bottom: return "bottom";
        case BannerPosition::TopCenter: return "topCenter";
        case BannerPosition::BottomCenter: return "bottomCenter";
        case BannerPosition::Center: return "center";
    }
    return "?";
}
