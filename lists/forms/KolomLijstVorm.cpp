/*
 * Carries the shared half of the column-list windows: the widgets, the output buttons and the
 * making of the list. A derived form supplies the mode, the titles and the print kind through
 * virtual methods, and Terug as a hook for when a window closes. The three outputs meet in
 * MaakLijst, which draws the birds of dm.tbDuifSel to paper or collects them as lines in
 * TekstLijst; file and screen output then read those lines.
 */
#include "lists/forms/KolomLijstVorm.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

#include "core/Pagina.h"
#include "core/Unit3.h"
#include "lists/forms/DsLayout.h"
#include "lists/forms/LijstVormHulp.h"
#include "lists/forms/LijstenScherm.h"
#include "platform/db/Dataset.h"
#include "platform/print/RecordingCanvas.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/Vorm.h"

// Makes the widgets but sets no layout on the window itself, and connects nothing to bbStamboom.
// The virtual methods are reached only from clicks, when the derived object is complete; calling
// them in this constructor would not reach the derived versions.
TKolomLijstVorm::TKolomLijstVorm(QWidget* parent) : QDialog(parent) {
    setWindowFlags(windowFlags() | Qt::WindowMinMaxButtonsHint);
    lbAantalGevonden = ui::Label(this, QString(), QStringLiteral("lbAantalGevonden"));
    QFont vet = lbAantalGevonden->font();
    vet.setBold(true);
    lbAantalGevonden->setFont(vet);
    lbAantalGevonden->setStyleSheet(QStringLiteral("color: blue"));
    lbAantalGevonden->setMinimumWidth(60);
    GroupBox2 = ui::Groep(this, QStringLiteral("GroupBox2"), QStringLiteral("Aantal gevonden"));
    (new QHBoxLayout(GroupBox2))->addWidget(lbAantalGevonden);
    bbLijstLayout = ui::Knop(this, QStringLiteral("bbLijstLayout"), QStringLiteral("Lijstlayout"));
    gbLijstNaar = ui::Groep(this, QStringLiteral("gbLijstNaar"), QStringLiteral("Lijst naar"));
    bbNaarPrinter = ui::Knop(gbLijstNaar, QStringLiteral("bbNaarPrinter"), QStringLiteral("Printer"));
    bbNaarBeeldscherm = ui::Knop(gbLijstNaar, QStringLiteral("bbNaarBeeldscherm"), QStringLiteral("Beeldscherm"));
    bbNaarBestand = ui::Knop(gbLijstNaar, QStringLiteral("bbNaarBestand"), QStringLiteral("&Bestand"));
    auto* naar = new QHBoxLayout(gbLijstNaar);
    naar->addWidget(bbNaarPrinter);
    naar->addWidget(bbNaarBeeldscherm);
    naar->addWidget(bbNaarBestand);
    bbStamboom = ui::Knop(this, QStringLiteral("bbStamboom"), QStringLiteral("Stamboom"));
    DBGrid1 = ui::Named<ui::DBGrid>(this, QStringLiteral("DBGrid1"));
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->Model().SetColumns({{"DuifRingTot", "Ringnummer", 100},
                                 {"Duifnaam", "Duifnaam", 178},
                                 {"Geslacht", "G", 15},
                                 {"Kleur", "Kleur", 120},
                                 {"VaderTot", "Vader", 100},
                                 {"MoederTot", "Moeder", 100},
                                 {"Duifcodes", "Duifcodes", 87}});
    lists::BijKlik(bbLijstLayout, this, [this] { LijstLayout(); });
    lists::BijKlik(bbNaarPrinter, this, [this] { NaarPrinter(); });
    lists::BijKlik(bbNaarBeeldscherm, this, [this] { NaarBeeldscherm(); });
    lists::BijKlik(bbNaarBestand, this, [this] { LijstNaarBestand(); });
    // Output starts disabled; it takes a call of ZetUitvoer(true) to enable the buttons.
    ZetUitvoer(false);
}

void TKolomLijstVorm::ZetUitvoer(bool aan) {
    for (QPushButton* b : {bbNaarPrinter, bbNaarBeeldscherm, bbNaarBestand}) b->setEnabled(aan);
}

void TKolomLijstVorm::MaakLijst(bool naarTekst) {
    ui::Zandloper zandloper;
    core::TDM& dm = *core::DM;
    // The list is made with the layout stored for it, whichever was edited last.
    lists::TLijstLayout layout;
    // The order counts: the mode is set before the layout is loaded, and the columns are computed
    // before the copy is taken. Without the layout form the list is made with a default
    // TLijstLayout.
    if (fmDfSelLayout) {
        fmDfSelLayout->SetModus(LijstModus());
        fmDfSelLayout->LaadLayout();
        fmDfSelLayout->BerekenKolommen();
        layout = fmDfSelLayout->Layout();
    }
    // Text needs no printer: its page only lays out the columns.
    print::RecordingCanvas tekstBlad;
    // Orientation and letter size come from the print dialog's current choices, for text output
    // too. The recording canvas is declared before the page, so it outlives the page that draws on
    // it.
    core::TPagina pagina(lists::LiggendGekozen() ? 1 : 0, layout.GetAantalKolommen(), lists::LetterGrootteGekozen(), 1,
                         naarTekst ? &tekstBlad : nullptr);
    if (!dm.tbDuifSel.Active()) dm.tbDuifSel.Open();
    lists::MaakKolomLijst(pagina, layout, dm.tbDuifSel, Titels(), naarTekst ? &TekstLijst : nullptr);
}

// Collects the lines first and asks for the file name afterwards; a cancelled dialog leaves them
// in TekstLijst. Terug runs either way.
void TKolomLijstVorm::LijstNaarBestand() {
    MaakLijst(true);
    lists::BewaarTekst(this, TekstLijst);
    Terug();
}

void TKolomLijstVorm::NaarBeeldscherm() {
    MaakLijst(true);
    // The last argument hides the viewer's own print button, as this window has a printer button
    // itself.
    if (fmLijstenScherm) fmLijstenScherm->Toon(QStringLiteral("Selectie op duifcode"), TekstLijst.join(u'\n'), false);
    Terug();
}

void TKolomLijstVorm::NaarPrinter() {
    const bool ok = lists::PrintDialoog(PrintSoort());
    // Runs straight after the dialog closes, also on cancel, and before the list is made. When the
    // user chose a file, LijstNaarBestand calls Terug a second time after its save dialog.
    Terug();
    if (!ok) return;
    if (lists::NaarBestandGekozen())
        LijstNaarBestand();
    else
        MaakLijst(false);
}

void TKolomLijstVorm::LijstLayout() {
    if (!fmDfSelLayout) return;
    // The layout form is shared between the lists, so the mode must be set before each showing or
    // it would open on the layout of another list.
    fmDfSelLayout->SetModus(LijstModus());
    ui::ShowModal(fmDfSelLayout);
    Terug();
}

// On success dm.tbDuiven stands on the bird selected in the grid, so the caller can read its full
// record there.
bool TKolomLijstVorm::ZoekGeselecteerde() {
    core::TDM& dm = *core::DM;
    db::Dataset& sel = dm.tbDuifSel;
    // Guards the reading of the key fields: a closed or empty work table has no current bird.
    if (!sel.Active() || sel.IsEmpty()) return false;
    // The key values go in the order year, organ, ring, which must match the key of the pigeon
    // table.
    return dm.tbDuiven.FindKey(sel.FieldValues(QStringLiteral("DuifJaar;DuifOrgan;DuifRing")));
}
