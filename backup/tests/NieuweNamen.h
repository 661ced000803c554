#pragma once

// The names made in a folder (files and folders, made there or moved in)
// from the moment the object is made, as the kernel says them (inotify):
// hidden ones that go again at once too. A test waits for one of them, or
// takes those that came, without waiting.

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>

#include <cerrno>
#include <functional>
#include <sys/inotify.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace backuptest {

class NieuweNamen {
public:
    explicit NieuweNamen(const QString& map) : fd_(::inotify_init1(IN_CLOEXEC)) {
        if (fd_ >= 0 && ::inotify_add_watch(fd_, QFile::encodeName(map).constData(), IN_CREATE | IN_MOVED_TO) < 0) {
            ::close(fd_);
            fd_ = -1;
        }
    }
    ~NieuweNamen() {
        if (fd_ >= 0) ::close(fd_);
    }
    NieuweNamen(const NieuweNamen&) = delete;
    NieuweNamen& operator=(const NieuweNamen&) = delete;

    bool Kijkt() const { return fd_ >= 0; }

    // Waits until a name that `past` takes is made; false when the watch
    // cannot tell any more.
    bool WachtOp(const std::function<bool(const QByteArray&)>& past) {
        bool gezien = false;
        while (!gezien && Lees(true, [&](const QByteArray& naam) { gezien = gezien || past(naam); })) {
        }
        return gezien;
    }

    // The names made since the last look, without waiting.
    QStringList Gekomen() {
        QStringList namen;
        while (Lees(false, [&](const QByteArray& naam) { namen << QFile::decodeName(naam); })) {
        }
        return namen;
    }

private:
    // One read of the events (waiting for them or not), each name to `elk`;
    // false when there was none to read.
    bool Lees(bool wachten, const std::function<void(const QByteArray&)>& elk) {
        if (fd_ < 0) return false;
        alignas(inotify_event) char blok[64 * 1024];
        ssize_t n;
        do {
            n = wachten ? ::read(fd_, blok, sizeof blok) : Probeer(blok, sizeof blok);
        } while (n < 0 && errno == EINTR);
        if (n <= 0) return false;
        for (const char* p = blok; p < blok + n;) {
            const auto* e = reinterpret_cast<const inotify_event*>(p);
            if (e->len > 0) elk(QByteArray(e->name));
            p += sizeof(inotify_event) + e->len;
        }
        return true;
    }
    ssize_t Probeer(char* blok, size_t grootte) {
        int hoeveel = 0;
        return ::ioctl(fd_, FIONREAD, &hoeveel) == 0 && hoeveel > 0 ? ::read(fd_, blok, grootte) : 0;
    }

    int fd_;
};

}  // namespace backuptest
