/*
 * Adds a new pair or edits the current one, always as a record of tbKoppels. The parents and the
 * breed are bound to that record through dsKoppels, but the year, box, number and date are plain
 * edits that ToonKoppel fills by hand on dataset events. With modus_ 0, leaving the key group
 * makes SleutelVerlaten look the key up and continue with either the existing pair or a new one.
 * OK posts the record and passes the box on to the parents' pigeon records, while done cancels
 * what is left unposted and removes the temporary young pigeon. modus_ and nieuwJaar_ are read
 * when the dialog is shown, so they must be set before that.
 */
#include "breeding/forms/KopOnd.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "breeding/Koppels.h"
#include "breeding/Kweek.h"
#include "core/Hulpfuncties.h"
#include "core/Unit3.h"
#include "core/forms/RadioGroup.h"
#include "core/forms/Help.h"
#include "pedigree/ProForma.h"
#include "pedigree/forms/SchermStam.h"
#include "pigeons/forms/ZoekRing.h"
#include "platform/db/Dataset.h"
#include "platform/ui/DataControls.h"
#include "platform/ui/Dialogs.h"

TfmKopOnd* fmKopOnd = nullptr;

namespace {
// Uses core::DM without a null test, so code that may run while the data module is gone, such as
// done, has to test core::DM first.
db::Dataset& Koppels() { return core::DM->tbKoppels; }

// A read-only field takes the button colour as its background, so it looks locked. It blocks
// typing only: setText still works, which ToonKoppel needs to show the key of an existing pair.
void ZetAlleenLezen(QLineEdit* e, bool alleenLezen) {
    e->setReadOnly(alleenLezen);
    QPalette p = e->palette();
    p.setColor(QPalette::Base, alleenLezen ? e->palette().color(QPalette::Button) : QColor(Qt::white));
    e->setPalette(p);
}

// Leaving a data-aware year edit completes its year in the field.
void NormaliseerJaar(ui::DBEdit* e) {
    const QString n = core::NormalizeJaar(e->text());
    // Without this return, merely passing through a field with a complete year would put the
    // record into edit state.
    if (n == e->text()) return;
    e->setText(n);
    // The completed year is written to the field explicitly, and only when the link agrees to
    // start an edit.
    if (e->Link().BeginEdit()) e->Link().WriteText(n);
}
}  // namespace

