/*
 * Starts programs or functions in a process of their own and reports how they ended and what they
 * said. Draai forks and executes by hand and waits without a time limit; DraaiTotNaDeStart uses
 * QProcess with a limit in seconds; InEigenProces forks without a new program and passes the
 * answer of a function back through a pipe.
 */
#include "testsupport/Proces.h"

#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace testsupport {

Gedraaid Draai(const QString& programma, const QStringList& args, const QString& map, const QByteArray& voorgeladen,
               const Omgeving& omgeving) {
    int uit[2];
    if (::pipe(uit) != 0) return {};
    // The arguments are encoded before the fork. lijst points into these arrays, so argv may not
    // change once lijst is filled; the null pointer at its end is what execv stops at.
    std::vector<QByteArray> argv = {QFile::encodeName(programma)};
    for (const QString& a : args) argv.push_back(QFile::encodeName(a));
    std::vector<char*> lijst;
    for (QByteArray& a : argv) lijst.push_back(a.data());
    lijst.push_back(nullptr);
    const QByteArray waar = QFile::encodeName(map);
    const pid_t kind = ::fork();
    if (kind == 0) {
        ::dup2(uit[1], 1);
        ::close(uit[0]);
        ::close(uit[1]);
        // 127 stands for a folder that cannot be entered as well as for a program that cannot be
        // started, as a shell reports it.
        if (::chdir(waar.constData()) != 0) _exit(127);
        // Set in the child only, so the test process keeps its own environment.
        if (!voorgeladen.isEmpty()) {
            ::setenv("LD_PRELOAD", voorgeladen.constData(), 1);
            ::setenv("ASAN_OPTIONS", "detect_leaks=0:verify_asan_link_order=0", 1);
        }
        // Comes after the settings above, so that the caller's values win.
        for (const auto& [naam, waarde] : omgeving) ::setenv(naam.constData(), waarde.constData(), 1);
        ::execv(lijst[0], lijst.data());
        _exit(127);
    }
    ::close(uit[1]);
    Gedraaid g;
    // A failed fork gives the same default result as a failed pipe.
    if (kind < 0) {
        ::close(uit[0]);
        return g;
    }
    char buffer[4096];
    // Reads to the end before waiting: a child with more output than the pipe holds would
    // otherwise block while the parent waits for it. Only standard output is caught; errors go
    // where those of the test go.
    for (ssize_t n; (n = ::read(uit[0], buffer, sizeof buffer)) != 0;) {
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) break;
        g.uitvoer.append(buffer, n);
    }
    ::close(uit[0]);
    int status = 0;
    while (::waitpid(kind, &status, 0) < 0 && errno == EINTR) {
    }
    // True for SIGKILL only. Exit code 3 gives code 3, while a child ended by another signal, such
    // as SIGSEGV, gives gedood false and code -1.
    g.gedood = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
    g.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return g;
}

NaDeStart DraaiTotNaDeStart(const QString& programma, const QString& startmap, const QStringList& args,
                            const QByteArray& voorgeladen, const Omgeving& omgeving, int grens) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The offscreen platform lets a program with windows run without a display.
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("VUDA_QUIT_AFTER_START"), QStringLiteral("1"));
    env.insert(QStringLiteral("LIJNTREK_QUIT_AFTER_START"), QStringLiteral("1"));
    // A test run split into shards sets these; a started program that uses GoogleTest would take
    // them over and run only its share.
    env.remove(QStringLiteral("GTEST_TOTAL_SHARDS"));
    env.remove(QStringLiteral("GTEST_SHARD_INDEX"));
    if (!voorgeladen.isEmpty()) {
        env.insert(QStringLiteral("LD_PRELOAD"), QString::fromLocal8Bit(voorgeladen));
        env.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=0:verify_asan_link_order=0"));
    }
    // Inserted last, so the caller can override each value set above.
    for (const auto& [naam, waarde] : omgeving) env.insert(QString::fromLocal8Bit(naam), QString::fromLocal8Bit(waarde));
    QProcess p;
    p.setProcessEnvironment(env);
    p.setWorkingDirectory(startmap);
    p.start(programma, args);
    NaDeStart uit;
    // grens is in seconds and Qt wants milliseconds: 20 becomes 20000.
    uit.geeindigd = p.waitForFinished(grens * 1000);
    if (!uit.geeindigd) {
        p.kill();
        // Waits again after the kill, so that the process has ended before its exit status and
        // remaining output are read.
        p.waitForFinished();
    }
    uit.code = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    uit.uitvoer = QString::fromUtf8(p.readAllStandardOutput());
    uit.fouten = QString::fromUtf8(p.readAllStandardError());
    return uit;
}

std::optional<QByteArray> InEigenProces(const std::function<QByteArray()>& werk, std::chrono::milliseconds binnen) {
    int uit[2];
    // With close-on-exec, a program that werk starts does not keep the write end open, which would
    // hold back the end of the answer.
    if (::pipe2(uit, O_CLOEXEC) != 0) return std::nullopt;
    const pid_t kind = ::fork();
    if (kind == 0) {
        ::close(uit[0]);
        // A first byte says the answer follows whole: an answer cut short by
        // a crash is none.
        const QByteArray antwoord = QByteArray("1") + werk();
        for (qsizetype gedaan = 0; gedaan < antwoord.size();) {
            const ssize_t n = ::write(uit[1], antwoord.constData() + gedaan, size_t(antwoord.size() - gedaan));
            if (n <= 0) _exit(2);
            gedaan += n;
        }
        _exit(0);
    }
    ::close(uit[1]);
    if (kind < 0) {
        ::close(uit[0]);
        return std::nullopt;
    }
    const auto tot = std::chrono::steady_clock::now() + binnen;
    QByteArray gezegd;
    bool heel = false;
    for (;;) {
        const auto over = std::chrono::duration_cast<std::chrono::milliseconds>(tot - std::chrono::steady_clock::now());
        pollfd p{uit[0], POLLIN, 0};
        // A negative time would make poll wait without limit. Held at 0, a passed deadline still
        // lets through what is already in the pipe.
        const int n = ::poll(&p, 1, int(std::max<long long>(0, over.count())));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        char blok[4096];
        const ssize_t r = ::read(uit[0], blok, sizeof blok);
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) {
            // Only a real end of the pipe makes the answer whole; a read error leaves heel false,
            // and the child is killed below.
            heel = r == 0;
            break;
        }
        gezegd.append(blok, r);
    }
    ::close(uit[0]);
    if (!heel) ::kill(kind, SIGKILL);
    int status = 0;
    ::waitpid(kind, &status, 0);
    // The end of the pipe is not enough: the child must also have left with code 0 and sent the
    // leading "1". "1abc" returns "abc", and "1" alone returns an empty answer.
    if (!heel || !gezegd.startsWith('1') || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
    return gezegd.mid(1);
}

}  // namespace testsupport
