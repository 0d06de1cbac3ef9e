/*
 * Stands in for libcurl at link time: the curl functions defined here have curl's own signatures
 * and pass each call to a pointer looked up at run time. Every call goes through Loaded(), which
 * opens the library once and fills the shared table, then picks its pointer and tests it. With a
 * null pointer the call returns curl's own kind of failure value, or does nothing where there is
 * no result. A different file name has to be set before the first of these calls.
 */
#include "engine/services/detail/CurlLibrary.h"

#include <cstdarg>

#include <curl/curl.h>

#include "engine/core/LazyLibrary.h"

namespace {
// The loaded library's functions; all null while it is not loaded or when it could not be.
struct Api {
    // decltype takes each type from curl's header without evaluating the name, so the table needs
    // no linked symbol and its signatures follow the header.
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
Api api;
LazyLibrary library("libcurl.so.4", "libcurl", "HTTP requests will fail");

// Every function, or none: a library too old for one of them counts as missing.
const Api& Loaded() {
    using L = LazyLibrary;
    // Once: later calls pay only for the check of a static.
    static const bool opened = library.Open({L::Fn("curl_global_init", api.globalInit),
                  L::Fn("curl_global_cleanup", api.globalCleanup),
                  L::Fn("curl_easy_init", api.easyInit),
                  L::Fn("curl_easy_setopt", api.easySetopt),
                  L::Fn("curl_easy_perform", api.easyPerform),
                  L::Fn("curl_easy_getinfo", api.easyGetinfo),
                  L::Fn("curl_easy_cleanup", api.easyCleanup),
                  L::Fn("curl_easy_strerror", api.easyStrerror),
                  L::Fn("curl_free", api.freeMemory),
                  L::Fn("curl_slist_append", api.slistAppend),
                  L::Fn("curl_slist_free_all", api.slistFreeAll),
                  L::Fn("curl_multi_init", api.multiInit),
                  L::Fn("curl_multi_add_handle", api.multiAddHandle),
                  L::Fn("curl_multi_remove_handle", api.multiRemoveHandle),
                  L::Fn("curl_multi_perform", api.multiPerform),
                  L::Fn("curl_multi_info_read", api.multiInfoRead),
                  L::Fn("curl_multi_poll", api.multiPoll),
                  L::Fn("curl_multi_wakeup", api.multiWakeup),
                  L::Fn("curl_multi_cleanup", api.multiCleanup),
                  L::Fn("curl_url", api.url),
                  L::Fn("curl_url_set", api.urlSet),
                  L::Fn("curl_url_get", api.urlGet),
                  L::Fn("curl_url_cleanup", api.urlCleanup)});
    (void)opened;
    // Callers test the pointer they need, not `opened`. Initialising a local static makes other
    // threads wait, so none reads the table while the first call is filling it.
    return api;
}
}  // namespace

// One pointer can speak for the whole table because it is filled completely or not at all. Asking
// loads the library if nothing has yet.
bool CurlLibrary::Available() { return Loaded().easyInit != nullptr; }

// Opens nothing itself. Once Loaded() has run, its static is set and a new name has no effect.
void CurlLibrary::SetFileName(const char* name) { library.SetFileName(name); }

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
    // Leaves before va_start, so this path owes no va_end.
    if (!f) return CURLE_FAILED_INIT;
    va_list args;
    va_start(args, option);
    CURLcode code;
    // C++ cannot pass `...` on to another variadic function, so the value is read with its exact
    // type and passed again. The tests rise through the ranges, so each needs only an upper bound:
    // CURLOPT_TIMEOUT (13) stops here as a long, CURLOPT_URL (10002) goes on to the object
    // pointers. Callers must therefore pass a real long, such as 1L, for number options.
    if (option < CURLOPTTYPE_OBJECTPOINT) {
        code = f(curl, option, va_arg(args, long));
    } else if (option < CURLOPTTYPE_FUNCTIONPOINT) {
        code = f(curl, option, va_arg(args, void*));
    } else if (option < CURLOPTTYPE_OFF_T) {
        // One generic function pointer type carries every callback, CURLOPT_WRITEFUNCTION (20011)
        // for instance; libcurl reads it back as the type that option expects.
        code = f(curl, option, va_arg(args, void (*)()));
    } else if (option < CURLOPTTYPE_BLOB) {
        // curl_off_t is 64 bits even where long is 32, so large sizes need their own branch.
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
    // The kind of pointer doesn't matter here: libcurl picks the type to write from `info`. When
    // the library is missing, the early return leaves the caller's variable unwritten.
    CURLcode code = f(curl, info, va_arg(args, void*));
    va_end(args);
    return code;
}

void curl_easy_cleanup(CURL* curl) {
    if (auto f = Loaded().easyCleanup) f(curl);
}

const char* curl_easy_strerror(CURLcode code) {
    auto f = Loaded().easyStrerror;
    // Still gives a readable message for the CURLE_FAILED_INIT returned by the functions above.
    // The text is a literal, not to be freed.
    return f ? f(code) : "libcurl is not available";
}

void curl_free(void* p) {
    // Memory libcurl handed out, such as the text from curl_url_get, has to go back to libcurl's
    // own allocator.
    if (auto f = Loaded().freeMemory) f(p);
}

curl_slist* curl_slist_append(curl_slist* list, const char* text) {
    auto f = Loaded().slistAppend;
    // Null means nothing was appended and the old list still belongs to the caller, so keep the
    // old pointer until the result is checked.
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
    // `running` is not written when the library is missing; check the code before reading it.
    return f ? f(multi, running) : CURLM_BAD_HANDLE;
}

CURLMsg* curl_multi_info_read(CURLM* multi, int* left) {
    auto f = Loaded().multiInfoRead;
    // Null also means "no more messages", so a loop that drains the queue simply ends.
    return f ? f(multi, left) : nullptr;
}

CURLMcode curl_multi_poll(CURLM* multi, curl_waitfd extra[], unsigned int extraCount, int timeoutMs, int* ready) {
    auto f = Loaded().multiPoll;
    // Without the library this returns at once instead of waiting up to `timeoutMs`, so a loop
    // around it must stop on the error code or it will spin.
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
    // On the fallback path `text` is left as it was, so it holds a string to free only after
    // success.
    return f ? f(url, part, text, flags) : CURLUE_BAD_HANDLE;
}

void curl_url_cleanup(CURLU* url) {
    if (auto f = Loaded().urlCleanup) f(url);
}
