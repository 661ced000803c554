#pragma once

// A folder on another file system than the tests' temporary folders, for the
// jobs that cross disks.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace backuptest {

inline dev_t Schijf(const QString& pad) {
    struct stat st {};
    return ::stat(QFile::encodeName(pad).constData(), &st) == 0 ? st.st_dev : dev_t(-1);
}

// A new folder on another file system (tmpfs of /dev/shm, most often),
// removed with the object; nullptr when there is none.
inline std::unique_ptr<QTemporaryDir> MapOpAndereSchijf() {
    const dev_t hier = Schijf(QDir::tempPath());
    for (const char* kandidaat : {"/dev/shm", "/run/shm", "/run/user"}) {
        const QString k = QString::fromLatin1(kandidaat);
        if (!QFileInfo(k).isDir() || Schijf(k) == hier) continue;
        auto map = std::make_unique<QTemporaryDir>(k + "/vuda-test-XXXXXX");
        if (map->isValid()) return map;
    }
    return nullptr;
}

// Runs the job in a child process that has a file system of its own of
// `grootte` bytes mounted on `map` (a tmpfs in a mount namespace of its own,
// which needs no root where user namespaces are allowed). What the job
// returns; nullopt when no such file system can be made here.
inline std::optional<QString> OpKleineSchijf(const QString& map, qint64 grootte, const std::function<QString()>& job) {
    int buis[2];
    if (pipe(buis) != 0) return std::nullopt;
    const uid_t uid = getuid();
    const gid_t gid = getgid();
    const pid_t kind = fork();
    if (kind == 0) {
        close(buis[0]);
        if (unshare(CLONE_NEWNS) != 0) {
            if (unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) _exit(77);
            const auto schrijf = [](const char* pad, const QByteArray& tekst) {
                QFile f(QString::fromLatin1(pad));
                return f.open(QIODevice::WriteOnly) && f.write(tekst) == tekst.size();
            };
            schrijf("/proc/self/setgroups", "deny");
            if (!schrijf("/proc/self/uid_map", "0 " + QByteArray::number(uid) + " 1") ||
                !schrijf("/proc/self/gid_map", "0 " + QByteArray::number(gid) + " 1"))
                _exit(77);
        }
        const QByteArray opties = "size=" + QByteArray::number(grootte);
        if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            mount("vuda-test", QFile::encodeName(map).constData(), "tmpfs", 0, opties.constData()) != 0)
            _exit(77);
        const QByteArray uit = job().toUtf8();
        _exit(write(buis[1], uit.constData(), size_t(uit.size())) == uit.size() ? 0 : 1);
    }
    close(buis[1]);
    QByteArray uit;
    char blok[4096];
    for (ssize_t n; (n = read(buis[0], blok, sizeof blok)) > 0;) uit.append(blok, n);
    close(buis[0]);
    int status = 0;
    waitpid(kind, &status, 0);
    if (WIFEXITED(status) && WEXITSTATUS(status) == 77) return std::nullopt;
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    return QString::fromUtf8(uit);
}


}  // namespace backuptest
