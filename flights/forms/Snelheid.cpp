/*
 * Builds the speed dialog with its four tabs and runs the calculation behind its button. Input
 * sits in masked fields as digit strings; a time and its day become one count of seconds, and the
 * filled record goes first to ControleerVolgorde and then to BerekenSnelheid, whose outcome is
 * written to the labels and the log. Errors are thrown as exceptions and end up in ui::Guard, both
 * from the button and from the hooks that check a field as it loses the focus. Showing the form
 * sets the inputs back to zero and reloads the release places from a table shared through
 * core::DM.
 */
#include "flights/forms/Snelheid.h"

#include <QComboBox>
#include <QFile>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include <stdexcept>

#include "core/EditionType.h"
#include "core/Unit3.h"
#include "flights/forms/SnelheidVeld.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Vorm.h"

using flights::MaskVeld;

namespace {

// Tekst() leaves out the separators, so these masks yield four digits, six digits and one digit.
// The comparisons with "0000" and "000000" further on depend on those lengths.
const QString kTijd4 = QStringLiteral("!00:00;0;_");
const QString kTijd6 = QStringLiteral("!00:00:00;0;_");
const QString kDag = QStringLiteral("0;0;_");

// Throws instead of returning a status, so the code after a failed check does not run. The callers
// are the OnExit hooks and the calculate button, and both run inside ui::Guard.
[[noreturn]] void Fout(const QString& tekst) { throw std::runtime_error(tekst.toStdString()); }

}  // namespace

