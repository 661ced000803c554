/*
 * Edits the breeding rounds of a pair: egg dates, hatching date, the rings of two young and a
 * remark. The current record of tbKoppels is the pair and that of tbKweek the round; listeners on
 * both show every move in the edits. Most work starts in FocusVeranderd: leaving the key looks up
 * the pair, entering the round fetches or inserts the round of the current tab, leaving a date
 * stores it and leaving a ring checks it. Settle ends a pending edit and has to run before the
 * pair or round changes. Errors are thrown and shown by ui::Guard.
 */
#include "breeding/forms/KwkOnd.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QVBoxLayout>
#include <stdexcept>

#include "breeding/JongeDuif.h"
#include "breeding/forms/KopCalc.h"
#include "breeding/forms/ZoekKop.h"
#include "core/Hulpfuncties.h"
#include "core/Unit3.h"
#include "core/forms/Help.h"
#include "core/forms/hoofmenu.h"
#include "pigeons/forms/StamOnd2.h"
#include "platform/db/Dataset.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DBNavigator.h"
#include "platform/ui/DataControls.h"
#include "platform/ui/Dialogs.h"

TfmKweekOnd* fmKweekOnd = nullptr;

namespace {
db::Dataset& Koppels() { return core::DM->tbKoppels; }
db::Dataset& Kweek() { return core::DM->tbKweek; }
QString Veld(db::Dataset& ds, const char* veld) { return ds.FieldByName(QString::fromLatin1(veld)).AsString(); }
// Ends the whole handler, since the exception runs up to ui::Guard; statements after a call are
// not reached.
[[noreturn]] void Fout(const QString& tekst) { throw std::runtime_error(tekst.toStdString()); }
}  // namespace

// Reads the edits and not the record, so text that has not yet reached the fields counts as well.
breeding::Ring TfmKweekOnd::JongEdits::Nu() const { return {organ->text(), jaar->text(), ring->text()}; }

// Empties both the fields and the edits, so that Nu gives an empty ring directly afterwards. The
// round is left in edit state and not posted.
void TfmKweekOnd::JongEdits::Leeg(db::Dataset& kweek) const {
    if (!kweek.Editing()) kweek.Edit();
    for (ui::DBEdit* e : {organ, jaar, ring}) {
        kweek.FieldByName(e->Link().DataField()).Clear();
        e->clear();
    }
}

