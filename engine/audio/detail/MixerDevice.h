#pragma once
// The one SDL2_mixer device of the process. Decoding a non-WAV file needs an open mixer, so headless runs
// open it on SDL's "dummy" driver: same format, no sound card.
#include <cstdint>

namespace detail::MixerDevice {
struct DeviceFormat {
    int frequency = 0;  // frames per second
    uint16_t format = 0;  // SDL audio format
    int channels = 0;
    int BytesPerFrame() const;
};

// real: the default output device; else the dummy driver (a real device serves for decoding too).
bool Open(bool real);
bool IsOpen();
bool IsReal();
DeviceFormat GetFormat();
void Close();
}  // namespace detail::MixerDevice
