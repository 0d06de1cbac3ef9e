#include "game/map/world/Country.h"

#include <cmath>
#include <string>

#include "engine/core/CloneMap.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderTweens.h"
#include "engine/tween/Tween.h"
#include "game/map/world/MapManager.h"

namespace {
// Both ground materials come from the map manager; without them there is nothing to show.
bool GroundMaterials(MaterialPtr& normal, Color& highlight, const char* what) {
    MapManager* map = MapManager::Instance;
    if (!map || !map->GroundNormal() || !map->GroundChoose()) {
        Debug::LogError(std::string(what) + ": no map manager with both ground materials");
        return false;
    }
    normal = map->GroundNormal();
    highlight = map->GroundChoose()->color;
    return true;
}
}  // namespace

void Country::Awake() {
    if (!FindRenderer()) return;
    if (sizeCountry > 0) return;  // the scene framed it already (by its main landmass)
    Vector3 size = _meshRenderer->bounds().size();
    sizeCountry = std::sqrt(size.x * size.x + size.y * size.y + size.z * size.z);
}

bool Country::FindRenderer() {
    if (!_meshRenderer) _meshRenderer = GetComponent<MeshRenderer>();
    if (!_meshRenderer) {
        Debug::LogError("null mesh renderer at " + gameObject->name);
        return false;
    }
    return true;
}

void Country::OnCloned(const CloneMap& map) { map.RemapInPlace(_meshRenderer); }

void Country::ChangeMaterialFlag() {
    if (!FindRenderer()) return;
    MaterialPtr normal;
    Color highlight;
    if (!GroundMaterials(normal, highlight, "ChangeMaterialFlag")) return;
    _meshRenderer->SetSharedMaterial(normal);
    // The tween holds the instance, so it runs to its end even after the renderer moves on.
    Handle<MeshRenderer> renderer(_meshRenderer);
    Handle<Country> self(this);
    DOColor(_meshRenderer->material(), highlight, REVEAL_TIME).OnComplete([renderer, self] {
        if (renderer && self) renderer->SetSharedMaterial(self->_groundCountryFlag);
    });
}

void Country::ChangeMaterialChoose() {
    if (!FindRenderer()) return;
    MaterialPtr normal;
    Color highlight;
    if (!GroundMaterials(normal, highlight, "ChangeMaterialChoose")) return;
    _meshRenderer->SetSharedMaterial(normal);
    MaterialPtr blink = _meshRenderer->material();
    Color start = blink->color;
    // Nothing stops it early: a later reveal swaps the renderer's material and this one blinks unseen.
    Tween::Sequence()
        .Append(DOColor(blink, highlight, BLINK_FADE_TIME))
        .AppendInterval(BLINK_HOLD_TIME)
        .Append(DOColor(blink, start, BLINK_FADE_TIME))
        .AppendInterval(BLINK_HOLD_TIME)
        .SetLoops(BLINK_ROUNDS, LoopType::Restart)
        .OnComplete([blink, start] { blink->color = start; });
}

bool Country::CheckMaterial() const {
    return _groundCountryFlag && _groundCountryFlag->name == gameObject->name;
}
