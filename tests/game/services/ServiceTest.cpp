/*
 * Checks how a service request finds its provider and how a subsystem can join level play from
 * outside. Providers register through a Provide member, and Service<IAds>::Get() hands each call
 * to the newest one still registered, or to a built-in default when there is none. The first test
 * drives this with plain objects that write to a shared log. The second puts a component into a
 * running game, where it serves adverts and hears level events until its object is destroyed.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "game/core/GameEvents.h"
#include "game/gameplay/ButtonGameplaySetting.h"
#include "game/services/Services.h"
#include "tests/game/gameplay/GameplayFixture.h"

namespace {
// Writes its name and the placement to a log it does not own, so the log's order shows which
// provider served each request. The log must outlive it.
struct Ads : IAds {
    std::string name;
    std::vector<std::string>* log;
    Provide<IAds> provide{this};
    Ads(std::string n, std::vector<std::string>* l) : name(std::move(n)), log(l) {}
    void ShowIntertistial(std::function<void()> done, const std::string& placement) override {
        log->push_back(name + " " + placement);
        if (done) done();
    }
    bool ShowRewardedAds(std::function<void()>, const std::string&) override { return false; }
    void ShowAds(int) override {}
};
}  // namespace

TEST(Service, NullObjectUntilProvidedThenTheNewestLiveProvider) {
    std::vector<std::string> log;
    EXPECT_FALSE(Service<IAds>::IsProvided());
    bool closed = false;
    Service<IAds>::Get().ShowIntertistial([&] { closed = true; }, "replay");
    EXPECT_TRUE(closed) << "without a provider an interstitial completes at once";
    EXPECT_EQ(Service<IRemoteConfig>::Get().Values().TIME_BETWEEN_ADS, 30.0f) << "defaults without a provider";
    EXPECT_EQ(RemoteConfig().LOADING_TIME, 7.5f);

    {
        // Requests go to b while a and b live, then to c, then back to a once c is gone, which
        // gives "b x", "c y", "a z".
        Ads a("a", &log);
        auto b = std::make_unique<Ads>("b", &log);
        Service<IAds>::Get().ShowIntertistial(nullptr, "x");
        auto c = std::make_unique<Ads>("c", &log);
        b.reset();  // an older provider going does not unseat the newest
        Service<IAds>::Get().ShowIntertistial(nullptr, "y");
        c.reset();
        Service<IAds>::Get().ShowIntertistial(nullptr, "z");
        Ads copy = a;  // a copy provides nothing
        Service<IAds>::Get().ShowIntertistial(nullptr, "w");
        EXPECT_FALSE(copy.provide.IsProviding());
        // Withdraws a while both a and its copy are still alive, so the next check would fail if
        // the copy had registered too.
        a.provide.Clear();
        EXPECT_FALSE(Service<IAds>::IsProvided());
    }
    EXPECT_EQ(log, (std::vector<std::string>{"b x", "c y", "a z", "a w"}));
    EXPECT_FALSE(Service<IAds>::IsProvided());
}

// A new subsystem written only here: an advert provider that also listens to the level events.
// Level play reaches it without a line of its own changing.
class DummySubsystem : public ComponentT<DummySubsystem>, public IAds {
public:
    std::vector<std::string> seen;
    void ShowIntertistial(std::function<void()> done, const std::string& placement) override {
        seen.push_back("inter " + placement);
        if (done) done();
    }
    bool ShowRewardedAds(std::function<void()>, const std::string&) override { return false; }
    void ShowAds(int) override {}

protected:
    void Awake() override {
        // Passing this as the owner ties the listener to the component, so no matching removal is
        // written here.
        GameEvents::levelStarted.AddListener(this, [this](int level, bool restart) {
            seen.push_back("started " + std::to_string(level) + (restart ? " restart" : ""));
        });
        GameEvents::levelPassed.AddListener(this, [this](int level, float) { seen.push_back("passed " + std::to_string(level)); });
        GameEvents::levelFailed.AddListener(this, [this](int level, float) { seen.push_back("failed " + std::to_string(level)); });
    }

private:
    Provide<IAds> provide{this};
};

TEST_F(GameplayTest, ANewSubsystemPlugsInAsAProviderAndAListenerAndLeavesCleanly) {
    // Created before Boot() so that it hears level 0 start, the first entry expected in seen.
    auto* dummy = GameObject::Create("Dummy")->AddComponent<DummySubsystem>();
    Boot();
    auto* setting = GameObject::Create("Setting")->AddComponent<ButtonGameplaySetting>();
    setting->popupSetting = gm->popupSetting;
    setting->OnClick();
    EXPECT_TRUE(gm->popupSetting->activeSelf()) << "the dummy's advert closed and the button went on";
    gm->popupSetting->SetActive(false);
    // The time scale is global, so it is set to 1 before play goes on.
    Time::timeScale = 1;
    gm->Lose();
    gm->RestartLevel();
    gm->Win();
    EXPECT_EQ(dummy->seen, (std::vector<std::string>{"started 0", "inter setting", "failed 0", "started 0 restart", "passed 0"}));
    EXPECT_EQ(calls.Count("inter setting"), 0) << "the newest provider took the request";
    EXPECT_EQ(calls.Count("level_failed 0"), 1) << "analytics still reported in its own order";

    Destroy(dummy->gameObject);
    // Lets the destruction finish before the next click. From here dummy must not be read, so the
    // checks use calls and the listener count.
    Step(1);
    setting->OnClick();
    EXPECT_EQ(calls.Count("inter setting"), 1) << "the one before it is back";
    gm->LoadLevelAndStartGame(1);
    EXPECT_EQ(GameEvents::levelStarted.ListenerCount(), 0u) << "its listeners went with it";
}
