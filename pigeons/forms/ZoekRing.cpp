/*
 * Lets the user look up a bird on one of four tabs and leaves the choice as the current row of the
 * shared dataset tbZoekRing. Kies sets the sex, prepares the codes and the mode and shows the
 * form; FormShow then reopens the dataset to suit the tab used last. The go-to tabs move the
 * cursor under an index that fits their key, while the other two set a filter. The data source is
 * switched off around reopening and filtering and has to be on again afterwards, or the grid and
 * navigator stop following the dataset.
 */
#include "pigeons/forms/ZoekRing.h"

#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QVBoxLayout>

#include "core/EditionType.h"
#include "core/Hulpfuncties.h"
#include "core/Melding.h"
#include "core/Settings.h"
#include "core/Unit3.h"
#include "core/forms/RadioGroup.h"
#include "pigeons/DuivSelectie.h"
#include "pigeons/ZoekRingTekst.h"
#include "core/forms/Help.h"
#include "core/forms/hoofmenu.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DBNavigator.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Vorm.h"
#include "core/forms/HelpContexten.h"

TfmZoekRing* fmZoekRing = nullptr;

namespace {

constexpr int kHelpContext = core::help::ZoekRing;
const char* const kTabbladKey = "ZoekschermTabblad";

// The go-to and short edits: bold blue.
QLineEdit* Invoer(QWidget* parent, const char* name, int maxLength, bool opvallend = false) {
    auto* e = ui::Named<QLineEdit>(parent, name);
    e->setMaxLength(maxLength);
    // Edits for fewer than three characters get the width of three: a maximum of 2 is measured as
    // "WWW".
    const int tekens = std::max(maxLength, 3);
    // Whole-number arithmetic that divides first: a text 95 pixels wide gives 95 / 10 * 9 = 81,
    // and with the margin of 16 the edit becomes 97 wide.
    e->setFixedWidth(e->fontMetrics().horizontalAdvance(QString(tekens, QLatin1Char('W'))) / 10 * 9 + 16);
    if (opvallend) {
        QFont f = e->font();
        f.setBold(true);
        e->setFont(f);
        QPalette p = e->palette();
        p.setColor(QPalette::Text, Qt::blue);
        e->setPalette(p);
    }
    return e;
}

// A grid column whose texts stand in the middle.
class MiddenDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        // The base fills the option from the model first; called after the assignment it could
        // overwrite the centring.
        QStyledItemDelegate::initStyleOption(option, index);
        option->displayAlignment = Qt::AlignCenter;
    }
};

// The owner record's from-year of the search, "" when none is stored.
QString ZoekJaar() {
    // A closed owner table also gives "", which FormShow treats like a year that was never stored.
    db::Dataset& eig = core::DM->tbEigenaar;
    return eig.Active() ? eig.FieldByName(QStringLiteral("ZoekJaar")).AsString() : QString();
}

}  // namespace

TfmZoekRing::TfmZoekRing(QWidget* parent) : QDialog(parent) {
    // Prepare fills the code list and hides a button, so the controls have to exist first.
    BuildForm();
    Prepare(QStringLiteral("*"));
}

TfmZoekRing::~TfmZoekRing() = default;

