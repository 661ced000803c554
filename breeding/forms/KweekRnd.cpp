/*
 * Fills, shows and prints the list of what one round number brought forth in a breeding year.
 * VulLijst is the centre: it completes the year, turns the round text into a number and has
 * breeding::VulKweekRonde fill tbKwkRnd, which the grid shows and the print reads. Showing the
 * form, the select button, a change of sorting and printing all go through it. The breeding year
 * is shared with other forms through the owner table, so it is read on showing and stored while it
 * is typed.
 */
#include "breeding/forms/KweekRnd.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "breeding/Kweek.h"
#include "breeding/Lijsten.h"
#include "breeding/forms/KweekVormHulp.h"
#include "core/Hulpfuncties.h"
#include "core/Unit3.h"
#include "core/forms/Help.h"
#include "core/forms/RadioGroup.h"
#include "platform/db/Dataset.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/Dialogs.h"

TfmKweekRonde* fmKweekRonde = nullptr;

TfmKweekRonde::TfmKweekRonde(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("fmKweekRonde"));
    setWindowTitle(QStringLiteral("Kweek per ronde"));
    core::KoppelHelp(this, 1935);
    meKweekJaar = ui::Edit(this, QStringLiteral("meKweekJaar"), 4, 50);
    meRondenr = ui::Edit(this, QStringLiteral("meRondenr"), 4, 40);
    for (QLineEdit* e : {meKweekJaar, meRondenr}) {
        QPalette p = e->palette();
        p.setColor(QPalette::Text, Qt::red);
        e->setPalette(p);
        QFont f = e->font();
        f.setBold(true);
        e->setFont(f);
    }
    bbSelecteren = ui::Knop(this, QStringLiteral("bbSelecteren"), QStringLiteral("Selecteren"));
    bbPrinten = ui::Knop(this, QStringLiteral("bbPrinten"), QStringLiteral("Afdrukken"));
    rgSortering = new TRadioGroup(QStringLiteral("rgSortering"), QStringLiteral("Sortering"), this);
    rgSortering->SetItems({QStringLiteral("Baknr/Koppelnr"), QStringLiteral("Ei 1 datum")});
    rgSortering->SetItemIndex(0);
    DBGrid1 = ui::Named<ui::DBGrid>(this, QStringLiteral("DBGrid1"));
    for (auto [veld, titel] :
         {std::pair{"Baknr", "Dad/baknummer"}, {"Koppelnr", "Koppelnr"}, {"Ei1Datum", "Ei 1"}, {"Ei2Datum", "Ei 2"},
          {"JongenDatum", "Datum jongen"}, {"Jong1Tot", "Jong 1"}, {"Jong1Kleur", "Kleur jong 1"},
          {"Jong1Geslacht", "G1"}, {"Jong2Tot", "Jong 2"}, {"Jong2Kleur", "Kleur jong 2"}, {"Jong2Geslacht", "G2"},
          {"Opmerking", "Opmerking"}})
        DBGrid1->AddColumn(QString::fromLatin1(veld), QString::fromLatin1(titel));
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // This list shows its dates as day and month; no other screen changes.
    for (const char* veld : {"Ei1Datum", "Ei2Datum", "JongenDatum"}) {
        // The format is set on the field of the data module, not on the grid column, so the data
        // module must exist before this form is made. An egg of 14 March shows as 14-03.
        db::Field& f = core::DM->tbKwkRnd.FieldByName(QString::fromLatin1(veld));
        f.displayFormat = QStringLiteral("dd-mm");
        f.alignment = db::Alignment::Right;
    }
    auto* boven = new QHBoxLayout;
    for (QWidget* w : {static_cast<QWidget*>(ui::Label(this, QStringLiteral("Kweekjaar"))),
                       static_cast<QWidget*>(meKweekJaar), static_cast<QWidget*>(ui::Label(this, QStringLiteral("Rondenr"))),
                       static_cast<QWidget*>(meRondenr), static_cast<QWidget*>(bbSelecteren),
                       static_cast<QWidget*>(rgSortering), static_cast<QWidget*>(bbPrinten)})
        boven->addWidget(w);
    boven->addStretch();
    auto* vorm = new QVBoxLayout(this);
    vorm->addLayout(boven);
    vorm->addWidget(DBGrid1, 1);
    resize(1000, 600);
    breeding::BijKlik(bbSelecteren, this, [this] { VulLijst(); });
    breeding::BijKlik(bbPrinten, this, [this] { bbPrintenClick(); });
    // While the form is hidden a change of sorting fills nothing; showEvent fills the list anyway.
    connect(rgSortering, &TRadioGroup::Clicked, this, [this] {
        if (isVisible()) ui::Guard([this] { VulLijst(); });
    });
    // textEdited reports typing and not setText, so the texts put in by showEvent and
    // JaarAanvullen do not come back through here. The raw text is stored; completing it waits
    // until the focus moves on.
    connect(meKweekJaar, &QLineEdit::textEdited, this,
            [](const QString& t) { ui::Guard([t] { breeding::BewaarKweekJaar(core::DM->tbEigenaar, t); }); });
    focus_.Volg(this, [this](const ui::FocusWissel& w) {
        if (w.van == meKweekJaar && w.NaarBinnen(this)) ui::Guard([this] { JaarAanvullen(); });
    });
}

void TfmKweekRonde::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    DBGrid1->SetDataSource(&core::DM->dsKwkRnd);
    ui::Guard([this] {
        meKweekJaar->setText(breeding::LeesKweekJaar(core::DM->tbEigenaar));
        VulLijst();
    });
}

// The result can be ignored: after a refusal the edit holds the stored breeding year again, and
// the list goes on with that.
void TfmKweekRonde::JaarAanvullen() { breeding::VoltooiKweekJaar(meKweekJaar); }

void TfmKweekRonde::VulLijst() {
    JaarAanvullen();
    const int ronde = breeding::LijstRonde(meRondenr->text());
    // The number really used is written back, so the edit tells which round is listed and
    // bbPrintenClick can read it from there.
    meRondenr->setText(QString::number(ronde));
    core::TDM& dm = *core::DM;
    ui::Zandloper zandloper;
    breeding::VulKweekRonde(dm.tbZoekKoppel, dm.tbKweekOpSl1, dm.tbDuiven, dm.tbKwkRnd, meKweekJaar->text().toInt(),
                            ronde, rgSortering->ItemIndex() == 1);
}

// The dialog comes first, so cancelling leaves the list as it was. After that the list is filled
// again, because year or round may have been changed since the last selection and the heading is
// taken from the edits.
void TfmKweekRonde::bbPrintenClick() {
    bool naarBestand = false;
    if (!breeding::PrintDialoog(12, &naarBestand)) return;
    VulLijst();
    const int ronde = meRondenr->text().toInt();
    db::Dataset& lijst = core::DM->tbKwkRnd;
    if (naarBestand)
        breeding::BewaarAlsTekst(this, breeding::KweekRondeTekst(lijst, meKweekJaar->text(), ronde));
    else
        breeding::PrintKweekRonde(lijst, meKweekJaar->text(), ronde);
}
