#pragma once
// The second network's manager with its three adapters and the third network's manager with its
// app-open adapter, over the real stand-ins (consent included) on the stepped clock, with the
// fakes of AdsFixture.h noting analytics and tracker calls.
#include <regex>

#include "engine/services/ConsentDialog.h"
#include "engine/services/ConsentStandIn.h"
#include "engine/services/SecondNetworkStandIn.h"
#include "engine/services/ThirdNetworkStandIn.h"
#include "game/ads/AdmobAdapters.h"
#include "game/ads/AdmobManager.h"
#include "game/ads/YandexAdsManager.h"
#include "game/ads/YandexAppOpen.h"
#include "tests/game/ads/AdsFixture.h"

namespace adstest {

struct SecondNetworkScene {
    bool second = true;
    bool third = false;
    bool useTestId = false;
    bool useCollapsible = true;
};

class AdNetworksTest : public AdsTest {
public:
    void TearDown() override {
        world.reset();
        AdsTest::TearDown();
    }

    // Services with `settings`, then the scene, as the game's ads module makes it.
    void Start(const nlohmann::json& settings, SecondNetworkScene with = {}) {
        StartServices(settings);
        if (HasFatalFailure()) return;
        calls.Clear();
        analytics = std::make_unique<FakeAnalytics>(&calls);
        tracker = std::make_unique<FakeTracker>(&calls);
        auto child = [](GameObject* parent, const char* name) {
            GameObject* g = GameObject::Create(name, parent->transform);
            g->AddComponent<MainThreadScriptRunner>();
            return g;
        };
        if (with.second) {
            GameObject* m = GameObject::Create("AdmobManager");
            m->SetActive(false);
            banner = child(m, "AdmobBanner")->AddComponent<AdmobAdBanner>();
            banner->BANNER_ID = "banner_unit";
            banner->useCollapsible = with.useCollapsible;
            mrec = child(m, "AdmobMREC")->AddComponent<AdmobAdMREC>();
            mrec->MREC_ID = "mrec_unit";
            mrec->TEST_ID = "mrec_test_unit";
            mrec->useTestId = with.useTestId;
            appOpen = child(m, "AdmobAppOpen")->AddComponent<AdmobAppOpen>();
            appOpen->APPOPEN_ID = "app_open_unit";
            manager = m->AddComponent<AdmobManager>();
            m->SetActive(true);
        }
        if (with.third) {
            GameObject* m = GameObject::Create("YandexAdsManager");
            m->SetActive(false);
            yandex = child(m, "YandexAppOpen")->AddComponent<YandexAppOpen>();
            yandex->APPOPEN_ID = "yandex_unit";
            m->AddComponent<YandexAdsManager>();
            m->SetActive(true);
        }
    }

    SecondNetworkStandIn& Second() { return *Services::SecondNetworkStandInOrNull(); }
    ThirdNetworkStandIn& Third() { return *Services::ThirdNetworkStandInOrNull(); }
    ConsentStandIn& Consent() { return *Services::ConsentStandInOrNull(); }
    nlohmann::json Net(const char* key) { return Services::AdsSnapshot()["networks"][key]; }
    // The second network's banner entry of that format ("banner" or "mrec"); null when none.
    nlohmann::json BannerEntry(const char* format) {
        nlohmann::json net = Net("admob");
        for (auto& b : net["banners"])
            if (b["format"] == format) return b;
        return nullptr;
    }

    // Taps a button of the consent form, as the player would.
    bool TapConsent(const char* button) {
        GameObject* root = nullptr;
        for (GameObject* g : world->PersistentScene().GetRootGameObjects())
            if (g->name == ConsentDialog::ROOT) root = g;
        if (!root) return false;
        Transform* t = root->transform->Find(std::string("Dialog/") + button);
        if (!t || !t->gameObject->activeInHierarchy()) return false;
        t->gameObject->GetComponent<Button>()->onClick.Invoke();
        return true;
    }
    // Taps the close button of the full-screen advert `network` has on screen.
    bool CloseAdvert(AdNetworkStandIn& network) {
        std::string path = network.ShownAdvertPath();
        if (path.empty()) return false;
        Transform* close = TestAdScreens::Root()->transform->Find(path.substr(path.find('/') + 1) + "/BtnClose");
        if (!close) return false;
        close->gameObject->GetComponent<Button>()->onClick.Invoke();
        return true;
    }
    int LinesStartingWith(const std::string& prefix) const {
        int n = 0;
        for (auto& l : log.Lines()) n += l.text.rfind(prefix, 0) == 0;
        return n;
    }

    AdmobManager* manager = nullptr;
    AdmobAdBanner* banner = nullptr;
    AdmobAdMREC* mrec = nullptr;
    AdmobAppOpen* appOpen = nullptr;
    YandexAppOpen* yandex = nullptr;
};

// Consent not asked (no form, as outside the regions that ask): the network starts at once.
inline nlohmann::json NoForm(nlohmann::json more = nlohmann::json::object()) {
    nlohmann::json s = {{"consent", {{"dialog", "never"}}}};
    s.merge_patch(more);
    return s;
}

inline bool IsUuid(const std::string& s) {
    static const std::regex re("^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$");
    return std::regex_match(s, re);
}

}  // namespace adstest