void TfmZoekRing::BuildForm() {
    setObjectName(QStringLiteral("fmZoekRing"));
    setWindowTitle(QStringLiteral("Zoeken ringnummer"));
    resize(560, 560);

    PageControl1 = ui::Named<QTabWidget>(this, QStringLiteral("PageControl1"));

    // Ga naar
    tsGaNaar = new QWidget;
    tsGaNaar->setObjectName(QStringLiteral("tsGaNaar"));
    {
        auto* gb = new QGroupBox(QStringLiteral("Ga naar"), tsGaNaar);
        auto* g = new QGridLayout(gb);
        edDuifOrgan = Invoer(gb, "edDuifOrgan", 5, true);
        edDuifJaar = Invoer(gb, "edDuifJaar", 4, true);
        edDuifRing = Invoer(gb, "edDuifRing", 7, true);
        g->addWidget(new QLabel(QStringLiteral("Organisatie"), gb), 0, 0);
        g->addWidget(new QLabel(QStringLiteral("Jaar"), gb), 0, 1);
        g->addWidget(new QLabel(QStringLiteral("Ringnummer"), gb), 0, 2);
        g->addWidget(edDuifOrgan, 1, 0);
        g->addWidget(edDuifJaar, 1, 1);
        g->addWidget(edDuifRing, 1, 2);
        g->setColumnStretch(3, 1);
        auto* l = new QVBoxLayout(tsGaNaar);
        l->addWidget(gb);
        l->addStretch();
    }

    // Verkort
    tsVerkort = new QWidget;
    tsVerkort->setObjectName(QStringLiteral("tsVerkort"));
    {
        auto* gb = new QGroupBox(QStringLiteral("Ga naar"), tsVerkort);
        auto* g = new QGridLayout(gb);
        edJaarVerkort = Invoer(gb, "edJaarVerkort", 2, true);
        edRingVerkort = Invoer(gb, "edRingVerkort", 3, true);
        g->addWidget(new QLabel(QStringLiteral("Jaar verkort"), gb), 0, 0);
        g->addWidget(new QLabel(QStringLiteral("Verkort ringnummer"), gb), 0, 1);
        g->addWidget(edJaarVerkort, 1, 0);
        g->addWidget(edRingVerkort, 1, 1);
        g->addWidget(new QLabel(QStringLiteral("(x x)"), gb), 2, 0);
        g->addWidget(new QLabel(QStringLiteral("(x x x)"), gb), 2, 1);
        g->setColumnStretch(2, 1);
        auto* l = new QVBoxLayout(tsVerkort);
        l->addWidget(gb);
        l->addStretch();
    }

    // Uitgebreid
    tsUitgebreid = new QWidget;
    tsUitgebreid->setObjectName(QStringLiteral("tsUitgebreid"));
    {
        auto* gb = new QGroupBox(QStringLiteral("Selectiecriteria"), tsUitgebreid);
        auto* g = new QGridLayout(gb);
        meJaar = Invoer(gb, "meJaar", 4);
        meDuifRingKort = Invoer(gb, "meDuifRingKort", 3);
        meDuifRingKort->setToolTip(QStringLiteral("Laatste drie cijfers ringnummer"));
        g->addWidget(new QLabel(QStringLiteral("Vanaf jaar"), gb), 0, 0);
        g->addWidget(meJaar, 1, 0);
        g->addWidget(new QLabel(QStringLiteral("Verkort ringnummer"), gb), 2, 0);
        g->addWidget(meDuifRingKort, 3, 0);
        rgGeslacht = new TRadioGroup(QStringLiteral("rgGeslacht"), QStringLiteral("Geslacht"), gb);
        // The order is part of the calling protocol: Kies passes its sex number straight on as the
        // index, so 0 is all, 1 cocks and 2 hens.
        rgGeslacht->SetItems({QStringLiteral("Alle"), QStringLiteral("Doffers"), QStringLiteral("Duivinnen")});
        rgGeslacht->SetItemIndex(0);
        g->addWidget(rgGeslacht, 0, 1, 4, 1);
        auto* gbCode = new QGroupBox(QStringLiteral("Duifcode"), gb);
        cboDuifcode = ui::Named<QComboBox>(gbCode, QStringLiteral("cboDuifcode"));
        cboDuifcode->setMinimumWidth(140);
        (new QVBoxLayout(gbCode))->addWidget(cboDuifcode);
        g->addWidget(gbCode, 0, 2, 2, 1);
        bbStartSelectie = ui::Knop(gb, "bbStartSelectie", QStringLiteral("Start selectie"));
        bbAllesOvernemen = ui::Knop(gb, "bbAllesOvernemen", QStringLiteral("Alles overnemen"));
        g->addWidget(bbStartSelectie, 2, 2);
        g->addWidget(bbAllesOvernemen, 3, 2);
        g->setColumnStretch(3, 1);
        auto* l = new QVBoxLayout(tsUitgebreid);
        l->addWidget(gb);
        l->addStretch();
    }

    // Zoekterm
    tsTekst = new QWidget;
    tsTekst->setObjectName(QStringLiteral("tsTekst"));
    {
        auto* g = new QGridLayout(tsTekst);
        edZoektekst = ui::Named<QLineEdit>(tsTekst, QStringLiteral("edZoektekst"));
        bbZoeken = ui::Knop(tsTekst, "bbZoeken", QStringLiteral("Zoeken"));
        lbStatus = ui::Named<QLabel>(tsTekst, QStringLiteral("lbStatus"));
        g->addWidget(new QLabel(QStringLiteral("Zoektekst"), tsTekst), 0, 0);
        g->addWidget(edZoektekst, 1, 0);
        g->addWidget(bbZoeken, 1, 1);
        g->addWidget(lbStatus, 2, 0, 1, 2);
        g->setRowStretch(3, 1);
    }

    // The tab widget takes ownership of the pages, which were made without a parent. The order of
    // adding sets the index that done stores and that FormShow and TabEnter compare with the Tab
    // constants, so a new order would change the meaning of a stored tab.
    PageControl1->addTab(tsGaNaar, QStringLiteral("Ga naar"));
    PageControl1->addTab(tsVerkort, QStringLiteral("Verkort"));
    PageControl1->addTab(tsUitgebreid, QStringLiteral("Uitgebreid"));
    PageControl1->addTab(tsTekst, QStringLiteral("Zoekterm"));
    // Measured after the four pages are in, so there is room for them; extra window height then
    // goes to the grid.
    PageControl1->setFixedHeight(PageControl1->sizeHint().height());

    DBGrid1 = new ui::DBGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->AddColumn(QStringLiteral("DuifRingTot"), QStringLiteral("Ringnummer"), ui::Breedte(93, DBGrid1));
    DBGrid1->AddColumn(QStringLiteral("Geslacht"), QStringLiteral("Gesl."), ui::Breedte(35, DBGrid1));
    DBGrid1->AddColumn(QStringLiteral("DuifcodesTot"), QStringLiteral("Duifcodes"), ui::Breedte(104, DBGrid1));
    DBGrid1->AddColumn(QStringLiteral("Duifnaam"), QStringLiteral("Duifnaam"), ui::Breedte(171, DBGrid1));
    // Column 1 is "Geslacht", the second one added above, so this number has to follow a change in
    // the column order. The view does not own its delegate; the grid as parent does.
    DBGrid1->setItemDelegateForColumn(1, new MiddenDelegate(DBGrid1));

    bbOK = ui::Named<QPushButton>(this, QStringLiteral("bbOK"), QStringLiteral("OK"));
    // Enter therefore accepts the dialog, which is why eventFilter catches that key in meJaar.
    bbOK->setDefault(true);
    DBNavigator1 = new ui::DBNavigator(this);
    DBNavigator1->setObjectName(QStringLiteral("DBNavigator1"));
    bbAnnuleren = ui::Knop(this, "bbAnnuleren", QStringLiteral("Annuleren"));

    auto* onder = new QHBoxLayout;
    onder->addWidget(bbOK);
    onder->addStretch();
    onder->addWidget(DBNavigator1);
    onder->addStretch();
    onder->addWidget(bbAnnuleren);
    auto* lay = new QVBoxLayout(this);
    lay->addWidget(PageControl1);
    lay->addWidget(DBGrid1, 1);
    lay->addLayout(onder);

    // Go to a ring.
    connect(edDuifRing, &QLineEdit::textChanged, this, [this](const QString& t) {
        // Each change of the ring searches again with the organisation and year as they stand. An
        // emptied ring leaves the cursor where it is.
        if (!t.isEmpty()) ui::Guard([this] { GaNaarRing(); });
    });
    ui::VolgendBijVol(edDuifJaar, edDuifRing, 4);
    // Short go-to.
    ui::VolgendBijVol(edJaarVerkort, edRingVerkort, 2);
    connect(edRingVerkort, &QLineEdit::textChanged, this, [this](const QString& t) {
        // Only typing counts: a text set from code while the edit lacks the focus starts no
        // search.
        if (!edRingVerkort->hasFocus()) return;
        if (!t.isEmpty()) ui::Guard([this] { VerkortZoeken(); });
        // Three characters is the edit's maximum, so the search is complete and the arrow keys can
        // go straight to the grid.
        if (t.size() == 3) DBGrid1->setFocus();
    });
    // Selection.
    connect(meDuifRingKort, &QLineEdit::textChanged, this, [this](const QString& t) {
        // Waits for the full three characters. The selection has to run before the focus moves,
        // because leaving the edit calls MeDuifRingKortExit, which may clear the text that
        // StartSelectie reads.
        if (!meDuifRingKort->hasFocus() || t.size() != 3) return;
        ui::Guard([this] { StartSelectie(); });
        DBGrid1->setFocus();
    });
    // These four edits have work to do when they are left; eventFilter sends each to its own exit
    // method.
    for (QLineEdit* e : {edDuifJaar, edJaarVerkort, meJaar, meDuifRingKort}) e->installEventFilter(this);
    connect(bbStartSelectie, &QPushButton::clicked, this, [this] { ui::Guard([this] { StartSelectie(); }); });
    connect(bbAllesOvernemen, &QPushButton::clicked, this, [this] { ui::Guard([this] { AllesOvernemen(); }); });
    connect(bbZoeken, &QPushButton::clicked, this, [this] { ui::Guard([this] { ZoekTekst(); }); });
    connect(DBGrid1, &ui::DBGrid::RecordDoubleClicked, this, [this] { ui::Guard([this] { GridDblClick(); }); });
    connect(bbOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(bbAnnuleren, &QPushButton::clicked, this, [this] { done(ui::mrCancel); });
    // Connected after the pages were added, since adding the first page already changes the
    // current tab and would run TabEnter, which needs the data module.
    connect(PageControl1, &QTabWidget::currentChanged, this, [this](int tab) { ui::Guard([this, tab] { TabEnter(tab); }); });
}

// Turns loss of focus into the exit methods and still passes the event on, so the edit handles it
// as usual. Focus is also lost when another window becomes active, so an exit method can run
// several times on the same text and has to bear that.
bool TfmZoekRing::eventFilter(QObject* watched, QEvent* e) {
    if (e->type() == QEvent::FocusOut) {
        if (watched == edDuifJaar) ui::Guard([this] { DuifJaarExit(); });
        else if (watched == edJaarVerkort) ui::Guard([this] { JaarVerkortExit(); });
        else if (watched == meJaar) ui::Guard([this] { MeJaarExit(); });
        else if (watched == meDuifRingKort) MeDuifRingKortExit();
    } else if (e->type() == QEvent::KeyPress && watched == meJaar) {
        // The selection reads the year as typed, because MeJaarExit runs only when the edit is
        // left.
        const int key = static_cast<QKeyEvent*>(e)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            ui::Guard([this] { StartSelectie(); });
            return true;  // the selection, not the dialog's OK
        }
    }
    return QDialog::eventFilter(watched, e);
}

