/*
 * Prints cards for the pairs of one breeding year whose boxes lie between two given numbers. The
 * year is shared through tbEigenaar: it is read when the form is shown and handed back while it is
 * typed. A button first asks PrintDialoog, and PrintKaartjes then checks the input before it opens
 * a print job.
 */
#include "breeding/forms/KopKrt.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <stdexcept>

#include "breeding/Kaartjes.h"
#include "breeding/Kweek.h"
#include "breeding/forms/KweekVormHulp.h"
#include "core/Unit3.h"
#include "core/forms/Help.h"
#include "platform/print/Printer.h"
#include "platform/ui/Dialogs.h"

TfmKoppelkaartjes* fmKoppelkaartjes = nullptr;

TfmKoppelkaartjes::TfmKoppelkaartjes(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("fmKoppelkaartjes"));
    setWindowTitle(QStringLiteral("Afdrukken koppelkaartjes"));
    core::KoppelHelp(this, 1940);
    meKweekJaar = ui::Edit(this, QStringLiteral("meKweekJaar"), 4, 50);
    meStartKoppel = breeding::BakEdit(this, QStringLiteral("meStartKoppel"));
    meEndKoppel = breeding::BakEdit(this, QStringLiteral("meEndKoppel"));
    for (QLineEdit* e : {meKweekJaar, meStartKoppel, meEndKoppel}) {
        QPalette p = e->palette();
        p.setColor(QPalette::Text, Qt::red);
        e->setPalette(p);
        QFont f = e->font();
        f.setBold(true);
        e->setFont(f);
    }
    auto* groep = ui::Groep(this, QStringLiteral("gbAfdrukken"), QStringLiteral("Afdrukken"));
    bbKleinAfdrukken = ui::Knop(groep, QStringLiteral("bbKleinAfdrukken"), QStringLiteral("Klein"));
    bbGrootAfdrukken = ui::Knop(groep, QStringLiteral("bbGrootAfdrukken"), QStringLiteral("Groot"));
    auto* gl = new QHBoxLayout(groep);
    gl->addWidget(bbKleinAfdrukken);
    gl->addWidget(bbGrootAfdrukken);
    auto* raster = new QGridLayout;
    raster->addWidget(ui::Label(this, QStringLiteral("Kweekjaar")), 0, 0);
    raster->addWidget(meKweekJaar, 0, 1);
    raster->addWidget(ui::Label(this, QStringLiteral("Vanaf baknr")), 1, 0);
    raster->addWidget(meStartKoppel, 1, 1);
    raster->addWidget(ui::Label(this, QStringLiteral("t/m baknr")), 2, 0);
    raster->addWidget(meEndKoppel, 2, 1);
    auto* vorm = new QVBoxLayout(this);
    vorm->addLayout(raster);
    vorm->addWidget(groep);
    // The size hint comes from the layouts, so the size can be fixed only after they have been
    // filled.
    setFixedSize(sizeHint());
    // A false result from PrintDialoog prints nothing. The two buttons differ only in the size
    // flag they pass.
    breeding::BijKlik(bbKleinAfdrukken, this, [this] {
        if (breeding::PrintDialoog(27)) PrintKaartjes(false);
    });
    breeding::BijKlik(bbGrootAfdrukken, this, [this] {
        if (breeding::PrintDialoog(27)) PrintKaartjes(true);
    });
    // Edits are passed on from the first character. The setText in showEvent does not emit
    // textEdited, so loading the year does not write it back.
    connect(meKweekJaar, &QLineEdit::textEdited, this,
            [](const QString& t) { ui::Guard([t] { breeding::BewaarKweekJaar(core::DM->tbEigenaar, t); }); });
    focus_.Volg(this, [this](const ui::FocusWissel& w) {
        if (w.van == meKweekJaar && w.NaarBinnen(this)) ui::Guard([this] { breeding::VoltooiKweekJaar(meKweekJaar); });
    });
}

void TfmKoppelkaartjes::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    ui::Guard([this] { meKweekJaar->setText(breeding::LeesKweekJaar(core::DM->tbEigenaar)); });
    // The range is emptied at each showing and has to be entered again.
    meStartKoppel->clear();
    meEndKoppel->clear();
}

void TfmKoppelkaartjes::PrintKaartjes(bool groot) {
    if (!breeding::VoltooiKweekJaar(meKweekJaar)) return;
    const int jaar = meKweekJaar->text().toInt();  // a whole year once completed
    const QString start = breeding::BakWaarde(meStartKoppel), eind = breeding::BakWaarde(meEndKoppel);
    // Both ends of the range are required; for one box the same number is entered twice. The
    // checks throw before BeginDoc, so no print job is left open.
    if (start.isEmpty()) throw std::runtime_error("Geen beginkoppel ingegeven");
    if (eind.isEmpty()) throw std::runtime_error("Geen eindkoppel ingegeven");
    core::TDM& dm = *core::DM;
    print::Canvas& printer = print::Printer();
    printer.SetOrientation(print::Orientation::Portrait);
    printer.BeginDoc(QStringLiteral("Veldrinax"));
    // A failure while drawing aborts the job and is passed on. EndDoc stands outside the try, so
    // Abort does not follow it.
    try {
        breeding::PrintKaartjes(printer, dm.tbZoekKoppel, dm.tbKweekOpSl1, dm.tbDuifCtr, {jaar, start, eind, groot});
    } catch (...) {
        printer.Abort();
        throw;
    }
    printer.EndDoc();
    // If tbKoppels is open, printing leaves it on its first record, not on the pair that was
    // current before.
    if (dm.tbKoppels.Active()) dm.tbKoppels.First();
}
