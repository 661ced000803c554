/*
 * Shared helpers for the report windows: sending a report to a text file or the printer, and a
 * panel for one end of the results period. The panel moves a date between its three edits and a
 * field of the owner record, with Binnen to be called on entering and Verlaten on leaving. Panels
 * on the same field share their date through that record.
 */
#include "reports/forms/RapportVorm.h"

#include <QHBoxLayout>

#include "core/EditionType.h"
#include "core/Hulpfuncties.h"
#include "core/TekstBestand.h"
#include "core/Unit3.h"
#include "core/forms/PrintIns.h"
#include "core/forms/hoofmenu.h"
#include "platform/db/Dataset.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Vorm.h"
#include "reports/RapportHulp.h"

namespace reports {

void BewaarRegels(QWidget* ouder, const QStringList& regels) {
    const QString naam = ui::GetSaveFileName(ouder, QStringLiteral("Opslaan als ..."), QString(), QString());
    // Comes before the test for an empty name, so the start folder is also restored after a
    // cancelled dialog.
    if (fmHoofdScherm) fmHoofdScherm->RestoreStartFolder();
    if (naam.isEmpty()) return;
    bool gelukt = false;
    {
        // Lives only inside this block, so the hourglass is gone before the message appears.
        ui::Zandloper zandloper;
        // "lijst" becomes "lijst.txt" and "lijst.csv" becomes "lijst.csv.txt", while "lijst.TXT"
        // is kept because case is ignored.
        const bool metTxt = naam.endsWith(QStringLiteral(".txt"), Qt::CaseInsensitive);
        gelukt = core::SaveTextLines(metTxt ? naam : naam + QStringLiteral(".txt"), regels);
    }
    ui::ShowMessage(gelukt ? QStringLiteral("Gereed") : QStringLiteral("Fout bij opslaan"));
}

void AfdrukkenOfBewaren(int printKind, const std::function<void()>& naarBestand, const std::function<void()>& afdrukken) {
    if (!fmPrinterInstellingen) return;
    fmPrinterInstellingen->Setup(printKind);
    if (ui::ShowModal(fmPrinterInstellingen) != ui::mrOk) return;
    if (fmPrinterInstellingen->AfdrukkenNaarBestand()) {
        naarBestand();
        return;
    }
    ui::Zandloper zandloper;
    afdrukken();
}

DatumPaneel::DatumPaneel(QWidget* ouder, const QString& naam, const QString& prefix, const char* veld)
    : QWidget(ouder), veld_(veld) {
    setObjectName(naam);
    dd = ui::Edit(this, prefix + QStringLiteral("DD"), 2, 28);
    mm = ui::Edit(this, prefix + QStringLiteral("MM"), 2, 28);
    jj = ui::Edit(this, prefix + QStringLiteral("JJ"), 4, 46);
    auto* l = new QHBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(2);
    dd->setFixedWidth(28);
    mm->setFixedWidth(28);
    jj->setFixedWidth(46);
    for (QLineEdit* e : {dd, mm, jj}) l->addWidget(e);
    ui::VolgendBijVol(dd, mm, 2);
    ui::VolgendBijVol(mm, jj, 2);
    QObject::connect(jj, &QLineEdit::editingFinished, this, [this] {
        QString t = jj->text();
        if (t.trimmed().isEmpty()) t = core::GetHuidigJaar();
        t = core::NormalizeJaar(t);
        if (t != jj->text()) jj->setText(t);
    });
}

db::Dataset& DatumPaneel::Eigenaar() const { return core::DM->tbEigenaar; }

QString DatumPaneel::EditTekst() const { return core::DatumPanelToText(dd->text(), mm->text(), jj->text()); }

// Reads the period's text and not the edits, so a date being typed does not count until Verlaten
// has accepted it.
QDate DatumPaneel::Datum() const { return LeesKorteDatum(tekst_); }

void DatumPaneel::ToonOpgeslagen() {
    db::Dataset& eig = Eigenaar();
    const QDate d = eig.Active() && !eig.IsEmpty() ? eig.FieldByName(veld_).AsDate() : QDate();
    dd->setText(d.isValid() ? QString::number(d.day()) : QString());
    mm->setText(d.isValid() ? QString::number(d.month()) : QString());
    jj->setText(d.isValid() ? QString::number(d.year()) : QString());
    tekst_ = KorteDatum(d);
}

void DatumPaneel::Binnen() { binnen_ = EditTekst(); }

void DatumPaneel::Verlaten() {
    QString t = EditTekst();
    if (!LeesKorteDatum(t).isValid()) t.clear();  // "-1" for an impossible date counts as empty
    if (t.isEmpty()) {
        ToonOpgeslagen();
        return;
    }
    // Compared with the text from Binnen, so passing through the panel unchanged writes nothing to
    // the owner record. Updating binnen_ after the write keeps a second leaving from storing the
    // same date again.
    if (t != binnen_) {
        db::Dataset& eig = Eigenaar();
        eig.Edit();
        eig.FieldByName(veld_).SetAsDate(LeesKorteDatum(t));
        eig.Post();
        binnen_ = t;
    }
    tekst_ = t;
}

// Each end is handled by itself: with only the end date missing, the stored start date stays and
// the end becomes 01-01-2000. A closed or empty owner table is left alone.
void VulLegePeriode(db::Dataset& eigenaar) {
    if (!eigenaar.Active() || eigenaar.IsEmpty()) return;
    for (auto [veld, standaard] : {std::pair{"PrestStartDatum", QDate(1900, 1, 1)}, std::pair{"PrestEindDatum", QDate(2000, 1, 1)}}) {
        if (!eigenaar.FieldByName(veld).IsNull()) continue;
        eigenaar.Edit();
        eigenaar.FieldByName(veld).SetAsDate(standaard);
        eigenaar.Post();
    }
}

}  // namespace reports