TfmSnelheid::TfmSnelheid(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("fmSnelheid"));
    setWindowTitle(QStringLiteral("Snelheidsberekening"));
    setModal(true);
    const bool fr = core::CurrentEdition() == Edition::FR;

    // The object names matter at run time: bbBerekenSnelheidClick finds the tab and the field to
    // show by the names that ControleerVolgorde returns. Renaming one here breaks that lookup.
    PageControl1 = ui::Named<QTabWidget>(this, QStringLiteral("PageControl1"));
    auto pagina = [this](const char* naam, const QString& titel) {
        auto* w = ui::Named<QWidget>(PageControl1, QLatin1String(naam));
        PageControl1->addTab(w, titel);
        return w;
    };
    tsSnelheid = pagina("tsSnelheid", QStringLiteral("Snelheid"));
    tsVerloop = pagina("tsVerloop", QStringLiteral("Verloop"));
    tsNeutralisatie = pagina("tsNeutralisatie", QStringLiteral("Neutralisatietijden"));
    tsBerekening = pagina("tsBerekening", QStringLiteral("Berekening"));

    // ---- Speed page
    cbLosplaats = ui::Named<QComboBox>(tsSnelheid, QStringLiteral("cbLosplaats"));
    cbLosplaats->setMinimumWidth(180);
    lbAfstand = ui::Label(tsSnelheid, QString(), QStringLiteral("lbAfstand"));
    // The fields start as children of the tab, and adding them to a layout below moves them under
    // its group box. Qt then deletes them along with the form, and findChild still reaches them
    // because it also searches nested children.
    meLossingstijd = new MaskVeld(QStringLiteral("meLossingstijd"), kTijd4, tsSnelheid);
    meLossingsdag = new MaskVeld(QStringLiteral("meLossingsdag"), kDag, tsSnelheid);
    meConstateringstijd = new MaskVeld(QStringLiteral("meConstateringstijd"), kTijd6, tsSnelheid);
    meConstateringsdag = new MaskVeld(QStringLiteral("meConstateringsdag"), kDag, tsSnelheid);
    bbBerekenSnelheid = ui::Named<QPushButton>(tsSnelheid, QStringLiteral("bbBerekenSnelheid"), QStringLiteral("Bereken snelheid"));
    lbSnelheid = ui::Label(tsSnelheid, QString(), QStringLiteral("lbSnelheid"));
    lbSnelheid->setMinimumWidth(100);

    auto* gbLossing = new QGroupBox(QStringLiteral("Lossingsgegevens"), tsSnelheid);
    auto* r1 = new QGridLayout(gbLossing);
    r1->addWidget(ui::Label(gbLossing, QStringLiteral("Losplaats")), 0, 0);
    r1->addWidget(cbLosplaats, 0, 1, 1, 3);
    r1->addWidget(ui::Label(gbLossing, QStringLiteral("Afstand")), 1, 0);
    r1->addWidget(lbAfstand, 1, 1);
    r1->addWidget(ui::Label(gbLossing, QStringLiteral("Km")), 1, 2);
    r1->addWidget(ui::Label(gbLossing, QStringLiteral("Lossingstijd")), 2, 0);
    r1->addWidget(meLossingstijd, 2, 1);
    r1->addWidget(ui::Label(gbLossing, QStringLiteral("dag")), 2, 2);
    r1->addWidget(meLossingsdag, 2, 3);
    auto* gbConstatering = new QGroupBox(QStringLiteral("Constatering"), tsSnelheid);
    auto* r2 = new QHBoxLayout(gbConstatering);
    r2->addWidget(meConstateringstijd);
    r2->addWidget(ui::Label(gbConstatering, QStringLiteral("dag")));
    r2->addWidget(meConstateringsdag);
    r2->addStretch();
    auto* gbSnelheid = new QGroupBox(QStringLiteral("Snelheid"), tsSnelheid);
    auto* r3 = new QHBoxLayout(gbSnelheid);
    r3->addWidget(bbBerekenSnelheid);
    r3->addWidget(lbSnelheid);
    r3->addWidget(ui::Label(gbSnelheid, QStringLiteral("mtr/min")));
    r3->addStretch();
    auto* v1 = new QVBoxLayout(tsSnelheid);
    v1->addWidget(gbLossing);
    v1->addWidget(gbConstatering);
    v1->addWidget(gbSnelheid);
    v1->addStretch();

    // ---- Variation page
    meAanslagtijd = new MaskVeld(QStringLiteral("meAanslagtijd"), QStringLiteral("!90:00;0;_"), tsVerloop);
    meAanslagdag = new MaskVeld(QStringLiteral("meAanslagdag"), kDag, tsVerloop);
    meAfslagtijd = new MaskVeld(QStringLiteral("meAfslagtijd"), kTijd4, tsVerloop);
    meAfslagdag = new MaskVeld(QStringLiteral("meAfslagdag"), kDag, tsVerloop);
    meDlnAfslagtijd = new MaskVeld(QStringLiteral("meDlnAfslagtijd"), kTijd6, tsVerloop);
    meDlnAfslagdag = new MaskVeld(QStringLiteral("meDlnAfslagdag"), kDag, tsVerloop);
    lbVerloop = ui::Label(tsVerloop, QString(), QStringLiteral("lbVerloop"));
    lbVerloopMax = ui::Label(tsVerloop, QString(), QStringLiteral("lbVerloopMax"));
    lbTotVerloop = ui::Label(tsVerloop, QString(), QStringLiteral("lbTotVerloop"));
    lbVerloopSoort = ui::Label(tsVerloop, QString(), QStringLiteral("lbVerloopSoort"));

    // The French edition gets other captions on this tab; the fields and their object names stay
    // the same, so the code that reads them needs no edition check.
    auto* gbMoeder = new QGroupBox(fr ? QStringLiteral("Constateur") : QStringLiteral("Moederklok"), tsVerloop);
    auto* m = new QGridLayout(gbMoeder);
    m->addWidget(ui::Label(gbMoeder, fr ? QStringLiteral("Départ") : QStringLiteral("Aanslag")), 0, 0);
    m->addWidget(meAanslagtijd, 0, 1);
    m->addWidget(ui::Label(gbMoeder, QStringLiteral("dag")), 0, 2);
    m->addWidget(meAanslagdag, 0, 3);
    m->addWidget(ui::Label(gbMoeder, fr ? QStringLiteral("Rentrée") : QStringLiteral("Afslag")), 1, 0);
    m->addWidget(meAfslagtijd, 1, 1);
    m->addWidget(ui::Label(gbMoeder, QStringLiteral("dag")), 1, 2);
    m->addWidget(meAfslagdag, 1, 3);
    auto* gbDln = new QGroupBox(QStringLiteral("Klok deelnemer"), tsVerloop);
    auto* d = new QGridLayout(gbDln);
    d->addWidget(ui::Label(gbDln, fr ? QStringLiteral("Lecture") : QStringLiteral("Afslag")), 0, 0);
    d->addWidget(meDlnAfslagtijd, 0, 1);
    d->addWidget(ui::Label(gbDln, QStringLiteral("dag")), 0, 2);
    d->addWidget(meDlnAfslagdag, 0, 3);
    auto* gbVerloop = new QGroupBox(fr ? QStringLiteral("AV/RET") : QStringLiteral("Verloop"), tsVerloop);
    auto* vl = new QGridLayout(gbVerloop);
    vl->addWidget(ui::Label(gbVerloop, QStringLiteral("Seconden")), 0, 0);
    vl->addWidget(lbVerloop, 0, 1);
    vl->addWidget(lbVerloopSoort, 0, 2);
    vl->addWidget(ui::Label(gbVerloop, fr ? QStringLiteral("Val. autorisé") : QStringLiteral("Toegestaan verloop")), 1, 0);
    vl->addWidget(lbVerloopMax, 1, 1);
    vl->addWidget(ui::Label(gbVerloop, QStringLiteral("Totaal incl. strafseconden")), 2, 0);
    vl->addWidget(lbTotVerloop, 2, 1);
    auto* v2 = new QVBoxLayout(tsVerloop);
    v2->addWidget(gbMoeder);
    v2->addWidget(gbDln);
    v2->addWidget(gbVerloop);
    v2->addStretch();

    // ---- Neutralisation page
    auto* gbNeutr = new QGroupBox(QStringLiteral("Neutralisatietijden"), tsNeutralisatie);
    auto* n = new QGridLayout(gbNeutr);
    // The object names count from 1 and the arrays from 0: index 0 holds meNeutrTijdIn1 and index
    // 5 holds meNeutrTijdIn6.
    for (int i = 0; i < 6; ++i) {
        const QString nr = QString::number(i + 1);
        meNeutrTijdIn[i] = new MaskVeld(QStringLiteral("meNeutrTijdIn") + nr, kTijd4, gbNeutr);
        meNeutrTijdUit[i] = new MaskVeld(QStringLiteral("meNeutrTijdUit") + nr, kTijd4, gbNeutr);
        // The days are labels because they follow from the release day. ZetNeutrDagen writes them,
        // and the calculation reads the numbers back from the label text.
        lbNeutrdagIn[i] = ui::Label(gbNeutr, QString(), QStringLiteral("lbNeutrdagIn") + nr);
        lbNeutrdagUit[i] = ui::Label(gbNeutr, QString(), QStringLiteral("lbNeutrdagUit") + nr);
        n->addWidget(ui::Label(gbNeutr, QStringLiteral("van")), i, 0);
        n->addWidget(meNeutrTijdIn[i], i, 1);
        n->addWidget(ui::Label(gbNeutr, QStringLiteral("dag")), i, 2);
        n->addWidget(lbNeutrdagIn[i], i, 3);
        n->addWidget(ui::Label(gbNeutr, QStringLiteral("tot")), i, 4);
        n->addWidget(meNeutrTijdUit[i], i, 5);
        n->addWidget(ui::Label(gbNeutr, QStringLiteral("dag")), i, 6);
        n->addWidget(lbNeutrdagUit[i], i, 7);
    }
    auto* v3 = new QVBoxLayout(tsNeutralisatie);
    v3->addWidget(gbNeutr);
    v3->addStretch();

    // ---- Calculation log
    RichEdit1 = ui::Named<QPlainTextEdit>(tsBerekening, QStringLiteral("RichEdit1"));
    RichEdit1->setReadOnly(true);
    (new QVBoxLayout(tsBerekening))->addWidget(RichEdit1);

    (new QVBoxLayout(this))->addWidget(PageControl1);
    setMinimumWidth(500);

    // ---- Checks on leaving a field
    ControleerTijd(meLossingstijd, 0, 24);
    ControleerTijd(meConstateringstijd, 0, 24);
    ControleerTijd(meAanslagtijd, 0, 24);
    ControleerTijd(meDlnAfslagtijd, 0, 24);
    for (int i = 0; i < 6; ++i) {
        // A neutralisation starts in the evening and ends the next morning, hence the narrower
        // hour bounds: 18 to 22 for the start and 4 to 9 for the end.
        ControleerTijd(meNeutrTijdIn[i], 18, 22);
        ControleerTijd(meNeutrTijdUit[i], 4, 9);
    }
    // This field has its own hook because it also fills in the participant's clock. The check
    // comes first, so a wrong time is not copied. A participant time still at zero takes over
    // hours and minutes with zero seconds: "1830" becomes "183000". A time already entered there
    // is left alone.
    meAfslagtijd->OnExit = [this] {
        const int s = TijdInSeconden(meAfslagtijd->Tekst(), 0, 24);
        if (s < 0) Fout(flights::TijdFoutTekst(s));
        if (meDlnAfslagtijd->Tekst() == QLatin1String("000000"))
            meDlnAfslagtijd->ZetTekst(meAfslagtijd->Tekst().left(4) + QStringLiteral("00"));
    };
    // The neutralisation days are derived from this day, so they are renewed here, after the check
    // has let it through.
    meLossingsdag->OnExit = [this] {
        ControleerDag(meLossingsdag, 4, QStringLiteral("Ongeldige lossingsdag"));
        ZetNeutrDagen(meLossingsdag->Tekst().trimmed().toInt());
    };
    meAanslagdag->OnExit = [this] { ControleerDag(meAanslagdag, 7, QStringLiteral("Ongeldige aanslagdag")); };
    // The participant's day takes over the master clock's day whenever this field is left with a
    // valid value. Unlike the time above, it does so whatever the field held.
    meAfslagdag->OnExit = [this] {
        ControleerDag(meAfslagdag, 7, QStringLiteral("Ongeldige afslagdag"));
        meDlnAfslagdag->ZetTekst(meAfslagdag->Tekst());
    };
    meDlnAfslagdag->OnExit = [this] {
        ControleerDag(meDlnAfslagdag, 7, QStringLiteral("Ongeldige afslagdag deelnemersklok"));
    };
    meConstateringsdag->OnExit = [this] {
        ControleerDag(meConstateringsdag, 7, QStringLiteral("Ongeldige constateringsdag"));
    };

    // The activated signal comes from a choice by the user, not from filling the list in code, so
    // FormActivate can rebuild the list without starting a table lookup.
    connect(cbLosplaats, &QComboBox::activated, this, [this] { ui::Guard([this] { cbLosplaatsChange(); }); });
    connect(bbBerekenSnelheid, &QPushButton::clicked, this, [this] { ui::Guard([this] { bbBerekenSnelheidClick(); }); });
    lbVerloopSoort->clear();
}

