#pragma once
// One country of the world map: its mesh, its flag material and the two looks a flight gives it
// (the blinking highlight of a destination, the reveal that ends on the flag).
#include "engine/core/Component.h"
#include "engine/render/Material.h"

class MeshRenderer;

class Country : public ComponentT<Country> {
public:
    MaterialPtr _groundCountryFlag;         // set in the scene; named like the country object
    MeshRenderer* _meshRenderer = nullptr;  // looked up on this object when missing
    float sizeCountry = 0;                  // world units: diagonal of the mesh's world bounds, unless set before it wakes

    static constexpr float REVEAL_TIME = 1.5f;       // seconds of the fade to the highlight colour
    static constexpr float BLINK_FADE_TIME = 0.5f;   // seconds each way
    static constexpr float BLINK_HOLD_TIME = 0.2f;   // seconds at each end
    static constexpr int BLINK_ROUNDS = 100;

    void ChangeMaterialFlag();
    void ChangeMaterialChoose();
    bool CheckMaterial() const;

    void OnCloned(const CloneMap& map) override;

protected:
    void Awake() override;

private:
    bool FindRenderer();
};
