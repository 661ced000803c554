/*
 * Runs the TBOTB selection for a typed season and shows the resulting report, which can then be
 * printed or saved as text. bbStartClick gathers the folders, member number and level names into
 * one assignment and keeps the report lines in rapport_ for display, printing and saving. The send
 * button opens fmTBOTB_Opslaan; a run that made an entry enables it, and typing another season
 * disables it again.
 */
#include "competitions/forms/TBOTB.h"

#include <QFont>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "competitions/Tbotb.h"
#include "competitions/forms/CompetitieHulp.h"
#include "competitions/forms/TBOTB_Opslaan.h"
#include "core/PrintSettings.h"
#include "core/Unit3.h"
#include "core/forms/hoofmenu.h"
#include "platform/print/Printer.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Vorm.h"
#include "reports/RapportHulp.h"
#include "reports/forms/RapportVorm.h"

TfmTBOTB* fmTBOTB = nullptr;

TfmTBOTB::TfmTBOTB(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("fmTBOTB"));
    setWindowTitle(QStringLiteral("The Best Of The Best"));
    resize(900, 600);
    Panel1 = ui::Named<QWidget>(this, QStringLiteral("Panel1"));
    edJaar = ui::Edit(Panel1, QStringLiteral("edJaar"), 4, 50);
    edJaar->setStyleSheet(QStringLiteral("QLineEdit { color: blue; font-weight: bold; }"));
    bbStart = ui::Knop(Panel1, QStringLiteral("bbStart"), QStringLiteral("Start selectie"));
    bbAfdrukken = ui::Knop(Panel1, QStringLiteral("bbAfdrukken"), QStringLiteral("Afdrukken"));
    bbOpslaanInsturen = ui::Knop(Panel1, QStringLiteral("bbOpslaanInsturen"), QStringLiteral("Opslaan voor insturen"));
    bbOpslaanInsturen->setEnabled(false);
    auto* boven = new QHBoxLayout(Panel1);
    boven->addWidget(ui::Label(Panel1, QStringLiteral("Jaar"), QStringLiteral("Label1")));
    boven->addWidget(edJaar);
    boven->addWidget(bbStart);
    boven->addWidget(bbAfdrukken);
    boven->addWidget(bbOpslaanInsturen);
    boven->addStretch();
    RichEdit1 = ui::Named<QPlainTextEdit>(this, QStringLiteral("RichEdit1"));
    RichEdit1->setReadOnly(true);
    RichEdit1->setLineWrapMode(QPlainTextEdit::NoWrap);
    RichEdit1->setFont(QFont(QStringLiteral("Liberation Mono"), 8));
    auto* l = new QVBoxLayout(this);
    l->addWidget(Panel1);
    l->addWidget(RichEdit1, 1);

    connect(edJaar, &QLineEdit::textChanged, this, [this] { edJaarChange(); });
    connect(bbStart, &QPushButton::clicked, this, [this] { ui::Guard([this] { bbStartClick(); }); });
    connect(bbAfdrukken, &QPushButton::clicked, this, [this] { ui::Guard([this] { bbAfdrukkenClick(); }); });
    connect(bbOpslaanInsturen, &QPushButton::clicked, this, [this] { ui::Guard([this] { bbOpslaanInsturenClick(); }); });
}

// Runs at each change of the text, so a report is not left on screen beside another season.
// Disabling the button matters too: bbOpslaanInsturenClick hands over the text of edJaar as the
// season, and that has to be the season of the run.
void TfmTBOTB::edJaarChange() {
    RichEdit1->clear();
    bbOpslaanInsturen->setEnabled(false);
}

void TfmTBOTB::bbStartClick() {
    competitions::TbotbOpdracht o;
    o.seizoen = edJaar->text();
    o.dataMap = competitions::DataMap();
    o.startMap = competitions::StartMap();
    o.lidnummer = fmHoofdScherm ? fmHoofdScherm->GetLidnummer() : QString();
    if (core::DM) o.niveauNamen = reports::NiveauNamen(core::DM->tbEigenaar);
    competitions::TbotbRunUitkomst r;
    {
        // The inner block ends the life of zandloper as soon as the run is over.
        ui::Zandloper zandloper;
        r = competitions::VoerTbotbUit(o);
    }
    // Without a run the report on screen and rapport_ stay as they are.
    if (!r.gedraaid) {
        // A member number that cannot name the entry files keeps the send disabled.
        if (!competitions::GeldigLidnummer(o.lidnummer)) bbOpslaanInsturen->setEnabled(false);
        return;
    }
    rapport_ = r.uitkomst.rapport;
    RichEdit1->setPlainText(rapport_.join(u'\n'));
    if (r.inzendingGemaakt) bbOpslaanInsturen->setEnabled(true);
}

void TfmTBOTB::Afdrukken() { competitions::DrukTbotbRapport(print::Printer(), rapport_, core::CurrentOwnerBlock()); }

void TfmTBOTB::bbAfdrukkenClick() {
    // The first function saves the lines and the second prints them; both work from rapport_ and
    // not from the text in RichEdit1.
    reports::AfdrukkenOfBewaren(36, [this] { reports::BewaarRegels(this, rapport_); }, [this] { Afdrukken(); });
}

void TfmTBOTB::bbOpslaanInsturenClick() {
    if (!fmTBOTB_Opslaan) return;
    // Set before the dialog opens, since its bbInsturenClick sends the season along with the
    // archive.
    fmTBOTB_Opslaan->seizoen = edJaar->text();
    ui::ShowModal(fmTBOTB_Opslaan);
}