// ---- The calling protocol ----------------------------------------------------------------

void TfmZoekRing::Prepare(const QString& code) {
    // Each preparation starts from the plain mode and choice 1, so a choice of 2 left by
    // AllesOvernemen does not carry over into the next showing.
    mode_ = ModeGewoon;
    keuze_ = 1;
    bbAllesOvernemen->hide();
    cboDuifcode->clear();
    // Has the same form as the code entries below, because StartSelectie takes the first character
    // of the entry as the code: here "*".
    cboDuifcode->addItem(QStringLiteral("* - ") + QStringLiteral("Alle duifcodes"));
    // A code that is not in the list ends up on this first entry, all codes.
    int kies = 0;
    core::TDM* dm = core::DM;
    if (dm && dm->tbDuifCods.Active()) {
        db::Dataset& codes = dm->tbDuifCods;
        // Controls bound to this source do not follow the walk through the codes. Afterwards the
        // table stands on its first row, not on the row it had before.
        dm->dsDuifCods.SetEnabled(false);
        for (codes.First(); !codes.Eof(); codes.Next()) {
            const QString c = codes.FieldByName(QStringLiteral("DuifCode")).AsString();
            cboDuifcode->addItem(c + QStringLiteral(" - ") + codes.FieldByName(QStringLiteral("Omschrijving")).AsString());
            // The entry just added is the last one: with codes A and B, asking for "B" gives a
            // count of 3 and so index 2.
            if (c == code) kies = cboDuifcode->count() - 1;
        }
        codes.First();
        dm->dsDuifCods.SetEnabled(true);
    }
    cboDuifcode->setCurrentIndex(kies);
}

