#pragma once

// A loft whose restore from its start folder was cut off half way (a real
// second process, killed with the data location holding new and old
// tables side by side), and what the tests compare of its folders.

#include <gtest/gtest.h>

#include <QByteArray>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QString>
#include <QStringList>

#include <sys/wait.h>
#include <unistd.h>

#include "backup/Backup.h"
#include "backup/Restore.h"
#include "backup/tests/HokVuller.h"
#include "core/Schema.h"
#include "platform/db/TableFile.h"
#include "testsupport/TempFolder.h"

namespace vudatest {

// Every file below the folder (hidden ones and those in hidden folders
// too) with a digest of its bytes: what "nothing changed" compares.
inline QMap<QString, QByteArray> Inhoud(const QString& map) {
    QMap<QString, QByteArray> uit;
    const QDir basis(map);
    QStringList open = {map};
    while (!open.isEmpty()) {
        const QDir d(open.takeFirst());
        for (const QFileInfo& f : d.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
            if (f.isDir() && !f.isSymLink()) {
                open << f.filePath();
                uit.insert(basis.relativeFilePath(f.filePath()) + u'/', {});
            } else {
                uit.insert(basis.relativeFilePath(f.filePath()),
                           QCryptographicHash::hash(testsupport::ReadFile(f.filePath()), QCryptographicHash::Sha1).toHex());
            }
        }
    }
    return uit;
}

inline QByteArray Digest(const QString& bestand) {
    return QCryptographicHash::hash(testsupport::ReadFile(bestand), QCryptographicHash::Sha1).toHex();
}

// The data location's tables the restore replaces, with their digests.
inline const QStringList kTabellen = {"Duiven.db", "VLUCHTEN.db", "PRESTATS.DB", "Eigenaar.db", "DfKleur.db"};
inline QStringList Tabellen(const QString& map) {
    QStringList uit;
    for (const QString& t : kTabellen) uit << t + u'=' + Digest(QDir(map).filePath(t));
    return uit;
}

// Stops the restore (the process ends at once) as soon as the data
// location holds new and old tables side by side, the birds' table new.
inline QString gemengdeMap;
inline QStringList oudeTabellen, nieuweTabellen;
inline void StopAlsGemengd(int) {
    const QStringList nu = Tabellen(gemengdeMap);
    int nieuw = 0;
    for (int i = 0; i < nu.size(); ++i) nieuw += nu[i] == nieuweTabellen[i];
    if (nu[0] == nieuweTabellen[0] && nieuw < nu.size()) _exit(86);
}

// Another workstation, a process of its own, saves a bird into the birds'
// table of the folder.
inline ::testing::AssertionResult AnderWerkstationSlaatOp(const QString& map) {
    const pid_t b = ::fork();
    if (b == 0) {
        db::TableFile::Open(map, QStringLiteral("Duiven.db"))
            ->Insert({"DuifJaar", "DuifOrgan", "DuifRing", "Duifnaam"},
                     {qint64(2026), QStringLiteral("NL"), QStringLiteral("7777777"), QStringLiteral("Duif van werkstation B")});
        _exit(0);
    }
    int status = 0;
    if (::waitpid(b, &status, 0) != b || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return ::testing::AssertionFailure() << "the other workstation did not save: " << status;
    return ::testing::AssertionSuccess();
}

// A loft whose data location lies elsewhere, both filled, and an archive
// of another loft; a restore of it from the start folder is cut off while
// the data location is half restored. The data location is the folder
// `data`, or a folder below it (`onder`: a disk mounted on `data` later
// hides it, as a share whose folder the plan names).
struct Hok {
    testsupport::TempFolder data{false}, bron{false};
    const QString locatie;

    static void MaakStartmap(const QString& start, const QString& data) {
        core::CreateTables(start, core::TabelPlaats::Startmap);
        QFile f(QDir(start).filePath("Local.cfg"));
        if (f.open(QIODevice::WriteOnly)) f.write("DatabaseLocation=" + QFile::encodeName(data) + "\r\n");
        QFile(QDir(start).filePath("NLD.9")).open(QIODevice::WriteOnly);
    }
    explicit Hok(const QString& start, const QString& onder = {}) : locatie(onder.isEmpty() ? data.Path() : data.File(onder)) {
        QDir().mkpath(locatie);
        MaakStartmap(start, locatie);
        core::CreateTables(locatie, core::TabelPlaats::DataLocatie);
        QFile(QDir(locatie).filePath("Pluvak9.cfg")).open(QIODevice::WriteOnly);
        backuptest::VulHok(locatie, 20, 60, 1);
        for (const QString& t : kTabellen) core::CreateTable(bron.Path(), t);
        backuptest::VulHok(bron.Path(), 25, 70, 2);
        // A work table of the start folder comes along, as in a backup of
        // the whole loft.
        core::CreateTable(bron.Path(), "DuifSel.db");
        bron.Write("Settings.cfg", "EigenaarNaam=Nieuw\r\n");
    }
    QString Archief() const { return bron.File("Bron.bck"); }

    // The restore from `start`, cut off with the data location half new.
    ::testing::AssertionResult Afgebroken(const QString& start) const {
        if (!backup::SchrijfBackupArchief(Archief(), bron.Path(), {}, false).ok) return ::testing::AssertionFailure() << "geen archief";
        gemengdeMap = locatie;
        oudeTabellen = Tabellen(locatie);
        nieuweTabellen = Tabellen(bron.Path());
        const pid_t kind = ::fork();
        if (kind == 0) {
            backup::SetWisselHaak(StopAlsGemengd);
            backup::Terugzetten(Archief(), start, locatie);
            _exit(0);
        }
        int status = 0;
        ::waitpid(kind, &status, 0);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 86)
            return ::testing::AssertionFailure() << "the restore was not cut off half way: " << status;
        return ::testing::AssertionSuccess();
    }
    bool Nieuw() const { return Tabellen(locatie) == Tabellen(bron.Path()); }
};

}  // namespace vudatest
