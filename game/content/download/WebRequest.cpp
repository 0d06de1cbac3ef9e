/*
 * Runs URL transfers on one background thread and lets the main thread follow them by polling.
 * SendWebRequest queues a shared Transfer and wakes the thread; Run opens a curl handle for it,
 * drives the open handles together and publishes each outcome through Finish. The callbacks fill
 * the body and counters meanwhile. Destroying a WebRequest just sets the aborted flag and wakes
 * the thread, which closes the handle itself, so curl handles are used on that thread alone.
 */
#include "game/content/download/WebRequest.h"

#include <curl/curl.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <thread>

namespace MossgroveGames {
namespace detail {
// What one transfer shares between the main thread and the download thread. The download thread
// writes everything but `aborted`; `error`, `status` and `data` are written before `done` is set
// (release) and read only after it was seen (acquire).
struct Transfer {
    std::string url;
    // Mirrors data.size(), so progress can be read while the vector is still growing on the other
    // thread.
    std::atomic<uint64_t> received{0};
    std::atomic<int64_t> total{0};  // announced body size; 0 when unknown
    std::atomic<bool> done{false};
    std::atomic<bool> aborted{false};
    std::string error;
    long status = 0;
    std::vector<uint8_t> data;

    // Download thread only.
    std::string statusLine;  // the last "HTTP/..." line seen (redirects send several)
    // libcurl writes into this buffer through a raw pointer, so it must live as long as the easy
    // handle.
    char curlError[CURL_ERROR_SIZE] = {};
};
}  // namespace detail

namespace {
using detail::Transfer;

const std::string ABORTED = "Request aborted";

// One thread for every transfer, over a libcurl multi handle. It lives for the process and is
// joined at exit; transfers still running then end as aborted.
class DownloadThread {
public:
    static DownloadThread& Shared() {
        static DownloadThread t;
        return t;
    }

    void Start(std::shared_ptr<Transfer> t) {
        if (!multi) {
            // Runs on the caller's thread: the request is already done when SendWebRequest
            // returns.
            Finish(*t, "Cannot start the request", 0);
            return;
        }
        {
            std::lock_guard lock(mutex);
            incoming.push_back(std::move(t));
        }
        // Woken after the push, so the loop finds the new entry when it swaps the queue.
        curl_multi_wakeup(multi);
    }
    void Wake() {
        if (multi) curl_multi_wakeup(multi);
    }

private:
    // The easy handle holds raw pointers into the Transfer; this shared pointer keeps it alive
    // after its WebRequest is destroyed.
    struct Active {
        CURL* easy;
        std::shared_ptr<Transfer> transfer;
    };

    DownloadThread() {
        curl_global_init(CURL_GLOBAL_DEFAULT);
        multi = curl_multi_init();
        // Without a multi handle (libcurl missing) the thread would have nothing to wait on and
        // spin; every request fails at once instead.
        if (multi) worker = std::thread([this] { Run(); });
    }
    ~DownloadThread() {
        if (multi) {
            {
                std::lock_guard lock(mutex);
                stopping = true;
            }
            curl_multi_wakeup(multi);
            // The join must come before the multi handle is cleaned up, because Run uses it until
            // it returns.
            worker.join();
            curl_multi_cleanup(multi);
        }
        curl_global_cleanup();
    }

