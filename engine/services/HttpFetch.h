#pragma once
// One GET through libcurl, for the services: http, https and file URLs only (redirects only to
// http and https), with a time-out for the whole transfer. Blocking: call it from a worker thread.
#include <atomic>
#include <string>

struct HttpResult {
    bool ok = false;     // a body arrived (HTTP 2xx, or a file was read)
    long status = 0;     // HTTP status; 0 for file URLs and failed transfers
    std::string body;
    std::string error;   // why not ok
    bool cancelled = false;
};

// `cancel`, when set from another thread, aborts the transfer (at most about a second later).
HttpResult HttpGet(const std::string& url, double timeoutSeconds, const std::atomic<bool>* cancel = nullptr);