TfmKopOnd::TfmKopOnd(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("fmKopOnd"));
    setWindowTitle(QStringLiteral("Bewerken koppelgegevens"));
    // With CustomizeWindowHint Qt shows only the title bar parts asked for, so there is no close
    // button. The ways out are OK, Annuleren and Escape, and all of them end in done.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    core::KoppelHelp(this, 1905);
    db::DataSource* ds = &core::DM->dsKoppels;

    gbKoppelKey = ui::Groep(this, QStringLiteral("gbKoppelKey"), QStringLiteral("Koppel"));
    edKweekJaar = ui::Edit(gbKoppelKey, QStringLiteral("edKweekJaar"), 4, 50);
    ZetAlleenLezen(edKweekJaar, true);
    // The year is never typed here: it comes from nieuwJaar_ for a new pair or from the record for
    // an existing one.
    edKweekJaar->setFocusPolicy(Qt::NoFocus);
    meBaknr = breeding::BakEdit(gbKoppelKey, QStringLiteral("meBaknr"));
    edKoppelnr = ui::Edit(gbKoppelKey, QStringLiteral("edKoppelnr"), 3, 40);
    auto* sleutel = new QGridLayout(gbKoppelKey);
    sleutel->addWidget(ui::Label(gbKoppelKey, QStringLiteral("Kweekjaar")), 0, 0);
    sleutel->addWidget(edKweekJaar, 1, 0);
    sleutel->addWidget(ui::Label(gbKoppelKey, QStringLiteral("Dad/baknummer")), 0, 1);
    sleutel->addWidget(meBaknr, 1, 1);
    sleutel->addWidget(ui::Label(gbKoppelKey, QStringLiteral("Volgnummer")), 0, 2);
    sleutel->addWidget(edKoppelnr, 1, 2);
    sleutel->setColumnStretch(3, 1);

    // Makes one edit bound to a field of the pair record; lengte limits the typed characters and
    // breedte is the width in pixels.
    auto bewerk = [this, ds](const char* naam, const char* veld, int lengte, int breedte) {
        auto* e = ui::Named<ui::DBEdit>(this, QString::fromLatin1(naam));
        e->SetDataSource(ds);
        e->SetDataField(QString::fromLatin1(veld));
        e->SetMaxTyped(lengte);
        e->setFixedWidth(breedte);
        return e;
    };
    edVaOrgan = bewerk("edVaOrgan", "VaderOrgan", 5, 60);
    edVaJaar = bewerk("edVaJaar", "VaderJaar", 4, 50);
    edVaRing = bewerk("edVaRing", "VaderRing", 7, 80);
    edMoeOrgan = bewerk("edMoeOrgan", "MoederOrgan", 5, 60);
    edMoeJaar = bewerk("edMoeJaar", "MoederJaar", 4, 50);
    edMoeRing = bewerk("edMoeRing", "MoederRing", 7, 80);
    bbZoekenVader = ui::Knop(this, QStringLiteral("bbZoekenVader"), QStringLiteral("..."), QStringLiteral("Zoeken vader"));
    bbZoekenVader->setFixedWidth(28);
    bbZoekenMoeder =
        ui::Knop(this, QStringLiteral("bbZoekenMoeder"), QStringLiteral("..."), QStringLiteral("Zoeken moeder"));
    bbZoekenMoeder->setFixedWidth(28);
    pnKoppeldatum = breeding::KweekDatum(this, QStringLiteral("pnKoppeldatum"), QStringLiteral("edKoppel"));
    dbcRas = ui::Named<ui::DBComboBox>(this, QStringLiteral("dbcRas"));
    dbcRas->SetDataSource(ds);
    dbcRas->SetDataField(QStringLiteral("Ras"));
    bbProForma = ui::Knop(this, QStringLiteral("bbProForma"), QStringLiteral("Pro-forma"));
    bbOK = ui::Knop(this, QStringLiteral("bbOK"), QStringLiteral("OK"));
    bbOK->setDefault(true);
    bbAnnuleren = ui::Knop(this, QStringLiteral("bbAnnuleren"), QStringLiteral("Annuleren"));

    auto* gegevens = new QGridLayout;
    int rij = 0;
    // Lays out one row per parent; rij moves on inside the loop, so the date and breed rows below
    // continue at 2 and 3.
    for (auto [label, o, j, r, zoek] :
         {std::tuple{"Vader", edVaOrgan, edVaJaar, edVaRing, bbZoekenVader},
          std::tuple{"Moeder", edMoeOrgan, edMoeJaar, edMoeRing, bbZoekenMoeder}}) {
        gegevens->addWidget(ui::Label(this, QString::fromLatin1(label)), rij, 0);
        auto* l = new QHBoxLayout;
        for (QWidget* w : {static_cast<QWidget*>(o), static_cast<QWidget*>(j), static_cast<QWidget*>(r),
                           static_cast<QWidget*>(zoek)})
            l->addWidget(w);
        l->addStretch();
        gegevens->addLayout(l, rij++, 1);
    }
    gegevens->addWidget(ui::Label(this, QStringLiteral("Koppeldatum")), rij, 0);
    gegevens->addWidget(pnKoppeldatum, rij++, 1);
    gegevens->addWidget(ui::Label(this, QStringLiteral("Ras")), rij, 0);
    gegevens->addWidget(dbcRas, rij++, 1);

    auto* knoppen = new QHBoxLayout;
    knoppen->addWidget(bbProForma);
    knoppen->addStretch();
    knoppen->addWidget(bbOK);
    knoppen->addWidget(bbAnnuleren);
    auto* vorm = new QVBoxLayout(this);
    vorm->addWidget(gbKoppelKey);
    vorm->addLayout(gegevens);
    vorm->addStretch();
    vorm->addLayout(knoppen);

    breeding::BijKlik(bbZoekenVader, this, [this] { bbZoekenVaderClick(); });
    breeding::BijKlik(bbZoekenMoeder, this, [this] { bbZoekenMoederClick(); });
    breeding::BijKlik(bbProForma, this, [this] { bbProFormaClick(); });
    breeding::BijKlik(bbOK, this, [this] { bbOKClick(); });
    breeding::BijKlik(bbAnnuleren, this, [this] { bbAnnulerenClick(); });

    // The lengths for the parent fields repeat those given to bewerk above (5, 4 and 7), so a
    // change to one has to be made in both places.
    ui::VolgendBijVol(meBaknr, edKoppelnr, 5);
    ui::VolgendBijVol(edVaOrgan, edVaJaar, 5);
    ui::VolgendBijVol(edVaJaar, edVaRing, 4);
    ui::VolgendBijVol(edVaRing, edMoeOrgan, 7);
    ui::VolgendBijVol(edMoeOrgan, edMoeJaar, 5);
    ui::VolgendBijVol(edMoeJaar, edMoeRing, 4);
    ui::VolgendBijVol(edMoeRing, pnKoppeldatum->DD, 7);
    setTabOrder(meBaknr, edKoppelnr);
    focus_.Volg(this, [this](const ui::FocusWissel& w) { FocusVeranderd(w); });
}