void TfmZoekRing::PrepareMode(const QString& code, int mode) {
    // Has to come first, because Prepare resets mode_ and hides the button that is set here.
    Prepare(code);
    mode_ = mode;
    bbAllesOvernemen->setVisible(mode_ == ModeAllesOvernemen);
}

// ---- Showing and closing -------------------------------------------------------------------

void TfmZoekRing::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // A spontaneous show comes from the window system, for instance when a minimised window is
    // restored; the search then stays as it was.
    if (!e->spontaneous()) ui::Guard([this] { FormShow(); });
}

// Restores the tab used last and reopens the dataset with the index and filter for it. The tab is
// set silently, so TabEnter does not do the same work as well.
void TfmZoekRing::FormShow() {
    TSettingsFile* settings = core::Instellingen();
    int tab = settings ? settings->ReadInteger(QLatin1String(kTabbladKey)) : 0;
    // A stored number outside the four tabs falls back to the first.
    if (tab < TabGaNaar || tab > TabTekst) tab = TabGaNaar;
    {
        const QSignalBlocker block(PageControl1);
        PageControl1->setCurrentIndex(tab);
    }
    for (QLineEdit* e : {meDuifRingKort, edDuifOrgan, edDuifJaar, edDuifRing}) {
        const QSignalBlocker block(e);
        e->clear();
    }

    core::TDM& dm = *core::DM;
    db::Dataset& ds = dm.tbZoekRing;
    dm.dsZoekRing.SetEnabled(false);
    ds.Close();
    // The text tab keeps the filter the dataset already has, such as the result of the last text
    // search; the other tabs start with every bird.
    if (tab != TabTekst) {
        ds.SetFiltered(false);
        ds.SetFilter({});
    }
    // The index has to fit the go-to search of the tab: VerkortZoeken passes a year and a short
    // ring, GaNaarRing a year, an organisation and a ring.
    ds.SetIndexName(tab == TabVerkort ? QStringLiteral("OpZoekSleutel") : QString());
    switch (tab) {
        case TabUitgebreid: meDuifRingKort->setFocus(); break;
        // The German edition starts at the organisation, the others at the year.
        case TabGaNaar: (core::CurrentEdition() == Edition::DE ? edDuifOrgan : edDuifJaar)->setFocus(); break;
        case TabVerkort: edJaarVerkort->setFocus(); break;
        default: break;
    }
    ds.Open();
    dm.dsZoekRing.SetEnabled(true);

    // Without a stored year the current one is written and then read back. If the owner table is
    // closed, nothing is written and meJaar stays empty, which StartSelectie turns into 1900.
    if (ZoekJaar().isEmpty()) SchrijfZoekJaar(core::GetHuidigJaar());
    const QSignalBlocker block(meJaar);
    meJaar->setText(ZoekJaar());
    BindGrid();
}

