/*
 * Holds the helpers the list windows share: access to the print dialog and the main window, saving
 * lines as text, and the group of code edits. The functions that use those two windows test the
 * global pointer first and fall back to false, 8, an empty string or doing nothing.
 */
#include "lists/forms/LijstVormHulp.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>

#include "core/TekstBestand.h"
#include "core/forms/PrintIns.h"
#include "core/forms/hoofmenu.h"
#include "platform/ui/DataControls.h"
#include "platform/ui/Vorm.h"

namespace lists {

bool PrintDialoog(int printKind) {
    if (!fmPrinterInstellingen) return false;
    fmPrinterInstellingen->Setup(printKind);
    return ui::ShowModal(fmPrinterInstellingen) == ui::mrOk;
}

bool NaarBestandGekozen() { return fmPrinterInstellingen && fmPrinterInstellingen->AfdrukkenNaarBestand(); }
bool LiggendGekozen() { return fmPrinterInstellingen && fmPrinterInstellingen->Liggend(); }
// Without a print dialog the letter size is 8.
int LetterGrootteGekozen() { return fmPrinterInstellingen ? fmPrinterInstellingen->LetterGrootte() : 8; }

// Only the ending ".txt" counts, in either case: "lijst.TXT" stays, "lijst" becomes "lijst.txt"
// and "lijst.csv" becomes "lijst.csv.txt".
QString TekstNaam(const QString& gekozen) {
    return gekozen.endsWith(QStringLiteral(".txt"), Qt::CaseInsensitive) ? gekozen : gekozen + QStringLiteral(".txt");
}

void BewaarTekst(QWidget* ouder, const QStringList& regels) {
    const QString naam = ui::GetSaveFileName(ouder, QStringLiteral("Opslaan als ..."), QString(), QString());
    // Tested before TekstNaam, which would turn an empty name into ".txt" and so write a file
    // after a cancel.
    if (naam.isEmpty()) {
        HerstelStartmap();
        return;
    }
    bool gelukt = false;
    {
        ui::Zandloper zandloper;
        gelukt = core::SaveTextLines(TekstNaam(naam), regels);
        HerstelStartmap();
    }
    ui::ShowMessage(gelukt ? QStringLiteral("Gereed") : QStringLiteral("Fout bij opslaan"));
}

QGroupBox* HokCodesGroep(QWidget* ouder, ui::DBEdit* (&edits)[3]) {
    QGroupBox* groep = ui::Groep(ouder, QStringLiteral("GroupBox1"), QStringLiteral("Duifcodes voor hoklijst"));
    auto* codes = new QHBoxLayout(groep);
    for (int i = 0; i < 3; ++i) {
        edits[i] = ui::Named<ui::DBEdit>(groep, QStringLiteral("DBEdit%1").arg(i + 1));
        // Counts from 1 in names and fields: i = 0 gives DBEdit1 on DadDfCo1. No data source is
        // set here, so the caller must bind the edits before they show a code.
        edits[i]->SetDataField(QStringLiteral("DadDfCo%1").arg(i + 1));
        edits[i]->setReadOnly(true);
        edits[i]->setFocusPolicy(Qt::NoFocus);
        edits[i]->setFixedWidth(30);
        edits[i]->setStyleSheet(QStringLiteral("color: blue; font-weight: bold; background: palette(button)"));
        codes->addWidget(edits[i]);
    }
    return groep;
}

QString EigenaarNaam() { return fmHoofdScherm ? fmHoofdScherm->GetEigenaarNaam() : QString(); }
QString Lidnummer() { return fmHoofdScherm ? fmHoofdScherm->GetLidnummer() : QString(); }
void HerstelStartmap() {
    if (fmHoofdScherm) fmHoofdScherm->RestoreStartFolder();
}

}  // namespace lists
