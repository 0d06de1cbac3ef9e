/*
 * Gives the services tests a folder that deletes itself, an event log and a canned HTTP server. A
 * Recorder is pointed at an SDK or a banner before the action; each event then lands, on the
 * thread that raised it, in one locked list, and the queries work on copies of that list. The
 * server answers from its own thread with the one status and body it was built with. All three
 * clean up in their destructors, so a test keeps them in scope for as long as it needs them.
 */
#pragma once
// Shared pieces of the services tests: a throw-away data folder, a recorder of SDK events (with the
// thread each one came on), and a loopback HTTP server the tests start themselves.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/services/MediationSdk.h"

namespace svctest {

class TempFolder {
public:
    // mkdtemp rewrites the six X characters in place, hence the writable buffer; dir is set only
    // when the folder was really made.
    TempFolder() {
        std::string tmpl = (std::filesystem::temp_directory_path() / "ft_services_test_XXXXXX").string();
        if (mkdtemp(tmpl.data())) dir = tmpl;
    }
    ~TempFolder() {
        // The error_code overload keeps a failed clean-up from throwing out of the destructor.
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::string& path() const { return dir; }
    std::string File(const std::string& name) const { return dir + "/" + name; }
    // The stream is a temporary, so the file is flushed and closed by the time Write returns. Old
    // content is replaced; a missing subfolder is not created.
    void Write(const std::string& name, const std::string& text) const {
        std::ofstream(File(name), std::ios::binary | std::ios::trunc) << text;
    }

private:
    std::string dir;
};

// Every event of an IMediationSdk (or of one banner object) as "interstitial.loaded",
// "rewarded.closed", "banner.displayed", "init", "impression", ...
class Recorder {
public:
    struct Entry {
        std::string name;
        std::thread::id thread;
        AdInfo info;
        AdError error;
        ImpressionData impression;
    };

    // The listeners hold this, so the recorder must stay where it is; its mutex sees to that by
    // making it neither copyable nor movable. Events raised before the call are not recorded.
    void Watch(IMediationSdk& sdk) {
        subs.push_back(sdk.initializationCompleted.Subscribe([this] { Add("init", {}, {}); }));
        subs.push_back(sdk.adUnitInitSucceeded.Subscribe([this] { Add("adUnitInit", {}, {}); }));
        subs.push_back(sdk.adUnitInitFailed.Subscribe([this](const AdError& e) { Add("adUnitInitFailed", {}, e); }));
        subs.push_back(sdk.impressionDataReady.Subscribe([this](const ImpressionData& d) {
            std::lock_guard g(lock);
            entries.push_back({"impression", std::this_thread::get_id(), {}, {}, d});
        }));
        WatchFullscreen("interstitial", sdk.interstitial);
        WatchFullscreen("rewarded", sdk.rewarded);
    }
    // prefix is captured by value because the events come after this call returns; it also keeps
    // several banners apart in one log. displayFailed delivers the error before the info, the
    // reverse of Add's order.
    void Watch(const std::string& prefix, IBannerAd& banner) {
        BannerAdEvents& e = banner.events();
        subs.push_back(e.loaded.Subscribe([this, prefix](const AdInfo& i) { Add(prefix + ".loaded", i, {}); }));
        subs.push_back(e.loadFailed.Subscribe([this, prefix](const AdError& x) { Add(prefix + ".loadFailed", {}, x); }));
        subs.push_back(e.displayed.Subscribe([this, prefix](const AdInfo& i) { Add(prefix + ".displayed", i, {}); }));
        subs.push_back(e.displayFailed.Subscribe(
            [this, prefix](const AdError& x, const AdInfo& i) { Add(prefix + ".displayFailed", i, x); }));
        subs.push_back(e.clicked.Subscribe([this, prefix](const AdInfo& i) { Add(prefix + ".clicked", i, {}); }));
    }