void TfmZoekRing::changeEvent(QEvent* e) {
    QDialog::changeEvent(e);
    // If tbZoekRing was closed while another window was active, it is opened again on return.
    if (e->type() == QEvent::ActivationChange && isActiveWindow()) ui::Guard([this] { BindGrid(); });
}

// Can be called at any time: the table is opened only when closed, and a source is set only when
// it differs, so a repeated call does not disturb the grid.
void TfmZoekRing::BindGrid() {
    core::TDM& dm = *core::DM;
    if (!dm.tbZoekRing.Active()) dm.tbZoekRing.Open();
    if (DBGrid1->Model().DataSource() != &dm.dsZoekRing) DBGrid1->SetDataSource(&dm.dsZoekRing);
    if (DBNavigator1->DataSource() != &dm.dsZoekRing) DBNavigator1->SetDataSource(&dm.dsZoekRing);
}

// OK, Annuleren and Escape all end here, so the tab is remembered whatever the result.
void TfmZoekRing::done(int result) {
    if (TSettingsFile* settings = core::Instellingen())
        settings->WriteInteger(QLatin1String(kTabbladKey), PageControl1->currentIndex());
    QDialog::done(result);
}

void TfmZoekRing::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_F1) {
        core::ToonHelp(kHelpContext);
        return;
    }
    QDialog::keyPressEvent(e);
}

