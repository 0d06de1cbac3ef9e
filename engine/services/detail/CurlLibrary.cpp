#include "engine/services/detail/CurlLibrary.h"

#include <dlfcn.h>

#include <cstdarg>
#include <mutex>
#include <string>

#include <curl/curl.h>

#include "engine/core/Debug.h"

namespace {
// The loaded library's functions; all null while it is not loaded or when it could not be.
struct Api {
    decltype(&::curl_global_init) globalInit = nullptr;
    decltype(&::curl_global_cleanup) globalCleanup = nullptr;
    decltype(&::curl_easy_init) easyInit = nullptr;
    decltype(&::curl_easy_setopt) easySetopt = nullptr;
    decltype(&::curl_easy_perform) easyPerform = nullptr;
    decltype(&::curl_easy_getinfo) easyGetinfo = nullptr;
    decltype(&::curl_easy_cleanup) easyCleanup = nullptr;
    decltype(&::curl_easy_strerror) easyStrerror = nullptr;
    decltype(&::curl_free) freeMemory = nullptr;
    decltype(&::curl_slist_append) slistAppend = nullptr;
    decltype(&::curl_slist_free_all) slistFreeAll = nullptr;
    decltype(&::curl_multi_init) multiInit = nullptr;
    decltype(&::curl_multi_add_handle) multiAddHandle = nullptr;
    decltype(&::curl_multi_remove_handle) multiRemoveHandle = nullptr;
    decltype(&::curl_multi_perform) multiPerform = nullptr;
    decltype(&::curl_multi_info_read) multiInfoRead = nullptr;
    decltype(&::curl_multi_poll) multiPoll = nullptr;
    decltype(&::curl_multi_wakeup) multiWakeup = nullptr;
    decltype(&::curl_multi_cleanup) multiCleanup = nullptr;
    decltype(&::curl_url) url = nullptr;
    decltype(&::curl_url_set) urlSet = nullptr;
    decltype(&::curl_url_get) urlGet = nullptr;
    decltype(&::curl_url_cleanup) urlCleanup = nullptr;
};

// Trivially destructible, so calls made while the program exits (the download thread's
// clean-up) still find the library.
const char* fileName = "libcurl.so.4";
std::once_flag loadOnce;
Api api;

// Every function, or none: a library too old for one of them counts as missing.
bool Resolve(void* lib, Api& a, std::string& missing) {
    auto one = [&](const char* name, auto& slot) {
        if (!missing.empty()) return;
        void* p = dlsym(lib, name);
        if (!p) {
            missing = name;
            return;
        }
        slot = reinterpret_cast<std::remove_reference_t<decltype(slot)>>(p);
    };
    one("curl_global_init", a.globalInit);
    one("curl_global_cleanup", a.globalCleanup);
    one("curl_easy_init", a.easyInit);
    one("curl_easy_setopt", a.easySetopt);
    one("curl_easy_perform", a.easyPerform);
    one("curl_easy_getinfo", a.easyGetinfo);
    one("curl_easy_cleanup", a.easyCleanup);
    one("curl_easy_strerror", a.easyStrerror);
    one("curl_free", a.freeMemory);
    one("curl_slist_append", a.slistAppend);
    one("curl_slist_free_all", a.slistFreeAll);
    one("curl_multi_init", a.multiInit);
    one("curl_multi_add_handle", a.multiAddHandle);
    one("curl_multi_remove_handle", a.multiRemoveHandle);
    one("curl_multi_perform", a.multiPerform);
    one("curl_multi_info_read", a.multiInfoRead);
    one("curl_multi_poll", a.multiPoll);
    one("curl_multi_wakeup", a.multiWakeup);
    one("curl_multi_cleanup", a.multiCleanup);
    one("curl_url", a.url);
    one("curl_url_set", a.urlSet);
    one("curl_url_get", a.urlGet);
    one("curl_url_cleanup", a.urlCleanup);
    return missing.empty();
}

const Api& Loaded() {
    std::call_once(loadOnce, [] {
        // Kept open for the whole run: handles may live until the program exits.
        void* lib = dlopen(fileName, RTLD_NOW | RTLD_LOCAL);
        std::string why;
        Api found;
        if (!lib) {
            const char* text = dlerror();
            why = text ? text : fileName;
        } else if (std::string missing; !Resolve(lib, found, missing)) {
            why = std::string(fileName) + " has no " + missing;
            dlclose(lib);
        } else {
            api = found;
            return;
        }
        Debug::LogWarning("libcurl is not available: " + why + "; HTTP requests will fail");
    });
    return api;
}
}  // namespace

bool CurlLibrary::Available() { return Loaded().easyInit != nullptr; }

void CurlLibrary::SetFileName(const char* name) { fileName = name; }

// curl's own names and signatures, so the callers read as plain libcurl code. They are not
// exported from the program (nothing linked needs them), so libcurl's calls to its own functions
// never come back here.

