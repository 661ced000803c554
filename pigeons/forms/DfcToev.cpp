/*
 * Selects birds by year, short ring, sex and code on the shared cursor tbZoekRing, and shows them
 * in two grids that follow its data source. StartSelectie turns the boxes into one selection;
 * showing the form, the button, Enter in the year box and a finished replacement all lead to it.
 * The year is stored in the owner table as it is typed and read back at the next showing.
 * Activation refills the code box, which falls back to all codes, and remakes the selection when
 * it still held one code. Closing ends a pending edit and reopens tbDuiven.
 */
#include "pigeons/forms/DfcToev.h"

#include <QComboBox>
#include <QDate>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include "core/Melding.h"
#include "core/Unit3.h"
#include "core/forms/RadioGroup.h"
#include "core/forms/Help.h"
#include "core/forms/hoofmenu.h"
#include "pigeons/DfcToevRegels.h"
#include "pigeons/DuivSelectie.h"
#include "pigeons/forms/DfcVerv.h"
#include "core/forms/hoofmenu.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DBNavigator.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Vorm.h"
#include "core/forms/HelpContexten.h"

TfmDfcToev* fmDfcToev = nullptr;

namespace {

constexpr int kHelpContext = core::help::Duifcodes;

// Makes an edit that takes digits and no more than `aantal` of them: for 4 the pattern is
// [0-9]{0,4}, so empty text is valid too. The edit owns its validator.
QLineEdit* Cijfers(QWidget* parent, const char* name, int aantal, int breedte) {
    auto* e = ui::Named<QLineEdit>(parent, name);
    e->setMaxLength(aantal);
    e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,%1}").arg(aantal)), e));
    e->setFixedWidth(breedte);
    return e;
}

}  // namespace

TfmDfcToev::TfmDfcToev(QWidget* parent) : QDialog(parent) { BuildForm(); }

