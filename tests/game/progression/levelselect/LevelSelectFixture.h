/*
 * Builds the level-selection popup and the objects around it, and records what the popup asks of
 * adverts and banners. A case usually calls MakeCatalogue, then MakePopup with providers from
 * MakeProvider, then Open, because the popup looks up the level being played when it opens. Cases
 * that loop over a table call Clear at the end of each round. The player record is the static
 * GameSystem::userdata: SetUp replaces it for each test, but Clear leaves it alone, so drawn
 * countries and level numbers carry over from round to round unless the test resets them.
 */
#pragma once
// A level-selection popup with a page of buttons, one provider per level order, a catalogue of a
// chosen size, a bare session controller and a fresh record saved to a temporary folder.
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/core/GameSystem.h"
#include "game/core/UserData.h"
#include "game/gameplay/CountryName.h"
#include "game/gameplay/GameManager.h"
#include "game/content/AddresableProperty.h"
#include "game/content/AddressableManager.h"
#include "game/progression/levelselect/ButtonSelectLevel.h"
#include "game/progression/levelselect/PopupSelectLevel.h"
#include "game/progression/levelselect/PopupSelectLevelDataProvider.h"
#include "game/services/IAds.h"
#include "game/services/IBanners.h"
#include "tests/game/services/FakeRemoteConfig.h"

namespace lstest {

// Offers itself as both the advert and the banner service through its two Provide members, and
// keeps what it was asked for in plain lists that tests read and clear.
struct FakeServices : IAds, IBanners {
    std::vector<std::string> rewardedPlacements;
    // Holds the callback of the latest rewarded advert. A test calls it to play a reward that was
    // earned, or leaves it alone for one that was not. It is empty until an advert has been
    // requested, and calling an empty std::function throws.
    std::function<void()> pendingReward;
    std::vector<std::string> banners;
    Provide<IAds> provideAds{this};
    Provide<IBanners> provideBanners{this};
    void ShowIntertistial(std::function<void()> done, const std::string& placement) override {
        IAds::Null().ShowIntertistial(std::move(done), placement);
    }
    // Reports that the advert was shown but does not run the callback, so a test can look at the
    // state between the request and the reward.
    bool ShowRewardedAds(std::function<void()> onRewarded, const std::string& placement) override {
        rewardedPlacements.push_back(placement);
        pendingReward = std::move(onRewarded);
        return true;
    }
    void ShowAds(int id) override { IAds::Null().ShowAds(id); }
    // These two switches are ignored, so the banners list holds nothing but mrec and custom
    // entries and can be compared exactly.
    void SetBannerVisible(bool) override {}
    void SetNetworkMrecVisible(bool) override {}
    void SetMrecVisible(bool visible, MrecPosition) override { banners.push_back(visible ? "mrec on" : "mrec off"); }
    void SetCustomBannerVisible(bool visible) override { banners.push_back(visible ? "custom on" : "custom off"); }
};

class LevelSelectTest : public ::testing::Test {
protected:
    static constexpr int PAGE_SIZE = 12;