    static size_t OnBody(char* ptr, size_t size, size_t n, void* user) {
        auto* t = static_cast<Transfer*>(user);
        // Taking fewer bytes than were offered makes libcurl fail the transfer.
        if (t->aborted.load(std::memory_order_relaxed)) return 0;  // ends the transfer
        size_t bytes = size * n;
        t->data.insert(t->data.end(), ptr, ptr + bytes);
        t->received.store(t->data.size(), std::memory_order_relaxed);
        return bytes;
    }
    static size_t OnHeader(char* ptr, size_t size, size_t n, void* user) {
        auto* t = static_cast<Transfer*>(user);
        size_t bytes = size * n;
        std::string line(ptr, bytes);
        // A header line starting with "HTTP/" begins a new response, so whatever an earlier one
        // delivered is dropped and the count restarts at 0.
        if (line.rfind("HTTP/", 0) == 0) {
            while (!line.empty() && (line.back() == '\r' || line.back() == '\n' || line.back() == ' ')) line.pop_back();
            t->statusLine = line;
            // A redirect's body is not the one asked for.
            t->data.clear();
            t->received.store(0, std::memory_order_relaxed);
        }
        return bytes;
    }
    static int OnProgress(void* user, curl_off_t dltotal, curl_off_t, curl_off_t, curl_off_t) {
        auto* t = static_cast<Transfer*>(user);
        // libcurl reports 0 while the size is unknown; total then keeps its value.
        if (dltotal > 0) t->total.store(static_cast<int64_t>(dltotal), std::memory_order_relaxed);
        // A nonzero return aborts the transfer. libcurl also calls this when no body bytes arrive,
        // so a stalled transfer can be ended too.
        return t->aborted.load(std::memory_order_relaxed) ? 1 : 0;
    }

    CURL* Open(Transfer& t) {
        CURL* e = curl_easy_init();
        if (!e) return nullptr;
        curl_easy_setopt(e, CURLOPT_URL, t.url.c_str());
        // "file" is needed because cached bundles are loaded through file URLs.
        curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https,file");
        curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
        curl_easy_setopt(e, CURLOPT_MAXREDIRS, 10L);
        // Keeps libcurl from using signals, which are unsafe in a program with several threads.
        curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(e, CURLOPT_USERAGENT, "Flagtrail");
        curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t.curlError);
        curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &OnBody);
        curl_easy_setopt(e, CURLOPT_WRITEDATA, &t);
        curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, &OnHeader);
        curl_easy_setopt(e, CURLOPT_HEADERDATA, &t);
        // The progress callback is off by default; without this 0, OnProgress would never run.
        curl_easy_setopt(e, CURLOPT_NOPROGRESS, 0L);
        curl_easy_setopt(e, CURLOPT_XFERINFOFUNCTION, &OnProgress);
        curl_easy_setopt(e, CURLOPT_XFERINFODATA, &t);
        return e;
    }

    static void Finish(Transfer& t, std::string error, long status) {
        t.error = std::move(error);
        t.status = status;
        // Must stay last: once done is seen, the main thread reads error, status and data without
        // a lock.
        t.done.store(true, std::memory_order_release);
    }

    void Complete(Active& a, CURLcode result) {
        Transfer& t = *a.transfer;
        long status = 0;
        curl_easy_getinfo(a.easy, CURLINFO_RESPONSE_CODE, &status);
        std::string error;
        // Tested first, because an abort from a callback otherwise shows up as a libcurl write or
        // callback error.
        if (t.aborted.load()) {
            error = ABORTED;
        } else if (result != CURLE_OK) {
            error = t.curlError[0] ? std::string(t.curlError) : std::string(curl_easy_strerror(result));
        } else if (status >= 400) {
            error = t.statusLine.empty() ? "HTTP error " + std::to_string(status) : t.statusLine;
        }
        Finish(t, std::move(error), status);
    }

    // The handle has to leave the multi handle before it is cleaned up.
    void Close(Active& a) {
        curl_multi_remove_handle(multi, a.easy);
        curl_easy_cleanup(a.easy);
    }

    void Run() {
        std::vector<Active> active;
        for (;;) {
            std::vector<std::shared_ptr<Transfer>> fresh;
            bool stop;
            {
                std::lock_guard lock(mutex);
                // Swapping the queue out keeps the lock short; the curl calls below run without
                // it.
                fresh.swap(incoming);
                stop = stopping;
            }
            for (auto& t : fresh) {
                // Released before it was opened, so no handle is needed.
                if (t->aborted.load()) {
                    Finish(*t, ABORTED, 0);
                    continue;
                }
                CURL* e = Open(*t);
                if (!e || curl_multi_add_handle(multi, e) != CURLM_OK) {
                    if (e) curl_easy_cleanup(e);
                    Finish(*t, "Cannot start the request", 0);
                    continue;
                }
                active.push_back({e, std::move(t)});
            }
            // Released requests go at once, without waiting for their next byte.
            for (auto it = active.begin(); it != active.end();) {
                if (stop || it->transfer->aborted.load()) {
                    Close(*it);
                    Finish(*it->transfer, ABORTED, 0);
                    it = active.erase(it);
                } else {
                    ++it;
                }
            }
            // By now the loop above has closed and finished the active transfers, including those
            // opened in this pass, so the multi handle can be cleaned up.
            if (stop) return;

            int running = 0;
            curl_multi_perform(multi, &running);
            int left = 0;
            while (CURLMsg* msg = curl_multi_info_read(multi, &left)) {
                if (msg->msg != CURLMSG_DONE) continue;
                auto it = std::find_if(active.begin(), active.end(), [&](const Active& a) { return a.easy == msg->easy_handle; });
                if (it == active.end()) continue;
                // Copied before Close, since removing the handle invalidates msg.
                CURLcode result = msg->data.result;
                Complete(*it, result);
                Close(*it);
                active.erase(it);
            }
            // Sleeps until a socket is active, a wakeup arrives or 100 ms pass. A wakeup sent
            // before the call isn't lost: it makes the next poll return at once.
            curl_multi_poll(multi, nullptr, 0, 100, nullptr);
        }
    }

    CURLM* multi = nullptr;
    std::thread worker;
    std::mutex mutex;  // guards incoming and stopping
    std::vector<std::shared_ptr<Transfer>> incoming;
    bool stopping = false;
};