void TfmDfcToev::BuildForm() {
    setObjectName(QStringLiteral("fmDfcToev"));
    setWindowTitle(QStringLiteral("Toevoegen/verwijderen duifcodes"));
    setWindowFlags(windowFlags() | Qt::WindowMinMaxButtonsHint);
    resize(620, 560);

    gbSelectie = ui::Named<QGroupBox>(this, QStringLiteral("gbSelectie"), QStringLiteral("Selectiecriteria"));
    meJaar = Cijfers(gbSelectie, "meJaar", 4, 50);
    meDuifRingKort = Cijfers(gbSelectie, "meDuifRingKort", 3, 40);
    meDuifRingKort->setToolTip(QStringLiteral("Laatste 3 cijfers van ringnummer"));
    rgGeslacht = new TRadioGroup(QStringLiteral("rgGeslacht"), QStringLiteral("Geslacht"), gbSelectie);
    rgGeslacht->SetItems({QStringLiteral("Alle"), QStringLiteral("Doffers"), QStringLiteral("Duivinnen")});
    rgGeslacht->SetItemIndex(0);
    gbDuifcode = ui::Named<QGroupBox>(gbSelectie, QStringLiteral("gbDuifcode"), QStringLiteral("Duifcode"));
    cbSelCo1 = ui::Named<QComboBox>(gbDuifcode, QStringLiteral("cbSelCo1"));
    cbSelCo1->setMinimumWidth(160);
    (new QVBoxLayout(gbDuifcode))->addWidget(cbSelCo1);
    bbStartSelectie = ui::Knop(gbSelectie, QStringLiteral("bbStartSelectie"), QStringLiteral("Start selectie"));
    {
        auto* velden = new QGridLayout;
        velden->addWidget(new QLabel(QStringLiteral("Vanaf jaar"), gbSelectie), 0, 0);
        velden->addWidget(meJaar, 0, 1);
        velden->addWidget(new QLabel(QStringLiteral("Verkort ringnummer"), gbSelectie), 1, 0);
        velden->addWidget(meDuifRingKort, 1, 1);
        auto* l = new QHBoxLayout(gbSelectie);
        l->addLayout(velden);
        l->addWidget(rgGeslacht);
        l->addWidget(gbDuifcode, 0, Qt::AlignTop);
        l->addWidget(bbStartSelectie, 0, Qt::AlignBottom);
        l->addStretch();
    }

    DBGrid1 = new ui::DBGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->Model().SetColumns({{QStringLiteral("DuifRingTot"), QStringLiteral("Ringnummer"), ui::Breedte(83, DBGrid1), true},
                                 {QStringLiteral("Duifnaam"), QStringLiteral("Duifnaam"), ui::Breedte(150, DBGrid1), true},
                                 {QStringLiteral("Geslacht"), QStringLiteral("Gesl."), ui::Breedte(25, DBGrid1), true}});
    {
        // The left grid gets the tooltip background, which sets it apart from the right grid,
        // where the codes are edited.
        QPalette p = DBGrid1->palette();
        p.setColor(QPalette::Base, p.color(QPalette::ToolTipBase));
        DBGrid1->setPalette(p);
    }
    DBGrid2 = new ui::DBGrid(this);
    DBGrid2->setObjectName(QStringLiteral("DBGrid2"));
    std::vector<ui::GridColumn> codes;
    // The ten columns are bound to the fields Duifcode1 to Duifcode10 and share the heading "D";
    // the field number gives the order.
    for (int i = 1; i <= 10; ++i)
        codes.push_back({QStringLiteral("Duifcode%1").arg(i), QStringLiteral("D"), ui::Breedte(15, DBGrid2), true});
    DBGrid2->Model().SetColumns(codes);
    DBGrid2->SetEditable(true);
    // The code columns are narrow; a larger minimum of the header would force them wider.
    DBGrid2->horizontalHeader()->setMinimumSectionSize(8);

    DBNavigator1 = new ui::DBNavigator(this);
    DBNavigator1->setObjectName(QStringLiteral("DBNavigator1"));
    bbVervangen = ui::Knop(this, QStringLiteral("bbVervangen"), QStringLiteral("Duifcodes vervangen"));

    auto* grids = new QHBoxLayout;
    grids->setSpacing(0);
    grids->addWidget(DBGrid1, 3);
    grids->addWidget(DBGrid2, 2);
    auto* onder = new QHBoxLayout;
    onder->addWidget(DBNavigator1);
    onder->addStretch();
    onder->addWidget(bbVervangen);
    auto* l = new QVBoxLayout(this);
    l->addWidget(gbSelectie);
    l->addLayout(grids, 1);
    l->addLayout(onder);

    connect(bbStartSelectie, &QPushButton::clicked, this, [this] { ui::Guard([this] { StartSelectie(); }); });
    connect(bbVervangen, &QPushButton::clicked, this, [this] { ui::Guard([this] { DuifcodesVervangen(); }); });
    // Each change is stored at once while the form is visible: typing 2019 in an empty box writes
    // "2", "20", "201" and "2019". Texts set while the form is hidden are not stored.
    connect(meJaar, &QLineEdit::textChanged, this, [this](const QString& t) {
        if (isVisible()) ui::Guard([this, t] { SchrijfZoekJaar(t); });
    });
    meJaar->installEventFilter(this);
}

// Watches the year box: leaving it corrects the year, and Enter starts the selection. Enter is
// swallowed there, as the dialog would otherwise press its default button for the same key.
bool TfmDfcToev::eventFilter(QObject* watched, QEvent* e) {
    if (watched == meJaar) {
        if (e->type() == QEvent::FocusOut) ui::Guard([this] { JaarExit(); });
        if (e->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(e)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                ui::Guard([this] { StartSelectie(); });
                return true;
            }
        }
    }
    return QDialog::eventFilter(watched, e);
}

void TfmDfcToev::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_F1) {
        core::ToonHelp(kHelpContext);
        return;
    }
    QDialog::keyPressEvent(e);
}

// ---- Showing, activation, closing ------------------------------------------------------------

