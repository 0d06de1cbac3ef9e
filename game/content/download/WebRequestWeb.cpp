// The web build's requests: each runs on a thread of its own through the services' HTTP (the
// browser's fetch). No progress is known until the body has arrived.
#include <algorithm>
#include <atomic>
#include <thread>

#include "engine/services/HttpFetch.h"
#include "game/content/download/WebRequest.h"

namespace MossgroveGames {
namespace detail {
// `error`, `status` and `data` are written before `done` is set (release) and read only after it
// was seen (acquire).
struct Transfer {
    std::string url;
    std::atomic<uint64_t> received{0};
    std::atomic<bool> done{false};
    std::atomic<bool> aborted{false};
    std::string error;
    long status = 0;
    std::vector<uint8_t> data;
};
}  // namespace detail

namespace {
constexpr double TIMEOUT_SECONDS = 300;  // the downloader keeps its own, shorter, stall time-out
const std::vector<uint8_t> NO_BYTES;
const std::string NO_TEXT;
}  // namespace

WebRequest::WebRequest(std::string url) : address(std::move(url)), transfer(std::make_shared<detail::Transfer>()) {
    transfer->url = address;
}

std::unique_ptr<WebRequest> WebRequest::Get(std::string url) {
    return std::unique_ptr<WebRequest>(new WebRequest(std::move(url)));
}

WebRequest::~WebRequest() {
    if (sent && !transfer->done.load()) transfer->aborted.store(true);
}

void WebRequest::SendWebRequest() {
    if (sent) return;
    sent = true;
    std::thread([t = transfer] {
        HttpResult r = HttpGet(t->url, TIMEOUT_SECONDS, &t->aborted);
        if (t->aborted.load()) r.error = "Request aborted";
        t->status = r.status;
        t->error = r.ok ? std::string() : r.error;
        if (r.ok) t->data.assign(r.body.begin(), r.body.end());
        t->received.store(t->data.size());
        t->done.store(true, std::memory_order_release);
    }).detach();
}

bool WebRequest::isFileUrl() const { return address.rfind("file:", 0) == 0; }

bool WebRequest::isDone() const { return transfer->done.load(std::memory_order_acquire); }

float WebRequest::downloadProgress() const { return isDone() ? 1.0f : 0.0f; }

uint64_t WebRequest::downloadedBytes() const { return transfer->received.load(std::memory_order_relaxed); }

const std::string& WebRequest::error() const { return isDone() ? transfer->error : NO_TEXT; }

long WebRequest::responseCode() const { return isDone() ? transfer->status : 0; }

const std::vector<uint8_t>& WebRequest::data() const { return isDone() ? transfer->data : NO_BYTES; }
}  // namespace MossgroveGames
