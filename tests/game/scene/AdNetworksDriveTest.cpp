// The second network's consent form in the real flagtrail binary: shown over the game on the first
// run, answered through drive mode, the network started after the consent, and no form on the
// next run over the same data folder. With a screenshot of the form to look at.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/render/Texture.h"
#include "tests/game/scene/DriveProcess.h"

using nlohmann::json;
namespace fs = std::filesystem;

namespace {
constexpr const char* FORM = "SdkConsent/Dialog";

bool Shown(Game& game, const std::string& path) {
    json o = game.Send({{"cmd", "snapshot"}, {"path", path}});
    return o["ok"].get<bool>() && o["object"]["activeInHierarchy"].get<bool>();
}
json Ads(Game& game) { return game.State()["ads"]; }
template <class Done> int Until(Game& game, Done done, int limit = 600) {
    for (int frames = 0; frames <= limit; frames += 5) {
        if (done()) return frames;
        game.Step(5);
    }
    return -1;
}
// Every log line since the start, from the run's stderr.
std::string RunLog(const fs::path& dir) {
    std::ifstream in(dir / "stderr.txt");
    return std::string(std::istreambuf_iterator<char>(in), {});
}
}  // namespace

TEST(AdNetworksDrive, ConsentFormOnTheFirstRunOnlyAndTheNetworkStartsAfterConsent) {
    fs::path dir = FreshDir("consent");
    // Headless runs ask for the form only when told to (a window always may).
    std::ofstream(dir / "data" / "services.json") << R"({"consent": {"dialog": "always"}})";
    {
        Game game(dir);
        ASSERT_GE(Until(game, [&] { return Shown(game, FORM); }), 0) << "the form never showed";
        json ads = Ads(game);
        EXPECT_TRUE(ads["consent"]["dialog"].get<bool>());
        EXPECT_EQ(ads["consent"]["answer"], "none");
        EXPECT_FALSE(ads["networks"]["admob"]["initialised"].get<bool>());
        EXPECT_EQ(ads["networks"]["admob"]["initialiseCalls"], 0) << "nothing starts before the answer";
        for (const char* p : {"SdkConsent/Dialog/Title", "SdkConsent/Dialog/BtnConsent", "SdkConsent/Dialog/BtnDoNotConsent"})
            EXPECT_TRUE(Shown(game, p)) << p;

        TexturePtr shot = Shot(game, "consent_form");
        ASSERT_TRUE(shot);
        // The white card in the middle (its margin beside the text), the game shaded around it.
        Color card = shot->GetPixel(shot->width() * 9 / 100, shot->height() / 2);
        Color corner = shot->GetPixel(4, shot->height() / 2);
        EXPECT_GT(card.r + card.g + card.b, 2.9f);
        EXPECT_LT(corner.r + corner.g + corner.b, 1.8f) << "the game is shaded under the form";

        // Modal: a tap on the game's settings button lands on the form's shade.
        json tap = game.Send({{"cmd", "tap"}, {"path", "Canvas/BtnSetting"}});
        EXPECT_NE(tap["hit"], "Canvas/BtnSetting");

        Tap(game, "SdkConsent/Dialog/BtnConsent");
        game.Step(2);
        EXPECT_FALSE(Shown(game, FORM));
        ads = Ads(game);
        EXPECT_EQ(ads["consent"]["answer"], "consented");
        EXPECT_TRUE(ads["consent"]["canRequestAds"].get<bool>());
        ASSERT_GE(Until(game, [&] { return Ads(game)["networks"]["admob"]["initialised"].get<bool>(); }), 0);
        EXPECT_EQ(Ads(game)["networks"]["admob"]["initialiseCalls"], 1);
        ASSERT_GE(Until(game, [&] { return Ads(game)["networks"]["admob"]["fullscreen"]["appOpen"]["loaded"].get<bool>(); }), 0)
            << "the app-open advert loads once the network is up";
        EXPECT_EQ(game.proc.Quit(), 0);
    }
    std::string first = RunLog(dir);
    EXPECT_NE(first.find("starting consent request"), std::string::npos);
    EXPECT_NE(first.find("Consent form: consented"), std::string::npos);
    EXPECT_NE(first.find("can request ads True"), std::string::npos);
    EXPECT_NE(first.find("init finish with status = ready"), std::string::npos);
    EXPECT_EQ(ReadJson(dir / "data" / "consent.json")["answer"], "consented");

    {
        Game game(dir);
        game.Step(60);
        EXPECT_FALSE(Shown(game, FORM)) << "the kept answer needs no form";
        json ads = Ads(game);
        EXPECT_EQ(ads["consent"]["formsShown"], 0);
        EXPECT_EQ(ads["consent"]["answer"], "consented");
        ASSERT_GE(Until(game, [&] { return Ads(game)["networks"]["admob"]["initialised"].get<bool>(); }), 0);
        EXPECT_EQ(game.proc.Quit(), 0);
    }
    std::string second = RunLog(dir);
    EXPECT_EQ(second.find("Consent form:"), std::string::npos);
    EXPECT_NE(second.find("can request ads True"), std::string::npos);
}

TEST(AdNetworksDrive, RefusedConsentLeavesTheNetworkToTheAdaptersLoads) {
    fs::path dir = FreshDir("consent-refused");
    std::ofstream(dir / "data" / "services.json") << R"({"consent": {"dialog": "always"}})";
    Game game(dir);
    ASSERT_GE(Until(game, [&] { return Shown(game, FORM); }), 0);
    Tap(game, "SdkConsent/Dialog/BtnDoNotConsent");
    game.Step(60);
    json ads = Ads(game);
    EXPECT_EQ(ads["consent"]["answer"], "refused");
    EXPECT_FALSE(ads["consent"]["canRequestAds"].get<bool>());
    EXPECT_EQ(ads["networks"]["admob"]["initialiseCalls"], 0);
    EXPECT_EQ(game.proc.Quit(), 0);
    EXPECT_EQ(ReadJson(dir / "data" / "consent.json")["answer"], "refused");
    EXPECT_NE(RunLog(dir).find("can request ads False"), std::string::npos);
}