void TfmDfcToev::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // Spontaneous events come from the window system, for example when a minimised window is
    // restored; the boxes and the selection then stay as they are.
    if (e->spontaneous()) return;
    ui::Guard([this] {
        if (fmHoofdScherm) setFont(fmHoofdScherm->font());
        core::TDM& dm = *core::DM;
        dm.dsZoekRing.SetEnabled(true);
        db::Dataset& eig = dm.tbEigenaar;
        if (eig.Active() && !eig.IsEmpty()) {
            // An owner without a stored year starts with the current one. It is written first, so
            // that the box below is filled from the table in both cases.
            if (eig.FieldByName(QStringLiteral("ZoekJaar")).AsString().isEmpty())
                SchrijfZoekJaar(QString::number(QDate::currentDate().year()));
            // The form already counts as visible here, so without the blocker setting the text
            // would write the year just read back to the table.
            const QSignalBlocker block(meJaar);
            meJaar->setText(eig.FieldByName(QStringLiteral("ZoekJaar")).AsString());
        }
        // The code box is filled before the first selection, so that the
        // grids show what the boxes say.
        VulDuifcodes();
        Activeer();
        StartSelectie();
        // The replacement needs its own dialog; while that has not been made the button stays off.
        bbVervangen->setEnabled(fmDuifcodesVervangen != nullptr);
        meDuifRingKort->setFocus();
    });
}

void TfmDfcToev::changeEvent(QEvent* e) {
    QDialog::changeEvent(e);
    // The event also comes when the window loses the focus, hence the test for the active window.
    // Returning from the replacement dialog passes here as well.
    if (e->type() == QEvent::ActivationChange && isActiveWindow() && isVisible()) ui::Guard([this] { Activeer(); });
}

// Can be called repeatedly: the table is opened and the grids are bound when that has not been
// done yet, while the code box is refilled each time. After a selection on code "A" the refilled
// box stands on the "*" entry, so StartSelectie runs and stores "*"; the next activation then
// leaves the selection alone.
void TfmDfcToev::Activeer() {
    core::TDM& dm = *core::DM;
    if (!dm.tbZoekRing.Active()) dm.tbZoekRing.Open();
    if (DBGrid1->Model().DataSource() != &dm.dsZoekRing) DBGrid1->SetDataSource(&dm.dsZoekRing);
    if (DBGrid2->Model().DataSource() != &dm.dsZoekRing) DBGrid2->SetDataSource(&dm.dsZoekRing);
    DBNavigator1->SetDataSource(&dm.dsZoekRing);
    VulDuifcodes();
    // The box now says "Alle duifcodes": a selection that still holds a
    // code is made again, so that the grids keep showing what the box says.
    if (!selectieCode_.isEmpty() && selectieCode_ != QLatin1String("*")) StartSelectie();
}

// Accepting, rejecting and closing the window all end in done, so the closing work is placed here,
// before the dialog is hidden.
void TfmDfcToev::done(int result) {
    ui::Guard([this] { FormClose(); });
    QDialog::done(result);
}

void TfmDfcToev::FormClose() {
    core::TDM& dm = *core::DM;
    // A code typed in the last bird is kept.
    if (dm.tbZoekRing.Active()) {
        dm.tbZoekRing.CheckBrowseMode();
        dm.tbZoekRing.Refresh();
    }
    // The codes are written through tbZoekRing, another cursor than tbDuiven; reopening tbDuiven
    // makes it start afresh with them.
    dm.tbDuiven.Close();
    dm.tbDuiven.Open();
}

// ---- Selection ---------------------------------------------------------------------------------

void TfmDfcToev::VulDuifcodes() {
    // Refilling is not a choice by the user, so the signals of the box are blocked. The code table
    // is walked from first to last with its data source off, which keeps bound controls from
    // following each row, and is left on its first row. A row with code A and description Blauw
    // becomes "A - Blauw".
    core::TDM& dm = *core::DM;
    const QSignalBlocker block(cbSelCo1);
    cbSelCo1->clear();
    cbSelCo1->addItem(QStringLiteral("* - ") + QStringLiteral("Alle duifcodes"));
    db::Dataset& codes = dm.tbDuifCods;
    dm.dsDuifCods.SetEnabled(false);
    if (!codes.Active()) codes.Open();
    codes.Refresh();
    for (codes.First(); !codes.Eof(); codes.Next())
        cbSelCo1->addItem(codes.FieldByName(QStringLiteral("DuifCode")).AsString() + QStringLiteral(" - ") +
                          codes.FieldByName(QStringLiteral("Omschrijving")).AsString());
    codes.First();
    dm.dsDuifCods.SetEnabled(true);
    cbSelCo1->setCurrentIndex(0);
}

