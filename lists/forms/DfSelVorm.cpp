/*
 * Selects birds on up to five pigeon codes, sex, year and loft, and shows them in the grid.
 * Showing the window makes tbDuifSel anew and runs Activeer, which fills the code lists and sets
 * the window up for its Modus. Selecteer packs the controls into a DuifSelKeuze, has
 * lists::SelecteerOpCodes fill a fresh tbDuifSel and shows the number found. SetModus just stores
 * the mode, so it has to be called before the window is shown.
 */
#include "lists/forms/DfSelVorm.h"

#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include "core/Hulpfuncties.h"
#include "core/HulpfunctiesDb.h"
#include "core/Unit3.h"
#include "core/forms/Help.h"
#include "core/forms/HelpContexten.h"
#include "core/forms/RadioGroup.h"
#include "core/forms/hoofmenu.h"
#include "lists/forms/DsLayout.h"
#include "lists/forms/LijstVormHulp.h"
#include "pedigree/forms/SchermStam.h"
#include "platform/db/Dataset.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/Vorm.h"

TfmDfSel* fmDfSel = nullptr;

TfmDfSel::TfmDfSel(QWidget* parent) : TKolomLijstVorm(parent) {
    setObjectName(QStringLiteral("fmDfSel"));
    setWindowTitle(QStringLiteral("Selectie op duifcode"));
    resize(1000, 680);
    setWindowState(Qt::WindowMaximized);
    core::KoppelHelp(this, core::help::LijstOpDuifcode);

    GroupBox1 = ui::Groep(this, QStringLiteral("GroupBox1"), QStringLiteral("Selectiecriteria"));
    gbHokduifcodes = ui::Groep(GroupBox1, QStringLiteral("gbHokduifcodes"), QStringLiteral("Duifcodes"));
    auto* codes = new QGridLayout(gbHokduifcodes);
    // CodeLijst finds the lists by these names, cbSelCo1 to cbSelCo5; a name changed on one side
    // alone gives a null pointer that Activeer would follow.
    for (int i = 1; i <= 5; ++i) {
        auto* c = ui::Named<QComboBox>(gbHokduifcodes, QStringLiteral("cbSelCo%1").arg(i));
        c->setMinimumWidth(140);
        codes->addWidget(c, i - 1, 0);
    }
    cbSelCo1 = CodeLijst(1);
    cbSelCo2 = CodeLijst(2);
    cbSelCo3 = CodeLijst(3);
    cbSelCo4 = CodeLijst(4);
    cbSelCo5 = CodeLijst(5);
    rgEnOf = new TRadioGroup(QStringLiteral("rgEnOf"), QStringLiteral("en/of"), gbHokduifcodes);
    rgEnOf->SetItems({QStringLiteral("en"), QStringLiteral("of")});
    // Index 1 is "of", the choice at the start; Selecteer and Titels both read index 0 as "en".
    rgEnOf->SetItemIndex(1);
    codes->addWidget(rgEnOf, 0, 1, 2, 1);

    rgGeslacht = new TRadioGroup(QStringLiteral("rgGeslacht"), QStringLiteral("Geslacht"), GroupBox1);
    rgGeslacht->SetItems({QStringLiteral("Alle"), QStringLiteral("Doffers"), QStringLiteral("Duivinnen")});
    rgGeslacht->SetItemIndex(0);
    rgJaar = new TRadioGroup(QStringLiteral("rgJaar"), QStringLiteral("Jaar"), GroupBox1);
    // The second choice has no text of its own, as edJaar stands beside it: index 0 means all
    // years, index 1 the year in that field.
    rgJaar->SetItems({QStringLiteral("Alle"), QString()});
    rgJaar->SetItemIndex(0);
    lbJaar = ui::Label(GroupBox1, QStringLiteral("Jaar"), QStringLiteral("lbJaar"));
    edJaar = ui::Edit(GroupBox1, QStringLiteral("edJaar"), 4, 50);
    rgDad = new TRadioGroup(QStringLiteral("rgDad"), QStringLiteral("Dad"), GroupBox1);
    rgDad->SetItems({QStringLiteral("Alle"), QString()});
    rgDad->SetItemIndex(0);
    edDad = ui::Edit(GroupBox1, QStringLiteral("edDad"), 2, 36);
    // Puts the loft in capitals while typing. setText does not emit textEdited, so the handler is
    // not entered again, and the cursor goes back to where the user was.
    connect(edDad, &QLineEdit::textEdited, this, [this](const QString& t) {
        if (t != t.toUpper()) {
            const int plek = edDad->cursorPosition();
            edDad->setText(t.toUpper());
            edDad->setCursorPosition(plek);
        }
    });
    edJaar->installEventFilter(this);
    edDad->installEventFilter(this);
    btStartSelectie = ui::Knop(GroupBox1, QStringLiteral("btStartSelectie"), QStringLiteral("Selecteer"));

    auto* criteria = new QGridLayout(GroupBox1);
    criteria->addWidget(gbHokduifcodes, 0, 0, 3, 1);
    criteria->addWidget(rgGeslacht, 0, 1, 3, 1);
    auto* jaar = new QHBoxLayout;
    jaar->addWidget(rgJaar);
    jaar->addWidget(lbJaar);
    jaar->addWidget(edJaar, 0, Qt::AlignBottom);
    criteria->addLayout(jaar, 0, 2);
    auto* dad = new QHBoxLayout;
    dad->addWidget(rgDad);
    dad->addWidget(edDad, 0, Qt::AlignBottom);
    criteria->addLayout(dad, 1, 2);
    criteria->addWidget(btStartSelectie, 2, 2);
    criteria->setColumnStretch(3, 1);



    auto* rechts = new QVBoxLayout;
    rechts->addWidget(GroupBox2);
    rechts->addWidget(bbLijstLayout);
    rechts->addWidget(gbLijstNaar);
    rechts->addWidget(bbStamboom);
    rechts->addStretch();
    auto* boven = new QHBoxLayout;
    boven->addWidget(GroupBox1, 1);
    boven->addLayout(rechts);
    auto* vorm = new QVBoxLayout(this);
    vorm->addLayout(boven);
    vorm->addWidget(DBGrid1, 1);

    lists::BijKlik(btStartSelectie, this, [this] {
        Selecteer();
        ZetUitvoer(true);
    });
    lists::BijKlik(bbStamboom, this, [this] { Stamboom(); });
}

