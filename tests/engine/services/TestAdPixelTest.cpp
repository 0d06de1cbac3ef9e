// The test adverts as they are drawn (real GL: EGL, llvmpipe): the interstitial, the rewarded
// countdown, banners and an MREC, written as PNGs. Set FLAGTRAIL_SERVICES_SHOTS to a folder to
// keep them; otherwise they go to a temporary folder that is removed.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include <nlohmann/json.hpp>

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/platform/Platform.h"
#include "engine/platform/Screen.h"
#include "engine/render/Renderer.h"
#include "engine/services/MediationStandIn.h"
#include "engine/services/ServiceContext.h"
#include "engine/services/TestAdScreens.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "tests/engine/services/ServicesTestSupport.h"

namespace {
constexpr int W = 540, H = 960;

struct GL {
    std::unique_ptr<Platform> platform;
    bool ok = false;
};
GL& Context() {
    // Built once, on first use, and kept for the whole run. The && chain stops at the first
    // failure, so InitGL is reached only when the platform has GL.
    static GL gl = [] {
        GL g;
        g.platform = CreateSdlPlatform();
        PlatformOptions o;
        o.width = W;
        o.height = H;
        o.headless = true;
        g.ok = g.platform->Init(o) && g.platform->HasGL() && Renderer::InitGL();
        return g;
    }();
    return gl;
}

::testing::AssertionResult Near(Color got, Color want, float tol = 0.06f) {
    // Each colour channel must be within tol by itself; 0.06 is about 15 of 255 levels. Alpha is
    // not compared.
    if (std::abs(got.r - want.r) <= tol && std::abs(got.g - want.g) <= tol && std::abs(got.b - want.b) <= tol)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "got (" << got.r << ", " << got.g << ", " << got.b << ") want (" << want.r
                                         << ", " << want.g << ", " << want.b << ")";
}

// Share of pixels in the box [x0, x1) x [y0, y1) (from the bottom-left) that pass `test`.
template <class Test> double Share(const CapturedFrame& f, int x0, int y0, int x1, int y1, Test test) {
    int n = 0, hit = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x, ++n) hit += test(f.At(x, y)) ? 1 : 0;
    // An empty box gives 0 instead of a division by zero.
    return n ? double(hit) / n : 0;
}
double Share(const CapturedFrame& f, int x0, int y0, int x1, int y1, Color c) {
    return Share(f, x0, y0, x1, y1, [c](Color p) { return static_cast<bool>(Near(p, c, 0.08f)); });
}
// The banner's yellow, stripes and all.
bool Yellowish(Color p) { return p.r > 0.85f && p.g > 0.7f && p.b < 0.6f; }
// Blue must lead red by a margin, which keeps pale tones out: PALE has 0.97 blue against 0.93 red,
// short of the 1.18 needed.
bool Bluish(Color p) { return p.b > p.r + 0.25f && p.b > 0.6f; }

class TestAdPixels : public ::testing::Test {
protected:
    void SetUp() override {
        // Skipping returns from here with world and sdk still null. TearDown runs all the same,
        // and resetting empty pointers does nothing.
        if (!Context().ok) GTEST_SKIP() << "no EGL/GLES context";
        Debug::SetConsoleEnabled(false);
        Screen::SetSize(W, H);
        const char* keep = std::getenv("FLAGTRAIL_SERVICES_SHOTS");
        shots = keep && *keep ? keep : tmp.path();
        world = std::make_unique<World>();
        ctx.DriveFrom(*world);
        // With zero latency a load completes within the single frame the tests step after it.
        ctx.settings.Apply(nlohmann::json::parse(R"({"networks": {"mediation": {"initDelay": 0,
            "interstitial": {"latency": 0}, "rewarded": {"latency": 0}, "banner": {"latency": 0}, "mrec": {"latency": 0}}}})"));
        sdk = std::make_unique<MediationStandIn>(ctx);
        sdk->SetManualLoadRewardedVideo(true);
        sdk->Init("app-key", {MediationAdUnits::REWARDED_VIDEO, MediationAdUnits::INTERSTITIAL, MediationAdUnits::BANNER});
        world->StepFrames(1);
        // A stand-in for the game underneath: a pale screen with a caption.
        GameObject* game = CreateUiObject("Game");
        game->AddComponent<Canvas>();
        auto* bg = CreateUiObject("Bg", game->transform);
        bg->GetComponent<RectTransform>()->SetAnchors({0, 0}, {1, 1});
        bg->GetComponent<RectTransform>()->SetSizeDelta({0, 0});
        bg->AddComponent<Image>()->color = PALE;
    }
    void TearDown() override {
        sdk.reset();
        world.reset();
    }
    CapturedFrame Shot(const char* name) {
        Renderer::Render();
        CapturedFrame f = Renderer::CaptureFrame();
        EXPECT_FALSE(f.empty());
        EXPECT_TRUE(f.SavePNG(shots + "/" + name)) << shots;
        return f;
    }
    static constexpr Color PALE{0.93f, 0.95f, 0.97f, 1};

    svctest::TempFolder tmp;
    std::string shots;
    ServiceContext ctx;
    std::unique_ptr<World> world;
    std::unique_ptr<MediationStandIn> sdk;
};

