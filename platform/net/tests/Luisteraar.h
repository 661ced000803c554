#pragma once

// The loopback side of the tests' raw servers: a socket on 127.0.0.1 on a
// free port, whose connections are taken one at a time, each handed to
// the server's own handling, which closes it.

#include <QString>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <functional>
#include <thread>

namespace nettest {

class Luisteraar {
public:
    explicit Luisteraar(std::function<void(int)> behandel) : behandel_(std::move(behandel)) {
        luister_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(luister_, reinterpret_cast<sockaddr*>(&a), sizeof a);
        ::listen(luister_, 16);
        socklen_t len = sizeof a;
        ::getsockname(luister_, reinterpret_cast<sockaddr*>(&a), &len);
        poort_ = ntohs(a.sin_port);
        draad_ = std::thread([this] { Luister(); });
    }
    ~Luisteraar() {
        stop_ = true;
        draad_.join();
        ::close(luister_);
    }
    Luisteraar(const Luisteraar&) = delete;
    Luisteraar& operator=(const Luisteraar&) = delete;

    quint16 Poort() const { return poort_; }
    int Verbindingen() const { return verbindingen_; }

private:
    void Luister() {
        while (!stop_) {
            pollfd p{luister_, POLLIN, 0};
            if (::poll(&p, 1, 20) <= 0) continue;
            const int s = ::accept(luister_, nullptr, nullptr);
            if (s < 0) continue;
            ++verbindingen_;
            behandel_(s);
        }
    }

    std::function<void(int)> behandel_;
    int luister_ = -1;
    quint16 poort_ = 0;
    std::atomic<bool> stop_{false};
    std::atomic<int> verbindingen_{0};
    std::thread draad_;
};

}  // namespace nettest
