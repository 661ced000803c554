/*
 * Runs the pro-forma pedigree: two ring numbers, typed or picked from a search, become the parents
 * of a temporary young bird in tbDuiven, whose pedigree the pedigree screen then shows modally.
 * That bird must not outlive the work, so a scope object in btStamboomClick, the closing of the
 * dialog and its destructor each see to its removal. The second dialog holds three pigeon codes
 * per sex and gives out their first characters through Keuzes; it fills its lists on first need
 * and then keeps them.
 */
#include "pedigree/forms/ProFormaScherm.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/Hulpfuncties.h"
#include "core/Unit3.h"
#include "core/forms/RadioGroup.h"
#include "pedigree/ProForma.h"
#include "pedigree/forms/SchermStam.h"
#include "pigeons/forms/ZoekRing.h"
#include "platform/db/Dataset.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Vorm.h"

TfmProForma* fmProForma = nullptr;
TfmProformaBladeren* fmProformaBladeren = nullptr;

namespace {

// The widgets come in without a parent; adding them to the layout of the group makes the group
// their owner, and the dialog's layout later takes the group.
QGroupBox* OuderGroep(const QString& titel, QLineEdit* organ, QLineEdit* jaar, QLineEdit* ring, QPushButton* zoek) {
    auto* g = new QGroupBox(titel);
    auto* l = new QHBoxLayout(g);
    for (QWidget* w : {static_cast<QWidget*>(organ), static_cast<QWidget*>(jaar), static_cast<QWidget*>(ring),
                       static_cast<QWidget*>(zoek)})
        l->addWidget(w);
    l->addStretch();
    return g;
}

}  // namespace

TfmProForma::TfmProForma(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("fmProForma"));
    setWindowTitle(QStringLiteral("Pro-forma stamboom"));
    edVaderOrgan = ui::Edit(nullptr, "edVaderOrgan", 5, 60);
    edVaderJaar = ui::Edit(nullptr, "edVaderJaar", 4, 50);
    edVaderRing = ui::Edit(nullptr, "edVaderRing", 7, 80);
    bbZoekVader = new QPushButton(QStringLiteral("..."));
    bbZoekVader->setObjectName(QStringLiteral("bbZoekVader"));
    bbZoekVader->setToolTip(QStringLiteral("Zoeken vader"));
    edMoederOrgan = ui::Edit(nullptr, "edMoederOrgan", 5, 60);
    edMoederJaar = ui::Edit(nullptr, "edMoederJaar", 4, 50);
    edMoederRing = ui::Edit(nullptr, "edMoederRing", 7, 80);
    bbZoekMoeder = new QPushButton(QStringLiteral("..."));
    bbZoekMoeder->setObjectName(QStringLiteral("bbZoekMoeder"));
    bbZoekMoeder->setToolTip(QStringLiteral("Zoeken moeder"));
    btStamboom = new QPushButton(QStringLiteral("Pro-forma stamboom"));
    btStamboom->setObjectName(QStringLiteral("btStamboom"));
    btStamboom->setDefault(true);

    auto* hoofd = new QVBoxLayout(this);
    hoofd->addWidget(OuderGroep(QStringLiteral("Vader"), edVaderOrgan, edVaderJaar, edVaderRing, bbZoekVader));
    hoofd->addWidget(OuderGroep(QStringLiteral("Moeder"), edMoederOrgan, edMoederJaar, edMoederRing, bbZoekMoeder));
    auto* onder = new QHBoxLayout;
    onder->addStretch();
    onder->addWidget(btStamboom);
    hoofd->addLayout(onder);

    // Gives the order of typing: organ, year and ring of the father, the same of the mother, then
    // the button. A new edit must be put into this chain as well.
    const std::pair<QLineEdit*, QWidget*> volgende[] = {
        {edVaderOrgan, edVaderJaar},    {edVaderJaar, edVaderRing},     {edVaderRing, edMoederOrgan},
        {edMoederOrgan, edMoederJaar}, {edMoederJaar, edMoederRing}, {edMoederRing, btStamboom}};
    for (const auto& [edit, naar] : volgende) ui::VolgendBijVol(edit, naar);
    for (QLineEdit* e : {edVaderJaar, edMoederJaar})
        connect(e, &QLineEdit::editingFinished, this, [e] { e->setText(core::NormalizeJaar(e->text())); });

    connect(btStamboom, &QPushButton::clicked, this, [this] { ui::Guard([this] { btStamboomClick(); }); });
    connect(bbZoekVader, &QPushButton::clicked, this, [this] { ui::Guard([this] { bbZoekVaderClick(); }); });
    connect(bbZoekMoeder, &QPushButton::clicked, this, [this] { ui::Guard([this] { bbZoekMoederClick(); }); });
}

