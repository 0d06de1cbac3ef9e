#pragma once
// The small preview of the target flag, shown at the end of a hint.
#include "engine/core/Component.h"

class Image;

class FlagDemo : public ComponentT<FlagDemo> {
public:
    Image* image = nullptr;  // the one on this object when left unset

protected:
    void OnEnable() override;
};