// Sets the field's one OnExit hook, replacing any earlier one. That is why a field that needs more
// than the range check, such as meAfslagtijd, gets its own lambda instead. A negative result from
// TijdInSeconden is an error code, which TijdFoutTekst turns into the message.
void TfmSnelheid::ControleerTijd(MaskVeld* veld, int laag, int hoog) {
    veld->OnExit = [veld, laag, hoog] {
        const int s = flights::TijdInSeconden(veld->Tekst(), laag, hoog);
        if (s < 0) Fout(flights::TijdFoutTekst(s));
    };
}

// An empty field fails too, because toInt reports no number for it. Both bounds are allowed: with
// hoogste 4, days 0 and 4 pass and day 5 throws the message.
void TfmSnelheid::ControleerDag(MaskVeld* veld, int hoogste, const QString& melding) {
    bool ok = false;
    const int dag = veld->Tekst().trimmed().toInt(&ok);
    if (!ok || dag < 0 || dag > hoogste) Fout(melding);
}

// Line i runs from the release day plus i to the day after. With release day 2 the first line
// shows days 2 and 3 and the sixth shows 7 and 8.
void TfmSnelheid::ZetNeutrDagen(int lossingsdag) {
    for (int i = 0; i < 6; ++i) {
        lbNeutrdagIn[i]->setText(QString::number(lossingsdag + i));
        lbNeutrdagUit[i]->setText(QString::number(lossingsdag + i + 1));
    }
}

