/*
 * Answers HTTP requests on loopback from canned responses held in memory. The constructor opens
 * the listening socket and then starts the accept thread, which hands each connection to a thread
 * running Handle: read one request head, pick the response, send it, close. Routes, the fallback,
 * hit counts, the handler list and the stop flag are shared under one mutex, while the
 * open-connection count is atomic. Waits for input are cut into 20 ms polls and pauses go through
 * WaitStop, so the destructor can interrupt them before it joins.
 */
#include "tests/game/content/download/LocalHttpServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <stdexcept>

namespace {
int ListenOnLoopback(uint16_t& port) {
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) throw std::runtime_error("socket");
    int one = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = 0;  // the system picks a free port
    if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(fd, 16) != 0) {
        ::close(fd);
        throw std::runtime_error("bind/listen on 127.0.0.1");
    }
    // Port 0 was only a request, so the number really assigned has to be read back from the
    // socket.
    socklen_t len = sizeof addr;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    port = ntohs(addr.sin_port);
    return fd;
}

bool SendAll(int fd, const char* p, size_t n) {
    while (n > 0) {
        // MSG_NOSIGNAL turns a send to a departed client into an error return; otherwise SIGPIPE
        // would end the whole test process.
        ssize_t k = ::send(fd, p, n, MSG_NOSIGNAL);
        if (k <= 0) return false;
        p += k;
        n -= static_cast<size_t>(k);
    }
    return true;
}
}  // namespace

LocalHttpServer::LocalHttpServer() {
    // The socket already listens when the thread starts, so a client may connect as soon as the
    // constructor returns.
    listenFd = ListenOnLoopback(listenPort);
    acceptor = std::thread([this] { AcceptLoop(); });
}

LocalHttpServer::~LocalHttpServer() {
    {
        std::lock_guard lock(mutex);
        stopping = true;
    }
    stopSignal.notify_all();
    // The acceptor goes first: once it has ended, nobody adds to the handler list.
    acceptor.join();
    std::vector<std::thread> all;
    {
        std::lock_guard lock(mutex);
        // Joining happens outside the lock because handlers take the same mutex in WaitStop and
        // would otherwise never finish.
        all.swap(handlers);
    }
    for (auto& t : all) t.join();
    ::close(listenFd);
}

void LocalHttpServer::Serve(const std::string& path, Response r) {
    std::lock_guard lock(mutex);
    routes[path] = std::move(r);
}

void LocalHttpServer::Serve(const std::string& path, std::string body) {
    Response r;
    r.body = std::move(body);
    Serve(path, std::move(r));
}

void LocalHttpServer::ServeAnyPath(std::string body) {
    std::lock_guard lock(mutex);
    fallback = std::move(body);
}

std::string LocalHttpServer::Url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(listenPort) + path;
}

int LocalHttpServer::Hits(const std::string& path) const {
    std::lock_guard lock(mutex);
    auto it = hits.find(path);
    return it == hits.end() ? 0 : it->second;
}

int LocalHttpServer::TotalHits() const {
    std::lock_guard lock(mutex);
    int n = 0;
    for (auto& [path, count] : hits) n += count;
    return n;
}

uint16_t LocalHttpServer::UnusedPort() {
    uint16_t port = 0;
    ::close(ListenOnLoopback(port));
    return port;
}

bool LocalHttpServer::WaitStop(int ms) {
    std::unique_lock lock(mutex);
    // The predicate ignores spurious wakeups, and with 0 ms this is a plain check of the flag.
    return stopSignal.wait_for(lock, std::chrono::milliseconds(ms), [this] { return stopping; });
}

void LocalHttpServer::AcceptLoop() {
    for (;;) {
        {
            std::lock_guard lock(mutex);
            if (stopping) return;
        }
        pollfd p{listenFd, POLLIN, 0};
        if (::poll(&p, 1, 20) <= 0) continue;
        int fd = ::accept4(listenFd, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) continue;
        // Counted before the thread exists, so its decrement cannot come first; the decrement
        // follows the close.
        ++open;
        std::lock_guard lock(mutex);
        handlers.emplace_back([this, fd] {
            Handle(fd);
            ::close(fd);
            --open;
        });
    }
}

void LocalHttpServer::Handle(int fd) {
    // The request head; the body of a GET is empty.
    std::string head;
    // The whole head is searched again each round, so a terminator split across two reads is still
    // found.
    while (head.find("\r\n\r\n") == std::string::npos) {
        if (WaitStop(0)) return;
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 20) <= 0) continue;
        char buf[1024];
        ssize_t n = ::recv(fd, buf, sizeof buf, 0);
        if (n <= 0) return;
        head.append(buf, static_cast<size_t>(n));
        if (head.size() > 65536) return;
    }
    size_t sp1 = head.find(' '), sp2 = head.find(' ', sp1 + 1);
    if (sp1 == std::string::npos || sp2 == std::string::npos) return;
    // For "GET /a HTTP/1.1" the spaces are at 3 and 6, which gives "/a".
    std::string path = head.substr(sp1 + 1, sp2 - sp1 - 1);

    Response r;
    {
        std::lock_guard lock(mutex);
        // Counted before anything is sent, and also for paths that end in 404.
        ++hits[path];
        auto it = routes.find(path);
        if (it != routes.end()) {
            // A copy, so a later Serve for this path does not disturb a transfer under way.
            r = it->second;
        } else if (fallback) {
            r.body = *fallback;
        } else {
            r.status = 404;
            r.reason = "Not Found";
            r.body = "no such file";
        }
    }
    std::string header = "HTTP/1.1 " + std::to_string(r.status) + " " + r.reason + "\r\nContent-Length: " +
                         std::to_string(r.body.size()) + "\r\nContent-Type: application/octet-stream\r\n" +
                         "Connection: close\r\n\r\n";
    if (!SendAll(fd, header.data(), header.size())) return;

    size_t sent = 0;
    // With a 10-byte body, stallAfter 4 and chunkBytes 3, the loop sends 3 bytes and then 1, and
    // stalls with 6 of the announced 10 missing.
    size_t limit = std::min(r.stallAfter, r.body.size());
    size_t chunk = r.chunkBytes ? r.chunkBytes : r.body.size();
    while (sent < limit) {
        if (sent > 0 && r.chunkDelayMs > 0 && WaitStop(r.chunkDelayMs)) return;
        size_t n = std::min(chunk, limit - sent);
        if (!SendAll(fd, r.body.data() + sent, n)) return;
        sent += n;
    }
    if (sent < r.body.size()) {
        // Stalled: hold the connection, sending nothing, until the client goes away.
        for (;;) {
            if (WaitStop(0)) return;
            pollfd p{fd, POLLIN, 0};
            if (::poll(&p, 1, 20) > 0) {
                char buf[256];
                if (::recv(fd, buf, sizeof buf, 0) <= 0) return;
            }
        }
    }
    ::shutdown(fd, SHUT_WR);
}