// ---- The tabs ----------------------------------------------------------------------------

void TfmZoekRing::TabEnter(int tab) {
    // Only the go-to edits are emptied; the criteria on the extended tab and the search text
    // survive a change of tab.
    for (QLineEdit* e : {edDuifOrgan, edDuifJaar, edDuifRing, edJaarVerkort, edRingVerkort}) {
        const QSignalBlocker block(e);
        e->clear();
    }
    core::TDM& dm = *core::DM;
    db::Dataset& ds = dm.tbZoekRing;
    dm.dsZoekRing.SetEnabled(false);
    ds.Close();
    switch (tab) {
        case TabGaNaar:
            ds.SetFiltered(false);
            ds.SetFilter({});
            ds.SetIndexName({});
            break;
        case TabVerkort:
            // Switches the filter off but leaves its text in the dataset, unlike the first tab,
            // which removes both.
            ds.SetFiltered(false);
            ds.SetIndexName(QStringLiteral("OpZoekSleutel"));
            break;
        // The extended and text tabs leave the filter alone, so going from one to the other keeps
        // the birds that are shown.
        default: ds.SetIndexName({}); break;
    }
    ds.Open();
    dm.dsZoekRing.SetEnabled(true);
}

void TfmZoekRing::GaNaarRing() {
    pigeons::GaNaarSleutel(core::DM->tbZoekRing, edDuifJaar->text(), {edDuifOrgan->text(), edDuifRing->text()});
}

// Puts the normalised year back without signalling a text change, then searches. The ring may
// still be empty at that point, so the search can run on the year and organisation alone.
void TfmZoekRing::DuifJaarExit() {
    const QSignalBlocker block(edDuifJaar);
    edDuifJaar->setText(core::NormalizeJaar(edDuifJaar->text()));
    if (!edDuifJaar->text().isEmpty()) GaNaarRing();
}

void TfmZoekRing::JaarVerkortExit() {
    // The full year is kept in verkortJaar_ because the edit holds only two characters.
    // VerkortZoeken reads this field, so a newly typed year counts once its edit has been left.
    verkortJaar_ = core::NormalizeJaar(edJaarVerkort->text());
    if (!edJaarVerkort->text().isEmpty()) VerkortZoeken();
}