TfmKweekOnd::TfmKweekOnd(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("fmKweekOnd"));
    setWindowTitle(QStringLiteral("Onderhoud kweek"));
    core::KoppelHelp(this, 1910);
    core::TDM& dm = *core::DM;

    gbKoppelKey = ui::Groep(this, QStringLiteral("gbKoppelKey"), QStringLiteral("Koppel"));
    edKweekJaar = ui::Edit(gbKoppelKey, QStringLiteral("edKweekJaar"), 4, 50);
    meBaknr = breeding::BakEdit(gbKoppelKey, QStringLiteral("meBaknr"));
    edKoppelnr = ui::Edit(gbKoppelKey, QStringLiteral("edKoppelnr"), 3, 40);
    bbZoekenKoppel = ui::Knop(gbKoppelKey, QStringLiteral("bbZoekenKoppel"), QStringLiteral("..."),
                              QStringLiteral("Zoeken koppel"));
    bbZoekenKoppel->setFixedWidth(28);
    auto* sleutel = new QGridLayout(gbKoppelKey);
    sleutel->addWidget(ui::Label(gbKoppelKey, QStringLiteral("Kweekjaar")), 0, 0);
    sleutel->addWidget(ui::Label(gbKoppelKey, QStringLiteral("Baknr")), 0, 1);
    sleutel->addWidget(ui::Label(gbKoppelKey, QStringLiteral("Koppelnummer")), 0, 2);
    sleutel->addWidget(edKweekJaar, 1, 0);
    sleutel->addWidget(meBaknr, 1, 1);
    sleutel->addWidget(edKoppelnr, 1, 2);
    sleutel->addWidget(bbZoekenKoppel, 1, 3);
    lbVader = ui::Label(this, QString(), QStringLiteral("lbVader"));
    lbMoeder = ui::Label(this, QString(), QStringLiteral("lbMoeder"));
    lbKoppeldatum = ui::Label(this, QString(), QStringLiteral("lbKoppeldatum"));
    lbRas = ui::Label(this, QString(), QStringLiteral("lbRas"));
    auto* koppel = new QGridLayout;
    int r = 0;
    for (auto [tekst, label] : {std::pair{"Vader", lbVader}, {"Moeder", lbMoeder}, {"Koppeldatum", lbKoppeldatum},
                                {"Ras", lbRas}}) {
        koppel->addWidget(ui::Label(this, QString::fromLatin1(tekst)), r, 0);
        koppel->addWidget(label, r++, 1);
    }
    DBNavigator1 = ui::Named<ui::DBNavigator>(this, QStringLiteral("DBNavigator1"));
    DBNavigator1->SetDataSource(&dm.dsKoppels);

    edRondenr = ui::Edit(this, QStringLiteral("edRondenr"), 4, 40);
    // The round number is not typed: ToonRonde and GaNaarRonde fill it in, and ControleerRondenr
    // judges this text before a post.
    edRondenr->setReadOnly(true);
    QPalette rood = edRondenr->palette();
    rood.setColor(QPalette::Text, Qt::red);
    edRondenr->setPalette(rood);
    tabRonde = ui::Named<QTabBar>(this, QStringLiteral("tabRonde"));
    // Tab index i stands for round i + 1. KiesTab and ControleerRondenr keep to the same range of
    // 1 to 9, so a change here must be made there too.
    for (int i = 1; i <= 9; ++i) tabRonde->addTab(QStringLiteral("Ronde %1").arg(i));
    GroupBox1 = ui::Groep(this, QStringLiteral("GroupBox1"), QString());
    // The date panels have no data source. ToonRonde fills them from the record and BewaarDatum
    // writes them back.
    pnEi1Datum = breeding::KweekDatum(GroupBox1, QStringLiteral("pnEi1Datum"), QStringLiteral("edEi1"));
    pnEi2Datum = breeding::KweekDatum(GroupBox1, QStringLiteral("pnEi2Datum"), QStringLiteral("edEi2"));
    pnJongenDatum = breeding::KweekDatum(GroupBox1, QStringLiteral("pnJongenDatum"), QStringLiteral("edJongen"));
    bbBerekenDatums = ui::Knop(GroupBox1, QStringLiteral("bbBerekenDatums"), QStringLiteral("Bereken"),
                               QStringLiteral("Bereken"));
    // Builds the ring group of one young and puts its edits in the matching JongEdits. Names are
    // put together from the number: for n = 2 the ring edit is edJong2Ring, bound to the field
    // Jong2Ring.
    auto jongGroep = [&](int n, const QString& naam) {
        JongEdits& j = Jong(n);
        j.groep = ui::Groep(GroupBox1, naam, QStringLiteral("Ringnummer"));
        auto maak = [&](const char* soort, const char* veld, int lengte, int breedte) {
            auto* e = ui::Named<ui::DBEdit>(j.groep, QStringLiteral("edJong%1%2").arg(n).arg(QString::fromLatin1(soort)));
            e->SetDataSource(&dm.dsKweek);
            e->SetDataField(QStringLiteral("Jong%1%2").arg(n).arg(QString::fromLatin1(veld)));
            e->SetMaxTyped(lengte);
            e->setFixedWidth(breedte);
            return e;
        };
        j.organ = maak("Organ", "Organ", 5, 60);
        j.jaar = maak("Jaar", "Jaar", 4, 50);
        // The year follows from the breeding year through ZetJongJaar, so it can be neither typed
        // in nor focused.
        j.jaar->setReadOnly(true);
        j.jaar->setFocusPolicy(Qt::NoFocus);
        j.ring = maak("Ring", "Ring", 7, 80);
        auto* zoek = ui::Knop(j.groep, QStringLiteral("bbZoekenJong%1").arg(n), QStringLiteral("..."),
                              QStringLiteral("Zoeken ringnummer"));
        zoek->setFixedWidth(28);
        auto* weg = ui::Knop(j.groep, QStringLiteral("bbVerwijderJong%1").arg(n), QStringLiteral("X"),
                             QStringLiteral("Verwijderen"));
        weg->setFixedWidth(28);
        auto* l = new QHBoxLayout(j.groep);
        for (QWidget* w : {static_cast<QWidget*>(j.organ), static_cast<QWidget*>(j.jaar),
                           static_cast<QWidget*>(j.ring), static_cast<QWidget*>(zoek), static_cast<QWidget*>(weg)})
            l->addWidget(w);
        (n == 1 ? bbZoekenJong1 : bbZoekenJong2) = zoek;
        (n == 1 ? bbVerwijderJong1 : bbVerwijderJong2) = weg;
    };
    jongGroep(1, QStringLiteral("gbRing1"));
    jongGroep(2, QStringLiteral("bgRing2"));
    gbRing1 = jong1_.groep;
    bgRing2 = jong2_.groep;
    edJong1Organ = jong1_.organ;
    edJong1Jaar = jong1_.jaar;
    edJong1Ring = jong1_.ring;
    edJong2Organ = jong2_.organ;
    edJong2Jaar = jong2_.jaar;
    edJong2Ring = jong2_.ring;
    bbJong1 = ui::Knop(GroupBox1, QStringLiteral("bbJong1"), QStringLiteral("Duifgegevens"),
                       QStringLiteral("Bewerken duifgegevens jong 1"));
    bbJong2 = ui::Knop(GroupBox1, QStringLiteral("bbJong2"), QStringLiteral("Duifgegevens"),
                       QStringLiteral("Bewerken duifgegevens jong 2"));
    DBEdit9 = ui::Named<ui::DBEdit>(GroupBox1, QStringLiteral("DBEdit9"));
    DBEdit9->SetDataSource(&dm.dsKweek);
    DBEdit9->SetDataField(QStringLiteral("Opmerking"));
    auto* ronde = new QGridLayout(GroupBox1);
    r = 0;
    for (auto [tekst, p] : {std::pair{"Ei 1 datum", pnEi1Datum}, {"Ei 2 datum", pnEi2Datum},
                            {"Datum jongen", pnJongenDatum}}) {
        ronde->addWidget(ui::Label(GroupBox1, QString::fromLatin1(tekst)), r, 0);
        ronde->addWidget(p, r++, 1);
    }
    ronde->addWidget(bbBerekenDatums, 1, 2);
    ronde->addWidget(ui::Label(GroupBox1, QStringLiteral("Jong 1")), r, 0);
    ronde->addWidget(gbRing1, r, 1);
    ronde->addWidget(bbJong1, r++, 2);
    ronde->addWidget(ui::Label(GroupBox1, QStringLiteral("Jong 2")), r, 0);
    ronde->addWidget(bgRing2, r, 1);
    ronde->addWidget(bbJong2, r++, 2);
    ronde->addWidget(ui::Label(GroupBox1, QStringLiteral("Opmerking bij ronde")), r, 0);
    ronde->addWidget(DBEdit9, r++, 1, 1, 2);

    bbVerwijderen = ui::Knop(this, QStringLiteral("bbVerwijderen"), QStringLiteral("Verwijderen ronde"),
                             QStringLiteral("Deze ronde van dit koppel verwijderen"));
    DBGrid1 = ui::Named<ui::DBGrid>(this, QStringLiteral("DBGrid1"));
    DBGrid1->AddColumn(QStringLiteral("Rondenr"), QStringLiteral("Ro"));
    DBGrid1->AddColumn(QStringLiteral("Jong1Ring"), QStringLiteral("Jong 1"));
    DBGrid1->AddColumn(QStringLiteral("Jong2Ring"), QStringLiteral("Jong 2"));
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBNavigator2 = ui::Named<ui::DBNavigator>(this, QStringLiteral("DBNavigator2"));
    DBNavigator2->SetDataSource(&dm.dsKweek);
    bbOK = ui::Knop(this, QStringLiteral("bbOK"), QStringLiteral("OK"));
    bbOK->setDefault(true);
    bbOpslaan = ui::Knop(this, QStringLiteral("bbOpslaan"), QStringLiteral("Opslaan"));
    bbAnnuleren = ui::Knop(this, QStringLiteral("bbAnnuleren"), QStringLiteral("Annuleren"));

    auto* links = new QVBoxLayout;
    links->addWidget(gbKoppelKey);
    links->addLayout(koppel);
    links->addWidget(DBNavigator1);
    auto* rondeKop = new QHBoxLayout;
    rondeKop->addWidget(ui::Label(this, QStringLiteral("Rondenummer")));
    rondeKop->addWidget(edRondenr);
    rondeKop->addStretch();
    rondeKop->addWidget(bbVerwijderen);
    links->addLayout(rondeKop);
    links->addWidget(tabRonde);
    links->addWidget(GroupBox1);
    auto* rechts = new QVBoxLayout;
    rechts->addWidget(DBGrid1, 1);
    rechts->addWidget(DBNavigator2);
    auto* midden = new QHBoxLayout;
    midden->addLayout(links, 3);
    midden->addLayout(rechts, 1);
    auto* knoppen = new QHBoxLayout;
    knoppen->addStretch();
    for (QPushButton* b : {bbOK, bbOpslaan, bbAnnuleren}) knoppen->addWidget(b);
    auto* vorm = new QVBoxLayout(this);
    vorm->addLayout(midden, 1);
    vorm->addLayout(knoppen);

    breeding::BijKlik(bbZoekenKoppel, this, [this] { bbZoekenKoppelClick(); });
    // The number of the young is captured by value, because the handlers run long after this loop
    // has ended.
    for (int n : {1, 2}) {
        breeding::BijKlik(n == 1 ? bbZoekenJong1 : bbZoekenJong2, this, [this, n] { bbZoekenJongClick(n); });
        breeding::BijKlik(n == 1 ? bbVerwijderJong1 : bbVerwijderJong2, this, [this, n] { bbVerwijderJongClick(n); });
        breeding::BijKlik(n == 1 ? bbJong1 : bbJong2, this, [this, n] { bbJongClick(n); });
    }
    breeding::BijKlik(bbBerekenDatums, this, [this] { bbBerekenDatumsClick(); });
    breeding::BijKlik(bbVerwijderen, this, [this] { bbVerwijderenClick(); });
    breeding::BijKlik(bbOK, this, [this] { bbOKClick(); });
    breeding::BijKlik(bbOpslaan, this, [this] { bbOpslaanClick(); });
    breeding::BijKlik(bbAnnuleren, this, [this] { bbAnnulerenClick(); });
    // This signal comes from a click on the bar and not from setCurrentIndex, so KiesTab can move
    // the tab without starting a new search. A click beside the tabs gives -1.
    connect(tabRonde, &QTabBar::tabBarClicked, this, [this](int i) {
        if (i < 0) return;
        ui::Guard([this, i] {
            tabRonde->setCurrentIndex(i);
            GaNaarTabRonde();
            GaNaarTabRonde();
            pnEi1Datum->DD->setFocus();
        });
    });
    // The lengths match those given to SetMaxTyped. A full first ring moves the focus into the
    // second group, and that leaves the first group and so starts its check.
    ui::VolgendBijVol(edJong1Organ, edJong1Ring, 5);
    ui::VolgendBijVol(edJong1Ring, edJong2Organ, 7);
    ui::VolgendBijVol(edJong2Organ, edJong2Ring, 5);
    ui::VolgendBijVol(edJong2Ring, DBEdit9, 7);
    focus_.Volg(this, [this](const ui::FocusWissel& w) { FocusVeranderd(w); });
}

