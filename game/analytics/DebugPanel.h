#pragma once
// The debug panel's text: frame rate (over the last half second of real time), the record's level
// and flags drawn, and the mediation adverts' state.
#include <string>

#include "engine/core/Component.h"

class Text;

class DebugPanel : public ComponentT<DebugPanel> {
public:
    Text* txtPanel = nullptr;  // on this object

    std::string PanelText() const;
    float framesPerSecond() const { return fps; }

protected:
    void Awake() override;
    void Update() override;

private:
    float fps = 0;
    float windowSeconds = 0;
    int windowFrames = 0;
};
