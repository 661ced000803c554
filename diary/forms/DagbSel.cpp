/*
 * Fills a dialog for choosing birds and turns its controls into one diary::DuifCriteria value.
 * Each show made by the program goes through FormActivate, which reloads the pigeon codes and
 * completes the year; after OK the caller asks Criteria() for the result. The sex, year and dad
 * choices keep their values between shows, while the code list starts again at its first row.
 */
#include "diary/forms/DagbSel.h"

#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include "core/Hulpfuncties.h"
#include "core/Unit3.h"
#include "core/forms/RadioGroup.h"
#include "platform/db/Dataset.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Vorm.h"

TfmDagboekDuifSelectie* fmDagboekDuifSelectie = nullptr;

TfmDagboekDuifSelectie::TfmDagboekDuifSelectie(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("fmDagboekDuifSelectie"));
    setWindowTitle(QStringLiteral("Selecteren duiven"));
    auto* groep = ui::Groep(this, QStringLiteral("gbSelecterenDuiven"), QStringLiteral("Selecteren duiven"));
    cbSelCo1 = ui::Named<QComboBox>(groep, QStringLiteral("cbSelCo1"));
    rgGeslacht = new TRadioGroup(QStringLiteral("rgGeslacht"), QStringLiteral("Geslacht"), groep);
    rgGeslacht->SetItems({QStringLiteral("Alle"), QStringLiteral("Doffers"), QStringLiteral("Duivinnen")});
    rgGeslacht->SetItemIndex(0);
    rgJaar = new TRadioGroup(QStringLiteral("rgJaar"), QStringLiteral("Jaar"), groep);
    // The second item has no caption because edJaar stands beside it and supplies the value.
    // Criteria() tests for index 1, so the order of the items matters here and in rgDad.
    rgJaar->SetItems({QStringLiteral("Alle"), QString()});
    rgJaar->SetItemIndex(0);
    edJaar = ui::Edit(groep, QStringLiteral("edJaar"), 4, 60);
    rgDad = new TRadioGroup(QStringLiteral("rgDad"), QStringLiteral("Dad"), groep);
    rgDad->SetItems({QStringLiteral("Alle"), QString()});
    rgDad->SetItemIndex(0);
    edDad = ui::Edit(groep, QStringLiteral("edDad"), 2, 40);
    for (QLineEdit* e : {edJaar, edDad}) e->setStyleSheet(QStringLiteral("QLineEdit { color: blue; font-weight: bold; }"));
    // textEdited fires for typing but not for setText, so putting back the upper-case text does
    // not call this handler again.
    connect(edDad, &QLineEdit::textEdited, this, [this](const QString& t) {
        if (t != t.toUpper()) edDad->setText(t.toUpper());
    });
    auto* g = new QGridLayout(groep);
    g->addWidget(ui::Label(groep, QStringLiteral("Duifcode"), QStringLiteral("lbDuifcode")), 0, 0);
    g->addWidget(cbSelCo1, 0, 1, 1, 2);
    g->addWidget(rgGeslacht, 1, 0, 1, 3);
    g->addWidget(rgJaar, 2, 0, 1, 2);
    g->addWidget(edJaar, 2, 2, Qt::AlignBottom);
    g->addWidget(rgDad, 3, 0, 1, 2);
    g->addWidget(edDad, 3, 2, Qt::AlignBottom);
    bbOK = ui::Knop(this, QStringLiteral("bbOK"), QStringLiteral("OK"));
    bbOK->setDefault(true);
    bbAnnuleren = ui::Knop(this, QStringLiteral("bbAnnuleren"), QStringLiteral("Annuleren"));
    auto* knoppen = new QHBoxLayout;
    knoppen->addStretch();
    knoppen->addWidget(bbOK);
    knoppen->addWidget(bbAnnuleren);
    auto* vorm = new QVBoxLayout(this);
    vorm->addWidget(groep);
    vorm->addLayout(knoppen);
    connect(bbOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(bbAnnuleren, &QPushButton::clicked, this, &QDialog::reject);
    // Going into an edit chooses the item beside it.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* naar) {
        // naar is the widget that gets the focus. It is null when the focus leaves the
        // application, and then matches neither edit. Leaving an edit changes nothing, so item 1
        // stays chosen until the user picks Alle.
        if (naar == edJaar) rgJaar->SetItemIndex(1);
        if (naar == edDad) rgDad->SetItemIndex(1);
    });
}

void TfmDagboekDuifSelectie::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // A spontaneous show comes from the window system, for instance on restoring a minimised
    // window. Refilling then would throw away the code just chosen.
    if (!e->spontaneous()) ui::Guard([this] { FormActivate(); });
}

void TfmDagboekDuifSelectie::FormActivate() {
    cbSelCo1->clear();
    // This row exists even without a data module, so the list has something to select.
    cbSelCo1->addItem(QStringLiteral("* - Alle duifcodes"));
    if (core::DM) {
        db::Dataset& codes = core::DM->tbDuifCods;
        if (!codes.Active()) codes.Open();
        db::ControlsDisabledGuard stil(codes);
        for (codes.First(); !codes.Eof(); codes.Next())
            cbSelCo1->addItem(codes.FieldByName(QStringLiteral("DuifCode")).AsString() + QStringLiteral(" - ") +
                              codes.FieldByName(QStringLiteral("Omschrijving")).AsString());
        // The loop ends past the last record, so the shared table is put back on its first one.
        codes.First();
    }
    cbSelCo1->setCurrentIndex(0);
    if (edJaar->text().isEmpty()) edJaar->setText(core::GetHuidigJaar());
    edJaar->setText(core::NormalizeJaar(edJaar->text()));
}

diary::DuifCriteria TfmDagboekDuifSelectie::Criteria() {
    diary::DuifCriteria c;
    // With Alle chosen the year text goes along as it stands, and alleJaren says whether it
    // counts. The completed year is written back to the edit as well.
    if (rgJaar->ItemIndex() == 1) {
        if (edJaar->text().isEmpty()) edJaar->setText(core::GetHuidigJaar());
        edJaar->setText(core::NormalizeJaar(edJaar->text()));
    }
    const QString code = cbSelCo1->currentText();
    // Only the first character is taken: a row "B - Blauw" gives 'B' and the first row gives '*'.
    // Empty text also counts as '*'.
    c.code = code.isEmpty() ? QLatin1Char('*') : code.at(0);
    c.geslacht = rgGeslacht->ItemIndex() == 1 ? QLatin1Char('M') : rgGeslacht->ItemIndex() == 2 ? QLatin1Char('V') : QLatin1Char('A');
    c.alleJaren = rgJaar->ItemIndex() != 1;
    c.jaar = edJaar->text();
    c.alleDads = rgDad->ItemIndex() != 1;
    c.dad = edDad->text();
    return c;
}
