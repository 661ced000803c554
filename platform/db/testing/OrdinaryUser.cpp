/*
 * Lets a program running as root try files with the rights of the user "nobody". One lookup guards
 * the rest: it demands root and an account that is not root itself. For work in a process of its
 * own the user is found first, then the new process drops its rights, runs the work and sends the
 * result back behind a marker byte.
 */
#include "platform/db/testing/OrdinaryUser.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "testsupport/Proces.h"

#include <chrono>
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
    // An account with user id 0 would keep root's rights and prove nothing, so it counts as
    // missing.
    if (!pw || pw->pw_uid == 0) *whyNot = QStringLiteral("the system has no ordinary user \"nobody\"");
    return pw && pw->pw_uid != 0 ? pw : nullptr;
}

}  // namespace

bool GiveToOrdinaryUser(const QString& folder, QString* whyNot) {
    const passwd* pw = Nobody(whyNot);
    if (!pw) return false;
    const auto give = [&](const QString& path) { return ::chown(QFile::encodeName(path).constData(), pw->pw_uid, pw->pw_gid) == 0; };
    bool ok = give(folder) && ::chmod(QFile::encodeName(folder).constData(), 0755) == 0;
    // give() stands left of &&, so the remaining files are still handed over after one has failed.
    // Subfolders are not listed.
    for (const QFileInfo& f : QDir(folder).entryInfoList(QDir::Files | QDir::Hidden | QDir::System)) ok = give(f.filePath()) && ok;
    if (!ok) *whyNot = QStringLiteral("the folder could not be given to the ordinary user");
    return ok;
}

std::optional<OrdinaryUserId> FindOrdinaryUser(QString* whyNot) {
    const passwd* pw = Nobody(whyNot);
    if (!pw) return std::nullopt;
    return OrdinaryUserId{pw->pw_uid, pw->pw_gid};
}

bool BecomeOrdinaryUser(const OrdinaryUserId& user) {
    // The order matters: setgroups and setgid need root's rights, which setuid gives up. Called as
    // root, setuid changes the real, effective and saved ids together, so there is no way back.
    return ::setgroups(0, nullptr) == 0 && ::setgid(user.gid) == 0 && ::setuid(user.uid) == 0 && ::geteuid() == user.uid;
}

std::optional<QByteArray> AsOrdinaryUser(const std::function<QByteArray()>& work, QString* whyNot) {
    const std::optional<OrdinaryUserId> user = FindOrdinaryUser(whyNot);
    if (!user) return std::nullopt;
    // A first byte says whether the process became the user.
    const std::optional<QByteArray> said = testsupport::InEigenProces(
        [&] { return BecomeOrdinaryUser(*user) ? QByteArray("1") + work() : QByteArray("0"); }, std::chrono::minutes(10));
    if (!said || !said->startsWith('1')) {
        *whyNot = QStringLiteral("the process could not become the ordinary user");
        return std::nullopt;
    }
    // Work that returned nothing arrives as "1" and gives an empty array, which differs from none.
    return said->mid(1);
}

}  // namespace db::testing