TEST_F(TestAdPixels, InterstitialCoversTheScreenWithItsHeaderCardAndButtons) {
    sdk->LoadInterstitial();
    world->StepFrames(1);
    sdk->ShowInterstitial("restart_level");
    world->StepFrames(1);
    CapturedFrame f = Shot("interstitial.png");
    // The button's share need only pass 0.7 because its caption covers part of the box. PALE must
    // be absent altogether from the side strips, so a single leaking pixel fails.
    const Color blue{0.22f, 0.47f, 0.96f, 1}, backdrop{0.06f, 0.07f, 0.11f, 1};
    EXPECT_GT(Share(f, 0, H - 90, 300, H - 10, blue), 0.9) << "the header band";
    EXPECT_GT(Share(f, 0, 30, W, 50, backdrop), 0.9) << "the backdrop hides the game";
    EXPECT_EQ(Share(f, 0, 0, 20, H, PALE), 0) << "nothing of the game shows through";
    EXPECT_EQ(Share(f, W - 12, 0, W, H, PALE), 0) << "nothing of the game shows through";
    EXPECT_GT(Share(f, 120, 105, 420, 170, blue), 0.7) << "the LEARN MORE button";
}

TEST_F(TestAdPixels, RewardedCountsDownInGold) {
    sdk->LoadRewardedVideo();
    world->StepFrames(1);
    sdk->ShowRewardedVideo("hint");
    world->StepFrames(2 * 60 + 1);
    // The pointer serves both caption checks, so the same Text object has to live through the
    // whole countdown.
    auto* label = FindByHierarchyPath("SdkTestAds/Rewarded/Creative/Reward/Countdown")->GetComponent<Text>();
    EXPECT_EQ(label->text(), "REWARD IN 3");
    CapturedFrame f = Shot("rewarded_countdown.png");
    // Gold is looked for between y = 335 and 390, 10 px inside a pill that runs from 290 + 35 =
    // 325 to 400.
    const Color green{0.13f, 0.68f, 0.42f, 1}, gold{1.0f, 0.80f, 0.22f, 1};
    EXPECT_GT(Share(f, 0, H - 90, 300, H - 10, green), 0.9);
    // The card's bottom is 290 px up; the countdown's pill sits 35 px above it, 75 px tall.
    EXPECT_GT(Share(f, 150, 335, 390, 390, gold), 0.1) << "the gold countdown";
    world->StepFrames(3 * 60);
    EXPECT_EQ(label->text(), "REWARD EARNED");
    Shot("rewarded_earned.png");
}

TEST_F(TestAdPixels, BannersSitAtTheirEdgesAndTheMrecIsA300By250Box) {
    auto bottom = sdk->CreateBannerAd({"", BannerSize::Standard(), BannerPosition::Bottom, "bottom"});
    int w = sdk->ScreenWidthDp();
    auto top = sdk->CreateBannerAd({"top-unit", BannerSize::Custom(w, sdk->MaximalAdaptiveHeight(w)),
                                    BannerPosition::TopCenter, "top_banner"});
    auto mrec = sdk->CreateBannerAd({"mrec-unit", BannerSize::MediumRectangle(), BannerPosition::Center, "top_banner"});
    // Load and Show are both called before any frame runs, so the one step below has to be enough
    // for all three.
    for (auto* b : {bottom.get(), top.get(), mrec.get()}) {
        b->Load();
        b->Show();
    }
    world->StepFrames(1);
    CapturedFrame f = Shot("banners_mrec.png");
    // 320x50 dp at the bottom: 480x75 px, centred; the game shows beside it.
    EXPECT_GT(Share(f, 40, 10, 500, 65, Yellowish), 0.5) << "the bottom banner";
    // The banner spans x from (540 - 480) / 2 = 30 to 510, so x = 10 is in the strip beside it.
    EXPECT_TRUE(Near(f.At(10, 30), PALE)) << "the game beside the banner";
    EXPECT_GT(Share(f, 5, H - 75, W - 5, H - 5, Yellowish), 0.5) << "the top banner is as wide as the screen";
    // This point is 100 px down from the top edge, so it also limits how tall the adaptive banner
    // may be.
    EXPECT_TRUE(Near(f.At(W / 2, H - 100), PALE)) << "below the top banner";
    // 300x250 dp: 450x375 px around the centre.
    EXPECT_GT(Share(f, 60, 320, 480, 640, Bluish), 0.6) << "the MREC";
    // The MREC starts at x = (540 - 450) / 2 = 45, so x = 30 is 15 px to its left.
    EXPECT_TRUE(Near(f.At(30, 480), PALE)) << "the game beside the MREC";
}

}  // namespace
