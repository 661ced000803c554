/*
 * Stores young birds one after another: a save looks up the pair, refuses a ring that already
 * exists, creates the bird from the pair's record and writes its ring to a small text file. That
 * file feeds the label from which a short ring is completed for the next bird. ZoekKoppel is the
 * gate: it puts tbKoppels on the pair and enables the OK buttons, and BewaarJongeDuif reads the
 * pair from that same position. NieuweInvoer resets the form when it is shown, after a save, after
 * a duplicate and after a new year is typed.
 */
#include "breeding/forms/JongInv.h"

#include <QDir>
#include <QFile>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <stdexcept>

#include "breeding/JongeDuif.h"
#include "breeding/Kweek.h"
#include "breeding/forms/KweekVormHulp.h"
#include "breeding/forms/ZoekKop.h"
#include "core/Hulpfuncties.h"
#include "core/TekstBestand.h"
#include "core/Unit3.h"
#include "core/forms/hoofmenu.h"
#include "platform/db/Dataset.h"
#include "platform/ui/Dialogs.h"

TfmInvoerJongen* fmInvoerJongen = nullptr;

namespace {
QString Veld(db::Dataset& ds, const char* veld) { return ds.FieldByName(QString::fromLatin1(veld)).AsString(); }
}  // namespace

TfmInvoerJongen::TfmInvoerJongen(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("fmInvoerJongen"));
    setWindowTitle(QStringLiteral("Toevoegen jonge duiven"));
    edKweekJaar = ui::Edit(this, QStringLiteral("edKweekJaar"), 4, 50);
    gbJongeDuif = ui::Groep(this, QStringLiteral("gbJongeDuif"), QStringLiteral("Jonge duif"));
    edLand = ui::Edit(gbJongeDuif, QStringLiteral("edLand"), 3, 50);
    gbRingNummer = ui::Groep(gbJongeDuif, QStringLiteral("gbRingNummer"), QStringLiteral("Ringnummer"));
    edDuifOrgan = ui::Edit(gbRingNummer, QStringLiteral("edDuifOrgan"), 5, 60);
    // Read-only stops typing but not setText: NieuweInvoer empties this edit and fills the ring
    // year from the breeding year, and bbZoekenJongClick fills both.
    edDuifOrgan->setReadOnly(true);
    edDuifJaar = ui::Edit(gbRingNummer, QStringLiteral("edDuifJaar"), 4, 50);
    edDuifJaar->setReadOnly(true);
    edDuifRing = ui::Edit(gbRingNummer, QStringLiteral("edDuifRing"), 7, 80);
    bbZoekenJong = ui::Knop(gbRingNummer, QStringLiteral("bbZoekenJong"), QStringLiteral("..."));
    bbZoekenJong->setFixedWidth(28);
    auto* rl = new QHBoxLayout(gbRingNummer);
    for (QWidget* w : {static_cast<QWidget*>(edDuifOrgan), static_cast<QWidget*>(edDuifJaar),
                       static_cast<QWidget*>(edDuifRing), static_cast<QWidget*>(bbZoekenJong)})
        rl->addWidget(w);
    lbLaatsteRingnummer = ui::Label(gbJongeDuif, QString(), QStringLiteral("lbLaatsteRingnummer"));
    auto* jl = new QGridLayout(gbJongeDuif);
    jl->addWidget(ui::Label(gbJongeDuif, QStringLiteral("Land"), QStringLiteral("lbLand")), 0, 0);
    jl->addWidget(edLand, 0, 1);
    jl->addWidget(gbRingNummer, 1, 0, 1, 3);
    jl->addWidget(ui::Label(gbJongeDuif, QStringLiteral("Laatst geschreven ringnummer:")), 2, 0, 1, 2);
    jl->addWidget(lbLaatsteRingnummer, 2, 2);

    gbKoppelKey = ui::Groep(this, QStringLiteral("gbKoppelKey"), QStringLiteral("Koppel"));
    meBaknr = breeding::BakEdit(gbKoppelKey, QStringLiteral("meBaknr"), breeding::Bakletters::Hoofdletters);
    edKoppelnr = ui::Edit(gbKoppelKey, QStringLiteral("edKoppelnr"), 3, 40);
    bbZoekenKoppel = ui::Knop(gbKoppelKey, QStringLiteral("bbZoekenKoppel"), QStringLiteral("..."));
    bbZoekenKoppel->setFixedWidth(28);
    auto* kl = new QGridLayout(gbKoppelKey);
    kl->addWidget(ui::Label(gbKoppelKey, QStringLiteral("Dad/baknummer"), QStringLiteral("lbBaknr")), 0, 0);
    kl->addWidget(meBaknr, 0, 1);
    kl->addWidget(ui::Label(gbKoppelKey, QStringLiteral("Volgnummer"), QStringLiteral("lbKoppelnummer")), 1, 0);
    kl->addWidget(edKoppelnr, 1, 1);
    kl->addWidget(bbZoekenKoppel, 1, 2);
    int r = 2;
    // The tuples hold the addresses of the label members, so the loop creates each label and
    // stores it in its member. Rows start at 2 because the box and the pair number take rows 0 and
    // 1.
    for (auto [tekst, label, naam] :
         {std::tuple{"Vader", &lbKoppelVader, "lbKoppelVader"}, {"Moeder", &lbKoppelMoeder, "lbKoppelMoeder"},
          {"Koppeldatum", &lbKoppelKoppeldatum, "lbKoppelKoppeldatum"}, {"Ras", &lbKoppelRas, "lbKoppelRas"}}) {
        kl->addWidget(ui::Label(gbKoppelKey, QString::fromLatin1(tekst)), r, 0);
        *label = ui::Label(gbKoppelKey, QString(), QString::fromLatin1(naam));
        kl->addWidget(*label, r++, 1, 1, 2);
    }
    bbVolgende = ui::Knop(this, QStringLiteral("bbVolgende"), QStringLiteral("OK + Volgende"));
    bbSluiten = ui::Knop(this, QStringLiteral("bbSluiten"), QStringLiteral("OK + Sluiten"));
    auto* jaar = new QHBoxLayout;
    jaar->addWidget(ui::Label(this, QStringLiteral("Kweekjaar"), QStringLiteral("lbKweekjaar")));
    jaar->addWidget(edKweekJaar);
    jaar->addStretch();
    auto* knoppen = new QHBoxLayout;
    knoppen->addStretch();
    knoppen->addWidget(bbVolgende);
    knoppen->addWidget(bbSluiten);
    auto* vorm = new QVBoxLayout(this);
    vorm->addLayout(jaar);
    vorm->addWidget(gbJongeDuif);
    vorm->addWidget(gbKoppelKey);
    vorm->addLayout(knoppen);

    breeding::BijKlik(bbZoekenKoppel, this, [this] { bbZoekenKoppelClick(); });
    breeding::BijKlik(bbZoekenJong, this, [this] { bbZoekenJongClick(); });
    // NieuweInvoer is reached only when the save returns normally. An exception from
    // BewaarJongeDuif skips it here, and skips accept() in the handler of bbSluiten.
    breeding::BijKlik(bbVolgende, this, [this] {
        BewaarJongeDuif();
        NieuweInvoer();
    });
    breeding::BijKlik(bbSluiten, this, [this] {
        BewaarJongeDuif();
        accept();
    });
    // Typing "202" does nothing yet; "2024" stores the year and starts a new bird. The year must
    // be stored first, because NieuweInvoer reads it back from tbEigenaar and would otherwise
    // restore the old one. Its setText does not emit textEdited, so this handler is not entered
    // again.
    connect(edKweekJaar, &QLineEdit::textEdited, this, [this](const QString& t) {
        if (!edKweekJaar->hasFocus() || t.size() < 4) return;
        ui::Guard([this, t] {
            breeding::BewaarKweekJaar(core::DM->tbEigenaar, t);
            NieuweInvoer();
        });
    });
    ui::VolgendBijVol(meBaknr, edKoppelnr, 5);
    // The third character starts the lookup at once; a shorter number is looked up on Enter or
    // when the edit loses focus.
    connect(edKoppelnr, &QLineEdit::textEdited, this, [this](const QString& t) {
        if (edKoppelnr->hasFocus() && t.size() >= 3) ui::Guard([this] { KoppelnrKlaar(false); });
    });
    focus_.Volg(this, [this](const ui::FocusWissel& w) {
        if (!w.NaarBinnen(this)) return;
        ui::Guard([this, &w] {
            if (w.van == edKweekJaar) edKweekJaar->setText(core::NormalizeJaar(edKweekJaar->text()));
            if (w.van == edDuifRing)
                edDuifRing->setText(breeding::VulRingAan(edDuifRing->text(), lbLaatsteRingnummer->text()));
            // The file is read again whenever focus enters the ring edit, so the label shows what
            // the latest save wrote. It is cleared first, so it stays empty when the file cannot
            // be opened.
            if (w.naar == edDuifRing && w.van != edDuifRing) {
                lbLaatsteRingnummer->clear();
                QFile f(RingBestand());
                if (f.open(QIODevice::ReadOnly))
                    lbLaatsteRingnummer->setText(QString::fromLatin1(f.readLine()).trimmed());
            }
            // Leaving the pair number runs the lookup, which also switches the OK buttons. On
            // failure focus goes to the year, the first part of the key.
            if (w.van == edKoppelnr && !ZoekKoppel()) {
                ui::ShowMessage(QStringLiteral("Koppel niet gevonden"));
                edKweekJaar->setFocus();
            }
        });
    });
}

