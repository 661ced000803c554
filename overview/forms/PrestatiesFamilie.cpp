/*
 * Lays out a dialog and fills it with a plain text report on the bird at the current row of
 * tbDuiven2. Showing the window loads the level boxes and the ring label, then runs Bereken; both
 * buttons run it again with whatever the inputs hold at the click. Bereken packs thresholds and
 * ticks into a FamilieKeuze and the bird into a FamilieSleutel, and overview::FamilieRapport
 * returns the lines. The tables come from core::DM, which must exist before the window is shown,
 * while fmHoofdScherm may be null.
 */
#include "overview/forms/PrestatiesFamilie.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include "core/Hulpfuncties.h"
#include "core/Settings.h"
#include "core/Unit3.h"
#include "core/forms/hoofmenu.h"
#include "overview/Familie.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Vorm.h"
#include "reports/RapportHulp.h"

TfmPrestatiesFamilie* fmPrestatiesFamilie = nullptr;

TfmPrestatiesFamilie::TfmPrestatiesFamilie(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("fmPrestatiesFamilie"));
    setWindowTitle(QStringLiteral("*) Prestaties naaste familie"));
    resize(1000, 600);
    lbRingnummer = ui::Named<QLabel>(this, QStringLiteral("lbRingnummer"));
    lbRingnummer->setStyleSheet(QStringLiteral("color: red; font-weight: bold"));
    edMinPrijsVerh = ui::Edit(this, QStringLiteral("edMinPrijsVerh"), 4, 50);
    edMinimumMee = ui::Edit(this, QStringLiteral("edMinimumMee"), 5, 60);
    for (QLineEdit* e : {edMinPrijsVerh, edMinimumMee}) e->setStyleSheet(QStringLiteral("color: blue; font-weight: bold"));
    gbNiveaus = ui::Groep(this, QStringLiteral("gbNiveaus"), QStringLiteral("gbNiveaus"));
    auto* niv = new QGridLayout(gbNiveaus);
    // Slot 0 of cbNiv stays null, so loops over it start at 1. The grid fills column by column:
    // box 6 lands in row (6 - 1) % 4 = 1 and column (6 - 1) / 4 = 1.
    for (int i = 1; i <= 16; ++i) {
        cbNiv[size_t(i)] = ui::Named<QCheckBox>(gbNiveaus, QStringLiteral("cbNiv%1").arg(i, 2, 10, QChar(u'0')));
        cbNiv[size_t(i)]->setChecked(true);
        niv->addWidget(cbNiv[size_t(i)], (i - 1) % 4, (i - 1) / 4);
    }
    bbHerreken = ui::Knop(this, QStringLiteral("bbHerreken"), QStringLiteral("*)Herreken familie"));
    bbDuifZelf = ui::Knop(this, QStringLiteral("bbDuifZelf"), QStringLiteral("*)Bereken duif zelf"));
    RichEdit1 = ui::Named<QPlainTextEdit>(this, QStringLiteral("RichEdit1"));
    RichEdit1->setReadOnly(true);
    // The report pads its columns with spaces, so they line up only in a fixed-width font without
    // wrapping.
    RichEdit1->setLineWrapMode(QPlainTextEdit::NoWrap);
    RichEdit1->setFont(QFont(QStringLiteral("Liberation Mono"), 8));

    auto* boven = new QGridLayout;
    boven->addWidget(lbRingnummer, 0, 0, 1, 4);
    boven->addWidget(ui::Label(this, QStringLiteral("Minimum verhoudingsgetal :")), 1, 0);
    boven->addWidget(ui::Label(this, QStringLiteral("1 : ")), 1, 1);
    boven->addWidget(edMinPrijsVerh, 1, 2);
    boven->addWidget(ui::Label(this, QStringLiteral("Minimum aantal duiven in concours ")), 2, 0, 1, 2);
    boven->addWidget(edMinimumMee, 2, 2);
    boven->addWidget(gbNiveaus, 0, 4, 4, 1);
    boven->addWidget(bbHerreken, 3, 0);
    boven->addWidget(bbDuifZelf, 3, 1, 1, 2);
    boven->setColumnStretch(5, 1);
    auto* hoofd = new QVBoxLayout(this);
    hoofd->addLayout(boven);
    hoofd->addWidget(RichEdit1, 1);

    connect(bbHerreken, &QPushButton::clicked, this, [this] { ui::Guard([this] { Bereken(1); }); });
    connect(bbDuifZelf, &QPushButton::clicked, this, [this] { ui::Guard([this] { Bereken(0); }); });
}

