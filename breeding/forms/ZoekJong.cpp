/*
 * Looks up a young bird by its ring and shows its breeding round, its pair, both parents and its
 * own record in read-only fields. The ring comes from typing or from the ring-search dialog, and
 * the search runs on the button or when focus leaves the ring group. ZoekJongeDuif then goes from
 * the round to the bird and on to the pair and its parents, through datasets in core::DM that are
 * shared, so it moves their cursors as it goes. Results are wiped before each search, so a step
 * that finds nothing leaves its labels blank instead of showing an earlier bird.
 */
#include "breeding/forms/ZoekJong.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "breeding/Kweek.h"
#include "breeding/forms/KweekVormHulp.h"
#include "core/Hulpfuncties.h"
#include "core/Unit3.h"
#include "core/forms/RadioGroup.h"
#include "core/forms/Help.h"
#include "pigeons/forms/ZoekRing.h"
#include "platform/db/Dataset.h"
#include "platform/ui/Dialogs.h"

TfmZoekJong* fmZoekJong = nullptr;

namespace {
QString Veld(db::Dataset& ds, const char* veld) { return ds.FieldByName(QString::fromLatin1(veld)).AsString(); }
}  // namespace

TfmZoekJong::TfmZoekJong(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("fmZoekJong"));
    setWindowTitle(QStringLiteral("Zoeken jonge duif in kweekbestand"));
    core::KoppelHelp(this, 1950);
    gbRing1 = ui::Groep(this, QStringLiteral("gbRing1"), QStringLiteral("Ringnummer"));
    const ui::RingEdits ring = ui::RingGroep(gbRing1, QStringLiteral("edJongOrgan"), QStringLiteral("edJongJaar"),
                                             QStringLiteral("edJongRing"));
    edJongOrgan = ring.organ;
    edJongJaar = ring.jaar;
    edJongRing = ring.ring;
    bbZoekRing = ring.zoek;
    bbZoeken = ui::Knop(this, QStringLiteral("bbZoeken"), QStringLiteral("Zoeken"));

    auto* koppel = ui::Groep(this, QStringLiteral("Koppelgegevens"), QStringLiteral("Koppelgegevens"));
    auto* kl = new QGridLayout(koppel);
    int r = 0;
    // Adds one row at r and stores the new label in the member passed by reference, with an
    // optional second label in column 2 for a parent's name. It captures r by reference and steps
    // it, so the calls must stay in display order.
    auto rij = [&](QGridLayout* l, QWidget* ouder, const char* tekst, QLabel*& a, const char* naam, QLabel** b = nullptr,
                   const char* naamB = nullptr) {
        l->addWidget(ui::Label(ouder, QString::fromLatin1(tekst)), r, 0);
        a = ui::Label(ouder, QString(), QString::fromLatin1(naam));
        l->addWidget(a, r, 1);
        if (b) {
            *b = ui::Label(ouder, QString(), QString::fromLatin1(naamB));
            l->addWidget(*b, r, 2);
        }
        ++r;
    };
    rij(kl, koppel, "Kweekjaar", lbKweekJaar, "lbKweekJaar");
    rij(kl, koppel, "Volgnummer", lbKoppelnr, "lbKoppelnr");
    rij(kl, koppel, "Rondenr", lbRondenr, "lbRondenr");
    rij(kl, koppel, "Datum jongen", lbJongen, "lbJongen");
    rij(kl, koppel, "Vader", lbVaderRingTot, "lbVaderRingTot", &lbVaderNaam, "lbVaderNaam");
    rij(kl, koppel, "Moeder", lbMoederRingTot, "lbMoederRingTot", &lbMoederNaam, "lbMoederNaam");
    rij(kl, koppel, "Baknr", lbBaknr, "lbBaknr");
    rij(kl, koppel, "Koppeldatum", lbKoppeldatum, "lbKoppeldatum");
    rij(kl, koppel, "Ras", lbRas, "lbRas");
    auto* duif = ui::Groep(this, QStringLiteral("GroupBox2"), QStringLiteral("Duifgegevens"));
    auto* dl = new QGridLayout(duif);
    // The second grid numbers its own rows, so the counter shared with rij has to start again at
    // 0.
    r = 0;
    rij(dl, duif, "Kleur", lbKleur, "lbKleur");
    rij(dl, duif, "Geslacht", lbGeslacht, "lbGeslacht");
    // The remark is a text box rather than a label, so it bypasses rij and uses r as the two rows
    // above left it, which is row 2.
    dl->addWidget(ui::Label(duif, QStringLiteral("Opmerkingen")), r, 0);
    memOpmerkingen = ui::Named<QPlainTextEdit>(duif, QStringLiteral("memOpmerkingen"));
    memOpmerkingen->setReadOnly(true);
    dl->addWidget(memOpmerkingen, r, 1, 1, 2);

    auto* boven = new QHBoxLayout;
    boven->addWidget(gbRing1);
    boven->addWidget(bbZoeken);
    auto* vorm = new QVBoxLayout(this);
    vorm->addLayout(boven);
    vorm->addWidget(koppel);
    vorm->addWidget(duif);

    breeding::BijKlik(bbZoeken, this, [this] { ZoekJongeDuif(); });
    breeding::BijKlik(bbZoekRing, this, [this] { bbZoekRingClick(); });
    ui::VolgendBijVol(edJongOrgan, edJongJaar, 5);
    ui::VolgendBijVol(edJongJaar, edJongRing, 4);
    ui::VolgendBijVol(edJongRing, bbZoeken, 7);
    // textChanged also fires on setText, so a year that is normalised, loaded or taken from a
    // chosen ring is stored as well as one typed by hand.
    connect(edJongJaar, &QLineEdit::textChanged, this, [](const QString& t) {
        ui::Guard([t] { breeding::BewaarKweekJaar(core::DM->tbEigenaar, t); });
    });
    // One focus change can both leave the year field and leave the group, so the year is
    // normalised first and the search reads the completed value. Entering the group wipes the old
    // results before another ring is typed.
    focus_.Volg(this, [this](const ui::FocusWissel& w) {
        if (!w.NaarBinnen(this)) return;
        if (w.van == edJongJaar) edJongJaar->setText(core::NormalizeJaar(edJongJaar->text()));
        if (w.Betreedt(gbRing1)) WisGegevens();
        if (w.Verlaat(gbRing1)) ui::Guard([this] { ZoekJongeDuif(); });
    });
}

