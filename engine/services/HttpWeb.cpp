// The web build's HTTP: the browser's fetch, run synchronously on the calling worker thread (the
// services call these from their own threads, never from the page's main thread). File URLs read
// the in-memory file system.
#include <emscripten/fetch.h>
#include <emscripten/threading.h>

#include <cctype>
#include <cstring>
#include <fstream>
#include <sstream>

#include "engine/services/HttpFetch.h"
#include "engine/services/HttpPut.h"

namespace {
std::string Lower(std::string s) {
    // The cast to unsigned char is needed because tolower is undefined for negative values, which
    // bytes above 127 become where char is signed.
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// Shared by GET and PUT: a null `body` sends neither data nor a content type. Only a 2xx status
// sets ok and fills the result's body; other outcomes leave a reason in error.
HttpResult Fetch(const char* method, const std::string& url, const std::string* body, const std::string& contentType,
                 double timeoutSeconds, const std::atomic<bool>* cancel) {
    HttpResult r;
    if (cancel && cancel->load()) {
        r.cancelled = true;
        r.error = "cancelled";
        return r;
    }
    if (emscripten_is_main_browser_thread()) {
        r.error = "a blocking request cannot run on the page's main thread";
        return r;
    }
    emscripten_fetch_attr_t attr;
    emscripten_fetch_attr_init(&attr);
    // Copies into a fixed-size array inside attr, so `method` has to stay a short literal such as
    // "GET".
    std::strcpy(attr.requestMethod, method);
    // The synchronous flag makes emscripten_fetch return only when the transfer is over, and
    // loading to memory provides the data copied further down.
    attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY | EMSCRIPTEN_FETCH_SYNCHRONOUS | EMSCRIPTEN_FETCH_REPLACE;
    // Seconds become milliseconds, 2.5 giving 2500. Zero or a negative time-out becomes 1 ms,
    // since 0 would mean no limit to the browser.
    attr.timeoutMSecs = static_cast<unsigned long>(timeoutSeconds > 0 ? timeoutSeconds * 1000.0 : 1);
    // Names and values alternate up to the closing null. The pointers into contentType and `body`
    // stay valid because the caller's strings outlive this blocking call.
    const char* headers[] = {"Content-Type", contentType.c_str(), nullptr};
    if (body) {
        attr.requestData = body->data();
        attr.requestDataSize = body->size();
        attr.requestHeaders = headers;
    }
    emscripten_fetch_t* f = emscripten_fetch(&attr, url.c_str());
    if (!f) {
        r.error = "the request could not start";
        return r;
    }
    r.status = f->status;
    if (f->status >= 200 && f->status < 300) {
        r.ok = true;
        r.body.assign(f->data, f->numBytes);
    } else if (f->status == 0) {
        r.error = "no response (offline, refused or timed out)";
    } else {
        r.error = "HTTP " + std::to_string(f->status);
    }
    // Closing frees the fetch and its data, so status and body must have been copied out before.
    emscripten_fetch_close(f);
    return r;
}
}  // namespace

HttpResult HttpGet(const std::string& url, double timeoutSeconds, const std::atomic<bool>* cancel) {
    if (url.rfind("file://", 0) == 0) {
        HttpResult r;
        std::ifstream in(url.substr(7), std::ios::binary);
        if (!in) {
            r.error = "Couldn't read a file:// file";
            return r;
        }
        std::ostringstream s;
        s << in.rdbuf();
        r.body = s.str();
        r.ok = true;
        return r;
    }
    std::string scheme, host;
    // The scheme comes back in lower case, so "HTTPS" passes this test as well.
    if (!UrlSchemeAndHost(url, scheme, host) || (scheme != "http" && scheme != "https")) {
        HttpResult r;
        r.error = "Unsupported protocol";
        return r;
    }
    return Fetch("GET", url, nullptr, "", timeoutSeconds, cancel);
}

HttpResult HttpPut(const std::string& url, const std::string& body, const std::string& contentType,
                   double timeoutSeconds, const std::atomic<bool>* cancel) {
    std::string scheme, host;
    if (!UrlSchemeAndHost(url, scheme, host) || (scheme != "http" && scheme != "https")) {
        HttpResult r;
        r.error = "Unsupported protocol";
        return r;
    }
    HttpResult r = Fetch("PUT", url, &body, contentType, timeoutSeconds, cancel);
    if (!r.ok) r.body.clear();
    return r;
}

// Works byte by byte, so a UTF-8 "é" becomes "%C3%A9" and a space (0x20) "%20". A slash is escaped
// too: pass single segments or values, not a whole path.
std::string UrlEscape(const std::string& text) {
    static const char* HEX = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : text) {
        if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~') {
            out.push_back(static_cast<char>(c));
        } else {
            out.push_back('%');
            out.push_back(HEX[c >> 4]);
            out.push_back(HEX[c & 15]);
        }
    }
    return out;
}

// Both outputs are assigned only at the end, so a false result leaves the caller's strings
// untouched.
bool UrlSchemeAndHost(const std::string& url, std::string& scheme, std::string& host) {
    size_t colon = url.find("://");
    if (colon == std::string::npos || colon == 0) return false;
    for (size_t i = 0; i < colon; ++i)
        if (!std::isalnum(static_cast<unsigned char>(url[i])) && url[i] != '+' && url[i] != '-' && url[i] != '.')
            return false;
    std::string rest = url.substr(colon + 3);
    // Order matters: cutting at the path, query or fragment first keeps an '@' in there from being
    // taken for the end of user info. User info goes before the port, as it may hold a colon
    // itself: "me:pw@Host:8080/a" ends as "host".
    rest = rest.substr(0, rest.find_first_of("/?#"));
    if (size_t at = rest.rfind('@'); at != std::string::npos) rest = rest.substr(at + 1);
    // An IPv6 host contains colons, so it is taken from between its brackets instead of being cut
    // at the first colon.
    if (!rest.empty() && rest[0] == '[') {
        size_t close = rest.find(']');
        if (close == std::string::npos) return false;
        rest = rest.substr(1, close - 1);
    } else {
        rest = rest.substr(0, rest.find(':'));
    }
    if (rest.empty()) return false;
    scheme = Lower(url.substr(0, colon));
    host = Lower(rest);
    return true;
}
