#pragma once

// A tiny server on 127.0.0.1 that answers every connection with the same
// bytes, as they are given: for replies no well-behaved server sends (no
// status line, a giant header line, a redirect to another protocol or to
// itself). It reads the request head (and no more than it needs), writes
// the bytes and closes the connection.

#include <QByteArray>
#include <QString>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <thread>

namespace nettest {

class RuweServer {
public:
    explicit RuweServer(QByteArray antwoord) : antwoord_(std::move(antwoord)) {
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
    ~RuweServer() {
        stop_ = true;
        draad_.join();
        ::close(luister_);
    }
    RuweServer(const RuweServer&) = delete;
    RuweServer& operator=(const RuweServer&) = delete;

    QString Adres() const { return QStringLiteral("http://127.0.0.1:%1/").arg(poort_); }
    int Verbindingen() const { return verbindingen_; }

private:
    void Luister() {
        while (!stop_) {
            pollfd p{luister_, POLLIN, 0};
            if (::poll(&p, 1, 20) <= 0) continue;
            const int s = ::accept(luister_, nullptr, nullptr);
            if (s < 0) continue;
            ++verbindingen_;
            QByteArray kop;
            char buf[4096];
            while (!kop.contains("\r\n\r\n")) {
                pollfd q{s, POLLIN, 0};
                if (::poll(&q, 1, 1000) <= 0) break;
                const ssize_t n = ::recv(s, buf, sizeof buf, 0);
                if (n <= 0) break;
                kop.append(buf, qsizetype(n));
            }
            for (qsizetype van = 0; van < antwoord_.size();) {
                const ssize_t n = ::send(s, antwoord_.constData() + van, size_t(antwoord_.size() - van), MSG_NOSIGNAL);
                if (n <= 0) break;
                van += n;
            }
            ::shutdown(s, SHUT_RDWR);
            ::close(s);
        }
    }

    QByteArray antwoord_;
    int luister_ = -1;
    quint16 poort_ = 0;
    std::atomic<bool> stop_{false};
    std::atomic<int> verbindingen_{0};
    std::thread draad_;
};

}  // namespace nettest
