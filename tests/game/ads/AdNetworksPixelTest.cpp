// The second and third networks' test adverts as the game's adapters put them up, drawn for real
// (EGL, llvmpipe) over a pale stand-in of the game: the collapsible bottom banner, the MREC, and
// each network's app-open advert. The PNGs are kept in the build tree to look at.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "engine/platform/Platform.h"
#include "engine/platform/Screen.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "tests/game/ads/AdNetworksFixture.h"

#ifndef SCREENSHOT_DIR
#error "SCREENSHOT_DIR must name where the pictures go"
#endif

using nlohmann::json;
using namespace adstest;

namespace {
constexpr int W = 540, H = 960;

struct GL {
    std::unique_ptr<Platform> platform;
    bool ok = false;
};
GL& Context() {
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

// Share of the rows [y0, y1) (from the bottom) across the middle half that pass `test`.
template <class Test> double Share(const CapturedFrame& f, int x0, int y0, int x1, int y1, Test test) {
    int n = 0, hit = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x, ++n) hit += test(f.At(x, y)) ? 1 : 0;
    return n ? double(hit) / n : 0;
}
bool Yellowish(Color p) { return p.r > 0.85f && p.g > 0.7f && p.b < 0.6f; }
bool Bluish(Color p) { return p.b > p.r + 0.25f && p.b > 0.6f; }
bool Purplish(Color p) { return p.b > 0.6f && p.r > 0.35f && p.g < 0.55f; }
bool Pale(Color p) { return p.r > 0.88f && p.g > 0.9f && p.b > 0.9f; }

class AdNetworksPixels : public AdNetworksTest {
protected:
    void SetUp() override {
        if (!Context().ok) GTEST_SKIP() << "no EGL/GLES context";
        AdNetworksTest::SetUp();
        Screen::SetSize(W, H);
    }
    void Game() {
        GameObject* game = CreateUiObject("Game");
        game->AddComponent<Canvas>();
        GameObject* bg = CreateUiObject("Bg", game->transform);
        bg->GetComponent<RectTransform>()->SetAnchors({0, 0}, {1, 1});
        bg->GetComponent<RectTransform>()->SetSizeDelta({0, 0});
        bg->AddComponent<Image>()->color = {0.93f, 0.95f, 0.97f, 1};
    }
    CapturedFrame Shot(const char* name) {
        Renderer::Render();
        CapturedFrame f = Renderer::CaptureFrame();
        EXPECT_FALSE(f.empty());
        std::filesystem::create_directories(SCREENSHOT_DIR);
        EXPECT_TRUE(f.SavePNG(std::string(SCREENSHOT_DIR) + "/" + name));
        return f;
    }
};

TEST_F(AdNetworksPixels, CollapsibleBannerAtTheBottomAndTheMrecAboveTheGame) {
    Start(NoForm());
    ASSERT_FALSE(HasFatalFailure());
    Game();
    ASSERT_TRUE(StepUntil([&] { return banner->IsAdsAvailable() && mrec->IsAdsAvailable(); }, 60 * 5));
    banner->SetBannerVisible(true);
    Step(3);
    CapturedFrame f = Shot("admob_collapsible_banner.png");
    // 360x55 dp on a 360 dp screen: the full width, 82 px high at the bottom of a 540-wide frame.
    EXPECT_GT(Share(f, 20, 8, W - 20, 74, Yellowish), 0.4) << "the banner's yellow at the bottom";
    EXPECT_GT(Share(f, 20, 200, W - 20, 800, Pale), 0.95) << "the game above it";
    Transform* drawn = TestAdScreens::Root()->transform->Find("BannerBottom/Face/Title");
    ASSERT_NE(drawn, nullptr);
    EXPECT_EQ(drawn->gameObject->GetComponent<Text>()->text(), "TEST COLLAPSIBLE BANNER");

    banner->SetBannerVisible(false);
    mrec->SetMRECVisible(true);
    Step(3);
    f = Shot("admob_mrec.png");
    // 300x250 dp: 450 x 375 px, at the bottom centre.
    EXPECT_GT(Share(f, 120, 40, 420, 330, Bluish), 0.4) << "the MREC's blue";
    EXPECT_LT(Share(f, 20, 8, W - 20, 74, Yellowish), 0.02) << "the banner is hidden";
    EXPECT_GT(Share(f, 0, 500, W, 900, Pale), 0.95);
}

TEST_F(AdNetworksPixels, AppOpenAdvertsOfBothNetworksCoverTheGame) {
    SecondNetworkScene with;
    with.third = true;
    Start(NoForm(), with);
    ASSERT_FALSE(HasFatalFailure());
    Game();
    ASSERT_TRUE(StepUntil([&] { return appOpen->IsAdsAvailable() && yandex->IsAdsAvailable(); }, 60 * 5));
    for (auto [name, ad, network] : {std::tuple<const char*, IAppOpenAd*, AdNetworkStandIn*>{
                                         "admob_app_open.png", appOpen, &Second().network()},
                                     {"yandex_app_open.png", yandex, &Third().network()}}) {
        ASSERT_TRUE(ad->ShowAds(nullptr)) << name;
        Step(2);
        CapturedFrame f = Shot(name);
        EXPECT_LT(Share(f, 0, 0, W, H, Pale), 0.02) << name << ": nothing of the game shows";
        EXPECT_GT(Share(f, 0, H - 60, W, H, Purplish), 0.5) << name << ": the app-open header";
        ASSERT_TRUE(CloseAdvert(*network)) << name;
        Step(3);
    }
}

}  // namespace