QString TfmInvoerJongen::RingBestand() {
    // Without a data folder the bare name is used, which the system resolves against the current
    // directory.
    const QString map = fmHoofdScherm ? fmHoofdScherm->GetDatabaseLocation() : QString();
    return map.isEmpty() ? QStringLiteral("_RingJng") : QDir(map).filePath(QStringLiteral("_RingJng"));
}

// Each showing begins with an empty bird, and with year and country read afresh from tbEigenaar.
void TfmInvoerJongen::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    ui::Guard([this] { NieuweInvoer(); });
}

// Enter has two meanings. While no pair has been found it walks through the edits, from year to
// ring to box to pair number; once bbVolgende is enabled it stores the bird.
void TfmInvoerJongen::keyPressEvent(QKeyEvent* e) {
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && !bbVolgende->isEnabled()) {
        QWidget* f = focusWidget();
        ui::Guard([this, f] {
            if (f == edKweekJaar || f == edDuifOrgan) edDuifRing->setFocus();
            else if (f == edLand) edDuifOrgan->setFocus();
            else if (f == edDuifRing) meBaknr->setFocus();
            else if (f == meBaknr) edKoppelnr->setFocus();
            else if (f == edKoppelnr) KoppelnrKlaar(false);
        });
        // This return is needed: KoppelnrKlaar may just have enabled bbVolgende, and the same key
        // press would then pass the next test and store the bird unseen.
        return;
    }
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && bbVolgende->isEnabled()) {
        bbVolgende->click();
        return;
    }
    QDialog::keyPressEvent(e);
}