QComboBox* TfmDfSel::CodeLijst(int i) const { return gbHokduifcodes->findChild<QComboBox*>(QStringLiteral("cbSelCo%1").arg(i)); }

void TfmDfSel::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    if (e->spontaneous()) return;
    if (fmHoofdScherm) setFont(fmHoofdScherm->font());
    ui::Guard([this] {
        // The grid is off the table while it is replaced; Activeer attaches it again and therefore
        // comes last.
        DBGrid1->SetDataSource(nullptr);
        core::RecreateDuifSel();
        ZetUitvoer(false);
        Activeer();
    });
}

void TfmDfSel::Activeer() {
    core::TDM& dm = *core::DM;
    QComboBox* lijsten[] = {cbSelCo1, cbSelCo2, cbSelCo3, cbSelCo4, cbSelCo5};
    for (QComboBox* c : lijsten) c->clear();
    // The first list starts with the "*" entry, the other four with an empty one. Index 0 is
    // chosen in all five below, so untouched lists give SelCodes "*".
    cbSelCo1->addItem(QStringLiteral("* - ") + QStringLiteral("Alle duifcodes"));
    for (int i = 1; i < 5; ++i) lijsten[i]->addItem(QString());
    db::Dataset& codes = dm.tbDuifCods;
    if (codes.Active()) {
        db::ControlsDisabledGuard stil(codes);
        for (codes.First(); !codes.Eof(); codes.Next()) {
            const QString regel = codes.FieldByName(QStringLiteral("DuifCode")).AsString() + QStringLiteral(" - ") +
                                  codes.FieldByName(QStringLiteral("Omschrijving")).AsString();
            for (QComboBox* c : lijsten) c->addItem(regel);
        }
        codes.First();
    }
    for (QComboBox* c : lijsten) c->setCurrentIndex(0);
    DBGrid1->SetDataSource(&dm.dsDuifSel);
    // An empty year is filled before NormalizeJaar sees it. Selecteer repeats both steps when it
    // selects by year, as the user may have changed the field since.
    if (edJaar->text().isEmpty()) edJaar->setText(core::GetHuidigJaar());
    edJaar->setText(core::NormalizeJaar(edJaar->text()));
    if (Modus != 0) {
        setWindowTitle(QStringLiteral("Lijst jonge duiven"));
        rgJaar->setVisible(false);
        lbJaar->setVisible(true);
        // The radio group is hidden in this mode, so its index is set here: Selecteer then limits
        // by year and the user has no control to switch that off.
        rgJaar->SetItemIndex(1);
    } else {
        setWindowTitle(QStringLiteral("Selectie op duifcode"));
        rgJaar->setVisible(true);
        lbJaar->setVisible(false);
    }
}

