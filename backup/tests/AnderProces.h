#pragma once

// Another program at work beside a test or a bench (another workstation
// saving into the loft's tables): a forked process that repeats its work
// until it is stopped, says each piece of work done as it goes, and hands
// back what it found when it stops.
//
// `werk` runs in the child with a `Gang`: it calls Gedaan() after each
// piece of work (a save) and asks Gestopt() between them; its return value
// is handed back by Stop(). The constructor waits for the first piece.

#include <QtGlobal>

#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <functional>
#include <poll.h>
#include <sys/wait.h>
#include <type_traits>
#include <unistd.h>

namespace backuptest {

class Gang {
public:
    Gang(int gedaan, int stop) : gedaan_(gedaan), stop_(stop) {}
    // Says one piece of work done (never waits: a test that does not read
    // them misses some, not the work).
    void Gedaan() const { (void)!::write(gedaan_, "g", 1); }
    bool Gestopt() const {
        pollfd stop{stop_, POLLIN, 0};
        return ::poll(&stop, 1, 0) != 0;
    }

private:
    int gedaan_, stop_;
};

template <typename Uitkomst>
class AnderProces {
    static_assert(std::is_trivially_copyable_v<Uitkomst>);

public:
    explicit AnderProces(const std::function<Uitkomst(const Gang&)>& werk) {
        int gedaan[2], uit[2], stop[2];
        if (::pipe2(gedaan, O_CLOEXEC) != 0 || ::pipe2(uit, O_CLOEXEC) != 0 || ::pipe2(stop, O_CLOEXEC) != 0) return;
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(gedaan[0]);
            ::close(uit[0]);
            ::close(stop[1]);
            ::fcntl(gedaan[1], F_SETFL, O_NONBLOCK);
            const Uitkomst u = werk(Gang(gedaan[1], stop[0]));
            _exit(::write(uit[1], &u, sizeof u) == sizeof u ? 0 : 2);
        }
        ::close(gedaan[1]);
        ::close(uit[1]);
        ::close(stop[0]);
        gedaan_ = gedaan[0];
        uit_ = uit[0];
        stop_ = stop[1];
        begonnen_ = Volgende(std::chrono::minutes(1));
    }
    ~AnderProces() { Stop(); }
    AnderProces(const AnderProces&) = delete;
    AnderProces& operator=(const AnderProces&) = delete;

    // Whether it did its first piece of work.
    bool Begonnen() const { return begonnen_; }

    // Waits for a piece of work done after this call: what it said before
    // is passed over. False when none came within `binnen` (or it ended).
    bool Volgende(std::chrono::milliseconds binnen) {
        if (gedaan_ < 0) return false;
        char blok[4096];
        ::fcntl(gedaan_, F_SETFL, O_NONBLOCK);
        while (::read(gedaan_, blok, sizeof blok) > 0) {
        }
        ::fcntl(gedaan_, F_SETFL, 0);
        pollfd p{gedaan_, POLLIN, 0};
        int n;
        while ((n = ::poll(&p, 1, int(binnen.count()))) < 0 && errno == EINTR) {
        }
        return n == 1 && ::read(gedaan_, blok, 1) == 1;
    }

    // Stops it, and what it handed back; `Uitkomst{}` when it handed nothing.
    Uitkomst Stop() {
        Uitkomst u{};
        if (pid_ <= 0) return u;
        ::close(stop_);
        if (::read(uit_, &u, sizeof u) != sizeof u) u = Uitkomst{};
        for (int fd : {uit_, gedaan_}) ::close(fd);
        ::waitpid(pid_, nullptr, 0);
        pid_ = -1;
        return u;
    }

private:
    pid_t pid_ = -1;
    int gedaan_ = -1, uit_ = -1, stop_ = -1;
    bool begonnen_ = false;
};

}  // namespace backuptest
