#pragma once

#include <QString>
#include <QStringList>

// Unpacking members of a zip archive (the empty tables and configuration
// files of "EmptFil.Res") through the zip layer: unsafe member names refuse
// the whole job, and a job that fails writes nothing.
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

}  // namespace core
