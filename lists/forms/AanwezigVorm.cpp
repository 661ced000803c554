/*
 * Asks for a breeding year, makes the list of birds present in it and saves that as a text file.
 * The button leads to MaakLijst, which has lists::MaakAanwezigeDuiven build the lines from
 * tbKoppels and tbDuiven with tbTempSel as work table, keeps them in TekstLijst and then asks for
 * a file name. An empty name ends the run without saving.
 */
#include "lists/forms/AanwezigVorm.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>

#include "core/TekstBestand.h"
#include "core/Unit3.h"
#include "core/forms/hoofmenu.h"
#include "lists/Aanwezig.h"
#include "lists/forms/LijstVormHulp.h"
#include "platform/ui/Vorm.h"

TfmAanwezigeDuiven* fmAanwezigeDuiven = nullptr;

TfmAanwezigeDuiven::TfmAanwezigeDuiven(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("fmAanwezigeDuiven"));
    setWindowTitle(QStringLiteral("Lijst aanwezige duiven"));
    edKweekJaar = ui::Edit(this, QStringLiteral("edKweekJaar"), 4, 50);
    bbStartSelectie = ui::Knop(this, QStringLiteral("bbStartSelectie"), QStringLiteral("Start selectie"));
    auto* l = new QHBoxLayout(this);
    l->addWidget(ui::Label(this, QStringLiteral("Kweekjaar"), QStringLiteral("Label1")));
    l->addWidget(edKweekJaar);
    l->addWidget(bbStartSelectie);
    l->addStretch();
    tbTempSel.SetTableName(QStringLiteral("~DfSel2.DB"));
    lists::BijKlik(bbStartSelectie, this, [this] { MaakLijst(); });
}

void TfmAanwezigeDuiven::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // Spontaneous shows come from the window system, such as a restore after minimising, and leave
    // the font alone.
    if (!e->spontaneous() && fmHoofdScherm) setFont(fmHoofdScherm->font());
}

void TfmAanwezigeDuiven::MaakLijst() {
    core::TDM& dm = *core::DM;
    std::optional<QStringList> regels;
    {
        ui::Zandloper zandloper;
        regels = lists::MaakAanwezigeDuiven(edKweekJaar->text(), dm.tbKoppels, dm.tbDuiven, tbTempSel);
    }
    if (!regels) {
        ui::ShowMessage(QStringLiteral("Ongeldige waarde voor kweekjaar"));
        return;
    }
    // A refused year has returned above, so TekstLijst then still holds the previous list.
    TekstLijst = *regels;
    const QString naam = ui::GetSaveFileName(this, QStringLiteral("Opslaan als..."), QString(), QString());
    lists::HerstelStartmap();
    if (!naam.isEmpty()) {
        bool gelukt = false;
        {
            ui::Zandloper zandloper;
            // A copy under "~Lst" in the start folder, then the file as chosen.
            gelukt = core::SaveTextLines(QStringLiteral("~Lst"), TekstLijst);
            // SaveTextLines stands before "&& gelukt", so the chosen file is written even when the
            // "~Lst" copy failed; either failure gives the error message.
            gelukt = core::SaveTextLines(naam, TekstLijst) && gelukt;
        }
        lists::HerstelStartmap();
        ui::ShowMessage(gelukt ? QStringLiteral("Opslaan gereed") : QStringLiteral("Fout bij het opslaan"));
    }
    lists::HerstelStartmap();
}
