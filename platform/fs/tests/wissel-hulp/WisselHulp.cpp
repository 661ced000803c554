// A helper for the swap's tests: a job or a settling in a process of its
// own, so that a test can preload a stand-in for the disk (another device
// number, no hard links, a share whose locks exclude nobody) or a kill at
// the K-th change of a name.
//
//   wissel_hulp job <home> <data> <point> [zonder-duiven]
//                                            the tests' job (three files in the home, one in
//                                            the data folder), killed at that point of the swap
//                                            (-1: never); exit 0 when it swapped, else it prints
//                                            "waarom <why>" and "bewaard <file>" for each kept.
//                                            zonder-duiven: the data folder's new Duiven.db is
//                                            gone once the home's files are moved (its step fails);
//                                            once the plan stands it prints "bewijs" and the kind of
//                                            evidence of each step's new file (k: a link, c: a copy)
//   wissel_hulp job-vol <home> <data> <bytes>
//                                            the same job with the data folder a disk of its own
//                                            of that many bytes (a tmpfs in a mount namespace of
//                                            the helper's), two thirds of it the old Duiven.db;
//                                            exit 77 when no such disk can be made here
//   wissel_hulp settle <folder> [<start>]    the settling of the folder; prints the device number
//                                            of the folder as this process sees it ("apparaat <n>",
//                                            where its disk answers),
//                                            then what it found: "klaar <finished> <undone>
//                                            <removed>", then a line "wacht <why>", "terug <text>"
//                                            or "melding <text>" each
//   wissel_hulp settle-vast <folder> [<start>]
//                                            the same with a kind that holds every target
//   wissel_hulp vervang <file> <bytes>       the file replaced by one of those bytes with its
//                                            rights (fs::WriteReplacing); exit 0 when it was,
//                                            else it prints "waarom <why>"
//   wissel_hulp giveup <work folder> <start>  gives the job up; what it kept goes, read through
//                                            the descriptors given, into "Bewaard/Bewaard.zip" of
//                                            the start folder (a line "<place> <bytes>" each);
//                                            prints "opgegeven 1" or "opgegeven 0", "waarom <why>",
//                                            "archief <path>", "lid <place> <bytes>" for each, and
//                                            "gezegd <text>" for each thing it says

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <csignal>
#include <fcntl.h>
#include <cstdio>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/fs/HeldFolder.h"
#include "platform/fs/Reach.h"
#include "platform/fs/Replace.h"
#include "platform/fs/Swap.h"
#include "platform/fs/tests/wissel-hulp/Proefwissel.h"

