#pragma once
// The map's orthographic camera during a flight: frames the country left, hands the flight to the
// plane, follows and zooms with it, and settles on the destination when it lands.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

class Camera;
class Country;
class PlaneMovement;
class Transform;

class MapCamera : public ComponentT<MapCamera> {
public:
    static constexpr float CAMERA_ZOOM_TIME_START_FLY = 0.7f;  // seconds
    static constexpr float CAMERA_ZOOM_TIME_END_FLY = 1.2f;    // seconds
    static constexpr float CAMERA_MOVE_TIME_END_FLY = 1.0f;    // seconds
    static constexpr float WAIT_BEFORE_MOVE = 0.25f;           // real seconds between zoom and take-off
    static constexpr float SCALE_TO_SIZE_TIME = 1.0f;          // seconds of each follow zoom
    static constexpr float MIN_SIZE_START_FLY = 0.5f;          // orthographic size floors
    static constexpr float MIN_SIZE_END_FLY = 1.0f;
    // The follow zooms of a flight keep at least this share of the size of the country left, and
    // of the one flown to as the plane nears it, so the camera never dives into one flag's field.
    static constexpr float FLIGHT_FRAME_SHARE = 0.75f;

    PlaneMovement* _planeMovement = nullptr;  // set in the scene
    Camera* _camera = nullptr;                // on this object, looked up when created
    Handle<Country> _countryToData;           // destination of the current flight
    Handle<Country> _countryFrom;             // where the current flight left from
    float ratio = 0.18f;  // plane's offset above the view centre, share of the visible height

    Vector3 GetCameraPosition(Vector3 planePosition) const;
    void SetPosition(Transform* target);
    void ScaleToSize(float size);
    void StartFlying(const std::string& countryFrom, const std::string& countryTo);
    void EndFlying(Vector3 landing);
    void ShowPopupVisitNewCountry();
    void Test();

    void OnCloned(const CloneMap& map) override;

protected:
    void Awake() override;

    // The smallest size a follow zoom may reach now: FLIGHT_FRAME_SHARE of the sizes of both ends,
    // blended by how far the plane has come. 0 outside a flight that StartFlying began.
    float FlightFloor() const;

private:
    void FollowPlane();
    void OfferNextLevelWithoutFlight();
};
