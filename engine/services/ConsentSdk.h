#pragma once
// The user-consent service the second network asks before it may request adverts: update the
// consent information, then load and show the consent form when the service requires one, then
// whether adverts may be requested. Callbacks come through the main thread's queue.
#include <functional>
#include <string>

struct ConsentError {
    int code = 0;            // 0: no error
    std::string text;        // the error's kind, e.g. "InternalError"
    std::string message;
    explicit operator bool() const { return code != 0; }
};

class IConsentService {
public:
    virtual ~IConsentService() = default;
    // Default request parameters. `done` gets an error, or one whose code is 0.
    virtual void RequestConsentInfoUpdate(std::function<void(const ConsentError&)> done) = 0;
    // Shows the form when the consent information says one is required; `done` once it is
    // dismissed (at once when none is required).
    virtual void LoadAndShowConsentFormIfRequired(std::function<void(const ConsentError&)> done) = 0;
    virtual bool CanRequestAds() const = 0;
};
