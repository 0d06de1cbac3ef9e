/*
 * Points a cloned provider at the clone's own picture loader.
 */
#include "game/progression/levelselect/PopupSelectLevelDataProvider.h"

#include "engine/core/CloneMap.h"
#include "game/content/AddresableProperty.h"

void PopupSelectLevelDataProvider::OnCloned(const CloneMap& map) { map.RemapInPlace(levelProperty); }