// Shows no message itself. Moving focus away from edKoppelnr lets the focus handler repeat the
// lookup and report a missing pair.
void TfmInvoerJongen::KoppelnrKlaar(bool) {
    if (ZoekKoppel())
        bbVolgende->setFocus();
    else
        edKweekJaar->setFocus();
}

// The order counts: the breeding year is set before the ring year copies it, and WisKoppel
// disables the OK buttons until a new lookup succeeds. An empty tbEigenaar has no record to read,
// so its fields count as empty text.
void TfmInvoerJongen::NieuweInvoer() {
    core::TDM& dm = *core::DM;
    if (!dm.tbEigenaar.Active()) dm.tbEigenaar.Open();
    const QString jaar = dm.tbEigenaar.IsEmpty() ? QString() : Veld(dm.tbEigenaar, "KweekJaar");
    edKweekJaar->setText(breeding::KweekJaar(jaar));
    edLand->setText(dm.tbEigenaar.IsEmpty() ? QString() : Veld(dm.tbEigenaar, "Landnaam"));
    edDuifJaar->setText(edKweekJaar->text());
    edDuifOrgan->clear();
    edDuifRing->clear();
    WisKoppel();
    edDuifRing->setFocus();
}

void TfmInvoerJongen::WisKoppel() {
    for (QLabel* l : {lbKoppelVader, lbKoppelMoeder, lbKoppelKoppeldatum, lbKoppelRas}) l->clear();
    meBaknr->clear();
    // Number 1 is filled in beforehand, so for the first pair of a box only the box has to be
    // typed.
    edKoppelnr->setText(QStringLiteral("1"));
    bbVolgende->setEnabled(false);
    bbSluiten->setEnabled(false);
}

