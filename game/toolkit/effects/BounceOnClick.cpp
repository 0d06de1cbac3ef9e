/*
 * Listens to the button on its own object and answers a click with EasyEffect::Bounce, after
 * putting back the scale remembered in Awake.
 */
#include "game/toolkit/effects/BounceOnClick.h"

#include "engine/core/CloneMap.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/Button.h"
#include "game/toolkit/effects/EasyEffect.h"

void BounceOnClick::Awake() {
    button = GetComponent<Button>();
    if (!button) {
        Debug::LogWarning("BounceOnClick on '" + gameObject->name + "': no Button on the object, so it will not bounce");
        return;
    }
    button->onClick.AddListener(this, [this] { Bounce(); });
    Vector3 s = transform()->localScale();
    localScale = {s.x, s.y};
}

void BounceOnClick::OnCloned(const CloneMap& map) { map.RemapInPlace(button); }

void BounceOnClick::Bounce() {
    if (!button) return;
    // EasyEffect::Bounce takes the current scale as its resting one, so a half-finished squash
    // must be undone first.
    transform()->SetLocalScale({localScale.x, localScale.y, 0});
    EasyEffect::Bounce(gameObject, BOUNCE_TIME, BOUNCE_STRENGTH);
}
