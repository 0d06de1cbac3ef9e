#pragma once
// Developer checks of the map's children, run by hand; they only log and collect names.
#include "engine/core/Component.h"

class CheckCountry : public ComponentT<CheckCountry> {
public:
    int count = 0;  // children without a Country in the last CheckMaterial run

    void CheckCountrys();
    void CheckMaterial();
};
