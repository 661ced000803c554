/*
 * Lists the pairs of one breeding year within a range of boxes and prints that list or saves it as
 * text. Each showing resets the range, reads the year and the stored preference, and calls
 * VulLijst, which has the rows put into tbKopSel. The grid reads that table through dsKopSel, and
 * printing uses the same rows, so the list has to be filled before it is printed. Closing the
 * dialog stores the year and the preference for the next time.
 */
#include "breeding/forms/KopLst.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QVBoxLayout>
#include <stdexcept>

#include "breeding/Kweek.h"
#include "breeding/Lijsten.h"
#include "breeding/forms/KweekVormHulp.h"
#include "core/Hulpfuncties.h"
#include "core/Settings.h"
#include "core/Unit3.h"
#include "core/forms/Help.h"
#include "core/forms/RadioGroup.h"
#include "core/forms/hoofmenu.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/Dialogs.h"

TfmKoppelLijst* fmKoppelLijst = nullptr;

namespace {
// Gives null while the main form does not exist, so both callers test the result: reading then
// falls back to the first preference and writing is skipped.
TSettingsFile* Instellingen() { return fmHoofdScherm ? fmHoofdScherm->SettingsFile() : nullptr; }
const char* const kVoorkeur = "KoppelTabelVoorkeurVeld";
}  // namespace

TfmKoppelLijst::TfmKoppelLijst(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("fmKoppelLijst"));
    setWindowTitle(QStringLiteral("Koppellijst"));
    core::KoppelHelp(this, 1930);
    meKweekJaar = ui::Edit(this, QStringLiteral("meKweekJaar"), 4, 50);
    // Takes away any validator on the field, so Qt accepts whatever is typed; JaarVerlaten deals
    // with the year once the focus moves on.
    meKweekJaar->setValidator(nullptr);
    bbJaarEerder = ui::Knop(this, QStringLiteral("bbJaarEerder"), QStringLiteral("<"));
    bbJaarLater = ui::Knop(this, QStringLiteral("bbJaarLater"), QStringLiteral(">"));
    meStartKoppel = breeding::BakEdit(this, QStringLiteral("meStartKoppel"));
    meEndKoppel = breeding::BakEdit(this, QStringLiteral("meEndKoppel"));
    bbSelecteer = ui::Knop(this, QStringLiteral("bbSelecteer"), QStringLiteral("Selecteer"));
    bbPrinten = ui::Knop(this, QStringLiteral("bbPrinten"), QStringLiteral("Afdrukken"));
    rgAfdrukvoorkeur = new TRadioGroup(QStringLiteral("rgAfdrukvoorkeur"), QStringLiteral("Afdrukvoorkeur"), this);
    rgAfdrukvoorkeur->SetItems({QStringLiteral("Duifnaam"), QStringLiteral("Ras")});
    DBGrid1 = ui::Named<ui::DBGrid>(this, QStringLiteral("DBGrid1"));
    // Each pair is a field name and its heading. Both parents have two columns under one heading,
    // the Tot field and the Naam field, so the headings cannot be used to tell the columns apart.
    for (auto [veld, titel] : {std::pair{"Baknr", "Baknr"}, {"Koppelnr", "Koppelnr"}, {"VaderTot", "Vader"},
                               {"VaderNaam", "Vader"}, {"MoederTot", "Moeder"}, {"MoederNaam", "Moeder"},
                               {"Koppeldatum", "Koppeldatum"}})
        DBGrid1->AddColumn(QString::fromLatin1(veld), QString::fromLatin1(titel));
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    StatusBar1 = ui::Named<QStatusBar>(this, QStringLiteral("StatusBar1"));
    auto* boven = new QHBoxLayout;
    for (QWidget* w : {static_cast<QWidget*>(ui::Label(this, QStringLiteral("Kweekjaar"))),
                       static_cast<QWidget*>(bbJaarEerder), static_cast<QWidget*>(meKweekJaar),
                       static_cast<QWidget*>(bbJaarLater),
                       static_cast<QWidget*>(ui::Label(this, QStringLiteral("Vanaf dad/bak"))),
                       static_cast<QWidget*>(meStartKoppel),
                       static_cast<QWidget*>(ui::Label(this, QStringLiteral("t/m dad/bak"))),
                       static_cast<QWidget*>(meEndKoppel), static_cast<QWidget*>(bbSelecteer),
                       static_cast<QWidget*>(rgAfdrukvoorkeur), static_cast<QWidget*>(bbPrinten)})
        boven->addWidget(w);
    boven->addStretch();
    auto* vorm = new QVBoxLayout(this);
    vorm->addLayout(boven);
    vorm->addWidget(DBGrid1, 1);
    vorm->addWidget(StatusBar1);
    resize(900, 600);
    breeding::BijKlik(bbSelecteer, this, [this] { VulLijst(); });
    breeding::BijKlik(bbPrinten, this, [this] { bbPrintenClick(); });
    // The arrows change the year text first and refill after, because VulLijst takes the year from
    // the edit itself.
    breeding::BijKlik(bbJaarEerder, this, [this] {
        meKweekJaar->setText(core::PrevJaarText(meKweekJaar->text()));
        VulLijst();
    });
    breeding::BijKlik(bbJaarLater, this, [this] {
        meKweekJaar->setText(core::NextJaarText(meKweekJaar->text()));
        VulLijst();
    });
    // The year is completed only when the focus goes to another widget of this dialog; switching
    // to another window leaves a half-typed year as it is.
    focus_.Volg(this, [this](const ui::FocusWissel& w) {
        if (w.van == meKweekJaar && w.NaarBinnen(this)) ui::Guard([this] { JaarVerlaten(); });
    });
}

