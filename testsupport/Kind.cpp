/*
 * Guards a test against work that may block, and supplies a thread that makes such blocking
 * likely. InEenKind forks, lets the child write its answer to a pipe and reads it against a
 * deadline. FifoWisselaar runs its loop from construction until its destructor has joined the
 * thread.
 */
#include "testsupport/Kind.h"

#include <QFile>

#include <cerrno>
#include <csignal>
#include <poll.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace testsupport {

std::optional<QByteArray> InEenKind(const std::function<QByteArray()>& werk, std::chrono::milliseconds grens) {
    int pijp[2];
    if (::pipe(pijp) != 0) return std::nullopt;
    const pid_t kind = ::fork();
    if (kind < 0) return std::nullopt;
    if (kind == 0) {
        ::close(pijp[0]);
        // A byte first, so that an empty answer is an answer.
        const QByteArray antwoord = QByteArray("=") + werk();
        // A pipe may take less than the whole answer at once, so the rest is offered again.
        qsizetype gedaan = 0;
        while (gedaan < antwoord.size()) {
            const ssize_t n = ::write(pijp[1], antwoord.constData() + gedaan, size_t(antwoord.size() - gedaan));
            if (n <= 0) _exit(1);
            gedaan += n;
        }
        // _exit skips the exit handlers and buffered output that the child copied from the test
        // process.
        _exit(0);
    }
    ::close(pijp[1]);
    QByteArray gelezen;
    // The deadline is set once and each poll gets only what is left of it, so neither signals nor
    // an answer in small pieces can stretch it.
    const auto einde = std::chrono::steady_clock::now() + grens;
    bool klaar = false;
    for (;;) {
        const auto over = std::chrono::duration_cast<std::chrono::milliseconds>(einde - std::chrono::steady_clock::now());
        if (over.count() <= 0) break;
        pollfd p{pijp[0], POLLIN, 0};
        const int r = ::poll(&p, 1, int(over.count()));
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) break;
        char stuk[4096];
        const ssize_t n = ::read(pijp[0], stuk, sizeof stuk);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            klaar = true;  // the child closed its end: it ended
            break;
        }
        gelezen.append(stuk, n);
    }
    ::close(pijp[0]);
    // The kill comes before waitpid, which would otherwise wait on a hung child. waitpid runs in
    // either case, so no zombie is left.
    if (!klaar) ::kill(kind, SIGKILL);
    int status = 0;
    ::waitpid(kind, &status, 0);
    if (!klaar || !WIFEXITED(status) || WEXITSTATUS(status) != 0 || !gelezen.startsWith('=')) return std::nullopt;
    // "=abc" gives "abc" and a lone "=" gives an empty answer.
    return gelezen.mid(1);
}

FifoWisselaar::FifoWisselaar(QString naam, QString bestand) : naam_(std::move(naam)), bestand_(std::move(bestand)) {
    draad_ = std::thread([this] {
        const QByteArray naam = QFile::encodeName(naam_), bestand = QFile::encodeName(bestand_);
        const QByteArray fifo = naam + ".wissel-fifo", kopie = naam + ".wissel-kopie";
        // The flag is read only between rounds, and a round ends with the regular file, so that is
        // what stands there after the join.
        while (!stop_.load()) {
            ::unlink(fifo.constData());
            // The FIFO is made under a side name in the same folder, so the rename replaces naam
            // in one step and the name is never absent between the two.
            if (::mkfifo(fifo.constData(), 0600) == 0) ::rename(fifo.constData(), naam.constData());
            ::unlink(kopie.constData());
            // A hard link needs bestand on the same file system as naam.
            if (::link(bestand.constData(), kopie.constData()) == 0) ::rename(kopie.constData(), naam.constData());
            ++wissels_;
        }
    });
}

FifoWisselaar::~FifoWisselaar() {
    // The thread uses the members, so it must have ended before they are destroyed.
    stop_ = true;
    draad_.join();
}

}  // namespace testsupport
