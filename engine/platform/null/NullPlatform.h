#pragma once
// No window, no GL: the screen has the size asked for and input comes only from Input::Inject*.
#include "engine/platform/Platform.h"

class NullPlatform : public Platform {
public:
    bool Init(const PlatformOptions& options) override;
    void Shutdown() override {}
    bool PumpEvents() override { return true; }
    void Present() override {}
    bool HasGL() const override { return false; }
    std::string name() const override { return "null"; }
};