// The getters return references, so the empty values given before completion need storage that
// outlasts the call.
const std::vector<uint8_t> NO_BYTES;
const std::string NO_TEXT;
}  // namespace

WebRequest::WebRequest(std::string url) : address(std::move(url)), transfer(std::make_shared<Transfer>()) {
    transfer->url = address;
}

std::unique_ptr<WebRequest> WebRequest::Get(std::string url) {
    // The constructor is private, which std::make_unique could not reach.
    return std::unique_ptr<WebRequest>(new WebRequest(std::move(url)));
}

WebRequest::~WebRequest() {
    // An unsent request was never queued and a done one has no handle work left to cancel, so
    // neither wakes the thread.
    if (!sent || transfer->done.load()) return;
    transfer->aborted.store(true);
    DownloadThread::Shared().Wake();
}

void WebRequest::SendWebRequest() {
    if (sent) return;
    sent = true;
    DownloadThread::Shared().Start(transfer);
}

bool WebRequest::isFileUrl() const { return address.rfind("file:", 0) == 0; }

bool WebRequest::isDone() const { return transfer->done.load(std::memory_order_acquire); }

float WebRequest::downloadProgress() const {
    if (isDone()) return 1.0f;
    int64_t total = transfer->total.load(std::memory_order_relaxed);
    if (total <= 0) return 0.0f;
    double p = static_cast<double>(transfer->received.load(std::memory_order_relaxed)) / static_cast<double>(total);
    // With 300 of 1200 bytes this gives 0.25. The cap holds it at 1 when more arrives than
    // announced, as with 1100 of 1000.
    return static_cast<float>(std::min(p, 1.0));
}

uint64_t WebRequest::downloadedBytes() const { return transfer->received.load(std::memory_order_relaxed); }

const std::string& WebRequest::error() const { return isDone() ? transfer->error : NO_TEXT; }

long WebRequest::responseCode() const { return isDone() ? transfer->status : 0; }

// The reference points into the Transfer, so copy the bytes if they must outlive the request.
const std::vector<uint8_t>& WebRequest::data() const { return isDone() ? transfer->data : NO_BYTES; }
}  // namespace MossgroveGames