// Needed when the form is destroyed while it is still showing: the listeners and the BeforePost
// handler hold this form's pointer. After a normal hide the handles are already 0 and nothing
// happens here.
TfmKweekOnd::~TfmKweekOnd() {
    if (!core::DM) return;
    if (luisterKoppels_) core::DM->dsKoppels.Unlisten(luisterKoppels_);
    if (luisterKweek_) core::DM->dsKweek.Unlisten(luisterKweek_);
    if (controleAan_) Kweek().BeforePost = vorigeBeforePost_;
}

void TfmKweekOnd::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    core::TDM& dm = *core::DM;
    // A handle other than 0 means already listening, so a repeated show event does not register a
    // second time.
    if (!luisterKoppels_)
        luisterKoppels_ = dm.dsKoppels.Listen([this](db::DataEvent ev, db::Field*) {
            if (ev == db::DataEvent::RecordChange || ev == db::DataEvent::DataSetChange) ToonKoppel();
        });
    if (!luisterKweek_)
        luisterKweek_ = dm.dsKweek.Listen([this](db::DataEvent ev, db::Field*) {
            if (ev == db::DataEvent::RecordChange || ev == db::DataEvent::DataSetChange) ToonRonde();
        });
    // While the form is open a round is posted only with a valid round number.
    if (!controleAan_) {
        // The handler found here is kept, called first and put back by hideEvent, so other users
        // of the table keep their own checks.
        vorigeBeforePost_ = Kweek().BeforePost;
        Kweek().BeforePost = [this](db::Dataset& ds) {
            if (vorigeBeforePost_) vorigeBeforePost_(ds);
            ControleerRondenr();
        };
        controleAan_ = true;
    }
    DBGrid1->SetDataSource(&dm.dsKweek);
    ui::Guard([this] {
        for (db::Dataset* ds : {&Koppels(), &Kweek(), &core::DM->tbKweekOpSl1, &core::DM->tbKweekOpSl2,
                                &core::DM->tbDuiven, &core::DM->tbEigenaar})
            if (!ds->Active()) ds->Open();
        // Tables that were already open are not opened again, so the pair and the round are shown
        // here explicitly instead of waiting for a data event.
        ToonKoppel();
        ToonRonde();
        // Starts with round 1 the first time; a number left from an earlier showing is kept.
        if (rondenr_.isEmpty()) rondenr_ = QStringLiteral("1");
    });
}