void TfmDfSel::Selecteer() {
    core::TDM& dm = *core::DM;
    if (rgJaar->ItemIndex() == 1) {
        if (edJaar->text().isEmpty()) edJaar->setText(core::GetHuidigJaar());
        edJaar->setText(core::NormalizeJaar(edJaar->text()));
    }
    // The first character of each chosen code; the empty entries add nothing.
    SelCodes = cbSelCo1->currentText().left(1);
    // With "* - Alle duifcodes" in the first list, "B - ..." in the third and the rest empty,
    // SelCodes becomes "*B".
    for (QComboBox* c : {cbSelCo2, cbSelCo3, cbSelCo4, cbSelCo5})
        if (!c->currentText().isEmpty()) SelCodes += c->currentText().left(1);
    lists::DuifSelKeuze keuze;
    keuze.selCodes = SelCodes;
    keuze.en = rgEnOf->ItemIndex() == 0;
    // Index 1 (Doffers) gives 'M', index 2 (Duivinnen) gives 'V' and anything else 'A'.
    keuze.geslacht = rgGeslacht->ItemIndex() == 1 ? u'M' : rgGeslacht->ItemIndex() == 2 ? u'V' : u'A';
    keuze.perJaar = rgJaar->ItemIndex() == 1;
    keuze.jaar = edJaar->text();
    keuze.perDad = rgDad->ItemIndex() == 1;
    keuze.dad = edDad->text();
    // The grid stays detached while the table is replaced and filled; First then puts it on the
    // first bird found.
    DBGrid1->SetDataSource(nullptr);
    core::RecreateDuifSel();
    dm.tbDuifSel.Open();
    int aantal = 0;
    {
        ui::Zandloper zandloper;
        aantal = lists::SelecteerOpCodes(dm.tbDuiven, dm.tbDuifSel, keuze);
    }
    lbAantalGevonden->setText(QString::number(aantal));
    DBGrid1->SetDataSource(&dm.dsDuifSel);
    dm.tbDuifSel.First();
}

lists::KolomLijstTitels TfmDfSel::Titels() const {
    lists::KolomLijstTitels t;
    if (Modus != 0)
        t.titel1 = QStringLiteral("Duiven van het jaar") + QStringLiteral(" ") + edJaar->text();
    else
        t.titel1 = QStringLiteral("Selectie op duifcode") +
                   (rgJaar->ItemIndex() == 1 ? QStringLiteral("  (") + edJaar->text() + QStringLiteral(")") : QString());
    // The codes come from SelCodes and not from the lists, because Activeer puts those back on
    // their first entry after the pedigree. Sex, en/of and loft are read from the controls as they
    // stand now.
    t.titel2 = lists::CodesTitel(SelCodes, rgEnOf->ItemIndex() == 0, rgGeslacht->ItemIndex(), rgDad->ItemIndex() == 1,
                                 edDad->text());
    t.titel3 = fmDfSelLayout ? fmDfSelLayout->GetKoptekst() : QString();
    t.aantal = lbAantalGevonden->text();
    return t;
}

void TfmDfSel::Stamboom() {
    core::TDM& dm = *core::DM;
    db::Dataset& sel = dm.tbDuifSel;
    // An empty selection or a row without a ring ends silently; the message below is for a listed
    // bird that the lookup does not find.
    if (!sel.Active() || sel.IsEmpty() || sel.FieldByName(QStringLiteral("DuifRing")).AsString().isEmpty()) return;
    if (!ZoekGeselecteerde()) {
        ui::ShowMessage(QStringLiteral("Duif niet gevonden"));
        return;
    }
    if (FrmSchermStam) {
        FrmSchermStam->SetMode(TFrmSchermStam::Modus::Lijst);
        ui::ShowModal(FrmSchermStam);
    }
    // Runs Activeer again, so the chosen codes fall back to the first entries, also when
    // FrmSchermStam is null.
    Terug();
}

bool TfmDfSel::eventFilter(QObject* o, QEvent* e) {
    if (e->type() == QEvent::FocusIn) {
        // Focus alone is enough: entering the year or loft field, even without typing, switches
        // that criterion on. The event goes on to the base class, so the field still handles it.
        if (o == edJaar) rgJaar->SetItemIndex(1);
        if (o == edDad) rgDad->SetItemIndex(1);
    }
    return TKolomLijstVorm::eventFilter(o, e);
}