// Searches on year, box and number together. On success tbKoppels is left on the pair found, which
// is where the labels here and LeesKoppel in BewaarJongeDuif take their data from.
bool TfmInvoerJongen::ZoekKoppel() {
    db::Dataset& k = core::DM->tbKoppels;
    if (!k.Active()) k.Open();
    const bool gevonden = breeding::ZoekOp(
        k, {{"Jaar", edKweekJaar->text()}, {"Baknr", breeding::BakWaarde(meBaknr)}, {"Koppelnr", edKoppelnr->text()}});
    if (!gevonden) {
        for (QLabel* l : {lbKoppelVader, lbKoppelMoeder, lbKoppelKoppeldatum, lbKoppelRas}) l->clear();
        bbVolgende->setEnabled(false);
        bbSluiten->setEnabled(false);
        return false;
    }
    lbKoppelVader->setText(Veld(k, "VaderTot"));
    lbKoppelMoeder->setText(Veld(k, "MoederTot"));
    lbKoppelKoppeldatum->setText(k.FieldByName(QStringLiteral("Koppeldatum")).DisplayText());
    lbKoppelRas->setText(Veld(k, "Ras"));
    bbVolgende->setEnabled(true);
    bbSluiten->setEnabled(true);
    return true;
}

void TfmInvoerJongen::BewaarJongeDuif() {
    core::TDM& dm = *core::DM;
    // The pair the edits name, looked up again: never another pair's parents.
    if (!ZoekKoppel()) {
        ui::ShowMessage(QStringLiteral("Koppel niet gevonden"));
        db::Abort();
    }
    // The ring is completed here as well as on leaving the edit, because Enter can store the bird
    // while the cursor is still in the ring. The label must still hold the previous ring at this
    // point.
    const breeding::Ring jong{edDuifOrgan->text(), edDuifJaar->text(),
                              breeding::VulRingAan(edDuifRing->text(), lbLaatsteRingnummer->text())};
    edDuifRing->setText(jong.ring);
    // The form is reset before the throw, since the exception skips the NieuweInvoer in the button
    // handler.
    if (breeding::ZoekDuif(dm.tbDuiven, jong)) {
        NieuweInvoer();
        throw std::runtime_error("Duif is reeds ingevoerd");
    }
    breeding::JongeDuifHerkomst herkomst{edLand->text(), fmHoofdScherm ? fmHoofdScherm->GetEigenaarNaam() : QString()};
    // The bird is created before its ring is written to the file, so a failed insert leaves the
    // last ring unchanged. A failed write only gives a message; the bird stays stored.
    breeding::MaakJongeDuif(dm.tbDuiven, jong, breeding::LeesKoppel(dm.tbKoppels), herkomst);
    QString fout;
    if (!core::SaveTextLines(RingBestand(), {jong.ring.trimmed()}, &fout)) ui::ShowMessage(fout);
}

void TfmInvoerJongen::bbZoekenKoppelClick() {
    if (!fmZoekKop) return;
    fmZoekKop->SetJaar(edKweekJaar->text());
    if (ui::ShowModal(fmZoekKop) != QDialog::Accepted) return;
    if (TfmZoekKop::Leeg()) {
        ui::ShowMessage(QStringLiteral("Geen koppels gevonden!"));
        return;
    }
    db::Dataset& z = core::DM->tbZoekKoppel;
    breeding::ZetBak(meBaknr, Veld(z, "Baknr"));
    edKoppelnr->setText(Veld(z, "Koppelnr"));
    // setText does not emit textEdited, so the lookup has to be called here. It also has to come
    // before setFocus, because a disabled button cannot take focus.
    ZoekKoppel();
    bbVolgende->setFocus();
}

void TfmInvoerJongen::bbZoekenJongClick() {
    db::Dataset* gekozen = breeding::KiesDuifUitKweekjaar(edKweekJaar->text());
    // A null result leaves the edits as they were.
    if (!gekozen) return;
    db::Dataset& zoek = *gekozen;
    edDuifOrgan->setText(Veld(zoek, "DuifOrgan"));
    edDuifJaar->setText(Veld(zoek, "DuifJaar"));
    edDuifRing->setText(Veld(zoek, "DuifRing"));
    edLand->setText(Veld(zoek, "Land"));
}