void TfmKoppelLijst::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    DBGrid1->SetDataSource(&core::DM->dsKopSel);
    ui::Guard([this] {
        meKweekJaar->setText(breeding::LeesKweekJaar(core::DM->tbEigenaar));
        // In plain character order four spaces come before digits and letters and "zzzz" after
        // them, so the opening range is meant to be as wide as possible.
        meStartKoppel->setText(QStringLiteral("    "));
        meEndKoppel->setText(QStringLiteral("zzzz"));
        const TSettingsFile* s = Instellingen();
        // Only a stored 1 selects Ras. A 0, any other number or missing settings select Duifnaam,
        // so an odd value such as 5 can't leave the group without a choice.
        rgAfdrukvoorkeur->SetItemIndex(s && s->ReadInteger(QString::fromLatin1(kVoorkeur)) == 1 ? 1 : 0);
        // Comes last because it reads the year, both range fields and the preference set above.
        VulLijst();
    });
}

void TfmKoppelLijst::JaarVerlaten() {
    breeding::VoltooiKweekJaar(meKweekJaar);
}

// Checks its input before the tables are touched: a blank year or a blank end box throws and
// leaves the previous rows in place. A blank start box is let through. The preference index 1 is
// passed on as true, which asks for the breed instead of the name, and the number returned goes to
// the status bar.
void TfmKoppelLijst::VulLijst() {
    if (meKweekJaar->text().trimmed().isEmpty()) throw std::runtime_error("Geen jaartal ingegeven");
    const QString eind = breeding::BakWaarde(meEndKoppel);
    if (eind.isEmpty()) throw std::runtime_error("Geen eindkoppel ingegeven");
    core::TDM& dm = *core::DM;
    ui::Zandloper zandloper;
    const int n = breeding::VulKoppelLijst(dm.tbZoekKoppel, dm.tbDuifCtr, dm.tbKopSel, meKweekJaar->text(),
                                           breeding::BakWaarde(meStartKoppel), eind, rgAfdrukvoorkeur->ItemIndex() == 1);
    StatusBar1->showMessage(QString::number(n));
}

// Does not refill the list: it takes the rows that VulLijst last left in tbKopSel. A refused print
// dialog ends it without output, and naarBestand decides between a text file and the printer.
void TfmKoppelLijst::bbPrintenClick() {
    bool naarBestand = false;
    if (!breeding::PrintDialoog(11, &naarBestand)) return;
    db::Dataset& sel = core::DM->tbKopSel;
    if (naarBestand)
        breeding::BewaarAlsTekst(this, breeding::KoppelLijstTekst(sel, meKweekJaar->text()));
    else
        breeding::PrintKoppelLijst(sel, meKweekJaar->text());
}

// Runs for every result code, so the year and preference are kept however the dialog is closed.
// The base call stands outside the guarded block because the dialog must still close when there
// are no settings to write.
void TfmKoppelLijst::done(int r) {
    ui::Guard([this] {
        breeding::BewaarKweekJaar(core::DM->tbEigenaar, meKweekJaar->text());
        if (TSettingsFile* s = Instellingen()) s->WriteInteger(QString::fromLatin1(kVoorkeur), rgAfdrukvoorkeur->ItemIndex());
    });
    QDialog::done(r);
}