namespace {

int killAt = -1;
QString lostAtThree;  // the staged file that goes at point 3
QString planOf;       // the plan, whose evidence is said once it stands
void KillAt(int point) {
    if (point == 0 && !planOf.isEmpty()) {
        // "bewijs k k c ...": the evidence of each step's new file.
        QFile plan(planOf);
        QByteArray kinds;
        if (plan.open(QIODevice::ReadOnly))
            for (const QByteArray& line : plan.readAll().split('\n'))
                if (line.startsWith("stap ")) kinds += ' ' + line.split(' ').value(3).left(1);
        std::printf("bewijs%s\n", kinds.constData());
        std::fflush(stdout);
    }
    if (point == 3 && !lostAtThree.isEmpty()) QFile::remove(lostAtThree);
    if (point == killAt) ::raise(SIGKILL);
}

QByteArray OneLine(const QString& text) { return text.toUtf8().replace('\r', '|').replace('\n', '|'); }

bool WriteAll(const char* path, const QByteArray& bytes) {
    QFile f(QString::fromLatin1(path));
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// A disk of `bytes` bytes on the folder, for this process alone: a tmpfs in
// a mount namespace of its own (with a user namespace where no other is
// allowed).
bool SmallDiskOn(const QString& folder, qint64 bytes) {
    const uid_t uid = ::getuid();
    const gid_t gid = ::getgid();
    if (::unshare(CLONE_NEWNS) != 0) {
        if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) return false;
        WriteAll("/proc/self/setgroups", "deny");
        if (!WriteAll("/proc/self/uid_map", "0 " + QByteArray::number(uid) + " 1") ||
            !WriteAll("/proc/self/gid_map", "0 " + QByteArray::number(gid) + " 1"))
            return false;
    }
    return ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
           ::mount("wissel-proef", QFile::encodeName(folder).constData(), "tmpfs", 0,
                   ("size=" + QByteArray::number(bytes)).constData()) == 0;
}

int Job(const QString& home, const QString& data) {
    const fs::SwapJob::Outcome out = proefwissel::Run(home, data);
    if (out.ok) return 0;
    if (!out.why.isEmpty()) std::printf("waarom %s\n", OneLine(out.why).constData());
    if (out.unsynced)
        std::printf("waarom %s\n", OneLine(fs::SaidUnwritten(out.unsynced)).constData());
    for (const QString& k : out.kept) std::printf("bewaard %s\n", OneLine(k).constData());
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList a = app.arguments();
    if (a.size() == 3 && a[1] == "held-weg") {
        // A held folder made in the folder, then removed: whether its disk
        // confirmed the removal.
        const fs::detail::Fd at(::open(QFile::encodeName(a[2]).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        fs::HeldFolder held;
        if (!at.ok() || held.Make(at.get(), [] { return QByteArray(".held-proef"); }, QStringLiteral("proef"),
                                  fs::HeldFolder::Naming::Fixed) != 0)
            return 2;
        std::printf(held.Remove() ? "bevestigd\n" : "onbevestigd\n");
        return 0;
    }
    if (a.size() >= 5 && a[1] == "job") {
        killAt = a[4].toInt();
        if (a.size() > 5 && a[5] == "zonder-duiven") lostAtThree = QDir(a[3]).filePath(".wissel-proef/new/Duiven.db");
        planOf = QDir(a[2]).filePath(".wissel-proef/plan");
        fs::testing::SetSwapObserver(KillAt);
        return Job(a[2], a[3]);
    }
    if (a.size() >= 5 && a[1] == "job-vol") {
        const qint64 bytes = a[4].toLongLong();
        if (!SmallDiskOn(a[3], bytes)) return 77;
        QFile old(QDir(a[3]).filePath("Duiven.db"));
        if (!old.open(QIODevice::WriteOnly) || old.write(QByteArray(bytes * 2 / 3, 'd')) != bytes * 2 / 3) return 3;
        old.close();
        return Job(a[2], a[3]);
    }
    if (a.size() >= 3 && (a[1] == "settle" || a[1] == "settle-vast")) {
        struct stat st {};
        // Not asked of a disk that does not answer: the settling is what is tried there.
        if (fs::ReachOf(a[2]) != fs::Reach::Silent && ::stat(QFile::encodeName(a[2]).constData(), &st) == 0)
            std::printf("apparaat %llu\n", (unsigned long long)st.st_dev);
        const fs::SwapKind& kind = a[1] == "settle" ? proefwissel::Kind() : proefwissel::HoldingKind();
        const fs::SwapSettling s = fs::SettleSwaps(a[2], {&kind}, a.size() > 3 ? a[3] : QString());
        std::printf("klaar %d %d %d\n", s.finished, s.undone, s.removed);
        for (const fs::SwapSettling::Waiting& w : s.waiting) std::printf("wacht %s\n", OneLine(w.why).constData());
        for (const QString& t : s.putBack) std::printf("terug %s\n", OneLine(t).constData());
        for (const QString& t : s.notices) std::printf("melding %s\n", OneLine(t).constData());
        return 0;
    }
    if (a.size() == 4 && a[1] == "vervang") {
        QString why;
        if (fs::WriteReplacing(a[2], a[3].toUtf8(), fs::Durability::Durable, &why)) return 0;
        std::printf("waarom %s\n", OneLine(why).constData());
        return 1;
    }
    if (a.size() >= 4 && a[1] == "giveup") {
        fs::KeptPacker packer;
        packer.folder = [](int n) { return n == 1 ? QStringLiteral("Bewaard") : QStringLiteral("Bewaard (%1)").arg(n); };
        packer.pack = [](const std::vector<fs::KeptFile>& files, const fs::KeptFolder& into, QString* archive, QStringList*) {
            QByteArray all;
            for (const fs::KeptFile& f : files) {
                QByteArray bytes(4096, '\0');
                const ssize_t n = ::pread(f.fd, bytes.data(), size_t(bytes.size()), 0);
                bytes.resize(n < 0 ? 0 : n);
                std::printf("lid %s %s\n", OneLine(f.place).constData(), bytes.constData());
                all += f.place.toUtf8() + ' ' + bytes + '\n';
            }
            return into.Write(
                QStringLiteral("Bewaard.zip"),
                [&](int fd) { return ::write(fd, all.constData(), size_t(all.size())) == all.size() ? QString() : QStringLiteral("vol"); },
                archive);
        };
        const fs::SwapGivingUp g = fs::GiveUpSwap(a[2], {&proefwissel::Kind()}, a[3], packer);
        std::printf("opgegeven %d\n", g.ok ? 1 : 0);
        if (!g.ok) std::printf("waarom %s\n", OneLine(g.why).constData());
        if (!g.archive.isEmpty()) std::printf("archief %s\n", OneLine(g.archive).constData());
        for (const QString& t : g.said) std::printf("gezegd %s\n", OneLine(t).constData());
        return 0;
    }
    std::fprintf(stderr, "wissel_hulp job <home> <data> <point> | settle <folder> [<start>] | vervang <file> <bytes> | giveup <work> <start>\n");
    return 2;
}
