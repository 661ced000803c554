#include "platform/db/testing/OrdinaryUser.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace db::testing {

namespace {

const passwd* Nobody(QString* whyNot) {
    if (::geteuid() != 0) {
        *whyNot = QStringLiteral("the tests do not run as root, so no other user can be taken on");
        return nullptr;
    }
    const passwd* pw = ::getpwnam("nobody");
    if (!pw || pw->pw_uid == 0) *whyNot = QStringLiteral("the system has no ordinary user \"nobody\"");
    return pw && pw->pw_uid != 0 ? pw : nullptr;
}

}  // namespace

bool GiveToOrdinaryUser(const QString& folder, QString* whyNot) {
    const passwd* pw = Nobody(whyNot);
    if (!pw) return false;
    const auto give = [&](const QString& path) { return ::chown(QFile::encodeName(path).constData(), pw->pw_uid, pw->pw_gid) == 0; };
    bool ok = give(folder) && ::chmod(QFile::encodeName(folder).constData(), 0755) == 0;
    for (const QFileInfo& f : QDir(folder).entryInfoList(QDir::Files | QDir::Hidden | QDir::System)) ok = give(f.filePath()) && ok;
    if (!ok) *whyNot = QStringLiteral("the folder could not be given to the ordinary user");
    return ok;
}

std::optional<QByteArray> AsOrdinaryUser(const std::function<QByteArray()>& work, QString* whyNot) {
    const passwd* pw = Nobody(whyNot);
    if (!pw) return std::nullopt;
    const uid_t uid = pw->pw_uid;
    const gid_t gid = pw->pw_gid;
    int out[2];
    if (::pipe(out) != 0) {
        *whyNot = QStringLiteral("no pipe");
        return std::nullopt;
    }
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(out[0]);
        // A first byte says whether the process became the user.
        const bool became = ::setgroups(0, nullptr) == 0 && ::setgid(gid) == 0 && ::setuid(uid) == 0 && ::geteuid() == uid;
        QByteArray said = became ? QByteArray("1") + work() : QByteArray("0");
        for (qsizetype done = 0; done < said.size();) {
            const ssize_t n = ::write(out[1], said.constData() + done, size_t(said.size() - done));
            if (n <= 0) _exit(2);
            done += n;
        }
        _exit(0);
    }
    ::close(out[1]);
    QByteArray said;
    char buffer[4096];
    for (ssize_t n; (n = ::read(out[0], buffer, sizeof buffer)) > 0;) said.append(buffer, n);
    ::close(out[0]);
    if (child > 0) ::waitpid(child, nullptr, 0);
    if (!said.startsWith('1')) {
        *whyNot = QStringLiteral("the process could not become the ordinary user");
        return std::nullopt;
    }
    return said.mid(1);
}

}  // namespace db::testing
