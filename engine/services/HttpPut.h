#pragma once
// One PUT of a body through libcurl, for the realtime database's REST writes: http and https only,
// no redirects (a write must land where it was sent), a time-out for the whole transfer. Blocking:
// call it from a worker thread. The result's error never contains the URL's query, which may
// carry an access token.
#include <atomic>
#include <string>

#include "engine/services/HttpFetch.h"

HttpResult HttpPut(const std::string& url, const std::string& body, const std::string& contentType,
                   double timeoutSeconds, const std::atomic<bool>* cancel = nullptr);

// Percent-encodes one path segment or query value (RFC 3986 unreserved characters stay).
std::string UrlEscape(const std::string& text);
// The scheme ("http", "https", ...) and host of a URL, lower case; false when it does not parse.
bool UrlSchemeAndHost(const std::string& url, std::string& scheme, std::string& host);