// The listener captures this, so it must not outlive the dialog. hideEvent normally removes it
// already; this covers destruction without a hide, and the data module may be gone by then.
TfmKopOnd::~TfmKopOnd() {
    if (luister_ && core::DM) core::DM->dsKoppels.Unlisten(luister_);
}

// luister_ is zero when no listener is registered, which keeps a repeated show event from adding a
// second one. Registration comes before Activeer, so the dataset changes made there already reach
// ToonKoppel.
void TfmKopOnd::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    if (!luister_)
        luister_ = core::DM->dsKoppels.Listen([this](db::DataEvent ev, db::Field*) {
            // Changes to a single field are ignored, since ToonKoppel would otherwise overwrite a
            // key or date that is still being typed.
            if (ev == db::DataEvent::RecordChange || ev == db::DataEvent::DataSetChange) ToonKoppel();
        });
    ui::Guard([this] { Activeer(); });
}

// While hidden the dialog no longer follows the record. Setting luister_ back to 0 lets the next
// showing register again.
void TfmKopOnd::hideEvent(QHideEvent* e) {
    if (luister_) core::DM->dsKoppels.Unlisten(luister_);
    luister_ = 0;
    QDialog::hideEvent(e);
}

void TfmKopOnd::Activeer() {
    db::Dataset& k = Koppels();
    if (!k.Active()) k.Open();
    VulRassen();
    if (modus_ == 0) {
        setWindowTitle(QStringLiteral("Nieuw koppel toevoegen"));
        ZetAlleenLezen(meBaknr, false);
        ZetAlleenLezen(edKoppelnr, false);
        // An edit still open on the table is dropped first, so that Insert starts from a settled
        // record.
        if (k.Editing()) k.Cancel();
        k.Insert();
        // Filled after Insert, because the events of Insert can run ToonKoppel, which replaces
        // these texts with the empty fields of the new record.
        edKweekJaar->setText(breeding::KweekJaar(nieuwJaar_));
        edKoppelnr->setText(QStringLiteral("1"));
        meBaknr->clear();
        meBaknr->setFocus();
    } else {
        setWindowTitle(QStringLiteral("Bewerken koppelgegevens"));
        ZetAlleenLezen(meBaknr, true);
        ZetAlleenLezen(edKoppelnr, true);
        edVaOrgan->setFocus();
        // Called directly, since the pair may already be the current record and then no event
        // would come to fill the plain edits.
        ToonKoppel();
    }
}

// Rebuilds the list of breeds and puts the shown text back, even when that breed is not in the
// table. Signals are blocked meanwhile, so that clearing and filling the box does not pass for a
// choice by the user.
void TfmKopOnd::VulRassen() {
    db::Dataset& rassen = core::DM->tbRassen;
    if (!rassen.Active()) rassen.Open();
    const QString tekst = dbcRas->currentText();
    const QSignalBlocker blok(dbcRas);
    dbcRas->clear();
    db::ControlsDisabledGuard stil(rassen);
    for (rassen.First(); !rassen.Eof(); rassen.Next()) dbcRas->addItem(rassen.FieldByName(QStringLiteral("Ras")).AsString());
    dbcRas->setEditText(tekst);
}

