/*
 * Turns the two typed years into numbers and hands them, with three tables of the shared data
 * module, to breeding::CopieerKweekjaar, which does the copying. The years are normalized when
 * focus leaves an edit and again when the copy starts.
 */
#include "breeding/forms/CopyKwk.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "breeding/Koppels.h"
#include "breeding/forms/KweekVormHulp.h"
#include "core/Hulpfuncties.h"
#include "core/Unit3.h"
#include "platform/ui/Dialogs.h"

TfmCopyKweekjaar* fmCopyKweekjaar = nullptr;

TfmCopyKweekjaar::TfmCopyKweekjaar(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("fmCopyKweekjaar"));
    setWindowTitle(QStringLiteral("Copieer kweekjaar"));
    edKweekjaarOud = ui::Edit(this, QStringLiteral("edKweekjaarOud"), 4, 50);
    edKweekjaarNieuw = ui::Edit(this, QStringLiteral("edKweekjaarNieuw"), 4, 50);
    BitBtn1 = ui::Knop(this, QStringLiteral("BitBtn1"), QStringLiteral("OK"));
    BitBtn1->setDefault(true);
    auto* rij = new QHBoxLayout;
    rij->addWidget(ui::Label(this, QStringLiteral("Copieer alle koppels van kweekjaar"), QStringLiteral("Label1")));
    rij->addWidget(edKweekjaarOud);
    rij->addWidget(ui::Label(this, QStringLiteral("naar kweekjaar"), QStringLiteral("Label2")));
    rij->addWidget(edKweekjaarNieuw);
    auto* knop = new QHBoxLayout;
    knop->addStretch();
    knop->addWidget(BitBtn1);
    auto* vorm = new QVBoxLayout(this);
    vorm->addLayout(rij);
    vorm->addLayout(knop);
    // accept() stands after the guarded call, not inside it, so an early return from
    // CopieerKoppels, as for a missing year, closes the dialog too.
    connect(BitBtn1, &QPushButton::clicked, this, [this] {
        ui::Guard([this] { CopieerKoppels(); });
        accept();
    });
    focus_.Volg(this, [this](const ui::FocusWissel& w) {
        for (QLineEdit* e : {edKweekjaarOud, edKweekjaarNieuw})
            if (w.van == e) e->setText(core::NormalizeJaar(e->text()));
    });
}

void TfmCopyKweekjaar::CopieerKoppels() {
    // Enter presses OK without leaving the edit: the years are completed here as well.
    for (QLineEdit* e : {edKweekjaarOud, edKweekjaarNieuw}) e->setText(core::NormalizeJaar(e->text()));
    bool okOud = false, okNieuw = false;
    const int oud = edKweekjaarOud->text().toInt(&okOud), nieuw = edKweekjaarNieuw->text().toInt(&okNieuw);
    // toInt reports failure for empty or non-numeric text, so such input ends here before a table
    // is opened.
    if (!okOud || !okNieuw) {
        ui::ShowMessage(QStringLiteral("Geen jaartal ingegeven"));
        return;
    }
    core::TDM& dm = *core::DM;
    // A table that another form has already opened is left as it is.
    for (db::Dataset* ds : {&dm.tbKoppels, &dm.tbZoekKoppel, &dm.tbKopSel})
        if (!ds->Active()) ds->Open();
    {
        // The object lives only in this block, so it is gone before the closing message appears,
        // and also when the copy throws.
        ui::Zandloper zandloper;
        breeding::CopieerKweekjaar(dm.tbZoekKoppel, dm.tbKoppels, dm.tbKopSel, oud, nieuw);
    }
    ui::ShowMessage(QStringLiteral("Gereed"));
}
