#pragma once
// The consent service's stand-in. The consent information update answers on the service clock
// after consent.requestDelay (or with consent.updateError). A form is required while no answer
// is kept and consent.dialog is "always", or "window" and the game has a window; the form is the
// dialog of ConsentDialog.h. The answer is kept in consent.json in the data folder, so later runs
// need no form. Adverts may be requested when the player consented, or when no form was
// required (as outside the regions that ask); not after a refusal, nor while a form is due.
#include <atomic>
#include <memory>
#include <mutex>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/Object.h"
#include "engine/services/ConsentSdk.h"

class GameObject;
class SdkThread;
class ServiceContext;

class ConsentStandIn : public IConsentService {
public:
    static constexpr const char* FILE_NAME = "consent.json";

    ConsentStandIn(ServiceContext& context, std::string dataFolder, bool windowed);
    ~ConsentStandIn() override;  // takes a dialog down; its callback never runs

    void RequestConsentInfoUpdate(std::function<void(const ConsentError&)> done) override;
    void LoadAndShowConsentFormIfRequired(std::function<void(const ConsentError&)> done) override;
    bool CanRequestAds() const override;

    // "none", "consented" or "refused": what is kept.
    std::string answer() const;
    bool formRequired() const;
    bool dialogShown() const;
    int formsShown() const { return forms.load(); }
    nlohmann::json Snapshot() const;

private:
    void Keep(const std::string& answer);  // main thread

    ServiceContext& context;
    std::string path;
    bool windowed;
    mutable std::mutex lock;
    std::string kept = "none";
    bool updated = false;
    bool required = false;
    Handle<GameObject> dialog;
    std::atomic<int> forms{0};
    std::unique_ptr<SdkThread> worker;
};
