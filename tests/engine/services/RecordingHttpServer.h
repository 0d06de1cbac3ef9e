/*
 * Runs a small server on a background thread, so that a test can point a real client at it and
 * then look at what arrived. The constructor takes a free loopback port and starts the worker,
 * which accepts a connection, parses one request, adds it to the record, answers and closes. The
 * test thread sets the answer and reads the record through methods that share one mutex with the
 * worker. A free function beside the class gives a port for trying a refused connection.
 */
#pragma once
// An HTTP/1.1 server on 127.0.0.1 that records every request whole (method, target with its query,
// headers, body) and answers each with the status and body set now, or holds the connection
// without a byte of answer while `stall` is set (a slow server). One connection at a time;
// everything is joined on destruction.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace svctest {

class RecordingHttpServer {
public:
    // `headers` includes the request line and lacks the closing blank line; `method` and `target`
    // are cut out of it.
    struct Request {
        std::string method, target, headers, body;
    };

    RecordingHttpServer() {
        fd = ::socket(AF_INET, SOCK_STREAM, 0);
        int one = 1;
        ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        // The port stays 0 from this initialisation, so the kernel picks a free one, which
        // getsockname reads back below.
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // After a failure `port` stays 0 and no worker starts, which is why the destructor asks
        // whether it is joinable.
        if (::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(fd, 8) != 0) return;
        socklen_t len = sizeof a;
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
        port = ntohs(a.sin_port);
        worker = std::thread([this] { Serve(); });
    }
    ~RecordingHttpServer() {
        // The flag ends a stall in progress, and on Linux the shutdown wakes a worker blocked in
        // accept; without both the join could wait forever.
        stop = true;
        ::shutdown(fd, SHUT_RDWR);
        ::close(fd);
        if (worker.joinable()) worker.join();
    }
    RecordingHttpServer(const RecordingHttpServer&) = delete;
    RecordingHttpServer& operator=(const RecordingHttpServer&) = delete;

    std::string Url(const std::string& path = "") const { return "http://127.0.0.1:" + std::to_string(port) + path; }
    // Also reaches a request already held by `stall`, because Serve copies the status and body
    // after the stall loop.
    void Answer(int s, std::string b = "null") {
        std::lock_guard g(lock);
        status = s;
        body = std::move(b);
    }
    std::atomic<bool> stall{false};

    std::vector<Request> Requests() const {
        std::lock_guard g(lock);
        return seen;
    }
    size_t Count() const {
        std::lock_guard g(lock);
        return seen.size();
    }

private:
    void Serve() {
        while (!stop) {
            int c = ::accept(fd, nullptr, nullptr);
            if (c < 0) return;
            Request r;
            if (Read(c, r)) {
                {
                    std::lock_guard g(lock);
                    // Recorded before any answer, so Count() rises even during a stall, and a
                    // client that has its reply finds its request here.
                    seen.push_back(r);
                }
                // A slow server: nothing comes back until the client gives up (or stall ends).
                while (stall && !stop && Open(c)) std::this_thread::sleep_for(std::chrono::milliseconds(5));
                int s;
                std::string b;
                {
                    std::lock_guard g(lock);
                    s = status;
                    b = body;
                }
                std::string reply = "HTTP/1.1 " + std::to_string(s) + " X\r\nContent-Type: application/json\r\n"
                                    "Connection: close\r\nContent-Length: " + std::to_string(b.size()) + "\r\n\r\n" + b;
                ::send(c, reply.data(), reply.size(), MSG_NOSIGNAL);
            }
            ::close(c);
        }
    }
    // A poll that waits 0 ms and finds nothing means the client is still there; otherwise a byte
    // is peeked at, not taken.
    static bool Open(int c) {
        pollfd p{c, POLLIN, 0};
        if (::poll(&p, 1, 0) <= 0) return true;
        char byte;
        return ::recv(c, &byte, 1, MSG_PEEK | MSG_DONTWAIT) != 0;  // 0: the client closed
    }
    static bool Read(int c, Request& r) {
        std::string data;
        char buf[4096];
        size_t headerEnd = std::string::npos;
        while ((headerEnd = data.find("\r\n\r\n")) == std::string::npos) {
            ssize_t n = ::recv(c, buf, sizeof buf, 0);
            if (n <= 0) return false;
            data.append(buf, size_t(n));
        }
        r.headers = data.substr(0, headerEnd);
        size_t sp1 = r.headers.find(' '), sp2 = r.headers.find(' ', sp1 + 1);
        r.method = r.headers.substr(0, sp1);
        r.target = r.headers.substr(sp1 + 1, sp2 - sp1 - 1);
        size_t length = 0;
        // Both spellings are 16 characters long, hence the offset; with neither present the length
        // stays 0 and no more body is awaited.
        for (const char* key : {"Content-Length: ", "content-length: "})
            if (size_t at = r.headers.find(key); at != std::string::npos) length = std::strtoul(r.headers.c_str() + at + 16, nullptr, 10);
        // The last recv may have brought part of the body: with headerEnd at 50, the body starts
        // at 54, after the four bytes of the blank line.
        r.body = data.substr(headerEnd + 4);
        while (r.body.size() < length) {
            ssize_t n = ::recv(c, buf, sizeof buf, 0);
            if (n <= 0) return false;
            r.body.append(buf, size_t(n));
        }
        return true;
    }

    int fd = -1;
    int port = 0;
    // Guards `status`, `body` and `seen`; mutable so that the const readers can lock it.
    mutable std::mutex lock;
    int status = 200;
    std::string body = "null";
    std::vector<Request> seen;
    std::atomic<bool> stop{false};
    std::thread worker;
};

// A loopback port with nothing listening on it (bound, then closed): a server that is down.
inline int UnusedLoopbackPort() {
    int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t len = sizeof a;
    ::getsockname(s, reinterpret_cast<sockaddr*>(&a), &len);
    ::close(s);
    return ntohs(a.sin_port);
}

}  // namespace svctest
