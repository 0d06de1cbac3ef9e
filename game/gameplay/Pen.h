#pragma once
// The one drawing tool: a pencil on line elements, a wet brush on colour elements. While held it
// follows the current element's path point by point and the stroke grows behind it.
#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/tween/Tween.h"
#include "game/gameplay/PenTypes.h"

class AudioClip;
class AudioSource;
class FlagPaintElement;
class ParticleController;
class PenVisual;
class TextEffect;

class Pen : public ComponentT<Pen> {
public:
    static constexpr float INCREASE_SPEED_TIME = 0.7f;  // seconds held before the speed doubles
    static constexpr float INCREASE_SPEED_RATIO = 2;
    static constexpr float AUTO_DRAW_SPEED_RATIO = 2;
    static constexpr float NOTIFY_INTERVAL = 2;         // seconds idle before the tap-and-hold hint
    static constexpr float MOVE_BACK_SPEED = 0.15f;     // move-back time = this × √distance
    static constexpr float GLIDE_TIME = 1;              // seconds to the start or hide place

    // Set in the scene.
    Vector3 penStartPos{0, 0, 0};
    Vector3 penHidePos{0, 0, 0};
    PenVisual* visualBrush = nullptr;
    PenVisual* visualPen = nullptr;
    ParticleController* drawCompleteFx = nullptr;  // burst template
    std::vector<TextEffect*> texts;                // praise templates
    AudioClip* drawingSound = nullptr;
    AudioClip* wetBrushSound = nullptr;
    int64_t vibrateMilisecond = 40;

    // Run-time state.
    FlagPaintElement* element() const;
    std::vector<Vector2> positions;
    int currentIndex = 0;
    Vector2 lastStopPosition{0, 0};
    PenState penState = PenState::WaitForPickColor;
    PenVisualType visualType() const { return visual; }
    Color selectedColor = Color::Black();
    DrawStatus autoDraw = DrawStatus::None;
    float drawSpeed = 0;
    float drawTime = 0;
    float lastDrawTime = 0;
    Sequence sequence;

    void ReadPositionFromElement(FlagPaintElement* e);
    void SetVisualColor(PenVisualType v, const Color& c);
    void ShowAndDrawReady();
    void HideAndWaitPickColor();
    void StartDraw();
    void StopDraw();
    void DrawAutoComplete(DrawStatus status);
    void DrawAuto();
    void OnDrawElementComplete();
    // Cancels a pending move-back and hands the pen back to the player's touch.
    void StopAutoDraw();

    void OnCloned(const CloneMap& map) override;

protected:
    void Awake() override;
    void Update() override;

private:
    void Glide(const Vector3& to);
    void UpdateTapAndHoldHint();

    Handle<FlagPaintElement> currentElement;
    PenVisualType visual = PenVisualType::Pen;
    AudioSource* audio = nullptr;
};