// Undoes what showEvent set up, so a hidden form no longer reacts to the tables or checks posts
// made by others. Setting the handles and the flag back lets the next showing register again.
void TfmKweekOnd::hideEvent(QHideEvent* e) {
    if (core::DM) {
        if (luisterKoppels_) core::DM->dsKoppels.Unlisten(luisterKoppels_);
        if (luisterKweek_) core::DM->dsKweek.Unlisten(luisterKweek_);
        if (controleAan_) Kweek().BeforePost = vorigeBeforePost_;
    }
    luisterKoppels_ = luisterKweek_ = 0;
    controleAan_ = false;
    QDialog::hideEvent(e);
}

// Overwrites the key edits with the current pair, so a key that was typed but not yet looked up is
// lost when the pair table reports a change.
void TfmKweekOnd::ToonKoppel() {
    db::Dataset& k = Koppels();
    if (!k.Active()) return;
    edKweekJaar->setText(Veld(k, "Jaar"));
    edKoppelnr->setText(Veld(k, "Koppelnr"));
    breeding::ZetBak(meBaknr, Veld(k, "Baknr"));
    lbVader->setText(Veld(k, "VaderTot"));
    lbMoeder->setText(Veld(k, "MoederTot"));
    lbKoppeldatum->setText(k.FieldByName(QStringLiteral("Koppeldatum")).DisplayText());
    lbRas->setText(Veld(k, "Ras"));
}