// The child widgets are deleted later, by the base class, when this object is no longer a whole
// TfmSnelheid. A hook that ran then would use its captured this too late, so the hooks are emptied
// here. MaskVeld has no Q_OBJECT macro, so the search goes by QLineEdit and a dynamic_cast picks
// out the masked fields.
TfmSnelheid::~TfmSnelheid() {
    // Leaving a field while the form goes away checks nothing.
    for (QLineEdit* ed : findChildren<QLineEdit*>())
        if (auto* veld = dynamic_cast<flights::MaskVeld*>(ed)) veld->OnExit = nullptr;
}

// The reset runs under Guard because an exception, for instance from opening the table, must not
// escape through Qt's event handling.
void TfmSnelheid::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    ui::Guard([this] { FormActivate(); });
}

void TfmSnelheid::FormActivate() {
    // The log tab shows when a file named tmplor exists in the current working directory. The log
    // itself is written in either case, so the tab's visibility does not affect the calculation.
    PageControl1->setTabVisible(PageControl1->indexOf(tsBerekening), QFile::exists(QStringLiteral("tmplor")));
    PageControl1->setCurrentWidget(tsSnelheid);

    cbLosplaats->clear();
    db::Dataset& lp = core::DM->tbLosplts;
    if (!lp.Active()) lp.Open();
    core::DM->dsLosplts.SetEnabled(false);
    for (lp.First(); !lp.Eof(); lp.Next()) cbLosplaats->addItem(lp.FieldByName(QStringLiteral("Losplaats")).AsString());
    core::DM->dsLosplts.SetEnabled(true);
    // A combo box selects its first item once it is filled. Clearing the selection keeps the box
    // in step with afstand_, which is set to 0 below until a place is picked.
    cbLosplaats->setCurrentIndex(-1);

    // The zeroes must match the mask length: four for hours and minutes, six where seconds are
    // included. These exact strings also mean "not filled in" when the neutralisation lines and
    // the participant's clock are tested.
    for (MaskVeld* v : {meLossingstijd, meAanslagtijd, meAfslagtijd}) v->ZetTekst(QStringLiteral("0000"));
    for (int i = 0; i < 6; ++i)
        for (MaskVeld* v : {meNeutrTijdIn[i], meNeutrTijdUit[i]}) v->ZetTekst(QStringLiteral("0000"));
    for (MaskVeld* v : {meConstateringstijd, meDlnAfslagtijd}) v->ZetTekst(QStringLiteral("000000"));
    for (MaskVeld* v : {meLossingsdag, meAanslagdag, meAfslagdag, meDlnAfslagdag, meConstateringsdag})
        v->ZetTekst(QStringLiteral("0"));
    ZetNeutrDagen(0);
    afstand_ = 0;
}

