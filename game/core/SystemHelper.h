#pragma once
// Device identifiers for the tracker and the services.
#include <optional>
#include <string>

class SystemHelper {
public:
    // "anr_" + the platform's device identifier without "-", all lower case; "Default" (and an
    // error line) when the platform has none. Computed once.
    static const std::string& deviceUniqueID();
    // The id set by ChangeNetworkIdForTesting, else deviceUniqueID (remembered after the first read).
    static const std::string& deviceNetworkUniqueID();
    static void ChangeNetworkIdForTesting(const std::string& testDeviceId);
    static void ResetForTesting();  // forget both remembered values

private:
    static inline std::optional<std::string> uniqueId;
    static inline std::optional<std::string> networkId;
};
