#pragma once

// A table seen by an ordinary user of the system, for tests that run as
// root (whose rights pass over a file's mode): work done in a process of
// its own that has given up root for the user "nobody".

#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>
#include <sys/types.h>

namespace db::testing {

// Gives the folder and every file directly in it to the ordinary user (its
// owner from now on), the folder writable by it. False with why in *whyNot
// when there is no such user or the tests do not run as root.
bool GiveToOrdinaryUser(const QString& folder, QString* whyNot);

// The ordinary user, looked up before a process forks (a forked process of
// a program with threads must not look it up); none, with why in *whyNot,
// as GiveToOrdinaryUser.
struct OrdinaryUserId {
    uid_t uid;
    gid_t gid;
};
std::optional<OrdinaryUserId> FindOrdinaryUser(QString* whyNot);
// Makes this process (a forked one) that user for good; false when it
// cannot.
bool BecomeOrdinaryUser(const OrdinaryUserId& user);

// Runs `work` in a forked process as the ordinary user and gives back what
// it returned; none, with why in *whyNot, when the process could not become
// that user.
std::optional<QByteArray> AsOrdinaryUser(const std::function<QByteArray()>& work, QString* whyNot);

}  // namespace db::testing