// Finds the chosen place by its name as the key and takes over its distance. The table is closed
// while the index name is changed and is opened again before FindKey. The calculation uses the
// value kept in afstand_, not the text of the label.
void TfmSnelheid::cbLosplaatsChange() {
    db::Dataset& lp = core::DM->tbLosplts;
    lp.Close();
    lp.SetIndexName(QString());
    lp.Open();
    if (!lp.FindKey({cbLosplaats->currentText()})) return;
    const double km = lp.FieldByName(QStringLiteral("Afstand")).AsFloat();
    afstand_ = flights::RondAf(km, 6);
    lbAfstand->setText(flights::FixedTekst(km, 11, 6));
}

// Puts day and time on one scale in seconds, so that moments on different days can be compared and
// subtracted. Day 1 with "0730" gives 86400 + 27000 = 113400. A time that cannot be read gives a
// negative code, which counts as 0 here so that it does not shift the moment into the day before.
int TfmSnelheid::Tijd(MaskVeld* tijd, MaskVeld* dag) const {
    return dag->Tekst().trimmed().toInt() * 86400 + std::max(0, TijdInSeconden(tijd->Tekst(), 0, 24));
}

void TfmSnelheid::bbBerekenSnelheidClick() {
    flights::SnelheidInvoer in;
    in.afstandKm = afstand_;
    in.lossing = Tijd(meLossingstijd, meLossingsdag);
    in.aanslag = Tijd(meAanslagtijd, meAanslagdag);
    in.afslag = Tijd(meAfslagtijd, meAfslagdag);
    in.dlnAfslag = Tijd(meDlnAfslagtijd, meDlnAfslagdag);
    in.constatering = Tijd(meConstateringstijd, meConstateringsdag);
    for (int i = 0; i < 6; ++i) {
        const QString van = meNeutrTijdIn[i]->Tekst(), tot = meNeutrTijdUit[i]->Tekst();
        // The same scale as Tijd, but with the day taken from the label. With release day 1, the
        // first line from "2100" to "0600" runs from 86400 + 75600 = 162000 to 172800 + 21600 =
        // 194400, which is nine hours.
        in.neutralisatie[i].begin = lbNeutrdagIn[i]->text().toInt() * 86400 + std::max(0, TijdInSeconden(van, 0, 24));
        in.neutralisatie[i].eind = lbNeutrdagUit[i]->text().toInt() * 86400 + std::max(0, TijdInSeconden(tot, 0, 24));
        // A line counts as filled in when both its times differ from "0000"; with one of them
        // still at zero the flag stays false.
        in.neutralisatie[i].ingevuld = van != QLatin1String("0000") && tot != QLatin1String("0000");
    }

    // The order of the moments is checked before anything is calculated, so on an error the labels
    // and the log keep their previous contents. The tab comes up first, so that the field is
    // visible when it gets the focus. Fout then ends the method.
    if (const auto fout = flights::ControleerVolgorde(in)) {
        PageControl1->setCurrentWidget(findChild<QWidget*>(fout->pagina));
        if (auto* veld = findChild<QWidget*>(fout->veld)) veld->setFocus();
        Fout(fout->melding);
    }

    const flights::SnelheidUitkomst u = flights::BerekenSnelheid(in);
    lbVerloopMax->setText(QString::number(u.toegestaan));
    lbVerloopSoort->setText(flights::VerloopSoortTekst(u.soort));
    lbVerloop->setText(QString::number(u.verloop));
    lbTotVerloop->setText(QString::number(u.totaal));
    lbSnelheid->setText(flights::FixedTekst(u.snelheid, 10, 6));

    // The log describes one calculation, so the previous one is cleared. It repeats the input as
    // typed next to the outcome, which lets a result be followed by hand.
    RichEdit1->clear();
    auto regel = [this](const QString& s) { RichEdit1->appendPlainText(s); };
    regel(QStringLiteral("Afstand: ") + lbAfstand->text() + QStringLiteral(" km"));
    regel(QStringLiteral("Lossing: ") + meLossingstijd->Tekst() + QStringLiteral(" dag ") + meLossingsdag->Tekst());
    regel(QStringLiteral("Aanslag: ") + meAanslagtijd->Tekst() + QStringLiteral(" dag ") + meAanslagdag->Tekst());
    regel(QStringLiteral("Afslag: ") + meAfslagtijd->Tekst() + QStringLiteral(" dag ") + meAfslagdag->Tekst());
    regel(QStringLiteral("Constatering: ") + meConstateringstijd->Tekst() + QStringLiteral(" dag ") +
          meConstateringsdag->Tekst());
    regel(QStringLiteral("Verloop: ") + QString::number(u.verloop) + QStringLiteral("s; toegestaan: ") +
          QString::number(u.toegestaan) + QStringLiteral("s; totaal(incl.straf): ") + QString::number(u.totaal) +
          QStringLiteral("s"));
    regel(QStringLiteral("Zuivere tijd: ") + flights::ZuivereTijdTekst(u.zuiver));
    regel(QStringLiteral("Tijd uitslag: ") + flights::UitslagTijdTekst(u.zuiver));

    // This test comes after the labels and the log are written, so the figures that led to the
    // error can still be read. A flying time of exactly 0 is refused as well. The focus goes to
    // the clocking time before the exception leaves the method.
    if (u.vliegtijd <= 0) {
        PageControl1->setCurrentWidget(tsSnelheid);
        meConstateringstijd->setFocus();
        Fout(QStringLiteral("Gecorrigeerde vliegtijd is nul of negatief!"));
    }
}
