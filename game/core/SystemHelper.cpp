/*
 * Builds the two device identifiers on first use and keeps them in static optionals, handing out
 * references to the stored strings. The network identifier starts as a copy of the device one
 * unless a test sets it earlier.
 */
#include "game/core/SystemHelper.h"

#include <algorithm>
#include <cctype>
#include <exception>

#include "engine/core/Application.h"
#include "engine/core/Debug.h"

const std::string& SystemHelper::deviceUniqueID() {
    if (!uniqueId) {
        try {
            std::string id = "ANR_" + Application::deviceUniqueIdentifier();
            // For example, "AB-12" ends as "anr_ab12".
            std::erase(id, '-');
            std::transform(id.begin(), id.end(), id.begin(), [](unsigned char c) { return std::tolower(c); });
            uniqueId = id;
        } catch (const std::exception& e) {
            // The fallback is remembered too, so the platform is not asked again until
            // ResetForTesting.
            uniqueId = "Default";
            Debug::LogError(std::string("SG Can't not get DeviceID ") + e.what());
        }
    }
    return *uniqueId;
}

const std::string& SystemHelper::deviceNetworkUniqueID() {
    if (!networkId) networkId = deviceUniqueID();
    return *networkId;
}

void SystemHelper::ChangeNetworkIdForTesting(const std::string& testDeviceId) { networkId = testDeviceId; }

void SystemHelper::ResetForTesting() {
    // Ends the life of the stored strings, so references returned earlier must not be used
    // afterwards.
    uniqueId.reset();
    networkId.reset();
}
