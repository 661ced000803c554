#include "backup/forms/Restore.h"

#include <QDir>
#include <QFileInfo>
#include <QPushButton>

#include "backup/Backup.h"
#include "backup/Restore.h"
#include "core/Hulpfuncties.h"
#include "core/Melding.h"
#include "core/Settings.h"
#include "core/Unit3.h"
#include "core/forms/hoofmenu.h"
#include "backup/forms/Bericht.h"
#include "backup/forms/StartMap.h"
#include "platform/shell/Shell.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Vorm.h"

namespace {

// When the archive was made, and by what the question knows it: the moment
// the backup noted in it, or else the file's last change (an archive of
// another program or an earlier build, which a copy may have changed).
QString Gemaakt(const backup::ArchiefMoment& m) {
    const QString wanneer = m.moment.toString(QStringLiteral("dd-MM-yyyy HH:mm"));
    switch (m.bron) {
        case backup::ArchiefMoment::Gemaakt: return QStringLiteral("gemaakt op ") + wanneer;
        case backup::ArchiefMoment::Bestand:
            return QStringLiteral("gemaakt op ?") + QStringLiteral("\r") + QStringLiteral("bestand laatst gewijzigd op ") + wanneer;
        case backup::ArchiefMoment::Geen: break;
    }
    return QStringLiteral("gemaakt op ?");
}

}  // namespace

TfmRestore::TfmRestore(QWidget* parent)
    : TMapVorm(parent, QStringLiteral("fmRestore"), QStringLiteral("Beveiliging terugzetten"),
               QStringLiteral("Lezen uit map"), QStringLiteral("bbStartRestore"), QStringLiteral("Start terugzetten"), 1610) {
    connect(bbStartRestore, &QPushButton::clicked, this, [this] { ui::Guard([this] { bbStartRestoreClick(); }); });
}

void TfmRestore::bbStartRestoreClick() {
    const QString archief = QDir(Map()).absoluteFilePath(QStringLiteral("Pluvak9.bck"));
    // A backup replaces the tables other workstations may have open: not
    // while the data lies elsewhere. What a given-up restore kept goes back.
    if (!backup::DataLocatie().isEmpty() && QFileInfo(archief).isFile() &&
        !backup::IsNietTeruggezetArchief(archief, backup::StartMap())) {
        core::ShowMessage(QStringLiteral("Niet mogelijk via netwerk") + QStringLiteral("\r\r") +
                          QStringLiteral("Zolang de gegevens in een eigen map staan, kan hier alleen een archief worden "
                                         "teruggezet dat het opgeven van een afgebroken terugzetten heeft gemaakt: "
                                         "Pluvak9.bck in een map \"Niet teruggezet …\" van de startmap %1.")
                              .arg(QDir::toNativeSeparators(backup::StartMap())));
        return;
    }
    RestoreBackup(archief);
}

bool TfmRestore::RestoreBackup(const QString& naam) {
    backup::NaarStartMap();
    const QString startmap = backup::StartMap();
    const QString archief = QDir(startmap).absoluteFilePath(naam);
    const QString geenBestanden = QStringLiteral("Geen bestanden gevonden om terug te zetten");
    if (!QFileInfo(archief).isFile()) {
        core::ShowMessage(geenBestanden);
        return false;
    }
    const QString vraag = QStringLiteral("Beveiliging terugzetten uit") + QStringLiteral("\r\r") +
                          QDir::toNativeSeparators(archief) + QStringLiteral("\r") + Gemaakt(backup::ArchiefDatum(archief)) +
                          QStringLiteral("\r\r") + QStringLiteral("De huidige gegevens worden vervangen. Doorgaan?");
    if (!ui::Ask(vraag, QStringLiteral("Beveiliging terugzetten"))) return false;

    backup::TerugzetResultaat r;
    {
        ui::Zandloper zandloper;
        const QString bezig = QStringLiteral("Bezig met terugzetten bestanden");
        Status(QStringLiteral("  ") + bezig);
        // The restore runs beside the window system's loop: its notice, and
        // the windows under the question just answered, are drawn while it
        // runs, and no input reaches the program until it is done. The
        // notice is on the screen first (what the loop still had to do is
        // done then), and only then do the tables close.
        BerichtOpScherm bericht(QStringLiteral("Beveiliging terugzetten"), bezig);
        const QString dataLocatie = backup::DataLocatie();
        if (core::DM) core::CloseAllTables();
        ui::BuitenDeLus([&] { r = backup::Terugzetten(archief, startmap, dataLocatie); });
        Status(QString());
    }
    if (r.ok) backup::NaTerugzetten();
    core::ShowMessage(r.melding);
    if (r.ok) accept();
    return r.ok;
}

namespace backup {

void NaTerugzetten() {
    if (!fmHoofdScherm) return;
    backup::NaarStartMap();
    if (TSettingsFile* instellingen = fmHoofdScherm->SettingsFile()) {
        instellingen->LoadDefaults();
        instellingen->Load(QDir(fmHoofdScherm->GetStartFolder()).filePath(QStringLiteral("Settings.cfg")));
    }
}

}  // namespace backup
