#pragma once
// A tiny HTTP/1.1 server on 127.0.0.1 and an ephemeral port, for the downloader's tests. Each
// path serves a canned response, whole, in timed chunks (slow but steady), or stalling after a
// number of body bytes until the client gives up. Unknown paths answer 404 unless a fallback is
// set. One thread accepts; one thread a connection; all joined on destruction.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <limits>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

class LocalHttpServer {
public:
    struct Response {
        int status = 200;
        std::string reason = "OK";
        std::string body;
        size_t chunkBytes = 0;  // 0: the body in one go
        int chunkDelayMs = 0;   // pause before each chunk after the first
        size_t stallAfter = std::numeric_limits<size_t>::max();  // body bytes sent before holding still
    };

    LocalHttpServer();
    ~LocalHttpServer();
    LocalHttpServer(const LocalHttpServer&) = delete;
    LocalHttpServer& operator=(const LocalHttpServer&) = delete;

    void Serve(const std::string& path, Response r);
    void Serve(const std::string& path, std::string body);
    void ServeAnyPath(std::string body);  // the fallback for paths without a route

    uint16_t port() const { return listenPort; }
    std::string Url(const std::string& path) const;
    int Hits(const std::string& path) const;  // requests seen for that exact path
    int TotalHits() const;
    int OpenConnections() const { return open.load(); }

    // A loopback port with nothing listening on it (bound, then closed).
    static uint16_t UnusedPort();

private:
    void AcceptLoop();
    void Handle(int fd);
    bool WaitStop(int ms);  // true when stopping

    int listenFd = -1;
    uint16_t listenPort = 0;
    std::thread acceptor;
    std::vector<std::thread> handlers;  // guarded by mutex
    mutable std::mutex mutex;
    std::condition_variable stopSignal;
    bool stopping = false;  // guarded by mutex
    std::map<std::string, Response> routes;
    std::optional<std::string> fallback;
    std::map<std::string, int> hits;
    std::atomic<int> open{0};
};
