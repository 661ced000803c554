#include "backup/forms/Restore.h"

#include <QDir>
#include <QFileInfo>
#include <QPushButton>

#include <optional>

#include "backup/Backup.h"
#include "backup/Restore.h"
#include "core/Hulpfuncties.h"
#include "core/Melding.h"
#include "core/Unit3.h"
#include "core/forms/hoofmenu.h"
#include "backup/forms/Bericht.h"
#include "backup/forms/StartMap.h"
#include "platform/fs/PathText.h"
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

// A list of files, one a line, between the words that introduce it and
// those that follow: the words for one file, or for more.
struct Woorden {
    QString voor, na;
};
QString Lijst(const QStringList& bestanden, const Woorden& een, const Woorden& meer) {
    const Woorden& w = bestanden.size() == 1 ? een : meer;
    return w.voor + QStringLiteral("\r") + bestanden.join(u'\r') + QStringLiteral("\r") + w.na;
}

// The question before a restore of the archive of a given-up restore: the
// files it puts back, in the list of details (one line each, those that
// stay in it with the folder they belong in), and in the text what putting
// them back loses of the files now in their places: a save made after the
// cut-off that the giving up left there, or whatever came after the archive
// (a save, another workstation's restore). Where nothing goes back, or the
// archive cannot be read, that is said and no question is returned.
std::optional<ui::MessageBoxSpec> VraagVoorBewaard(const QString& archief, const QString& startmap, const QString& kop) {
    QStringList vervangen, veranderd, sindsdien, lijst;
    std::vector<backup::BewaardLid> elders;
    backup::BewaardeLeden bewaard = backup::NietTeruggezetPlaatsen(archief, startmap, backup::DataLocatie());
    if (!bewaard.fout.isEmpty()) {
        core::ShowMessage(bewaard.fout);
        return std::nullopt;
    }
    for (backup::BewaardLid& lid : bewaard.leden) {
        if (lid.doel.isEmpty()) {
            elders.push_back(std::move(lid));
            continue;
        }
        vervangen << fs::Shown(lid.doel);
        if (lid.vervangen)
            sindsdien << vervangen.back();
        else if (lid.veranderd)
            veranderd << vervangen.back();
    }
    if (vervangen.isEmpty()) {
        QString tekst = backup::NietHierTekst(elders, archief);
        if (!tekst.isEmpty()) tekst += QStringLiteral("\r\r");
        core::ShowMessage(tekst + QStringLiteral("Er is niets teruggezet."));
        return std::nullopt;
    }
    QStringList delen;
    if (!veranderd.isEmpty())
        delen << Lijst(veranderd,
                       {QStringLiteral("In dit bestand is opgeslagen nadat het terugzetten werd afgebroken:"),
                        QStringLiteral("Wat daarin is opgeslagen, gaat verloren.")},
                       {QStringLiteral("In deze bestanden is opgeslagen nadat het terugzetten werd afgebroken:"),
                        QStringLiteral("Wat daarin is opgeslagen, gaat verloren.")});
    if (!sindsdien.isEmpty())
        delen << Lijst(sindsdien,
                       {QStringLiteral("Dit bestand is gewijzigd of vervangen nadat dit archief werd gemaakt (er is in "
                                       "opgeslagen, of een ander terugzetten heeft het vervangen):"),
                        QStringLiteral("Wat het nu bevat, gaat verloren.")},
                       {QStringLiteral("Deze bestanden zijn gewijzigd of vervangen nadat dit archief werd gemaakt (er is in "
                                       "opgeslagen, of een ander terugzetten heeft ze vervangen):"),
                        QStringLiteral("Wat ze nu bevatten, gaat verloren.")}) +
                     u' ' +
                     QStringLiteral("Alleen de bestanden uit dit archief worden vervangen; de andere blijven zoals ze nu zijn.");
    QString aantal = vervangen.size() == 1 ? QStringLiteral("1 bestand wordt vervangen (zie de lijst).")
                                           : QStringLiteral("%1 bestanden worden vervangen (zie de lijst).").arg(vervangen.size());
    if (elders.size() == 1)
        aantal += u' ' + QStringLiteral("1 bestand blijft in het archief: het hoort in een map die nu niet de startmap of de "
                                        "Locatie database is.");
    else if (!elders.empty())
        aantal += u' ' + QStringLiteral("%1 bestanden blijven in het archief: ze horen in een map die nu niet de startmap of "
                                        "de Locatie database is.")
                             .arg(elders.size());
    delen << aantal << QStringLiteral("Doorgaan?");
    lijst << QStringLiteral("Wordt vervangen:") << vervangen;
    if (!elders.empty()) {
        lijst << QString() << QStringLiteral("Blijft in het archief:");
        for (const backup::BewaardLid& lid : elders)
            lijst << QStringLiteral("%1 (hoort in map %2)").arg(lid.naam, fs::Shown(lid.herkomst.map));
    }
    ui::MessageBoxSpec vraag;
    vraag.text = kop + delen.join(QStringLiteral("\r\r"));
    vraag.caption = QStringLiteral("Beveiliging terugzetten");
    vraag.icon = ui::Icon::Question;
    vraag.buttons = ui::BtnYes | ui::BtnNo;
    vraag.details = lijst;
    return vraag;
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
                              .arg(fs::Shown(backup::StartMap())));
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
    // Work cut off that waits in a folder the restore writes (another
    // workstation's too) is settled, or refuses the restore, before anything
    // is asked. The tables are closed for it, as for the restore, and the
    // loop waits meanwhile: what it still has to do may open them again
    // (the restore closes them once more).
    const QString dataLocatie = backup::DataLocatie();
    QString wacht;
    {
        ui::Zandloper zandloper;
        if (core::DM) core::CloseAllTables();
        wacht = backup::WerkWachtBijTerugzetten(startmap, dataLocatie);
    }
    if (!wacht.isEmpty()) {
        core::ShowMessage(wacht);
        return false;
    }
    const QString kop = QStringLiteral("Beveiliging terugzetten uit") + QStringLiteral("\r\r") + fs::Shown(archief) +
                        QStringLiteral("\r") + Gemaakt(backup::ArchiefDatum(archief)) + QStringLiteral("\r\r");
    if (backup::IsNietTeruggezetArchief(archief, startmap)) {
        const std::optional<ui::MessageBoxSpec> vraag = VraagVoorBewaard(archief, startmap, kop);
        if (!vraag || ui::MessageBox(*vraag) != ui::mrYes) return false;
    } else if (!ui::Ask(kop + QStringLiteral("De huidige gegevens worden vervangen. Doorgaan?"), QStringLiteral("Beveiliging terugzetten"))) {
        return false;
    }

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
    fmHoofdScherm->LeesInstellingen();
}

}  // namespace backup
