#pragma once
// Seam from the new-country flow to remote configuration; null reads the built-in default.
// Interstitials go through GameplayLinks::ads and events through FlowLinks::analytics.
class IVisitRemoteSettings {
public:
    virtual ~IVisitRemoteSettings() = default;
    virtual bool SHOW_INTER_NEW_LEVEL() const = 0;
};

struct VisitLinks {
    static inline IVisitRemoteSettings* remoteSettings = nullptr;
    static constexpr bool DEFAULT_SHOW_INTER_NEW_LEVEL = false;

    static bool ShowInterNewLevel() {
        return remoteSettings ? remoteSettings->SHOW_INTER_NEW_LEVEL() : DEFAULT_SHOW_INTER_NEW_LEVEL;
    }
    static void ResetAll() { remoteSettings = nullptr; }
};
