#pragma once
// The remote configuration service as the game's holder uses it: register defaults, fetch and
// activate the server's values once, read a key as a bool or a double. Server values are text,
// as the services keep them; ConfigValue converts them the way those services do.
#include <map>
#include <string>
#include <variant>

#include "engine/services/Task.h"

enum class ConfigValueSource {
    Static,   // neither a default nor a server value: reads as false, 0, ""
    Default,  // the registered default
    Remote,   // the activated server value
};

class ConfigValue {
public:
    ConfigValue() = default;
    ConfigValue(std::string text, ConfigValueSource source) : text(std::move(text)), from(source) {}

    // "true", "t", "yes", "y", "on", "1" (any case) are true; anything else is false.
    bool BooleanValue() const;
    // The whole text as a number ("3.9", "1e3", " 2 "); 0 when it is not one ("true", "", "3x").
    double DoubleValue() const;
    const std::string& StringValue() const { return text; }
    ConfigValueSource source() const { return from; }

private:
    std::string text;
    ConfigValueSource from = ConfigValueSource::Static;
};

// A default as the game registers it: a bool, a number (floats widen to double), or text.
using ConfigDefault = std::variant<bool, double, std::string>;

class IRemoteConfigService {
public:
    virtual ~IRemoteConfigService() = default;
    // Replaces the registered defaults; completes on the service's thread.
    virtual Task<void> SetDefaultsAsync(const std::map<std::string, ConfigDefault>& defaults) = 0;
    // Fetches the server's values and makes them the active ones. Completes true when the active
    // values changed, false when they were already those; faults when the fetch failed (nothing
    // changes then).
    virtual Task<bool> FetchAndActivateAsync() = 0;
    // The active server value, else the default, else the static empty value. Any thread.
    virtual ConfigValue GetValue(const std::string& key) const = 0;
};
