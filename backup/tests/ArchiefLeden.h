#pragma once

// What an archive holds, as the zip layer lists and unpacks it: for tests
// that compare members with the files they came from.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include "platform/zip/Zip.h"
#include "testsupport/TempFolder.h"

namespace backuptest {

// The members' names, sorted without regard to case.
inline QStringList Members(const QString& archive) {
    QStringList names;
    for (const auto& m : zipfile::List(archive).members) names << m.name;
    names.sort(Qt::CaseInsensitive);
    return names;
}

// One member's bytes; empty when it cannot be unpacked.
inline QByteArray MemberBytes(const QString& archive, const QString& name) {
    testsupport::TempFolder out(false);
    if (!zipfile::Extract(archive, name, out.Path())) return {};
    return testsupport::ReadFile(out.File(name));
}

}  // namespace backuptest
