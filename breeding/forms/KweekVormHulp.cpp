/*
 * Holds the steps the breeding forms have in common: storing a date panel, completing the breeding
 * year, asking for print settings, saving a list as text and choosing a bird. They work on the
 * tables of the data module and on shared dialogs, and report a refusal or a cancel through their
 * result, so the calling form decides whether to go on.
 */
#include "breeding/forms/KweekVormHulp.h"

#include <QCheckBox>

#include "breeding/Kweek.h"
#include "breeding/Lijsten.h"
#include "core/TekstBestand.h"
#include "core/forms/PrintIns.h"
#include "core/forms/hoofmenu.h"
#include "core/Unit3.h"
#include "core/forms/RadioGroup.h"
#include "pigeons/forms/ZoekRing.h"

namespace breeding {

TDatumPaneel* KweekDatum(QWidget* ouder, const QString& naam, const QString& prefix) {
    return new TDatumPaneel(ouder, naam, prefix, 30, 46);
}

bool BewaarDatum(const TDatumPaneel& paneel, db::Dataset& ds, const QString& veld) {
    const QString t = paneel.Tekst();
    // The panel gives -1 for a date that cannot exist. The test comes before Edit, so a refused
    // date leaves the record and its state untouched.
    if (t == QLatin1String("-1")) {
        paneel.DD->setFocus();
        return false;
    }
    // Going into edit state may show the stored record again: the typed
    // texts are kept and put back.
    const QString d = paneel.DD->text(), m = paneel.MM->text(), j = paneel.JJ->text();
    if (!ds.Editing()) ds.Edit();
    paneel.DD->setText(d);
    paneel.MM->setText(m);
    paneel.JJ->setText(j);
    if (t.isEmpty())
        ds.FieldByName(veld).Clear();
    else
        ds.FieldByName(veld).SetAsDate(core::DatumPanelToDate(d, m, j));
    // The record stays in edit state; posting it is left to the caller.
    return true;
}

bool VoltooiKweekJaar(QLineEdit* edit) {
    db::Dataset& eigenaar = core::DM->tbEigenaar;
    const QString jaar = KweekJaar(edit->text());
    if (!IsKweekJaar(jaar)) {
        ui::ShowMessage(QStringLiteral("Ongeldige waarde voor kweekjaar"));
        edit->setText(LeesKweekJaar(eigenaar));
        return false;
    }
    edit->setText(jaar);
    BewaarKweekJaar(eigenaar, jaar);
    return true;
}

// A missing settings form counts as a cancel. On false naarBestand is not written, so the caller's
// value stays.
bool PrintDialoog(int printKind, bool* naarBestand) {
    if (!fmPrinterInstellingen) return false;
    fmPrinterInstellingen->Setup(printKind);
    if (ui::ShowModal(fmPrinterInstellingen) != ui::mrOk) return false;
    if (naarBestand) *naarBestand = fmPrinterInstellingen->AfdrukkenNaarBestand();
    return true;
}

void BewaarAlsTekst(QWidget* ouder, const QStringList& regels) {
    const QString naam = ui::GetSaveFileName(ouder, QStringLiteral("Opslaan als ..."), QString(), QString());
    // Done before the test on an empty name, so the folder is restored after a cancelled dialog
    // too.
    if (fmHoofdScherm) fmHoofdScherm->RestoreStartFolder();
    if (naam.isEmpty()) return;
    bool gelukt = false;
    {
        // The hourglass lives in this inner block, so it has ended before the message waits for
        // the user.
        ui::Zandloper zandloper;
        gelukt = core::SaveTextLines(TekstBestandsnaam(naam), regels);
        if (fmHoofdScherm) fmHoofdScherm->RestoreStartFolder();
    }
    ui::ShowMessage(gelukt ? QStringLiteral("Gereed") : QStringLiteral("Fout bij opslaan"));
}

db::Dataset* KiesDuifUitKweekjaar(const QString& kweekJaar) {
    if (!fmZoekRing) return nullptr;
    core::TDM& dm = *core::DM;
    dm.tbDuiven.Refresh();
    bool ok = false;
    const int jaar = kweekJaar.trimmed().toInt(&ok);
    // Without a numeric year or an owner record the search year stays as it was, and the search is
    // opened all the same.
    if (ok && !dm.tbEigenaar.IsEmpty()) {
        dm.tbEigenaar.Edit();
        dm.tbEigenaar.FieldByName(QStringLiteral("ZoekJaar")).SetAsInteger(jaar);
        dm.tbEigenaar.Post();
    }
    if (TfmZoekRing::Kies(0, QStringLiteral("*")) != TfmZoekRing::Uitkomst::Gekozen) return nullptr;
    return &dm.tbZoekRing;
}

}  // namespace breeding