// Serves a dialog that is destroyed without passing through done. An exception that left a
// destructor would end the program, so it is dropped here.
TfmProForma::~TfmProForma() {
    try {
        VerwijderJongeDuif();
    } catch (...) {
    }
}

// The qualified call reaches the free function; without the qualifier the method would find its
// own name. With no data module or a closed table there is nothing to do.
void TfmProForma::VerwijderJongeDuif() {
    if (core::DM && core::DM->tbDuiven.Active()) pedigree::VerwijderJongeDuif(core::DM->tbDuiven);
}

void TfmProForma::done(int r) {
    ui::Guard([this] { VerwijderJongeDuif(); });
    QDialog::done(r);
}

void TfmProForma::btStamboomClick() {
    // A year left in its edit by Enter has not been normalised yet.
    for (QLineEdit* e : {edVaderJaar, edMoederJaar}) e->setText(core::NormalizeJaar(e->text()));
    db::Dataset& duiven = core::DM->tbDuiven;
    // Stands before PlaatsJongeDuif, so it is already in scope when placing throws; it leaves
    // scope at the early return or after the modal screen has closed, and the bird must stay until
    // then.
    pedigree::JongeDuifOpruimer opruimer(duiven);
    pedigree::PlaatsJongeDuif(duiven, {edVaderOrgan->text(), edVaderJaar->text(), edVaderRing->text(),
                                       edMoederOrgan->text(), edMoederJaar->text(), edMoederRing->text()});
    if (!FrmSchermStam) return;
    FrmSchermStam->SetMode(TFrmSchermStam::Modus::ProFormaBladeren);
    ui::ShowModal(FrmSchermStam);
}

void TfmProForma::ZoekOuder(int geslacht, QLineEdit* organ, QLineEdit* jaar, QLineEdit* ring) {
    if (!fmZoekRing) return;
    core::TDM& dm = *core::DM;
    dm.tbDuiven.Refresh();
    const QString code = dm.tbEigenaar.Active() ? dm.tbEigenaar.FieldByName(QStringLiteral("KweekDfCode")).AsString() : QString();
    // Only a completed choice changes the edits; a cancelled search leaves what was typed. After a
    // choice tbZoekRing stands on the chosen bird, from which the three key parts are read.
    if (TfmZoekRing::Kies(geslacht, code) != TfmZoekRing::Uitkomst::Gekozen) return;
    db::Dataset& zoek = dm.tbZoekRing;
    organ->setText(zoek.FieldByName(QStringLiteral("DuifOrgan")).AsString());
    jaar->setText(zoek.FieldByName(QStringLiteral("DuifJaar")).AsString());
    ring->setText(zoek.FieldByName(QStringLiteral("DuifRing")).AsString());
}

// Sexes are 1 and 2 for the ring search, but 0 and 1 in Keuzes and in the browsing of the pedigree
// screen.
void TfmProForma::bbZoekVaderClick() { ZoekOuder(1, edVaderOrgan, edVaderJaar, edVaderRing); }
void TfmProForma::bbZoekMoederClick() { ZoekOuder(2, edMoederOrgan, edMoederJaar, edMoederRing); }

// ---- Browsing codes -----------------------------------------------------------------------