void TfmZoekRing::VerkortZoeken() {
    pigeons::GaNaarSleutel(core::DM->tbZoekRing, verkortJaar_, {edRingVerkort->text()});
}

// Stores the year in the owner record, from which FormShow fills the edit next time. If an empty
// year is stored, the next showing replaces it with the current one.
void TfmZoekRing::MeJaarExit() {
    const QString jaar = core::NormalizeJaar(meJaar->text());
    {
        const QSignalBlocker block(meJaar);
        meJaar->setText(jaar);
    }
    SchrijfZoekJaar(jaar);
}

void TfmZoekRing::MeDuifRingKortExit() {
    const QString t = meDuifRingKort->text();
    // Only three digits may stay: "12" and "12a" are cleared, "012" is kept.
    if (t.size() < 3 || !core::IsAllDigits(t)) {
        const QSignalBlocker block(meDuifRingKort);
        meDuifRingKort->clear();
    }
}

void TfmZoekRing::SchrijfZoekJaar(const QString& jaar) {
    db::Dataset& eig = core::DM->tbEigenaar;
    // With the owner table closed the year is simply not kept, and the search goes on without it.
    if (!eig.Active()) return;
    eig.Edit();
    eig.FieldByName(QStringLiteral("ZoekJaar")).SetAsString(jaar);
    eig.Post();
}

// ---- Selections ----------------------------------------------------------------------------

bool TfmZoekRing::StartSelectie() {
    ui::Zandloper zandloper;
    core::TDM& dm = *core::DM;
    dm.dsZoekRing.SetEnabled(false);
    // The destructor switches the source on again at every way out, including the return on an
    // invalid year and an exception.
    struct Weer {
        db::DataSource& ds;
        ~Weer() { ds.SetEnabled(true); }
    } weer{dm.dsZoekRing};

    if (meJaar->text().isEmpty()) meJaar->setText(QStringLiteral("1900"));
    if (cboDuifcode->currentIndex() < 0) Prepare(QStringLiteral("*"));
    int jaar = 0;
    // A year that cannot be read leaves the current filter as it is, and false keeps
    // AllesOvernemen from closing the dialog.
    if (!pigeons::LeesVanafJaar(meJaar->text(), &jaar)) {
        ui::ShowMessage(QStringLiteral("Ongeldig jaar: ") + meJaar->text());
        return false;
    }
    pigeons::ZoekKeuze k;
    k.vanafJaar = jaar;
    k.ringKort = meDuifRingKort->text();
    k.duifcode = cboDuifcode->currentText().left(1);
    k.geslachtIndex = rgGeslacht->ItemIndex();
    if (!dm.tbZoekRing.Active()) dm.tbZoekRing.Open();
    pigeons::PasSelectieToe(dm.tbZoekRing, true, pigeons::ZoekSelectie(k));
    return true;
}

void TfmZoekRing::AllesOvernemen() {
    if (!StartSelectie()) return;
    // Set after StartSelectie, which may call Prepare and so put keuze_ back to 1.
    keuze_ = 2;
    accept();
}