// Copies the four values that have no bound control from the current record. On a freshly inserted
// record this blanks the key, which is why Activeer and SleutelVerlaten set the key texts after
// their Insert.
void TfmKopOnd::ToonKoppel() {
    db::Dataset& k = Koppels();
    if (!k.Active()) return;
    edKweekJaar->setText(k.FieldByName(QStringLiteral("Jaar")).AsString());
    edKoppelnr->setText(k.FieldByName(QStringLiteral("Koppelnr")).AsString());
    breeding::ZetBak(meBaknr, k.FieldByName(QStringLiteral("Baknr")).AsString());
    pnKoppeldatum->SetDatum(k.FieldByName(QStringLiteral("Koppeldatum")).AsDate());
}

// Handles leaving a field, in a fixed order: years, pair number, date, then the whole key. A bad
// number or date returns early, so the key is not looked up with it. Focus going outside the
// dialog is ignored.
void TfmKopOnd::FocusVeranderd(const ui::FocusWissel& w) {
    if (!w.NaarBinnen(this)) return;
    if (w.van == edVaJaar) ui::Guard([this] { NormaliseerJaar(edVaJaar); });
    if (w.van == edMoeJaar) ui::Guard([this] { NormaliseerJaar(edMoeJaar); });
    if (w.van == edKoppelnr && !edKoppelnr->isReadOnly()) {
        bool ok = true;
        const QString t = edKoppelnr->text().trimmed();
        // An empty number passes and only text that is no integer is refused: "3" goes through,
        // "3a" brings the focus back with a message.
        if (!t.isEmpty()) t.toInt(&ok);
        if (!ok) {
            edKoppelnr->setFocus();
            ui::ShowMessage(QStringLiteral("Ongeldige waarde"));
            return;
        }
    }
    if (w.Verlaat(pnKoppeldatum)) {
        bool goed = true;
        ui::Guard([this, &goed] { goed = breeding::BewaarDatum(*pnKoppeldatum, Koppels(), QStringLiteral("Koppeldatum")); });
        if (!goed) return;
    }
    if (w.Verlaat(gbKoppelKey) && modus_ == 0) ui::Guard([this] { SleutelVerlaten(); });
}

// Brings the typed key into the record, and ends with the dataset editing a found pair or
// inserting a new one. With year 2020, box 12 and number 1, an existing pair with that key is
// opened for editing; otherwise an empty record gets those three values.
void TfmKopOnd::SleutelVerlaten() {
    db::Dataset& k = Koppels();
    // The key is copied out first, because Cancel, Post and Insert below can trigger ToonKoppel,
    // which overwrites these edits.
    const QString jaar = edKweekJaar->text(), nr = edKoppelnr->text(), bak = breeding::BakWaarde(meBaknr);
    // The pair being entered is settled first: stored when changed, dropped when not.
    if (k.State() == db::DsState::Insert && !k.Modified())
        k.Cancel();
    else if (k.Editing())
        k.Post();
    if (breeding::ZoekOp(k, {{"Jaar", jaar}, {"Baknr", bak}, {"Koppelnr", nr}})) {
        k.Edit();
        return;
    }
    k.Insert();
    // Insert can have blanked the edits, so the saved key goes back into them and then into the
    // fields.
    edKweekJaar->setText(jaar);
    edKoppelnr->setText(nr);
    breeding::ZetBak(meBaknr, bak);
    k.FieldByName(QStringLiteral("Jaar")).SetAsString(jaar);
    k.FieldByName(QStringLiteral("Baknr")).SetAsString(bak);
    k.FieldByName(QStringLiteral("Koppelnr")).SetAsString(nr);
}

// Lets the user pick a pigeon and copies its ring into the father or mother fields. geslacht
// limits the search and vader selects the target, so the two must agree, as they do in the two
// click methods below.
void TfmKopOnd::ZoekOuder(int geslacht, bool vader) {
    if (!fmZoekRing) return;
    core::TDM& dm = *core::DM;
    dm.tbDuiven.Refresh();
    const QString code = dm.tbEigenaar.Active() ? dm.tbEigenaar.FieldByName(QStringLiteral("KweekDfCode")).AsString() : QString();
    if (TfmZoekRing::Kies(geslacht, code) != TfmZoekRing::Uitkomst::Gekozen) return;
    db::Dataset& zoek = dm.tbZoekRing;
    db::Dataset& k = Koppels();
    // The edit starts only after a pigeon is chosen, so backing out of the search leaves the pair
    // as it was.
    if (!k.Editing()) k.Edit();
    // The field names are built from this prefix: with vader true, DuifRing goes to VaderRing,
    // otherwise to MoederRing.
    const QString p = vader ? QStringLiteral("Vader") : QStringLiteral("Moeder");
    k.FieldByName(p + QStringLiteral("Organ")).SetAsString(zoek.FieldByName(QStringLiteral("DuifOrgan")).AsString());
    k.FieldByName(p + QStringLiteral("Jaar")).SetAsString(zoek.FieldByName(QStringLiteral("DuifJaar")).AsString());
    k.FieldByName(p + QStringLiteral("Ring")).SetAsString(zoek.FieldByName(QStringLiteral("DuifRing")).AsString());
}