// With no round in the table the number is empty; KiesTab then leaves the tab where it is, so the
// tab can still choose the round to add. rondenr_ is not changed here but in GaNaarTabRonde.
void TfmKweekOnd::ToonRonde() {
    db::Dataset& kw = Kweek();
    if (!kw.Active()) return;
    const QString nr = Veld(kw, "Rondenr");
    edRondenr->setText(nr);
    KiesTab(nr);
    pnEi1Datum->SetDatum(kw.FieldByName(QStringLiteral("Ei1Datum")).AsDate());
    pnEi2Datum->SetDatum(kw.FieldByName(QStringLiteral("Ei2Datum")).AsDate());
    pnJongenDatum->SetDatum(kw.FieldByName(QStringLiteral("JongenDatum")).AsDate());
}

void TfmKweekOnd::KiesTab(const QString& rondenr) {
    bool ok = false;
    const int n = rondenr.toInt(&ok);
    // Round 3 selects index 2. Empty text or a number such as 12 leaves the current tab alone.
    if (ok && n >= 1 && n <= 9) tabRonde->setCurrentIndex(n - 1);
}

// The pair comes from the table and not from the key edits, which may hold a key that has not been
// looked up. The round is the one last asked for through the tab.
breeding::RondeSleutel TfmKweekOnd::Huidig() const {
    return {Veld(Koppels(), "Jaar"), Veld(Koppels(), "Baknr"), Veld(Koppels(), "Koppelnr"), rondenr_};
}

// Brings the round to rest: first a date still being typed, then the bound edits, then a cancel or
// a post. A date that cannot exist, or a post that is refused, throws, and the caller stops with
// the round still in edit state. Callers therefore run it before they move a cursor or close the
// form.
void TfmKweekOnd::Settle() {
    db::Dataset& kw = Kweek();
    // A date still being typed (a button pressed with the focus in its panel) counts.
    for (auto [p, veld] : {std::pair{pnEi1Datum, "Ei1Datum"}, {pnEi2Datum, "Ei2Datum"}, {pnJongenDatum, "JongenDatum"}})
        if (ui::LigtIn(focusWidget(), p) && kw.Active() && !(kw.IsEmpty() && !kw.Editing()) &&
            !breeding::BewaarDatum(*p, kw, QString::fromLatin1(veld)))
            db::Abort();
    // Pushes the texts into the fields now, because the edit with the focus may not have done so
    // yet, and Modified and Post below must see them. The years are missing here since ZetJongJaar
    // writes their fields itself.
    for (QWidget* w : {static_cast<QWidget*>(jong1_.organ), static_cast<QWidget*>(jong1_.ring),
                       static_cast<QWidget*>(jong2_.organ), static_cast<QWidget*>(jong2_.ring),
                       static_cast<QWidget*>(DBEdit9)})
        static_cast<ui::DBEdit*>(w)->UpdateField();
    // An inserted round without any change is dropped, so that merely looking at a tab need not
    // leave a record. Other pending edits are posted and pass the round number check in
    // BeforePost.
    if (kw.State() == db::DsState::Insert && !kw.Modified())
        kw.Cancel();
    else if (kw.Editing())
        kw.Post();
}

void TfmKweekOnd::GaNaarTabRonde() {
    rondenr_ = QString::number(tabRonde->currentIndex() + 1);
    GaNaarRonde();
}

// Settles the old round, then searches the one in rondenr_ for the current pair. If found it goes
// into edit state; if not, a new record is inserted with that number. For a pair with rounds 1 and
// 2, tab 3 gives a new record with Rondenr 3.
void TfmKweekOnd::GaNaarRonde() {
    db::Dataset& kw = Kweek();
    db::Dataset& k = Koppels();
    if (k.IsEmpty() || k.State() == db::DsState::Insert) return;  // no stored pair, no rounds
    Settle();
    kw.Refresh();
    const breeding::RondeSleutel s = Huidig();
    if (breeding::ZoekOp(kw, {{"Jaar", s.jaar}, {"Baknr", s.baknr}, {"Koppelnr", s.koppelnr}, {"Rondenr", rondenr_}})) {
        kw.Edit();
        return;
    }
    kw.Insert();
    // Filled in by hand because ControleerRondenr reads this edit and not the field when the round
    // is posted.
    edRondenr->setText(rondenr_);
    kw.FieldByName(QStringLiteral("Rondenr")).SetAsString(rondenr_);
    KiesTab(rondenr_);
}