    void SetUp() override {
        Debug::SetConsoleEnabled(false);
        static std::atomic<int> counter{0};
        // The process id separates test runs going on at the same time, and the counter separates
        // the tests within one run, so no two share a saved record.
        dataDir = std::filesystem::temp_directory_path() /
                  ("flagtrail-levelselect-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        std::filesystem::create_directories(dataDir);
        Application::SetPersistentDataPath(dataDir.string());
        GameSystem::userdata = std::make_unique<UserData>();
        GameSystem::userdata->CheckValid();
        world.Step(Time::STEP);
    }
    void TearDown() override {
        // With an error code, remove_all reports a failed deletion there instead of throwing out
        // of the teardown.
        std::error_code ec;
        std::filesystem::remove_all(dataDir, ec);
        Debug::SetConsoleEnabled(true);
    }

    static std::string Name(int i) { return "Country" + std::to_string(i); }

    // The two lists run in parallel: entry i of the names belongs to entry i of the pictures. With
    // the prefix "Second", entry 0 is named "Second0" and its picture is "flags/Second0.png".
    PopupSelectLevelDataProvider* MakeProvider(int levels, const std::string& prefix = "Country") {
        auto* p = GameObject::Create("Provider")->AddComponent<PopupSelectLevelDataProvider>();
        for (int i = 0; i < levels; ++i) {
            p->countryNames.push_back(prefix + std::to_string(i));
            p->spriteReference.push_back(ContentReference{"flags/" + prefix + std::to_string(i) + ".png", ""});
        }
        return p;
    }

    // The catalogue's active list holds `levels` entries; the controller plays `playing`.
    void MakeCatalogue(int levels, int playing) {
        listObj = GameObject::Create("Levels");
        auto* list = listObj->AddComponent<AddresableProperty>();
        // The entries stay blank, as the tests need the length of the list, not its content.
        list->assetReferents.resize(static_cast<size_t>(levels));
        catalogueObj = GameObject::Create("Catalogue");
        auto* catalogue = catalogueObj->AddComponent<AddressableManager>();
        catalogue->levelProperties = {list};
        gmObj = GameObject::Create("GameManager");
        gm = gmObj->AddComponent<GameManager>();
        world.Step(Time::STEP);  // its Start loads the record's level
        // Comes after the frame above, since the controller's own Start would otherwise load the
        // record's level over the one chosen here.
        gm->LoadLevelAndStartGame(playing);
    }

    // Created inactive, so its creation sees the providers and the buttons.
    void MakePopup(std::vector<PopupSelectLevelDataProvider*> providers, int buttons = PAGE_SIZE) {
        popupObj = CreateUiObject("PopupSelectLevel");
        popupObj->SetActive(false);
        popupObj->AddComponent<CanvasGroup>();
        GameObject* body = CreateUiObject("Body", popupObj->transform);
        GameObject* close = CreateUiObject("Close", body->transform);
        std::vector<ButtonSelectLevel*> slots;
        for (int i = 0; i < buttons; ++i) {
            GameObject* b = CreateUiObject("Button" + std::to_string(i), body->transform);
            auto* button = b->AddComponent<ButtonSelectLevel>();
            button->imgDemo = CreateUiObject("Demo", b->transform)->AddComponent<Image>();
            button->txtName = CreateUiObject("Name", b->transform)->AddComponent<Text>();
            button->imgTick = CreateUiObject("Tick", b->transform)->AddComponent<Image>();
            button->imgAds = CreateUiObject("Ads", b->transform)->AddComponent<Image>();
            slots.push_back(button);
        }
        popup = popupObj->AddComponent<PopupSelectLevel>();
        popup->buttons = slots;
        popup->dataProviders = std::move(providers);
        popup->bodyCanvas = body->AddComponent<CanvasGroup>();
        popup->btnClose = close->AddComponent<Button>();
    }
    // Activates the popup and runs one frame, so its animations have already moved by one step
    // when this returns.
    void Open() {
        popupObj->SetActive(true);
        world.Step(Time::STEP);
    }

    // Takes the popup, the catalogue and the controller away before the next case builds its own.
    void Clear() {
        // Destroyed immediately, so the next round never has two controllers or catalogues side by
        // side. Null entries are skipped, which lets a case call this without having built
        // everything. gm and popup are usable again only after the next MakeCatalogue and
        // MakePopup.
        for (GameObject* g : {popupObj, catalogueObj, listObj, gmObj})
            if (g) DestroyImmediate(g);
        popupObj = catalogueObj = listObj = gmObj = nullptr;
        // Without this, a later round that checks for a saved record could find the file of the
        // round before.
        std::filesystem::remove(dataDir / GameSystem::USER_DATA_FILE_NAME);
    }

    int ShownButtons() const {
        int n = 0;
        for (ButtonSelectLevel* b : popup->buttons) n += b->gameObject->activeSelf() ? 1 : 0;
        return n;
    }
    // Marks a country as finished under its ToUpper key. The library must exist, as the optional
    // is dereferenced without a check.
    void Draw(const std::string& name) { (*GameSystem::userdata->countryLib)[CountryName::ToUpper(name)] = LevelState::Finish; }

    // Declared first and therefore destroyed last, after the services and the log capture below
    // it.
    World world;
    FakeServices services;
    LogCapture logs;
    std::filesystem::path dataDir;
    GameManager* gm = nullptr;
    GameObject* gmObj = nullptr;
    GameObject* catalogueObj = nullptr;
    GameObject* listObj = nullptr;
    GameObject* popupObj = nullptr;
    PopupSelectLevel* popup = nullptr;
};

}  // namespace lstest