// Stores the year in the current row of the owner table; with that table closed or empty nothing
// is stored.
void TfmDfcToev::SchrijfZoekJaar(const QString& jaar) {
    db::Dataset& eig = core::DM->tbEigenaar;
    if (!eig.Active() || eig.IsEmpty()) return;
    eig.Edit();
    eig.FieldByName(QStringLiteral("ZoekJaar")).SetAsString(jaar);
    eig.Post();
}

void TfmDfcToev::JaarExit() {
    const QString jaar = pigeons::DfcToevJaar(meJaar->text());
    // A corrected year goes through textChanged, so it is stored as well; an unchanged text is
    // left alone.
    if (jaar != meJaar->text()) meJaar->setText(jaar);
}

// Reads the boxes into a ZoekKeuze and applies the selection made from it to tbZoekRing. An empty
// year becomes 1900, and a code box without a choice gives an empty code. The code is remembered
// for Activeer, which compares it with the refilled box.
void TfmDfcToev::StartSelectie() {
    ui::Zandloper zandloper;
    core::TDM& dm = *core::DM;
    if (meJaar->text().isEmpty()) meJaar->setText(QStringLiteral("1900"));
    pigeons::ZoekKeuze k;
    k.vanafJaar = meJaar->text().toInt();
    k.ringKort = meDuifRingKort->text();
    k.duifcode = cbSelCo1->currentIndex() >= 0 ? pigeons::CodeVanKeuze(cbSelCo1->currentText()) : QString();
    k.geslachtIndex = rgGeslacht->ItemIndex();
    selectie_ = meJaar->text() + QLatin1Char('|') + k.ringKort;
    selectieCode_ = k.duifcode;
    selectieGeslacht_ = k.geslachtIndex;
    if (!dm.tbZoekRing.Active()) dm.tbZoekRing.Open();
    // An edit still open in the right grid is ended before the set of rows changes under it.
    dm.tbZoekRing.CheckBrowseMode();
    pigeons::PasSelectieToe(dm.tbZoekRing, true, pigeons::ZoekSelectie(k));
}

// ---- Replacement -------------------------------------------------------------------------------

void TfmDfcToev::DuifcodesVervangen() {
    if (!fmDuifcodesVervangen || ui::ShowModal(fmDuifcodesVervangen) != ui::mrOk) return;
    const QString oud = fmDuifcodesVervangen->OudeCode();
    // The add entry of the new list is no code: nothing to replace with.
    const std::optional<QString> nieuw = fmDuifcodesVervangen->NieuweCode();
    // A blank old code or two equal codes end the work here. A blank new code does pass: oud "A"
    // with nieuw " " goes on.
    if (!nieuw || oud.trimmed().isEmpty() || oud == *nieuw) return;

    ui::Zandloper zandloper;
    core::TDM& dm = *core::DM;
    db::Dataset& ds = dm.tbZoekRing;
    if (!ds.Active()) ds.Open();
    ds.CheckBrowseMode();
    // The filter of the selection is lifted, because the replacement covers all birds and not just
    // those in the grids. StartSelectie puts the selection back afterwards.
    ds.SetFilter({});
    ds.SetFiltered(false);
    dm.dsZoekRing.SetEnabled(false);
    // Switches the grids on again on every way out. The explicit calls below do so earlier, before
    // StartSelectie, and the second call sets the same state.
    struct Weer {
        db::DataSource& ds;
        ~Weer() { ds.SetEnabled(true); }
    } weer{dm.dsZoekRing};
    pigeons::Bijgewerkt vervangen;
    try {
        vervangen = pigeons::VervangDuifcodes(ds, oud, *nieuw);
    } catch (...) {
        // A failure of the table writes nothing; the grids show the
        // selection again.
        dm.dsZoekRing.SetEnabled(true);
        StartSelectie();
        // Passed on after the grids are restored, so the caller still learns of the failure.
        throw;
    }
    dm.dsZoekRing.SetEnabled(true);
    StartSelectie();
    // The birds another workstation changed meanwhile keep their codes; the
    // others have the new one.
    if (!vervangen.Heel())
        core::ToonWaarschuwing(vervangen.Waarschuwing(QStringLiteral("is de code wel vervangen"),
                                                      QStringLiteral("Vervang de code opnieuw om ook deze duiven bij te werken.")));
}
