/*
 * Decides whether adverts may be requested from a kept answer, the settings and the player's
 * choice in the form. An information update on the worker sets whether a form is due, the form's
 * answer clears that and is written to disk, and CanRequestAds combines both. The update has to
 * succeed before a form can be shown. The worker and the main thread share the state, so it is
 * read and written under one mutex.
 */
#include "engine/services/ConsentStandIn.h"

#include <fstream>

#include <nlohmann/json.hpp>

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/services/ConsentDialog.h"
#include "engine/services/SdkThread.h"
#include "engine/services/ServiceContext.h"

namespace {
// Codes must differ from 0, because ConsentError converts to true only for a nonzero code.
constexpr int UPDATE_ERROR_CODE = 1;
constexpr int FORM_ERROR_CODE = 2;
constexpr int NOT_UPDATED_CODE = 3;
}  // namespace

ConsentStandIn::ConsentStandIn(ServiceContext& c, std::string folder, bool w)
    : context(c),
      path(folder + "/" + FILE_NAME),
      windowed(w),
      worker(std::make_unique<SdkThread>("consent", &c.clock, c.settings.delivery())) {
    // A missing file is the normal first run and leaves "none" without a warning. Parsing is told
    // not to throw: broken text gives a value that is no object, hence an empty answer and the
    // warning.
    std::ifstream in(path, std::ios::binary);
    if (!in) return;
    nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
    std::string a = j.is_object() ? j.value("answer", std::string()) : std::string();
    if (a == "consented" || a == "refused") kept = a;
    else Debug::LogWarning("Consent: " + path + " is not readable; the form is asked again");
}

ConsentStandIn::~ConsentStandIn() {
    // The worker goes first because its tasks capture this object. The card's parent is the
    // canvas, so destroying that takes the shade along.
    worker.reset();
    if (dialog) DestroyImmediate(dialog.Get()->transform->parent()->gameObject);
}

void ConsentStandIn::RequestConsentInfoUpdate(std::function<void(const ConsentError&)> done) {
    ConsentSettings s = context.settings.Consent();
    worker->PostAfter(s.requestDelay, [this, done, s] {
        ConsentError error;
        if (!s.updateError.empty()) {
            error = {UPDATE_ERROR_CODE, s.updateError, "consent information update failed (updateError)"};
        } else {
            std::lock_guard g(lock);
            updated = true;
            // With "window" and no window nothing is required, so CanRequestAds turns true without
            // any form. A failed update skips this block and leaves both flags as they were.
            required = kept == "none" && (s.dialog == "always" || (s.dialog == "window" && windowed));
        }
        if (done) context.mainThread.Post([done, error] { done(error); });
    });
    context.EnsureDriven();
}

void ConsentStandIn::LoadAndShowConsentFormIfRequired(std::function<void(const ConsentError&)> done) {
    ConsentSettings s = context.settings.Consent();
    bool show;
    ConsentError error;
    {
        std::lock_guard g(lock);
        if (!updated) error = {NOT_UPDATED_CODE, "NotUpdated", "consent information was not updated first"};
        else if (required && !s.formError.empty()) error = {FORM_ERROR_CODE, s.formError, "consent form failed (formError)"};
        // No form appears after an error, when none is due or while one is already up; `done` is
        // then queued, with code 0 unless there was an error.
        show = !error && required && !dialog;
    }
    if (!show) {
        if (done) context.mainThread.Post([done, error] { done(error); });
        context.EnsureDriven();
        return;
    }
    forms += 1;
    GameObject* card = ConsentDialog::Show("Flagtrail", [this, done](bool consent) {
        Debug::Log(consent ? "Consent form: consented" : "Consent form: not consented");
        // Keeping the answer before calling `done` lets the callback see the new result in
        // CanRequestAds.
        Keep(consent ? "consented" : "refused");
        if (done) done({});
    });
    std::lock_guard g(lock);
    dialog = Handle<GameObject>(card);
    // Without a card the form stays required, so adverts remain barred and a later call can try
    // again.
    if (!card && done)
        context.mainThread.Post([done] { done({FORM_ERROR_CODE, "NoWindow", "no screen to show the consent form on"}); });
}

void ConsentStandIn::Keep(const std::string& a) {
    {
        std::lock_guard g(lock);
        kept = a;
        required = false;
    }
    // The file is written after the lock is released, so readers don't wait for the disk. If
    // writing fails, the answer still holds for this run.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << nlohmann::json{{"answer", a}}.dump() << "\n";
    if (!out) Debug::LogError("Consent: could not keep the answer in " + path);
}

bool ConsentStandIn::CanRequestAds() const {
    std::lock_guard g(lock);
    // A kept answer outranks the update: "consented" from an earlier run allows adverts before any
    // request was made, while "none" needs a finished update that found no form due.
    if (kept == "consented") return true;
    if (kept == "refused") return false;
    return updated && !required;
}

std::string ConsentStandIn::answer() const {
    std::lock_guard g(lock);
    return kept;
}

bool ConsentStandIn::formRequired() const {
    std::lock_guard g(lock);
    return required;
}

bool ConsentStandIn::dialogShown() const {
    std::lock_guard g(lock);
    return static_cast<bool>(dialog);
}

nlohmann::json ConsentStandIn::Snapshot() const {
    // Asked before locking, because CanRequestAds takes the same non-recursive mutex and would
    // deadlock below.
    bool can = CanRequestAds();
    std::lock_guard g(lock);
    return {{"answer", kept}, {"updated", updated}, {"formRequired", required}, {"dialog", static_cast<bool>(dialog)},
            {"canRequestAds", can}, {"formsShown", forms.load()}};
}