void TfmKopOnd::bbZoekenVaderClick() { ZoekOuder(1, true); }
void TfmKopOnd::bbZoekenMoederClick() { ZoekOuder(2, false); }

// Shows the pedigree of a young pigeon that is placed in tbDuiven with the parents now in the
// edits. The years are completed first, as they are part of the parents' rings. That pigeon stays
// in the table after this method and is removed by done.
void TfmKopOnd::bbProFormaClick() {
    db::Dataset& duiven = core::DM->tbDuiven;
    if (!duiven.Active()) duiven.Open();
    for (ui::DBEdit* e : {edVaJaar, edMoeJaar}) NormaliseerJaar(e);
    pedigree::PlaatsJongeDuif(duiven, {edVaOrgan->text(), edVaJaar->text(), edVaRing->text(), edMoeOrgan->text(),
                                       edMoeJaar->text(), edMoeRing->text()});
    if (!FrmSchermStam) return;
    FrmSchermStam->SetMode(TFrmSchermStam::Modus::ProFormaKoppel);
    if (ui::ShowModal(FrmSchermStam) != QDialog::Accepted) return;
    db::Dataset& k = Koppels();
    if (!k.Editing()) k.Edit();
    // Parents changed in the pedigree are taken back from the current record of tbDuiven; without
    // acceptance the pair keeps its own.
    for (const char* veld : {"VaderOrgan", "VaderRing", "VaderJaar", "MoederOrgan", "MoederRing", "MoederJaar"}) {
        const QString v = QString::fromLatin1(veld);
        k.FieldByName(v).SetAsString(duiven.FieldByName(v).AsString());
    }
}

void TfmKopOnd::bbOKClick() {
    db::Dataset& k = Koppels();
    // A date still being typed (the button pressed with the focus in the panel) counts.
    if (ui::LigtIn(focusWidget(), pnKoppeldatum) && !breeding::BewaarDatum(*pnKoppeldatum, k, QStringLiteral("Koppeldatum"))) return;
    // Pressing Enter triggers OK without moving the focus, so text still waiting in a bound
    // control is pushed into the record before Post.
    for (ui::DBEdit* e : {edVaOrgan, edVaJaar, edVaRing, edMoeOrgan, edMoeJaar, edMoeRing}) e->UpdateField();
    dbcRas->UpdateField();
    if (k.Editing()) k.Post();
    // When the record is still in edit state after Post, or there is no pair at all, the dialog
    // stays open and no pigeon is touched.
    if (k.Editing() || k.IsEmpty()) return;
    db::Dataset& duiven = core::DM->tbDuiven;
    if (!duiven.Active()) duiven.Open();
    // Comes after Post, so LeesKoppel reads the pair as stored.
    breeding::ZetDadBak(duiven, breeding::LeesKoppel(k));
    accept();
}

// Cancels before closing; Escape skips this method and relies on the same cancel in done.
void TfmKopOnd::bbAnnulerenClick() {
    if (Koppels().Editing()) Koppels().Cancel();
    reject();
}

// Does nothing when the data module is gone or the pigeon table is closed. The pedigree:: prefix
// is needed, as the bare name would find this method itself.
void TfmKopOnd::VerwijderJongeDuif() {
    if (core::DM && core::DM->tbDuiven.Active()) pedigree::VerwijderJongeDuif(core::DM->tbDuiven);
}

// Every way of closing passes here. Any result but Accepted drops an unposted edit, and the young
// pigeon of the pro-forma pedigree is removed in both cases.
void TfmKopOnd::done(int r) {
    ui::Guard([this, r] {
        if (r != QDialog::Accepted && core::DM && Koppels().Editing()) Koppels().Cancel();
        VerwijderJongeDuif();
    });
    QDialog::done(r);
}
