/*
 * A Platform backend that opens nothing: starting it only sets the Screen size from the options.
 */
#include "engine/platform/null/NullPlatform.h"

#include "engine/platform/Screen.h"

bool NullPlatform::Init(const PlatformOptions& options) {
    Screen::SetSize(options.width, options.height);
    return true;
}

std::unique_ptr<Platform> CreateNullPlatform() { return std::make_unique<NullPlatform>(); }