void TfmZoekJong::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    ui::Guard([this] { edJongJaar->setText(breeding::LeesKweekJaar(core::DM->tbEigenaar)); });
}

void TfmZoekJong::WisGegevens() {
    for (QLabel* l : {lbKweekJaar, lbKoppelnr, lbRondenr, lbJongen, lbVaderRingTot, lbVaderNaam, lbMoederRingTot,
                      lbMoederNaam, lbBaknr, lbKoppeldatum, lbRas, lbKleur, lbGeslacht})
        l->clear();
    memOpmerkingen->clear();
}

// Fills the ring fields from a bird picked in fmZoekRing and does not search by itself. The
// results are wiped first, so they stay blank even when the pick is cancelled.
void TfmZoekJong::bbZoekRingClick() {
    WisGegevens();
    if (!fmZoekRing) return;
    core::TDM& dm = *core::DM;
    dm.tbDuiven.Refresh();
    const QString jaar = breeding::LeesKweekJaar(dm.tbEigenaar);
    // The breeding year goes into ZoekJaar before the dialog opens. An empty owner table has no
    // record to edit, so the step is skipped then.
    if (!dm.tbEigenaar.IsEmpty()) {
        dm.tbEigenaar.Edit();
        dm.tbEigenaar.FieldByName(QStringLiteral("ZoekJaar")).SetAsString(jaar);
        dm.tbEigenaar.Post();
    }
    if (TfmZoekRing::Kies(0, QStringLiteral("*")) != TfmZoekRing::Uitkomst::Gekozen) return;
    db::Dataset& zoek = dm.tbZoekRing;
    edJongOrgan->setText(Veld(zoek, "DuifOrgan"));
    edJongJaar->setText(Veld(zoek, "DuifJaar"));
    edJongRing->setText(Veld(zoek, "DuifRing"));
}