TfmProformaBladeren::TfmProformaBladeren(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("fmProformaBladeren"));
    setWindowTitle(QStringLiteral("Bladeren pro-forma"));
    auto* hoofd = new QVBoxLayout(this);
    // Addresses of the members, because the combo boxes do not exist yet; the loop writes through
    // them. Index groep * 3 + i gives 5 for the third list of the hens, cbDuivinDuifcode3.
    QComboBox** lijsten[] = {&cbDofferDuifcode1, &cbDofferDuifcode2, &cbDofferDuifcode3,
                             &cbDuivinDuifcode1, &cbDuivinDuifcode2, &cbDuivinDuifcode3};
    const char* namen[] = {"cbDofferDuifcode1", "cbDofferDuifcode2", "cbDofferDuifcode3",
                           "cbDuivinDuifcode1", "cbDuivinDuifcode2", "cbDuivinDuifcode3"};
    for (int groep = 0; groep < 2; ++groep) {
        auto* g = new QGroupBox(groep == 0 ? QStringLiteral("Doffers") : QStringLiteral("Duivinnen"));
        auto* l = new QHBoxLayout(g);
        l->addWidget(new QLabel(QStringLiteral("Duifcodes")));
        for (int i = 0; i < 3; ++i) {
            QComboBox*& cb = *lijsten[groep * 3 + i];
            cb = new QComboBox;
            cb->setObjectName(namen[groep * 3 + i]);
            cb->setMinimumWidth(140);
            l->addWidget(cb);
        }
        hoofd->addWidget(g);
    }
    bbOK = new QPushButton(QStringLiteral("OK"));
    bbOK->setObjectName(QStringLiteral("bbOK"));
    auto* onder = new QHBoxLayout;
    onder->addStretch();
    onder->addWidget(bbOK);
    hoofd->addLayout(onder);
    connect(bbOK, &QPushButton::clicked, this, &QDialog::accept);
}

void TfmProformaBladeren::showEvent(QShowEvent* e) {
    ui::Guard([this] { VulDuifcodes(); });
    QDialog::showEvent(e);
}

void TfmProformaBladeren::VulDuifcodes() {
    // A new combo box has index -1, so the first call fills the lists; later calls return here and
    // the user's choices survive a reopening.
    if (cbDofferDuifcode1->currentIndex() >= 0 && cbDuivinDuifcode1->currentIndex() >= 0) return;
    QComboBox* alle[] = {cbDofferDuifcode1, cbDofferDuifcode2, cbDofferDuifcode3,
                         cbDuivinDuifcode1, cbDuivinDuifcode2, cbDuivinDuifcode3};
    for (QComboBox* cb : alle) {
        cb->clear();
        cb->addItem(cb == cbDofferDuifcode1 || cb == cbDuivinDuifcode1
                        ? QStringLiteral("* - ") + QStringLiteral("Alle duifcodes")
                        : QString());
    }
    core::TDM* dm = core::DM;
    if (dm && dm->tbDuifCods.Active()) {
        db::Dataset& codes = dm->tbDuifCods;
        // Controls linked to this data source would follow the cursor through the whole scan; it
        // is switched on again once the cursor is back at the first row.
        dm->dsDuifCods.SetEnabled(false);
        for (codes.First(); !codes.Eof(); codes.Next()) {
            const QString entry = codes.FieldByName(QStringLiteral("DuifCode")).AsString() + QStringLiteral(" - ") +
                                  codes.FieldByName(QStringLiteral("Omschrijving")).AsString();
            for (QComboBox* cb : alle) cb->addItem(entry);
        }
        codes.First();
        dm->dsDuifCods.SetEnabled(true);
    }
    for (QComboBox* cb : alle)
        if (cb->currentIndex() < 0) cb->setCurrentIndex(0);
}

QStringList TfmProformaBladeren::Keuzes(int geslacht) {
    // Browsing can ask for codes before the dialog was ever shown, so the lists may still be empty
    // here.
    if (cbDofferDuifcode1->currentIndex() < 0 || cbDuivinDuifcode1->currentIndex() < 0) VulDuifcodes();
    QStringList codes;
    const QComboBox* lijsten[] = {geslacht == 0 ? cbDofferDuifcode1 : cbDuivinDuifcode1,
                                  geslacht == 0 ? cbDofferDuifcode2 : cbDuivinDuifcode2,
                                  geslacht == 0 ? cbDofferDuifcode3 : cbDuivinDuifcode3};
    // An entry reads code, dash, description, so "A - Blauw" gives "A", and the empty entry gives
    // an empty string, which keeps its place in the list of three.
    for (const QComboBox* cb : lijsten) codes << cb->currentText().left(1).trimmed();
    return codes;
}
