/*
 * Reads the text's alpha each frame, moves it one step and writes it back.
 */
#include "game/toolkit/effects/TextMeshProFader.h"

#include "engine/core/CloneMap.h"
#include "engine/core/Time.h"
#include "engine/ui/Text.h"

void TextMeshProFader::OnCloned(const CloneMap& map) { map.RemapInPlace(textMesh); }

void TextMeshProFader::Update() {
    if (!textMesh) return;
    float step = Time::deltaTime / fadeDuration;
    Color c = textMesh->color;
    if (fadingIn) {
        if (c.a < maxAlpha)
            c.a += step;
        else
            fadingIn = false;
    } else {
        // The turn takes a frame of its own with no change in alpha, which may by then lie
        // slightly past the limit.
        if (c.a > minAlpha)
            c.a -= step;
        else
            fadingIn = true;
    }
    textMesh->color = c;
}
