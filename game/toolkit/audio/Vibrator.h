#pragma once
// The device's vibrator. Desktop builds have none of a phone's: the stand-in drives SDL haptics
// (a rumble) where a device has them, and otherwise only counts and logs each request.
#include <cstdint>
#include <memory>
#include <string>

class Vibrator {
public:
    virtual ~Vibrator() = default;
    virtual const char* Name() const = 0;
    // False with `error` set when the device refused.
    virtual bool Vibrate(int64_t milliseconds, std::string* error) = 0;

    // The first haptic device that can rumble, else the counting stand-in.
    static std::unique_ptr<Vibrator> CreateDefault();
    static std::unique_ptr<Vibrator> CreateCounting();
};
