#pragma once
// SDL_image, opened on first use instead of linked (native builds): its format libraries (TIFF,
// WebP, JPEG...) stay out of the start-up. The IMG_* functions the engine calls are defined in
// ImageLibrary.cpp and forward to it; callers include <SDL_image.h> as usual.
namespace ImageLibrary {
// Opens it on the first call from any thread; whether it and its functions were found.
bool Available();
}  // namespace ImageLibrary
