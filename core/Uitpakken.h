#pragma once

#include <QString>
#include <QStringList>
#include <functional>

// Unpacking members of a zip archive (the empty tables and configuration
// files of "EmptFil.Res"). Only members with a plain file name are taken;
// a member with a folder, "..", a backslash, a drive letter or a wildcard
// refuses the whole job, and a job that fails writes nothing.
namespace core {

struct UitpakResultaat {
    bool ok = false;
    QStringList namen;  // the files written
    QString fout;       // what failed, naming the archive
};

// Unpacks the members whose names match the mask ("Eigenaar.*"; patterns
// joined by "|", "*" and "?" as wildcards, case not significant) into the
// folder ("" = the current folder), replacing files of the same name
// whatever their case. No matching member is a failure.
UitpakResultaat PakUit(const QString& archief, const QString& masker, const QString& map);

// The program may install the zip layer's unpacker here; the default runs
// the unzip program.
using Uitpakker = std::function<UitpakResultaat(const QString& archief, const QString& masker, const QString& map)>;
Uitpakker SetUitpakker(Uitpakker uitpakker);

// The default: the unzip program of the system, given the archive and the
// exact member names.
UitpakResultaat PakUitMetUnzip(const QString& archief, const QString& masker, const QString& map);

bool PastBijMasker(const QString& naam, const QString& masker);

}  // namespace core