void TfmZoekRing::ZoekTekst() {
    ui::Zandloper zandloper;
    core::TDM& dm = *core::DM;
    db::Dataset& ds = dm.tbZoekRing;
    if (!ds.Active()) ds.Open();
    // An earlier selection would otherwise limit the birds that the text search goes through.
    ds.SetFiltered(false);
    ds.SetFilter({});
    dm.dsZoekRing.SetEnabled(false);
    const QString status = QStringLiteral("Aantal gevonden") + QStringLiteral(": ");
    lbStatus->setText(status);
    // Painted at once, because the search keeps the event loop from running until it has finished.
    lbStatus->repaint();
    // The grid is detached and shows no rows while the marks are being written; Weer connects it
    // again.
    DBGrid1->SetDataSource(nullptr);
    DBGrid1->repaint();

    pigeons::Bijgewerkt gevonden;
    {
        // Whatever happens, the grid comes back with the marks as they stand
        // (a bird another workstation changed meanwhile keeps the mark it
        // had, and so does a bird without year or ring).
        struct Weer {
            TfmZoekRing& fm;
            core::TDM& dm;
            ~Weer() {
                // The order matters: the source comes on, the filter picks the marked birds, and
                // only then does the grid get its source back. The filter step runs inside
                // ui::Guard because an exception that leaves a destructor ends the program.
                dm.dsZoekRing.SetEnabled(true);
                ui::Guard([this] {
                    pigeons::PasSelectieToe(dm.tbZoekRing, true,
                                            db::Filter::Eq(QLatin1String(pigeons::kSelectieVeld), QLatin1String(pigeons::kGevonden)));
                });
                fm.DBGrid1->SetDataSource(&dm.dsZoekRing);
            }
        } weer{*this, dm};
        // The marks are written first; the end of this block then runs Weer, which filters on
        // them.
        gevonden = pigeons::MarkeerZoektekst(ds, edZoektekst->text());
    }
    // The count is of the birds that match, whatever marks could be written.
    lbStatus->setText(status + QString::number(gevonden.aantal));
    lbStatus->repaint();
    // Comes after the block, so the grid already shows the result when the warning appears.
    if (!gevonden.Heel())
        core::ToonWaarschuwing(gevonden.Waarschuwing(
            QStringLiteral("is de markering wel bijgewerkt"),
            QStringLiteral("Zoek opnieuw om ook de markering van deze duiven bij te werken.")));
}

void TfmZoekRing::GridDblClick() {
    // For the print list a double click adds the bird and leaves the dialog open, so several can
    // be added in one showing. In the other modes it equals OK.
    if (mode_ != ModePrintList) {
        accept();
        return;
    }
    core::TDM& dm = *core::DM;
    if (dm.tbZoekRing.Active() && !dm.tbZoekRing.IsEmpty()) pigeons::VoegToeAanPrintList(dm.tbZoekRing, dm.tbPrintList);
}

TfmZoekRing::Uitkomst TfmZoekRing::Kies(int geslacht, const QString& code, int mode) {
    // Without the form or the data module the caller gets the same answer as after Annuleren.
    if (!fmZoekRing || !core::DM) return Uitkomst::Geannuleerd;
    // Sets only the radio button; the sex limits the list once StartSelectie has run.
    fmZoekRing->rgGeslacht->SetItemIndex(geslacht);
    fmZoekRing->PrepareMode(code, mode);
    if (ui::ShowModal(fmZoekRing) != ui::mrOk) return Uitkomst::Geannuleerd;
    db::Dataset& zoek = core::DM->tbZoekRing;
    // OK on an empty list is reported apart from cancelling, so a caller can tell the user that
    // nothing was found.
    return zoek.Active() && !zoek.IsEmpty() ? Uitkomst::Gekozen : Uitkomst::Geen;
}

TfmZoekRing::Uitkomst TfmZoekRing::KiesVoorEdits(QLineEdit* organ, QLineEdit* jaar, QLineEdit* ring) {
    const Uitkomst u = Kies(0, QStringLiteral("*"));
    if (u == Uitkomst::Geen) ui::ShowMessage(QStringLiteral("Geen duiven gevonden"));
    // The three edits are overwritten only for a chosen bird; after a cancel or an empty result
    // they keep their texts.
    if (u != Uitkomst::Gekozen) return u;
    db::Dataset& zoek = core::DM->tbZoekRing;
    organ->setText(zoek.FieldByName(QStringLiteral("DuifOrgan")).AsString());
    jaar->setText(zoek.FieldByName(QStringLiteral("DuifJaar")).AsString());
    ring->setText(zoek.FieldByName(QStringLiteral("DuifRing")).AsString());
    return u;
}