// Judges the text shown in edRondenr and throws when it is no number from 1 to 9: empty text and
// letters give the first message, 0 and 10 the last. Thrown from BeforePost, it keeps the round
// from being stored.
void TfmKweekOnd::ControleerRondenr() {
    const QString t = edRondenr->text().trimmed();
    if (t.isEmpty()) Fout(QStringLiteral("Geen geldige waarde voor rondenummer"));
    bool ok = false;
    const int n = t.toInt(&ok);
    if (!ok) Fout(QStringLiteral("Geen geldige waarde voor rondenummer"));
    if (n < 1 || n > 9) Fout(QStringLiteral("Rondenummer niet tussen 1 - 9"));
}

// Looks up the pair typed in the key edits. The round is settled first, while the table is still
// on the pair it belongs to. When nothing is found the edits show the table's current pair again,
// and false tells FocusVeranderd to skip its other steps.
bool TfmKweekOnd::KoppelVerlaten() {
    Settle();
    edKweekJaar->setText(core::NormalizeJaar(edKweekJaar->text()));
    // The box is searched without its dash: 12-34 on screen is looked up as 1234.
    if (!breeding::ZoekOp(Koppels(), {{"Jaar", edKweekJaar->text()},
                                      {"Baknr", breeding::BakWaarde(meBaknr)},
                                      {"Koppelnr", edKoppelnr->text()}})) {
        ui::ShowMessage(QStringLiteral("Koppel niet gevonden"));
        edKweekJaar->setFocus();
        ToonKoppel();
        return false;
    }
    return true;
}

void TfmKweekOnd::bbZoekenKoppelClick() {
    if (!fmZoekKop) return;
    fmZoekKop->SetJaar(edKweekJaar->text());
    if (ui::ShowModal(fmZoekKop) != QDialog::Accepted) return;
    if (TfmZoekKop::Leeg()) {
        ui::ShowMessage(QStringLiteral("Geen koppels gevonden!"));
        return;
    }
    // Settled only after a pair has been chosen, so cancelling the search leaves a half-typed
    // round alone. It must come before the move, because the round belongs to the old pair.
    Settle();
    Koppels().GotoCurrent(core::DM->tbZoekKoppel);
    ToonKoppel();
}

// Gives the young the breeding year as ring year, or no year when the ring is empty. With 2024 as
// breeding year, typing a ring for young 1 fills Jong1Jaar with 2024, and emptying the ring clears
// it again.
void TfmKweekOnd::ZetJongJaar(int jong) {
    JongEdits& j = Jong(jong);
    const QString jaar = j.ring->text().trimmed().isEmpty() ? QString() : core::NormalizeJaar(edKweekJaar->text());
    // Stops here when nothing changes, so that just passing through the ring does not put the
    // round in edit state.
    if (j.jaar->text() == jaar) return;
    db::Dataset& kw = Kweek();
    if (!kw.Editing()) kw.Edit();
    kw.FieldByName(j.jaar->Link().DataField()).SetAsString(jaar);
    // The edit is set as well as the field, because RingVerlaten may read it through Nu directly
    // after this.
    j.jaar->setText(jaar);
}

// Handles a changed ring when its group is left, comparing it with the ring remembered on
// entering. Going from ring A to ring B, B is first checked against other rounds and its parents,
// then removal of bird A is offered, and last B goes to ControleerJong with its origin. From empty
// to B the removal is skipped; from A to empty only the removal is left.
void TfmKweekOnd::RingVerlaten(int jong) {
    JongEdits& j = Jong(jong);
    j.organ->UpdateField();
    j.ring->UpdateField();
    const breeding::Ring nieuw = j.Nu();
    const breeding::Ring oud = j.oud;
    if (nieuw == oud) return;
    core::TDM& dm = *core::DM;
    if (!nieuw.Leeg()) {
        // The new ring is checked before anything of the old one is touched.
        const QString elders = breeding::ZoekJongElders(dm.tbKweekOpSl2, nieuw, Huidig());
        if (!elders.isEmpty()) {
            j.Leeg(Kweek());
            j.oud = oud;
            Fout(elders);
        }
        if (!breeding::OudersKloppen(dm.tbDuiven, nieuw, breeding::LeesKoppel(Koppels()))) {
            j.Leeg(Kweek());
            j.organ->setFocus();
            Fout(breeding::kOudersKloppenNiet);
        }
    }
    if (!oud.Leeg()) VerwijderOudeJong(oud);
    // Set before ControleerJong, so an error thrown there does not make the old ring count as
    // replaced once more.
    j.oud = nieuw;
    if (nieuw.Leeg()) return;
    breeding::JongeDuifHerkomst herkomst;
    herkomst.land = Veld(dm.tbEigenaar, "Landnaam");
    // Without a main window the breeder's name stays empty.
    herkomst.fokker = fmHoofdScherm ? fmHoofdScherm->GetEigenaarNaam() : QString();
    breeding::ControleerJong(dm.tbDuiven, nieuw, breeding::LeesKoppel(Koppels()), herkomst);
}

