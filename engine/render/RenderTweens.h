#pragma once
// Tween shortcuts for the renderer's components, on the tween engine's Tween::To. Tweens with an
// object target die with it; material tweens keep their material alive until they end.
#include "engine/render/Material.h"
#include "engine/tween/Tween.h"

class SpriteRenderer;
class LineRenderer;
class Camera;

Tween DOFade(SpriteRenderer* r, float endAlpha, float duration);
Tween DOColor(SpriteRenderer* r, Color endValue, float duration);
Tween DOOrthoSize(Camera* c, float endValue, float duration);
Tween DOColor(const MaterialPtr& m, Color endValue, float duration);
Tween DOFade(const MaterialPtr& m, float endAlpha, float duration);
Tween DOOffset(const MaterialPtr& m, Vector2 endValue, float duration);  // main texture offset
