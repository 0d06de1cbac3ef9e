#pragma once
// Lays the palette out for the level it shows: the shown colour buttons as one row centred in the
// tray (as large as fits, up to `buttonSize`), and the auto-draw booster at the tray's right end
// while it is shown. Runs only when the set of shown buttons changes.
#include <cstdint>

#include "engine/core/Component.h"

class ColorGroup;

class PaletteRow : public ComponentT<PaletteRow> {
public:
    ColorGroup* palette = nullptr;  // the one on this object when left unset
    float buttonSize = 150;         // canvas units, largest
    float spacing = 26;
    float boosterSpace = 200;       // kept free at the right end while the booster shows
    float disc = 0.8f;              // colour disc size / button size

    void Layout();
    void OnCloned(const CloneMap& map) override;

protected:
    void Awake() override;
    void LateUpdate() override;

private:
    uint32_t ShownMask() const;
    uint32_t laidOut = ~0u;
};
