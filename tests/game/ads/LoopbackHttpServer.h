#pragma once
// An HTTP/1.0 server on 127.0.0.1 and a port of the system's choosing, for the remote values: it
// answers every request with one JSON body, or (silent) accepts and never answers a byte.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace adstest {

class LoopbackHttpServer {
public:
    explicit LoopbackHttpServer(std::string body, bool silent = false) : body(std::move(body)), silent(silent) {
        fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(fd, 8) != 0) return;
        socklen_t len = sizeof a;
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
        port = ntohs(a.sin_port);
        worker = std::thread([this] { Serve(); });
    }
    ~LoopbackHttpServer() {
        ::shutdown(fd, SHUT_RDWR);  // wakes accept
        if (worker.joinable()) worker.join();
        ::close(fd);
        for (int c : held) ::close(c);
    }
    LoopbackHttpServer(const LoopbackHttpServer&) = delete;
    LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;

    bool listening() const { return port != 0; }
    std::string Url() const { return "http://127.0.0.1:" + std::to_string(port) + "/remote_config.json"; }
    int requests() const { return served.load(); }

private:
    void Serve() {
        for (;;) {
            int c = ::accept(fd, nullptr, nullptr);
            if (c < 0) return;
            char buf[4096];
            (void)::recv(c, buf, sizeof buf, 0);  // the request; every path gets the same answer
            ++served;
            if (silent) {
                held.push_back(c);  // open, and never a byte back
                continue;
            }
            std::string reply = "HTTP/1.0 200 OK\r\nContent-Type: application/json\r\nContent-Length: " +
                                std::to_string(body.size()) + "\r\n\r\n" + body;
            (void)::send(c, reply.data(), reply.size(), MSG_NOSIGNAL);
            ::close(c);
        }
    }

    int fd = -1;
    int port = 0;
    std::string body;
    bool silent;
    std::atomic<int> served{0};
    std::vector<int> held;  // the server thread's own until it ends
    std::thread worker;
};

}  // namespace adstest
