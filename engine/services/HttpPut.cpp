/*
 * Sends one body with HTTP PUT and provides the URL helpers that go with it. HttpPut blocks while
 * libcurl sends from the caller's string, collects the answer through Append and polls the cancel
 * flag through Progress. UrlEscape prepares single pieces for building a URL, and UrlSchemeAndHost
 * takes a finished URL apart for comparison.
 */
#include "engine/services/HttpPut.h"

#include <algorithm>
#include <cctype>
#include <mutex>

#include <curl/curl.h>

namespace {
size_t Append(char* data, size_t size, size_t n, void* user) {
    static_cast<std::string*>(user)->append(data, size * n);
    return size * n;
}

// A null flag means the caller cannot cancel; any non-zero return makes libcurl abort.
int Progress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    auto* cancel = static_cast<const std::atomic<bool>*>(user);
    return cancel && cancel->load() ? 1 : 0;
}

void GlobalInit() {
    static std::once_flag init;
    std::call_once(init, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

std::string Lower(std::string s) {
    // The cast matters: tolower is undefined for negative values, which a plain char holds for
    // bytes above 127 where char is signed.
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}
}  // namespace

// Works byte by byte, so a space becomes %20 and a two-byte UTF-8 character becomes two escapes. A
// slash turns into %2F, so escape each segment on its own and not a whole path.
std::string UrlEscape(const std::string& text) {
    static const char* HEX = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : text) {
        if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~') {
            out.push_back(static_cast<char>(c));
        } else {
            out.push_back('%');
            // The high four bits, then the low four: byte 0x2F gives index 2 and index 15, hence
            // "2F".
            out.push_back(HEX[c >> 4]);
            out.push_back(HEX[c & 15]);
        }
    }
    return out;
}

bool UrlSchemeAndHost(const std::string& url, std::string& scheme, std::string& host) {
    CURLU* u = curl_url();
    if (!u) return false;
    bool ok = curl_url_set(u, CURLUPART_URL, url.c_str(), 0) == CURLUE_OK;
    // libcurl allocates both strings and the caller must free them. They start as null because
    // curl_free accepts null, so one clean-up path serves success and failure. The output
    // arguments are written only on success.
    char* s = nullptr;
    char* h = nullptr;
    if (ok) ok = curl_url_get(u, CURLUPART_SCHEME, &s, 0) == CURLUE_OK && curl_url_get(u, CURLUPART_HOST, &h, 0) == CURLUE_OK;
    if (ok) {
        scheme = Lower(s);
        host = Lower(h);
    }
    curl_free(s);
    curl_free(h);
    curl_url_cleanup(u);
    return ok;
}

HttpResult HttpPut(const std::string& url, const std::string& body, const std::string& contentType,
                   double timeoutSeconds, const std::atomic<bool>* cancel) {
    GlobalInit();
    HttpResult r;
    CURL* curl = curl_easy_init();
    if (!curl) {
        r.error = "libcurl could not start a transfer";
        return r;
    }
    // At least 1 ms, since libcurl reads 0 as no limit.
    long ms = std::max(1L, static_cast<long>(timeoutSeconds * 1000.0));
    char errorText[CURL_ERROR_SIZE] = {0};
    std::string header = "Content-Type: " + contentType;
    curl_slist* headers = curl_slist_append(nullptr, header.c_str());
    headers = curl_slist_append(headers, "Expect:");  // no wait for a "100 Continue" before the body
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
    // POSTFIELDS supplies the body from memory and would make this a POST; CUSTOMREQUEST changes
    // the method name that is sent.
    curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, "PUT");
    // libcurl keeps the pointer without copying, so the body must stay unchanged until the
    // transfer ends. The explicit size lets it contain zero bytes.
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body.data());
    curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, ms);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, ms);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_USERAGENT, "Flagtrail");
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorText);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, Append);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &r.body);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, Progress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, cancel);
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);

    CURLcode code = curl_easy_perform(curl);
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &r.status);
    // The handle only refers to the header list, so the list may be freed only once the transfer
    // is over.
    curl_slist_free_all(headers);
    curl_easy_cleanup(curl);

    if (code == CURLE_ABORTED_BY_CALLBACK) {
        r.cancelled = true;
        r.error = "cancelled";
    } else if (code != CURLE_OK) {
        // libcurl's messages name hosts and ports, never the query of the URL.
        r.error = errorText[0] ? errorText : curl_easy_strerror(code);
    } else if (r.status < 200 || r.status >= 300) {
        // The server's reason helps in a log, but is cut to 200 bytes. Status 401 with the answer
        // "denied" gives "HTTP 401: denied"; with no answer, "HTTP 401". Unlike HttpGet, the body
        // stays in the result on failure.
        std::string answer = r.body.substr(0, 200);
        r.error = "HTTP " + std::to_string(r.status) + (answer.empty() ? "" : ": " + answer);
    } else {
        r.ok = true;
    }
    return r;
}