// Finds the round, then adds whatever the other tables know. Only a missing round gives a message;
// a missing bird, pair or parent just leaves its labels blank.
void TfmZoekJong::ZoekJongeDuif() {
    core::TDM& dm = *core::DM;
    for (db::Dataset* ds : {&dm.tbKweekOpSl2, &dm.tbKoppels, &dm.tbDuiven})
        if (!ds->Active()) ds->Open();
    WisGegevens();
    const breeding::Ring jong{edJongOrgan->text(), edJongJaar->text(), edJongRing->text()};
    db::Dataset& kweek = dm.tbKweekOpSl2;
    bool gevonden = false;
    // Each pass reopens the table on one index and derives the column names from its first five
    // characters: "Jong1Key" gives "Jong1" and so Jong1Jaar, Jong1Organ and Jong1Ring. The break
    // matters, because the code below reads the round from the record on which the cursor was
    // left.
    for (const char* index : {"Jong1Key", "Jong2Key"}) {
        kweek.Close();
        kweek.SetIndexName(QString::fromLatin1(index));
        kweek.Open();
        const QString p = QString::fromLatin1(index).left(5);
        gevonden = breeding::ZoekOp(kweek, {{p == QLatin1String("Jong1") ? "Jong1Jaar" : "Jong2Jaar", jong.jaar},
                                            {p == QLatin1String("Jong1") ? "Jong1Organ" : "Jong2Organ", jong.organ},
                                            {p == QLatin1String("Jong1") ? "Jong1Ring" : "Jong2Ring", jong.ring}});
        if (gevonden) break;
    }
    if (!gevonden) {
        ui::ShowMessage(QStringLiteral("Duif niet gevonden"));
        return;
    }
    lbKweekJaar->setText(Veld(kweek, "Jaar"));
    lbKoppelnr->setText(Veld(kweek, "Koppelnr"));
    lbRondenr->setText(Veld(kweek, "Rondenr"));
    lbJongen->setText(kweek.FieldByName(QStringLiteral("JongenDatum")).DisplayText());
    // The bird's own details are read before the parents are looked up, since those lookups use
    // the same tbDuiven and move its cursor away.
    if (breeding::ZoekDuif(dm.tbDuiven, jong)) {
        lbKleur->setText(Veld(dm.tbDuiven, "Kleur"));
        lbGeslacht->setText(Veld(dm.tbDuiven, "Geslacht"));
        memOpmerkingen->setPlainText(Veld(dm.tbDuiven, "Opmerkingen"));
    }
    // The round refers to its pair by year, Baknr and Koppelnr together. Without a matching pair
    // the round and bird details already shown remain.
    if (!breeding::ZoekOp(dm.tbKoppels,
                          {{"Jaar", Veld(kweek, "Jaar")}, {"Baknr", Veld(kweek, "Baknr")}, {"Koppelnr", Veld(kweek, "Koppelnr")}}))
        return;
    const breeding::Koppel k = breeding::LeesKoppel(dm.tbKoppels);
    lbVaderRingTot->setText(core::RingToText(k.vader.organ, k.vader.jaar, k.vader.ring));
    // The ring text comes from the pair, so it is shown even when the parent has no record in the
    // pigeon file; only the name depends on this lookup.
    if (breeding::ZoekDuif(dm.tbDuiven, k.vader)) lbVaderNaam->setText(Veld(dm.tbDuiven, "Duifnaam"));
    lbMoederRingTot->setText(core::RingToText(k.moeder.organ, k.moeder.jaar, k.moeder.ring));
    if (breeding::ZoekDuif(dm.tbDuiven, k.moeder)) lbMoederNaam->setText(Veld(dm.tbDuiven, "Duifnaam"));
    lbBaknr->setText(breeding::BaknrTekst(k.baknr));
    lbKoppeldatum->setText(dm.tbKoppels.FieldByName(QStringLiteral("Koppeldatum")).DisplayText());
    lbRas->setText(k.ras);
}
