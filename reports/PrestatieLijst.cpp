/*
 * Checks the chosen levels, formats cells of fixed width and sends a report to the printer or to a
 * list of text lines. A LijstUitvoer writes its titles and headers on construction, then takes a
 * call of Regel per row and one of Einde.
 */
#include "reports/PrestatieLijst.h"

#include <stdexcept>

#include "core/Pagina.h"
#include "reports/RapportHulp.h"

namespace reports {

// With all levels Aantal is 0, so nothing is checked. For four levels 3, 0, 5, 0 the message ends
// in 2, the first empty combo.
void ControleerNiveaus(const LijstKeuze& keuze) {
    const QString fout = QStringLiteral("Geen geldig niveau geselecteerd!");
    const int aantal = keuze.Aantal();
    for (int k = 0; k < aantal; ++k) {
        if (keuze.niveaus[size_t(k)] >= 1 && keuze.niveaus[size_t(k)] <= 16) continue;
        throw std::runtime_error((aantal == 1 ? fout : fout + u' ' + QString::number(k + 1)).toStdString());
    }
}

QString HeelCel(int waarde, int breedte) { return Rechts(waarde ? QString::number(waarde) : QString(), breedte); }

QString VastCel(double waarde, int precisie, int decimalen, int breedte) {
    return Rechts(waarde != 0 ? Vast(waarde, precisie, decimalen) : QString(), breedte);
}

// The page needs its titles and columns set beforehand, since they are output here at once.
LijstUitvoer::LijstUitvoer(core::TPagina& pagina, QStringList* regels, int titels, int kopRegels, const QString& jobTitel)
    : pagina_(pagina), regels_(regels) {
    if (regels_) {
        regels_->clear();
        for (int t = 1; t <= titels; ++t) *regels_ << pagina_.GetTitel(t);
        *regels_ << QStringLiteral(" ");
        for (int r = 1; r <= kopRegels; ++r) *regels_ << pagina_.KopTekst(r);
        *regels_ << QStringLiteral(" ");
        return;
    }
    if (jobTitel.isEmpty()) pagina_.BeginDoc();
    else pagina_.BeginDocTitel(jobTitel);
    pagina_.PrintKop();
}

void LijstUitvoer::Regel() {
    if (regels_) *regels_ << pagina_.RegelTekst();
    else pagina_.PrintRegel();
}

void LijstUitvoer::Einde(const QString& totaal) {
    if (regels_) {
        // An empty text that is not null still counts as a totals line.
        if (!totaal.isNull()) *regels_ << QString() << totaal;
        return;
    }
    if (!totaal.isNull()) pagina_.PrintVoettekst(totaal);
    pagina_.EndDoc();
}

}  // namespace reports
