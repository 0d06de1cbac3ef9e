// The remote values holder over the real remote configuration stand-in: server values from
// remote_config.json in the data folder and from a loopback HTTP server, whole numbers truncated,
// defaults before the fetch, and defaults for good when the fetch fails or brings nothing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/content/AddressableManager.h"
#include "tests/game/ads/AdsFixture.h"
#include "tests/game/ads/LoopbackHttpServer.h"

using nlohmann::json;
using namespace adstest;

namespace {
// All seventeen, so a difference names the value.
json Describe(const RemoteConfigValues& v) {
    // Building one JSON object lets a single comparison cover the whole struct, and a failure
    // prints both objects with their keys. A field added to RemoteConfigValues goes unchecked
    // until it is listed here, in Properties and in ServerValues.
    return {{"COLLAPSIBLE_BANNER_ENABLED", v.COLLAPSIBLE_BANNER_ENABLED},
            {"COLLAPSIBLE_FALLBACK_ENABLED", v.COLLAPSIBLE_FALLBACK_ENABLED},
            {"COLLAPSIBLE_BANNER_INTERVAL", v.COLLAPSIBLE_BANNER_INTERVAL},
            {"TIME_BETWEEN_ADS", v.TIME_BETWEEN_ADS},
            {"MIN_LEVEL_TO_SHOW_ADS", v.MIN_LEVEL_TO_SHOW_ADS},
            {"FIRST_TIME_USER_INTERTISTIAL_INTERVAL", v.FIRST_TIME_USER_INTERTISTIAL_INTERVAL},
            {"MIN_SESSION_SECONDS_TO_SHOW_ADS", v.MIN_SESSION_SECONDS_TO_SHOW_ADS},
            {"LOADING_TIME", v.LOADING_TIME},
            {"SHOW_APP_OPEN_START_GAME", v.SHOW_APP_OPEN_START_GAME},
            {"SHOW_APP_OPEN_BACKGROUND", v.SHOW_APP_OPEN_BACKGROUND},
            {"SPECIAL_GIF_INTERVAL", v.SPECIAL_GIF_INTERVAL},
            {"ALLOW_PLAY_NO_INTERET", v.ALLOW_PLAY_NO_INTERET},
            {"SHOW_INTER_WIN_GAME", v.SHOW_INTER_WIN_GAME},
            {"SHOW_INTER_NEW_LEVEL", v.SHOW_INTER_NEW_LEVEL},
            {"SHOW_POPUP_REMEMBER_START_GAME", v.SHOW_POPUP_REMEMBER_START_GAME},
            {"LEVEL_ORDER_TYPE", v.LEVEL_ORDER_TYPE},
            {"YANDEX_AOA_ENABLED", v.YANDEX_AOA_ENABLED}};
}

// The holder's own properties, read one by one.
json Properties(const RemoteConfigManager& m) {
    // Starts from the struct's defaults and overwrites each field through its getter, so the
    // result has the same shape as the struct read through RemoteConfig(). A getter left out here
    // would keep its default and show up as a difference in the cases that expect server values.
    RemoteConfigValues v;
    v.COLLAPSIBLE_BANNER_ENABLED = m.COLLAPSIBLE_BANNER_ENABLED();
    v.COLLAPSIBLE_FALLBACK_ENABLED = m.COLLAPSIBLE_FALLBACK_ENABLED();
    v.COLLAPSIBLE_BANNER_INTERVAL = m.COLLAPSIBLE_BANNER_INTERVAL();
    v.TIME_BETWEEN_ADS = m.TIME_BETWEEN_ADS();
    v.MIN_LEVEL_TO_SHOW_ADS = m.MIN_LEVEL_TO_SHOW_ADS();
    v.FIRST_TIME_USER_INTERTISTIAL_INTERVAL = m.FIRST_TIME_USER_INTERTISTIAL_INTERVAL();
    v.MIN_SESSION_SECONDS_TO_SHOW_ADS = m.MIN_SESSION_SECONDS_TO_SHOW_ADS();
    v.LOADING_TIME = m.LOADING_TIME();
    v.SHOW_APP_OPEN_START_GAME = m.SHOW_APP_OPEN_START_GAME();
    v.SHOW_APP_OPEN_BACKGROUND = m.SHOW_APP_OPEN_BACKGROUND();
    v.SPECIAL_GIF_INTERVAL = m.SPECIAL_GIF_INTERVAL();
    v.ALLOW_PLAY_NO_INTERET = m.ALLOW_PLAY_NO_INTERET();
    v.SHOW_INTER_WIN_GAME = m.SHOW_INTER_WIN_GAME();
    v.SHOW_INTER_NEW_LEVEL = m.SHOW_INTER_NEW_LEVEL();
    v.SHOW_POPUP_REMEMBER_START_GAME = m.SHOW_POPUP_REMEMBER_START_GAME();
    v.LEVEL_ORDER_TYPE = m.LEVEL_ORDER_TYPE();
    v.YANDEX_AOA_ENABLED = m.YANDEX_AOA_ENABLED();
    return Describe(v);
}

// Every key away from its default; values come as the server's text would ("true" as a string too).
const json SERVER = {{"collapsible_banner_enabled", false},
                     {"collapsible_banner_fallback_enabled", false},
                     {"collapsible_banner_interval", 25.5},
                     {"show_interstitial_ads_interval", 45},
                     {"min_level_to_show_ads", 3.9},
                     {"first_time_user_intertistial_interval", 75},
                     {"min_session_seconds_to_show_ads", 12.5},
                     {"loading_time", 3},
                     {"show_app_open_start_game", false},
                     {"show_app_open_background", "false"},
                     {"special_gif_interval", 200},
                     {"allow_play_no_internet", true},
                     {"show_inter_win_game", false},
                     {"show_inter_new_level", "true"},
                     {"show_popup_remember_start_game", true},
                     {"level_order_type", 2.5},
                     {"yandex_aoa_enabled", false}};

// The typed result expected from SERVER, to be changed together with it. Keys and fields do not
// all share a name: show_interstitial_ads_interval fills TIME_BETWEEN_ADS, and
// collapsible_banner_fallback_enabled fills COLLAPSIBLE_FALLBACK_ENABLED.
RemoteConfigValues ServerValues() {
    RemoteConfigValues v;
    v.COLLAPSIBLE_BANNER_ENABLED = false;
    v.COLLAPSIBLE_FALLBACK_ENABLED = false;
    // 25.5 and the 12.5 below are exact in single precision, so widening them to JSON's double
    // adds no rounding difference.
    v.COLLAPSIBLE_BANNER_INTERVAL = 25.5f;
    v.TIME_BETWEEN_ADS = 45;
    v.MIN_LEVEL_TO_SHOW_ADS = 3;  // 3.9 truncated
    v.FIRST_TIME_USER_INTERTISTIAL_INTERVAL = 75;
    v.MIN_SESSION_SECONDS_TO_SHOW_ADS = 12.5f;
    v.LOADING_TIME = 3;
    v.SHOW_APP_OPEN_START_GAME = false;
    // Sent as the text "false", so the text has to be parsed; a test for a non-empty string would
    // give true.
    v.SHOW_APP_OPEN_BACKGROUND = false;
    v.SPECIAL_GIF_INTERVAL = 200;
    v.ALLOW_PLAY_NO_INTERET = true;
    v.SHOW_INTER_WIN_GAME = false;
    v.SHOW_INTER_NEW_LEVEL = true;
    v.SHOW_POPUP_REMEMBER_START_GAME = true;
    v.LEVEL_ORDER_TYPE = 2;  // 2.5 truncated
    v.YANDEX_AOA_ENABLED = false;
    return v;
}

// None writes no file and passes no URL. SilentHttp listens like Http but withholds the answer, so
// the fetch has to end by its timeout.
enum class Source { None, File, Http, SilentHttp };

// One row of the table. The name also becomes part of the test's name, so it has to be unique and
// made of letters and digits.
struct FetchCase {
    const char* name;
    Source source;
    json server;        // what the file or the server holds
    json settings;      // services settings besides the URL
    // Tells a fetch that succeeded from one that brought values: an empty configuration, or no
    // source at all, still counts as fetched although each value stays at its default.
    bool fetched;       // the holder took the service's values
    RemoteConfigValues want;
};
// GoogleTest finds this by argument-dependent lookup and prints the case's name on a failure.
void PrintTo(const FetchCase& c, std::ostream* os) { *os << c.name; }

// Copies SERVER and calls ServerValues while the file's constants are initialised, so it has to
// stay below SERVER; within one source file initialisation runs from top to bottom.
const FetchCase CASES[] = {
    {"FromTheDataFoldersFile", Source::File, SERVER, json::object(), true, ServerValues()},
    {"FromALoopbackHttpServer", Source::Http, SERVER, json::object(), true, ServerValues()},
    {"EmptyFileLeavesTheDefaults", Source::File, json::object(), json::object(), true, {}},
    {"EmptyServerConfigurationLeavesTheDefaults", Source::Http, json::object(), json::object(), true, {}},
    {"NoFileAndNoUrlFetchesNothing", Source::None, nullptr, json::object(), true, {}},
    {"ServerThatNeverAnswersLeavesTheDefaults", Source::SilentHttp, SERVER, {{"remoteConfig", {{"timeout", 0.3}}}}, false, {}},
    {"UnreachableNetworkLeavesTheDefaults", Source::File, SERVER, {{"reachable", false}}, false, {}},
};

class RemoteValues : public AdsTest, public ::testing::WithParamInterface<FetchCase> {};

// Each case goes through the same steps: set up the source, start the services, ask for the fetch,
// read the defaults, wait, then read again through the holder and through RemoteConfig().
TEST_P(RemoteValues, FetchedOnceAndReadAtTheMomentOfUse) {
    const FetchCase& c = GetParam();
    std::unique_ptr<LoopbackHttpServer> server;
    json settings = c.settings;
    // The file is in place before the services start, so it is there whenever the fetch looks for
    // it. The None case has a null configuration, which is not written.
    if (c.source == Source::File) WriteFile(RemoteConfigStandIn::FILE_NAME, c.server.dump());
    if (c.source == Source::Http || c.source == Source::SilentHttp) {
        // Held by a pointer declared outside the branch, so the server exists only in the HTTP
        // cases and lives until the last check on its request count.
        server = std::make_unique<LoopbackHttpServer>(c.server.dump(), c.source == Source::SilentHttp);
        ASSERT_TRUE(server->listening());
        // The address is known only once the server is up, so it is added to a copy of the case's
        // settings. Indexing keeps what is there: the silent case ends with both its timeout of
        // 0.3 and the url under remoteConfig.
        settings["remoteConfig"]["url"] = server->Url();
    }
    StartServices(settings);
    // A fatal assertion inside a helper leaves only that helper, so the test body has to check for
    // it and stop by itself.
    ASSERT_FALSE(HasFatalFailure());
    auto* m = GameObject::Create("RemoteConfigManager")->AddComponent<RemoteConfigManager>();
    m->InitializeRemoteConfig();
    EXPECT_EQ(Properties(*m), Describe(RemoteConfigValues{})) << "defaults until the fetch has come back";
    EXPECT_EQ(RemoteConfig().LOADING_TIME, 7.5f) << "the loading screen's read at once gets the default";
    // The repeated call comes while the first fetch is still pending; the counts of one below show
    // that it starts no second fetch.
    m->InitializeRemoteConfig();  // once a run
    ASSERT_TRUE(WaitForFetch());
    Step(5);
    // One attempt is counted in the failing cases too, so a failure is not followed by a retry
    // within these steps.
    EXPECT_EQ(remoteService->fetchCount(), 1);
    EXPECT_EQ(m->fetched(), c.fetched);
    EXPECT_EQ(Properties(*m), Describe(c.want));
    EXPECT_EQ(Describe(RemoteConfig()), Describe(c.want)) << "what the rest of the game reads";
    // No server exists in the file cases and the case without a source. The silent server counts
    // its request as well, although it sends no reply.
    if (server) {
        EXPECT_EQ(server->requests(), 1);
    }
    if (!c.fetched) {
        EXPECT_TRUE(log.ContainsSubstring("Remote config fetch failed"));
    }
}

// The generator replaces GoogleTest's running index with the case's own name, so a single case can
// be picked with a filter.
INSTANTIATE_TEST_SUITE_P(Sources, RemoteValues, ::testing::ValuesIn(CASES),
                         [](const ::testing::TestParamInfo<FetchCase>& p) { return std::string(p.param.name); });

// level_order_type 2.5 from the server selects ordering 2 of the catalogue.
TEST_F(AdsTest, LevelOrderTypeTwoPointFiveSelectsTheThirdLevelOrder) {
    LoopbackHttpServer server(R"({"level_order_type": 2.5})");
    ASSERT_TRUE(server.listening());
    StartServices({{"remoteConfig", {{"url", server.Url()}}}});
    ASSERT_FALSE(HasFatalFailure());
    GameObject* catalogue = GameObject::Create("AddressableManager");
    auto* manager = catalogue->AddComponent<AddressableManager>();
    // Four orderings keep the candidates apart: index 0 is the default, 2 is the truncated 2.5,
    // and 3 would show up if the value were rounded up.
    std::vector<AddresableProperty*> orders;
    for (int i = 0; i < 4; ++i)
        orders.push_back(GameObject::Create("order" + std::to_string(i), catalogue->transform)->AddComponent<AddresableProperty>());
    manager->levelProperties = orders;
    auto* m = GameObject::Create("RemoteConfigManager")->AddComponent<RemoteConfigManager>();
    m->InitializeRemoteConfig();
    // The catalogue is asked again after the fetch and gives another answer, so the ordering is
    // chosen at each call and not stored when the catalogue is made.
    EXPECT_EQ(manager->levelProperty(), orders[0]) << "before the fetch: ordering 0";
    ASSERT_TRUE(WaitForFetch());
    EXPECT_EQ(m->LEVEL_ORDER_TYPE(), 2);
    EXPECT_EQ(manager->levelProperty(), orders[2]);
    // With two orderings left, the value 2 gives 2 % 2 = 0, the first one, and the index stays
    // inside the list.
    manager->levelProperties.resize(2);
    EXPECT_EQ(manager->levelProperty(), orders[0]) << "taken modulo the orderings there are";
}
}  // namespace