// Offers to delete the bird that no longer belongs to the round from the pigeon table. A ring
// without a bird there needs no question, and any answer but yes keeps the bird. ZoekDuif has put
// the cursor on the bird, and Delete works on that record.
void TfmKweekOnd::VerwijderOudeJong(const breeding::Ring& oud) {
    db::Dataset& duiven = core::DM->tbDuiven;
    if (!breeding::ZoekDuif(duiven, oud)) return;
    const QString kop = QStringLiteral("Ringnummer ") + core::RingToText(oud.organ, oud.jaar, oud.ring);
    if (ui::MessageBox(QStringLiteral("Deze duif uit stamboombestand verwijderen?"), kop, ui::Icon::Question,
                       ui::BtnYes | ui::BtnNo, this) != ui::mrYes)
        return;
    try {
        duiven.Delete();
    } catch (const db::AbortError&) {
        // An abort is passed on as it is, so it does not turn into the general message below.
        throw;
    } catch (const std::exception&) {
        Fout(QStringLiteral("Duif kan niet worden verwijderd!"));
    }
}

void TfmKweekOnd::bbVerwijderJongClick(int jong) {
    JongEdits& j = Jong(jong);
    const breeding::Ring oud = j.Nu();
    if (oud.Leeg()) return;
    // The round is emptied and posted before the bird is touched. If the post is refused, the
    // exception ends the handler and the bird stays in the pigeon table.
    j.Leeg(Kweek());
    Kweek().Post();
    VerwijderOudeJong(oud);
    // The remembered ring is now empty too, so leaving the group finds no change and does not ask
    // about the bird again.
    j.oud = j.Nu();
}

void TfmKweekOnd::bbZoekenJongClick(int jong) {
    db::Dataset* gekozen = breeding::KiesDuifUitKweekjaar(edKweekJaar->text());
    if (!gekozen) return;
    db::Dataset& zoek = *gekozen;
    JongEdits& j = Jong(jong);
    db::Dataset& kw = Kweek();
    // The chosen ring is written to the fields of the round and not posted yet. The focus then
    // goes to the ring edit, so that leaving the group runs the checks of RingVerlaten.
    if (!kw.Editing()) kw.Edit();
    kw.FieldByName(j.organ->Link().DataField()).SetAsString(Veld(zoek, "DuifOrgan"));
    kw.FieldByName(j.jaar->Link().DataField()).SetAsString(Veld(zoek, "DuifJaar"));
    kw.FieldByName(j.ring->Link().DataField()).SetAsString(Veld(zoek, "DuifRing"));
    j.ring->setFocus();
}

void TfmKweekOnd::bbJongClick(int jong) {
    const breeding::Ring r = Jong(jong).Nu();
    if (r.Leeg()) {
        ui::ShowMessage(QStringLiteral("Geen ringnummer ingegeven"));
        return;
    }
    // Besides testing that the bird exists, this puts the pigeon table on it before the edit form
    // is shown.
    if (!breeding::ZoekDuif(core::DM->tbDuiven, r)) Fout(QStringLiteral("Duif kan niet worden bewerkt"));
    if (!fmStamOnd2) return;
    fmStamOnd2->SetModeJongeDuif();
    ui::ShowModal(fmStamOnd2);
}

void TfmKweekOnd::bbBerekenDatumsClick() {
    if (!fmBepalingKoppeldatum) return;
    fmBepalingKoppeldatum->SetEi1Datum(pnEi1Datum->DD->text(), pnEi1Datum->MM->text(), pnEi1Datum->JJ->text());
    const QString b = fmBepalingKoppeldatum->GetBroedDatum(), u = fmBepalingKoppeldatum->GetUitDatum();
    if (b.size() != 8 || u.size() != 8) return;  // no calendar: nothing is written
    // The dates come as eight characters, day, month and year: 05032024 is shown as 05-03-2024.
    auto tekst = [](const QString& d) { return d.left(2) + QLatin1Char('-') + d.mid(2, 2) + QLatin1Char('-') + d.mid(4); };
    // Asks first when either date has a day filled in; with both days empty there is nothing to
    // lose and the dates are written at once.
    if (!pnEi2Datum->DD->text().isEmpty() || !pnJongenDatum->DD->text().isEmpty()) {
        const QString vraag = QStringLiteral("Overschrijven gegevens??\r\rEi 2 datum:  ") + tekst(b) +
                              QStringLiteral("\r\rDatum jongen:  ") + tekst(u) + QStringLiteral("\r\r");
        if (ui::MessageBox(vraag, QStringLiteral("Overschrijven gegevens?"), ui::Icon::Question, ui::BtnYes | ui::BtnNo,
                           this) != ui::mrYes)
            return;
    }
    // Each panel is filled and stored before the next one. Going into edit state may show the
    // stored record again, and BewaarDatum saves only the texts of its own panel from that. The
    // round is not posted here.
    for (auto [p, d, veld] : {std::tuple{pnEi2Datum, b, "Ei2Datum"}, std::tuple{pnJongenDatum, u, "JongenDatum"}}) {
        p->DD->setText(d.left(2));
        p->MM->setText(d.mid(2, 2));
        p->JJ->setText(d.mid(4));
        breeding::BewaarDatum(*p, Kweek(), QString::fromLatin1(veld));
    }
}

