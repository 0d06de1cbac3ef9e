/*
 * Fetches one URL into memory with libcurl and reports the outcome in an HttpResult instead of
 * throwing. HttpGet sets up a fresh handle for each call, and libcurl calls back into Append for
 * arriving data and Progress to ask whether to stop. Both run on the calling thread, inside
 * curl_easy_perform.
 */
#include "engine/services/HttpFetch.h"

#include <mutex>

#include <curl/curl.h>

namespace {
// May be called many times per transfer, with one piece each. Returning any other count than it
// was given would make libcurl fail the transfer.
size_t Append(char* data, size_t size, size_t n, void* user) {
    static_cast<std::string*>(user)->append(data, size * n);
    return size * n;
}

int Progress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    auto* cancel = static_cast<const std::atomic<bool>*>(user);
    return cancel && cancel->load() ? 1 : 0;  // non-zero aborts the transfer
}
}  // namespace

HttpResult HttpGet(const std::string& url, double timeoutSeconds, const std::atomic<bool>* cancel) {
    static std::once_flag init;
    // Several workers may make their first request together; call_once lets one initialise while
    // the others wait.
    std::call_once(init, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });

    HttpResult r;
    CURL* curl = curl_easy_init();
    if (!curl) {
        r.error = "libcurl could not start a transfer";
        return r;
    }
    long ms = static_cast<long>(timeoutSeconds * 1000.0);
    // libcurl takes 0 as no time-out at all. A timeout of 2.5 becomes 2500 ms, while 0.0004
    // truncates to 0 and is raised to 1.
    if (ms < 1) ms = 1;
    char errorText[CURL_ERROR_SIZE] = {0};
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https,file");
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, ms);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, ms);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);  // time-outs without signals: we run on worker threads
    curl_easy_setopt(curl, CURLOPT_USERAGENT, "Flagtrail");
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorText);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, Append);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &r.body);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, Progress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, cancel);
    // Progress calls are off by default in libcurl; without this line the cancel flag would never
    // be looked at.
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);

    CURLcode code = curl_easy_perform(curl);
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &r.status);
    curl_easy_cleanup(curl);

    if (code == CURLE_ABORTED_BY_CALLBACK) {
        r.cancelled = true;
        r.error = "cancelled";
    } else if (code != CURLE_OK) {
        r.error = errorText[0] ? errorText : curl_easy_strerror(code);
    } else if (r.status != 0 && (r.status < 200 || r.status >= 300)) {
        r.error = "HTTP " + std::to_string(r.status);
    } else {
        r.ok = true;
    }
    // An error page or a half-received body must not pass for content.
    if (!r.ok) r.body.clear();
    return r;
}
