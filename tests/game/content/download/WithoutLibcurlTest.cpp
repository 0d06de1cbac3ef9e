// A run on a machine without libcurl: the program names a library that does not exist before
// anything loads it, so every HTTP path meets the missing library.
#include <gtest/gtest.h>

#include <curl/curl.h>

#include "engine/core/Debug.h"
#include "engine/services/HttpFetch.h"
#include "engine/services/HttpPut.h"
#include "engine/services/detail/CurlLibrary.h"
#include "game/content/download/WebRequest.h"

namespace {
LogCapture* wholeRun = nullptr;  // every line since main started
const char* ABSENT = "libcurl-absent.so.4";
}  // namespace

// Each caller takes its own error path, nothing blocks and no download thread is left spinning.
TEST(WithoutLibcurl, RequestsFailWithTheirOwnErrors) {
    HttpResult get = HttpGet("http://127.0.0.1:9/config.json", 5.0);
    EXPECT_FALSE(get.ok);
    EXPECT_EQ(get.error, "libcurl could not start a transfer");
    HttpResult put = HttpPut("http://127.0.0.1:9/a.json", "{}", "application/json", 5.0);
    EXPECT_FALSE(put.ok);
    EXPECT_EQ(put.error, "libcurl could not start a transfer");
    std::string scheme, host;
    EXPECT_FALSE(UrlSchemeAndHost("https://example.org/a", scheme, host));

    auto request = MossgroveGames::WebRequest::Get("http://127.0.0.1:9/pack.zip");
    request->SendWebRequest();
    ASSERT_TRUE(request->isDone());
    EXPECT_EQ(request->error(), "Cannot start the request");
    EXPECT_EQ(request->responseCode(), 0);
    EXPECT_TRUE(request->data().empty());
}

// One warning for the whole run however many calls meet the missing library, and the calls
// return curl's own failure values.
TEST(WithoutLibcurl, WarnsOnceAndFailsAsCurlDoes) {
    EXPECT_EQ(curl_global_init(CURL_GLOBAL_DEFAULT), CURLE_FAILED_INIT);
    EXPECT_EQ(curl_easy_init(), nullptr);
    EXPECT_EQ(curl_easy_setopt(nullptr, CURLOPT_TIMEOUT_MS, 10L), CURLE_FAILED_INIT);
    long status = 7;
    EXPECT_EQ(curl_easy_getinfo(nullptr, CURLINFO_RESPONSE_CODE, &status), CURLE_FAILED_INIT);
    EXPECT_EQ(status, 7);
    EXPECT_EQ(curl_multi_init(), nullptr);
    EXPECT_EQ(curl_multi_poll(nullptr, nullptr, 0, 60000, nullptr), CURLM_BAD_HANDLE);
    EXPECT_EQ(curl_slist_append(nullptr, "Expect:"), nullptr);
    EXPECT_EQ(curl_url(), nullptr);
    EXPECT_FALSE(CurlLibrary::Available());

    int warnings = 0;
    for (const LogLine& line : wholeRun->Lines()) {
        if (line.text.rfind("libcurl is not available: ", 0) != 0) continue;
        ++warnings;
        EXPECT_EQ(line.level, LogLevel::Warning);
        EXPECT_NE(line.text.find(ABSENT), std::string::npos) << line.text;
    }
    EXPECT_EQ(warnings, 1);
}

int main(int argc, char** argv) {
    CurlLibrary::SetFileName(ABSENT);
    LogCapture capture;
    wholeRun = &capture;
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
