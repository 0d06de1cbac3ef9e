#pragma once
// One GET of an http, https or file URL, run by libcurl on the download thread. The main thread
// starts it and then polls it (isDone, downloadProgress); nothing calls back across threads.
//
//   auto req = WebRequest::Get("https://example.org/a.png");
//   req->SendWebRequest();
//   ... later frames: if (req->isDone()) use req->error(), req->data()
//
// Destroying the request releases it: a transfer still running is aborted and its bytes dropped.
// Redirects are followed between http and https only (never to a file URL).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace MossgroveGames {
namespace detail {
struct Transfer;
}

class WebRequest {
public:
    static std::unique_ptr<WebRequest> Get(std::string url);
    ~WebRequest();
    WebRequest(const WebRequest&) = delete;
    WebRequest& operator=(const WebRequest&) = delete;

    // Starts the transfer; a second call does nothing.
    void SendWebRequest();

    const std::string& url() const { return address; }
    bool isFileUrl() const;
    bool isDone() const;
    // 0..1 of the announced size; 0 while no size is known; 1 once done.
    float downloadProgress() const;
    uint64_t downloadedBytes() const;  // body bytes received so far
    // Once done: empty on success, else what went wrong ("HTTP/1.1 404 Not Found", libcurl's
    // text for a refused connection or a missing file, "Request aborted").
    const std::string& error() const;
    long responseCode() const;                 // once done; 0 without an HTTP response
    const std::vector<uint8_t>& data() const;  // once done: the body (empty before)

private:
    explicit WebRequest(std::string url);

    std::string address;
    std::shared_ptr<detail::Transfer> transfer;  // shared with the download thread
    bool sent = false;
};
}  // namespace MossgroveGames