    // Copying under the lock lets callers walk the list while SDK threads still append. Two
    // queries in a row take two copies and may differ.
    std::vector<Entry> Entries() const {
        std::lock_guard g(lock);
        return entries;
    }
    std::vector<std::string> Names() const {
        std::vector<std::string> out;
        for (auto& e : Entries()) out.push_back(e.name);
        return out;
    }
    int Count(const std::string& name) const {
        int n = 0;
        for (auto& e : Entries()) n += e.name == name;
        return n;
    }
    // The whole list is scanned, so the latest match wins. With no match the result is a default
    // Entry with an empty name.
    Entry Last(const std::string& name) const {
        Entry last;
        for (auto& e : Entries())
            if (e.name == name) last = e;
        return last;
    }
    void Clear() {
        std::lock_guard g(lock);
        entries.clear();
    }
    // Every event came on one of `allowed`.
    bool AllOn(std::thread::id allowed) const {
        // An empty log also gives true, so pair this with a check that events came at all.
        for (auto& e : Entries())
            if (e.thread != allowed) return false;
        return true;
    }

private:
    void WatchFullscreen(const std::string& p, FullscreenAdEvents& e) {
        subs.push_back(e.loaded.Subscribe([this, p](const AdInfo& i) { Add(p + ".loaded", i, {}); }));
        subs.push_back(e.loadFailed.Subscribe([this, p](const AdError& x) { Add(p + ".loadFailed", {}, x); }));
        subs.push_back(e.opened.Subscribe([this, p](const AdInfo& i) { Add(p + ".opened", i, {}); }));
        subs.push_back(e.showFailed.Subscribe([this, p](const AdError& x, const AdInfo& i) { Add(p + ".showFailed", i, x); }));
        subs.push_back(e.clicked.Subscribe([this, p](const AdInfo& i) { Add(p + ".clicked", i, {}); }));
        subs.push_back(e.rewarded.Subscribe([this, p](const AdInfo& i) { Add(p + ".rewarded", i, {}); }));
        subs.push_back(e.closed.Subscribe([this, p](const AdInfo& i) { Add(p + ".closed", i, {}); }));
    }
    void Add(std::string name, AdInfo info, AdError error) {
        std::lock_guard g(lock);
        entries.push_back({std::move(name), std::this_thread::get_id(), std::move(info), std::move(error), {}});
    }

    mutable std::mutex lock;
    std::vector<Entry> entries;
    std::vector<SdkSubscription> subs;  // last: unsubscribed before the entries go
};

// HTTP/1.0 on 127.0.0.1, one connection at a time. Silent: accepts and never answers.
class LoopbackHttpServer {
public:
    LoopbackHttpServer(int status, std::string body, bool silent = false)
        : status(status), body(std::move(body)), silent(silent) {
        fd = ::socket(AF_INET, SOCK_STREAM, 0);
        int one = 1;
        ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // Port 0 lets the system pick a free port, and getsockname reads it back for Url.
        // Listening starts before the worker does, so a client may connect right after
        // construction. If bind or listen fails there is no worker and port stays 0.
        a.sin_port = 0;
        if (::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(fd, 4) != 0) return;
        socklen_t len = sizeof a;
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
        port = ntohs(a.sin_port);
        worker = std::thread([this] { Serve(); });
    }
    // The order matters: shutdown wakes the worker from accept, join waits for it, and only then
    // are the held sockets closed, because until that point the worker may still add to them.
    ~LoopbackHttpServer() {
        stop = true;
        ::shutdown(fd, SHUT_RDWR);
        ::close(fd);
        if (worker.joinable()) worker.join();
        for (int c : held) ::close(c);
    }
    LoopbackHttpServer(const LoopbackHttpServer&) = delete;
    LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;

    std::string Url(const std::string& path = "/config.json") const {
        return "http://127.0.0.1:" + std::to_string(port) + path;
    }
    int requests() const { return served.load(); }

private:
    void Serve() {
        while (!stop) {
            int c = ::accept(fd, nullptr, nullptr);
            if (c < 0) return;
            char buf[4096];
            ::recv(c, buf, sizeof buf, 0);  // the request line and headers; the path does not matter
            // Counted before the answer goes out, so a client that has its reply is already
            // included in requests().
            ++served;
            if (silent) {
                held.push_back(c);  // keeps the connection open without a byte of answer
                continue;
            }
            // Content-Length is the body's size in bytes: a body of {} announces 2. MSG_NOSIGNAL
            // turns a client that hung up into an error from send, not a signal that would end the
            // test process.
            std::string reply = "HTTP/1.0 " + std::to_string(status) + " X\r\nContent-Type: application/json\r\n"
                                "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
            ::send(c, reply.data(), reply.size(), MSG_NOSIGNAL);
            ::close(c);
        }
    }

    int fd = -1;
    int port = 0;
    int status;
    std::string body;
    bool silent;
    std::atomic<bool> stop{false};
    std::atomic<int> served{0};
    std::vector<int> held;
    std::thread worker;
};

}  // namespace svctest