CURLcode curl_global_init(long flags) {
    auto f = Loaded().globalInit;
    return f ? f(flags) : CURLE_FAILED_INIT;
}

void curl_global_cleanup() {
    if (auto f = Loaded().globalCleanup) f();
}

CURL* curl_easy_init() {
    auto f = Loaded().easyInit;
    return f ? f() : nullptr;
}

// The value's type follows from the option's number range, as in curl itself.
CURLcode curl_easy_setopt(CURL* curl, CURLoption option, ...) {
    auto f = Loaded().easySetopt;
    if (!f) return CURLE_FAILED_INIT;
    va_list args;
    va_start(args, option);
    CURLcode code;
    if (option < CURLOPTTYPE_OBJECTPOINT) {
        code = f(curl, option, va_arg(args, long));
    } else if (option < CURLOPTTYPE_FUNCTIONPOINT) {
        code = f(curl, option, va_arg(args, void*));
    } else if (option < CURLOPTTYPE_OFF_T) {
        code = f(curl, option, va_arg(args, void (*)()));
    } else if (option < CURLOPTTYPE_BLOB) {
        code = f(curl, option, va_arg(args, curl_off_t));
    } else {
        code = f(curl, option, va_arg(args, curl_blob*));
    }
    va_end(args);
    return code;
}

CURLcode curl_easy_perform(CURL* curl) {
    auto f = Loaded().easyPerform;
    return f ? f(curl) : CURLE_FAILED_INIT;
}

// Every CURLINFO takes a pointer to where the answer goes.
CURLcode curl_easy_getinfo(CURL* curl, CURLINFO info, ...) {
    auto f = Loaded().easyGetinfo;
    if (!f) return CURLE_FAILED_INIT;
    va_list args;
    va_start(args, info);
    CURLcode code = f(curl, info, va_arg(args, void*));
    va_end(args);
    return code;
}

void curl_easy_cleanup(CURL* curl) {
    if (auto f = Loaded().easyCleanup) f(curl);
}

const char* curl_easy_strerror(CURLcode code) {
    auto f = Loaded().easyStrerror;
    return f ? f(code) : "libcurl is not available";
}

void curl_free(void* p) {
    if (auto f = Loaded().freeMemory) f(p);
}

curl_slist* curl_slist_append(curl_slist* list, const char* text) {
    auto f = Loaded().slistAppend;
    return f ? f(list, text) : nullptr;
}

void curl_slist_free_all(curl_slist* list) {
    if (auto f = Loaded().slistFreeAll) f(list);
}

CURLM* curl_multi_init() {
    auto f = Loaded().multiInit;
    return f ? f() : nullptr;
}

CURLMcode curl_multi_add_handle(CURLM* multi, CURL* curl) {
    auto f = Loaded().multiAddHandle;
    return f ? f(multi, curl) : CURLM_BAD_HANDLE;
}

CURLMcode curl_multi_remove_handle(CURLM* multi, CURL* curl) {
    auto f = Loaded().multiRemoveHandle;
    return f ? f(multi, curl) : CURLM_BAD_HANDLE;
}

CURLMcode curl_multi_perform(CURLM* multi, int* running) {
    auto f = Loaded().multiPerform;
    return f ? f(multi, running) : CURLM_BAD_HANDLE;
}

CURLMsg* curl_multi_info_read(CURLM* multi, int* left) {
    auto f = Loaded().multiInfoRead;
    return f ? f(multi, left) : nullptr;
}

CURLMcode curl_multi_poll(CURLM* multi, curl_waitfd extra[], unsigned int extraCount, int timeoutMs, int* ready) {
    auto f = Loaded().multiPoll;
    return f ? f(multi, extra, extraCount, timeoutMs, ready) : CURLM_BAD_HANDLE;
}

CURLMcode curl_multi_wakeup(CURLM* multi) {
    auto f = Loaded().multiWakeup;
    return f ? f(multi) : CURLM_BAD_HANDLE;
}

CURLMcode curl_multi_cleanup(CURLM* multi) {
    auto f = Loaded().multiCleanup;
    return f ? f(multi) : CURLM_BAD_HANDLE;
}

CURLU* curl_url() {
    auto f = Loaded().url;
    return f ? f() : nullptr;
}

CURLUcode curl_url_set(CURLU* url, CURLUPart part, const char* text, unsigned int flags) {
    auto f = Loaded().urlSet;
    return f ? f(url, part, text, flags) : CURLUE_BAD_HANDLE;
}

CURLUcode curl_url_get(CURLU* url, CURLUPart part, char** text, unsigned int flags) {
    auto f = Loaded().urlGet;
    return f ? f(url, part, text, flags) : CURLUE_BAD_HANDLE;
}

void curl_url_cleanup(CURLU* url) {
    if (auto f = Loaded().urlCleanup) f(url);
}
