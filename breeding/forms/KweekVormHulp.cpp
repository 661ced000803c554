#include "breeding/forms/KweekVormHulp.h"

#include <QCheckBox>

#include "breeding/Lijsten.h"
#include "core/TekstBestand.h"
#include "core/forms/PrintIns.h"
#include "core/forms/hoofmenu.h"

namespace breeding {

bool PrintDialoog(int printKind, bool* naarBestand) {
    if (!fmPrinterInstellingen) return false;
    fmPrinterInstellingen->Setup(printKind);
    if (ui::ShowModal(fmPrinterInstellingen) != ui::mrOk) return false;
    if (naarBestand) *naarBestand = fmPrinterInstellingen->AfdrukkenNaarBestand();
    return true;
}

void BewaarAlsTekst(QWidget* ouder, const QStringList& regels) {
    const QString naam = ui::GetSaveFileName(ouder, QStringLiteral("Opslaan als ..."), QString(), QString());
    if (fmHoofdScherm) fmHoofdScherm->RestoreStartFolder();
    if (naam.isEmpty()) return;
    bool gelukt = false;
    {
        ui::Zandloper zandloper;
        gelukt = core::SaveTextLines(TekstBestandsnaam(naam), regels);
        if (fmHoofdScherm) fmHoofdScherm->RestoreStartFolder();
    }
    ui::ShowMessage(gelukt ? QStringLiteral("Gereed") : QStringLiteral("Fout bij opslaan"));
}

}  // namespace breeding
