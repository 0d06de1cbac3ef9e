#pragma once
// libcurl is loaded when the first HTTP call needs it, not linked: it pulls in some twenty-five
// libraries (TLS, Kerberos, LDAP, SSH...) that would otherwise be loaded at every start. The
// curl_* functions the game calls are defined in CurlLibrary.cpp and forward to the loaded
// library; callers include <curl/curl.h> and call curl as usual. When the library cannot be
// loaded, one warning is logged and every call fails the way curl reports failure (no handle,
// CURLE_FAILED_INIT, CURLM_BAD_HANDLE...).

namespace CurlLibrary {
// Loads libcurl on the first call from any thread; whether it and every function we use were found.
bool Available();

// The file the first use opens ("libcurl.so.4"). Tests name one that does not exist; only before
// the first use.
void SetFileName(const char* name);
}  // namespace CurlLibrary