void TfmPrestatiesFamilie::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // A spontaneous event comes from the window system, for instance on restoring a minimised
    // window. Going on would replace the user's ticks with the saved ones.
    if (e->spontaneous()) return;
    ui::Guard([this] {
        core::TDM& dm = *core::DM;
        TSettingsFile* s = fmHoofdScherm ? fmHoofdScherm->SettingsFile() : nullptr;
        const auto namen = reports::NiveauNamen(dm.tbEigenaar);
        for (int i = 1; i <= 16; ++i) {
            // The settings key is not padded: SelPresNiv3 belongs to the box named cbNiv03.
            // Without a settings file the ticks stay as they are.
            if (s) cbNiv[size_t(i)]->setChecked(s->ReadBool(QStringLiteral("SelPresNiv%1").arg(i)));
            cbNiv[size_t(i)]->setText(namen[size_t(i)]);
        }
        db::Dataset& d = dm.tbDuiven2;
        const bool leeg = !d.Active() || d.IsEmpty();
        lbRingnummer->setText(leeg ? QString()
                                   : core::RingToText(d.FieldByName("DuifOrgan").AsString(), d.FieldByName("DuifJaar").AsString(),
                                                      d.FieldByName("DuifRing").AsString()));
        // Comes last because Bereken reads the ticks set above.
        Bereken(1);
    });
}

// Clears the old report first, so the early return below leaves an empty text and not the results
// of another bird or choice.
void TfmPrestatiesFamilie::Bereken(int modus) {
    core::TDM& dm = *core::DM;
    RichEdit1->clear();
    db::Dataset& e = dm.tbEigenaar;
    const bool eigenaar = e.Active() && !e.IsEmpty();
    // Only an empty field gets the owner's default. A typed value, or a default filled in earlier,
    // survives later runs and reopening of the same window.
    if (edMinPrijsVerh->text().isEmpty()) {
        const double perc = eigenaar ? e.FieldByName("MinPerc").AsFloat() : 0;
        const int n = overview::MinVerhouding(perc);
        // A percentage of 100 has no ratio (it would divide by zero).
        if (n <= 0) {
            ui::ShowMessage(QStringLiteral("Ongeldig minimum prijspercentage: ") + QString::number(perc));
            return;
        }
        edMinPrijsVerh->setText(QString::number(n));
    }
    if (edMinimumMee->text().isEmpty())
        edMinimumMee->setText(eigenaar ? QString::number(e.FieldByName("MinDuifMee").AsInteger()) : QStringLiteral("0"));

    overview::FamilieKeuze k;
    k.minVerhouding = core::TextToInt(edMinPrijsVerh->text());
    k.minMee = core::TextToInt(edMinimumMee->text());
    const auto namen = reports::NiveauNamen(e);
    for (int i = 1; i <= 16; ++i) {
        k.niveaus[size_t(i)] = cbNiv[size_t(i)]->isChecked();
        k.namen[size_t(i)] = namen[size_t(i)];
    }
    k.engels = fmHoofdScherm && fmHoofdScherm->GetEdition() == Edition::EN;
    db::Dataset& d = dm.tbDuiven2;
    // Without a current bird the key keeps its default values, and the report is still requested
    // with it.
    overview::FamilieSleutel s;
    if (d.Active() && !d.IsEmpty())
        s = {d.FieldByName("DuifJaar").AsInteger(), reports::ZonderSlotspaties(d.FieldByName("DuifOrgan").AsString()),
             reports::ZonderSlotspaties(d.FieldByName("DuifRing").AsString())};
    ui::Zandloper zandloper;
    const QStringList regels = overview::FamilieRapport(dm.tbDuiven, dm.tbPrest, dm.tbVluchten, s, modus, k);
    RichEdit1->setPlainText(regels.join(u'\n'));
}
