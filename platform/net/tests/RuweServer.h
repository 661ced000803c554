#pragma once

// A tiny server on 127.0.0.1 that answers every connection with the same
// bytes, as they are given: for replies no well-behaved server sends (no
// status line, a giant header line, a redirect to another protocol or to
// itself). It reads the request head (and no more than it needs), writes
// the bytes and closes the connection.

#include <QByteArray>
#include <QString>

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include "platform/net/tests/Luisteraar.h"

namespace nettest {

class RuweServer {
public:
    explicit RuweServer(QByteArray antwoord) : antwoord_(std::move(antwoord)) {}

    QString Adres() const { return QStringLiteral("http://127.0.0.1:%1/").arg(luisteraar_.Poort()); }
    int Verbindingen() const { return luisteraar_.Verbindingen(); }

private:
    void Behandel(int s) const {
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

    const QByteArray antwoord_;
    // Last: it stops taking connections before the rest goes.
    Luisteraar luisteraar_{[this](int s) { Behandel(s); }};
};

}  // namespace nettest
