#include "backup/forms/BackupStart.h"

#include <QAction>
#include <QDir>

#include "backup/Backup.h"
#include "backup/Restore.h"
#include "backup/forms/AutoRest.h"
#include "backup/forms/Backup.h"
#include "backup/forms/Bericht.h"
#include "backup/forms/BeveiligingOnline.h"
#include "backup/forms/CloudBackup.h"
#include "backup/forms/CloudRestore.h"
#include "backup/forms/CloudWaarschuwing.h"
#include "backup/forms/Reorgan.h"
#include "backup/forms/Restore.h"
#include "backup/forms/StartMap.h"
#include "core/Diensten.h"
#include "core/HulpfunctiesDb.h"
#include "core/Melding.h"
#include "core/Unit3.h"
#include "core/forms/Opstart.h"
#include "core/forms/hoofmenu.h"
#include "platform/shell/Shell.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Vorm.h"

namespace backup {

namespace {

// Opens the tables again after a form that closed them: when the last
// check of the data succeeded.
void HeropenTabellen() {
    if (fmHoofdScherm) fmHoofdScherm->ReopenDatabase();
}

// After a restore every table is checked and opened anew, also when the
// data was unusable before: the main window's start checks run again. A
// restore that is not done (a disk did not confirm it) is settled first, as
// the start settles it, and what that did is said; while it waits, the
// tables stay closed, nothing is saved into a loft that may be half old and
// half new, and what waits is said with what the start will do.
void ControleerOpnieuw() {
    if (!fmHoofdScherm) return;
    // Only the settling of the start folder that began a job finishes it or
    // puts it back: another's next start asks again, and no more.
    const QString startmap = fmHoofdScherm->GetStartFolder();
    if (!fmHoofdScherm->GeenWerkWachtBijOpenen([&startmap](const core::Opruiming& wacht) {
            return wacht.AllesVan(startmap)
                       ? QStringLiteral("de gegevens blijven gesloten; de volgende start van het programma maakt het werk "
                                        "af of draait het terug, of vraagt opnieuw wat ermee gebeurt.")
                       : QStringLiteral("de gegevens blijven gesloten. Werk dat vanuit een andere startmap is begonnen, "
                                        "wordt alleen daar afgemaakt of teruggedraaid, bij de volgende start van het "
                                        "programma in die startmap; tot dan vraagt elke start hier opnieuw wat ermee "
                                        "gebeurt.");
        })) {
        fmHoofdScherm->SluitGegevens();
        return;
    }
    fmHoofdScherm->SetHercontrole();
    fmHoofdScherm->CheckStartStatus();
}

// The backup, the restore and the reindex replace or rebuild the files that
// other workstations may have open: not while the data lies elsewhere.
bool OpDataLocatie() {
    if (!fmHoofdScherm || fmHoofdScherm->GetDatabaseLocation().isEmpty()) return false;
    core::ShowMessage(QStringLiteral("Niet mogelijk via netwerk"));
    return true;
}

// No backup of any kind reads a loft while work cut off waits there: it
// may hold old and new files side by side. Asked as the start asks.
bool GeenWerkWachtVoorBeveiliging() {
    return !fmHoofdScherm ||
           fmHoofdScherm->GeenWerkWachtVoorLezen(QStringLiteral("de beveiliging wordt niet gemaakt; de gegevens blijven gesloten."));
}

void Maken1Click() {
    if (OpDataLocatie() || !GeenWerkWachtVoorBeveiliging()) return;
    TfmBackup f(fmHoofdScherm);
    ui::ShowModal(&f);
    HeropenTabellen();
}

// With the data elsewhere, what a given-up restore kept is still put back
// through the window (see IsNietTeruggezetArchief), each file where it came
// from; the window opens on the newest such folder. Without one the restore
// is not possible there.
void Terugzetten1Click() {
    QStringList bewaard;
    if (fmHoofdScherm && !fmHoofdScherm->GetDatabaseLocation().isEmpty()) {
        bewaard = NietTeruggezetMappen(StartMap());
        if (bewaard.isEmpty() && OpDataLocatie()) return;
    }
    TfmRestore f(fmHoofdScherm);
    if (!bewaard.isEmpty()) f.SetMap(bewaard.front());
    ui::ShowModal(&f);
    ControleerOpnieuw();
}

void ReorganiserenClick() {
    if (OpDataLocatie()) return;
    // The reindex rewrites the tables: not while work waits in them.
    if (fmHoofdScherm && !fmHoofdScherm->GeenWerkWachtVoorLezen(
                             QStringLiteral("de bestanden worden niet geïndexeerd; de gegevens blijven gesloten.")))
        return;
    TfmReorganiseren f(fmHoofdScherm);
    ui::ShowModal(&f);
    ControleerOpnieuw();
}

void mnOnlineBeveiligingClick() {
    if (!fmOnlineBeveiligingMaken || !GeenWerkWachtVoorBeveiliging()) return;
    ui::ShowModal(fmOnlineBeveiligingMaken);
    HeropenTabellen();
}

// The cloud windows work on the data location's tables too.
void mnCloudBackupClick() {
    if (!fmCloudBackup || !GeenWerkWachtVoorBeveiliging()) return;
    ui::ShowModal(fmCloudBackup);
    HeropenTabellen();
}

void mnCloudRestoreClick() {
    if (!fmCloudRestore) return;
    ui::ShowModal(fmCloudRestore);
    ControleerOpnieuw();
}

void mnAutoRestoreClick() {
    if (!fmAutoRestore) return;
    ui::ShowModal(fmAutoRestore);
    ControleerOpnieuw();
}

void Koppel(const char* item, void (*actie)()) {
    if (!fmHoofdScherm) return;
    if (QAction* a = fmHoofdScherm->MenuItem(QString::fromLatin1(item)))
        QObject::connect(a, &QAction::triggered, fmHoofdScherm, [actie] { ui::Guard(actie); });
}

}  // namespace

void InstallDiensten() {
    core::Diensten& d = core::GetDiensten();
    d.deleteOldBackups = [] {
        if (fmAutoRestore)
            fmAutoRestore->DeleteOldBackups();
        else
            DeleteOldBackups(QDir::currentPath());
    };
    // The automatic backup is made by a backup dialog that is never shown:
    // its photo choice is off. A damaged table stops it (see SchrijfAutoBackup).
    // The tables close here, with the windows that show them; the archive is
    // written on a thread of its own, so that the notice of the closing
    // backup stays on the screen whatever passes over it meanwhile.
    d.zipBestanden = [](const QString& archief, const QString& dataLocatie, QString* fout) {
        if (core::DM) core::CloseAllTables();
        const QString startmap = QDir::currentPath();
        ArchiefResultaat r;
        ui::BuitenDeLus([&] { r = SchrijfAutoBackup(archief, startmap, dataLocatie); });
        if (fout) *fout = r.ok ? OvergeslagenBestanden(r.overgeslagen) : r.fout;
        return r.ok;
    };
    d.goedeBackup = [](const QString& archief) { return IsGoedeBackup(archief); };
    d.toonBericht = &BerichtOpScherm::Toon;
    d.sluitBericht = &BerichtOpScherm::Sluit;
    d.makeCloudBackup = [] {
        if (fmCloudBackup) fmCloudBackup->MakeCloudBackup();
    };
    d.toonCloudBackup = [] {
        if (fmCloudBackup) ui::ShowModal(fmCloudBackup);
    };
    InstallCloudHerinnering();
}

void InstallCloudHerinnering() {
    core::GetDiensten().toonCloudBackupWaarschuwing = [] {
        if (fmCloudBackupWaarschuwing) ui::ShowModal(fmCloudBackupWaarschuwing);
    };
}

void RegistreerBackupForms() {
    core::RegistreerForm(QStringLiteral("fmBericht"), fmBericht);
    core::RegistreerForm(QStringLiteral("fmOnlineBeveiligingMaken"), fmOnlineBeveiligingMaken);
    core::RegistreerForm(QStringLiteral("fmCloudBackupWaarschuwing"), fmCloudBackupWaarschuwing);
    core::RegistreerForm(QStringLiteral("fmCloudBackup"), fmCloudBackup);
    core::RegistreerForm(QStringLiteral("fmCloudRestore"), fmCloudRestore);
    core::RegistreerForm(
        QStringLiteral("fmAutoRestore"),
        [] {
            fmAutoRestore = new TfmAutoRestore;
            Koppel("Maken1", Maken1Click);
            Koppel("Terugzetten1", Terugzetten1Click);
            Koppel("mnAutoRestore", mnAutoRestoreClick);
            Koppel("Reorganiserenbestanden1", ReorganiserenClick);
            Koppel("mnOnlineBeveiliging", mnOnlineBeveiligingClick);
            Koppel("mnCloudBackup", mnCloudBackupClick);
            Koppel("mnCloudRestore", mnCloudRestoreClick);
        },
        [] {
            delete fmAutoRestore;
            fmAutoRestore = nullptr;
        });
}

}  // namespace backup