void TfmKweekOnd::bbVerwijderenClick() {
    db::Dataset& kw = Kweek();
    // A table with no stored rounds may still hold a new one being inserted, and that one can be
    // removed too.
    if (kw.IsEmpty() && kw.State() != db::DsState::Insert) return;
    const QString kop = QStringLiteral("Rondenr ") + Veld(kw, "Rondenr") + QStringLiteral(" Koppel ") + Veld(kw, "Jaar") +
                        QStringLiteral(" - ") + Veld(kw, "Baknr") + QStringLiteral(" - ") + Veld(kw, "Koppelnr") +
                        QStringLiteral(" ");
    if (ui::MessageBox(QStringLiteral("Deze ronde van dit koppel verwijderen"), kop, ui::Icon::Question,
                       ui::BtnYes | ui::BtnNo, this) != ui::mrYes)
        return;
    // A round that was never stored has no record to delete; dropping the insert is enough.
    if (kw.State() == db::DsState::Insert) {
        kw.Cancel();
        return;
    }
    try {
        kw.Delete();
    } catch (const std::exception&) {
        Fout(QStringLiteral("Duif kan niet worden verwijderd!"));
    }
}

// Stores the round and keeps the form open; the next step into the round puts it back in edit
// state.
void TfmKweekOnd::bbOpslaanClick() {
    Settle();
}

void TfmKweekOnd::bbOKClick() {
    Settle();
    // Stays open while the round is still in edit state, since closing now would leave it pending.
    if (Kweek().Editing()) return;
    accept();
}

void TfmKweekOnd::bbAnnulerenClick() {
    if (Kweek().Editing()) Kweek().Cancel();
    reject();
}

// Every way of closing ends here, including Escape, which does not pass bbAnnulerenClick; so a
// pending round is cancelled here as well. The breeding year is stored whatever the result.
// QDialog::done stands outside the guard, so an error while storing does not keep the form open.
void TfmKweekOnd::done(int r) {
    ui::Guard([this, r] {
        if (r != QDialog::Accepted && Kweek().Editing()) Kweek().Cancel();
        breeding::BewaarKweekJaar(core::DM->tbEigenaar, edKweekJaar->text());
    });
    QDialog::done(r);
}

// Carries out the steps that belong to leaving one part of the form and entering another. Their
// order matters: the pair must be found before a round is selected, and the round must be selected
// before a date or ring is handled. Focus that goes outside the form changes nothing.
void TfmKweekOnd::FocusVeranderd(const ui::FocusWissel& w) {
    if (!w.NaarBinnen(this)) return;
    ui::Guard([this, &w] {
        if (w.van == edKweekJaar) edKweekJaar->setText(core::NormalizeJaar(edKweekJaar->text()));
        if (w.van == edKoppelnr) {
            // An empty pair number is accepted and goes to the search as it is; only text that is
            // no number is refused.
            bool ok = true;
            const QString t = edKoppelnr->text().trimmed();
            if (!t.isEmpty()) t.toInt(&ok);
            if (!ok) {
                edKoppelnr->setFocus();
                ui::ShowMessage(QStringLiteral("Ongeldige waarde"));
                return;
            }
        }
        // The pair found, the focus goes on to what it enters (a click from
        // the pair straight into a date selects the round first).
        if (w.Verlaat(gbKoppelKey) && !KoppelVerlaten()) return;
        // Entering the round or the tabs selects the round of the tab.
        if (w.Betreedt(GroupBox1) || w.Betreedt(tabRonde)) GaNaarTabRonde();
        // Checked on entering the egg dates, so a missing round number is reported before a date
        // is typed instead of at the post.
        if (w.Betreedt(pnEi1Datum) || w.Betreedt(pnEi2Datum)) ControleerRondenr();
        // A refused date has put the focus back on its day, so the ring steps below are skipped.
        for (auto [p, veld] : {std::pair{pnEi1Datum, "Ei1Datum"}, {pnEi2Datum, "Ei2Datum"},
                               {pnJongenDatum, "JongenDatum"}})
            if (w.Verlaat(p) && !breeding::BewaarDatum(*p, Kweek(), QString::fromLatin1(veld))) return;
        // On entering, the ring is remembered for the comparison in RingVerlaten. On leaving, the
        // year is set first, because the ring is compared and looked up with its year; leaving the
        // group straight from the ring edit does both in this order.
        for (int n : {1, 2}) {
            JongEdits& j = Jong(n);
            if (w.Betreedt(j.groep)) j.oud = j.Nu();
            if (w.van == j.ring) ZetJongJaar(n);
            if (w.Verlaat(j.groep)) RingVerlaten(n);
        }
    });
}
