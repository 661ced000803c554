/*
 * Runs a search from the ring edits into the data module's tbNakomel and shows the result in the
 * grid. LoadInstellingen has to come before a search or a showing: it binds the grid, the hidden
 * edit and the listener and restores the choices. Closing stores the choices and lets go of the
 * edit and the listener, so the next showing needs LoadInstellingen again. The graph, the results
 * and the pedigree go through OpDuif, which first moves tbDuiven to the bird of the current row.
 * Row changes reach ToonExtra through the listener, but not while zoekt_ is set.
 */
#include "pedigree/forms/NakomScherm.h"

#include <QApplication>
#include <algorithm>
#include <QComboBox>
#include <QEvent>
#include <QFile>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSplitter>
#include <QStatusBar>
#include <QVBoxLayout>

#include "core/Hulpfuncties.h"
#include "core/HulpfunctiesDb.h"
#include "core/Settings.h"
#include "core/Unit3.h"
#include "core/forms/PrintIns.h"
#include "core/forms/hoofmenu.h"
#include "pedigree/Nakomelingen.h"
#include "pedigree/forms/SchermStam.h"
#include "pigeons/forms/ZoekRing.h"
#include "core/forms/RadioGroup.h"
#include "platform/db/Dataset.h"
#include "platform/print/Printer/PrinterCanvas.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DataControls.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Vorm.h"

TfmNakomelingen* fmNakomelingen = nullptr;

namespace {

// What is stored under these keys is the position in each list, not the code character.
const char* const kCodeKeys[] = {"Nakomelingen_Duifcode1", "Nakomelingen_Duifcode2", "Nakomelingen_Duifcode3"};
const QString kGeneraties = QStringLiteral("Nakomelingen_AantalGeneraties");
const QString kNiveau = QStringLiteral("Nakomelingen_Niv");
const QString kExtra = QStringLiteral("Nakomelingen_ExtraDisplay");

}  // namespace

TfmNakomelingen::TfmNakomelingen(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("fmNakomelingen"));
    setWindowTitle(QStringLiteral("Nakomelingen"));

    auto* gbRing = new QGroupBox(QStringLiteral("Ringnummer"));
    gbRing->setObjectName(QStringLiteral("gbRingnummer"));
    edDuifOrgan = ui::Edit(nullptr, "edDuifOrgan", 5, 60);
    edDuifJaar = ui::Edit(nullptr, "edDuifJaar", 4, 50);
    edDuifRing = ui::Edit(nullptr, "edDuifRing", 7, 80);
    bbZoekRing = ui::Named<QPushButton>(nullptr, "bbZoekRing", QStringLiteral("..."));
    bbZoekRing->setToolTip(QStringLiteral("Zoeken ringnummer"));
    auto* lr = new QHBoxLayout(gbRing);
    for (QWidget* w : {static_cast<QWidget*>(edDuifOrgan), static_cast<QWidget*>(edDuifJaar),
                       static_cast<QWidget*>(edDuifRing), static_cast<QWidget*>(bbZoekRing)})
        lr->addWidget(w);

    auto* gbGen = new QGroupBox(QStringLiteral("Aantal generaties"));
    edAantalGeneraties = ui::Edit(nullptr, "edAantalGeneraties", 2, 40);
    (new QHBoxLayout(gbGen))->addWidget(edAantalGeneraties);

    auto* gbCodes = new QGroupBox(QStringLiteral("Duifcodes"));
    auto* lc = new QHBoxLayout(gbCodes);
    // Addresses of the members, so that one loop can make the three boxes and still fill the named
    // fields.
    QComboBox** lijsten[] = {&cbDuifcode1, &cbDuifcode2, &cbDuifcode3};
    const char* namen[] = {"cbDuifcode1", "cbDuifcode2", "cbDuifcode3"};
    for (int i = 0; i < 3; ++i) {
        *lijsten[i] = new QComboBox;
        (*lijsten[i])->setObjectName(namen[i]);
        (*lijsten[i])->setMinimumWidth(140);
        lc->addWidget(*lijsten[i]);
    }
    cbGeslacht = new QComboBox;
    cbGeslacht->setObjectName(QStringLiteral("cbGeslacht"));
    // FindNakomelingen hands the bare index to NakomFilter, with Alle as 0, Doffers as 1 and
    // Duivinnen as 2; a new or moved entry has to be matched there.
    cbGeslacht->addItems({QStringLiteral("Alle"), QStringLiteral("Doffers"), QStringLiteral("Duivinnen")});
    lc->addWidget(new QLabel(QStringLiteral("Geslacht")));
    lc->addWidget(cbGeslacht);

    auto* gbAantal = new QGroupBox(QStringLiteral("Aantal gevonden"));
    lbAantalGevonden = new QLabel(QStringLiteral("0"));
    lbAantalGevonden->setObjectName(QStringLiteral("lbAantalGevonden"));
    (new QHBoxLayout(gbAantal))->addWidget(lbAantalGevonden);

    bbZoeken = ui::Named<QPushButton>(nullptr, "bbZoeken", QStringLiteral("Selecteer"));
    bbPrinten = ui::Named<QPushButton>(nullptr, "bbPrinten", QStringLiteral("Afdrukken"));
    bbStamboom = ui::Named<QPushButton>(nullptr, "bbStamboom", QStringLiteral("Stamboom"));
    bbPrestaties = ui::Named<QPushButton>(nullptr, "bbPrestaties", QStringLiteral("&Prestaties"));

    DBGrid1 = new ui::DBGrid;
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);

    // Follows the grid's current row (bound while the window is in use).
    edDuifRingTot = new ui::DBEdit(this);
    // This edit stands in no layout, so it got the dialog as its parent when it was made.
    edDuifRingTot->setObjectName(QStringLiteral("edDuifRingTot"));
    edDuifRingTot->setReadOnly(true);
    edDuifRingTot->hide();

    auto* extra = new QWidget;
    rgExtraDisplay = new TRadioGroup(QStringLiteral("rgExtraDisplay"), QStringLiteral("Extra scherm"), extra);
    // ToonExtra tests for index 1 and LoadInstellingen clamps the stored choice to 0..1, so a
    // third item means changing both.
    rgExtraDisplay->SetItems({QStringLiteral("Uit"), QStringLiteral("&Prestaties")});
    rgExtraDisplay->SetItemIndex(0);
    cbVeldrinaxNiv = ui::Named<QComboBox>(extra, "cbVeldrinaxNiv");
    ScrollBox1 = ui::Named<QScrollArea>(extra, "ScrollBox1");
    Image1 = ui::Named<QLabel>(ScrollBox1, "Image1");
    ScrollBox1->setWidget(Image1);
    auto* keuzes = new QHBoxLayout;
    keuzes->addWidget(rgExtraDisplay);
    keuzes->addWidget(cbVeldrinaxNiv, 0, Qt::AlignTop);
    keuzes->addStretch();
    auto* le = new QVBoxLayout(extra);
    le->setContentsMargins(0, 0, 0, 0);
    le->addLayout(keuzes);
    le->addWidget(ScrollBox1, 1);
    auto* splitter = new QSplitter(Qt::Horizontal);
    splitter->addWidget(DBGrid1);
    splitter->addWidget(extra);
    splitter->setStretchFactor(0, 3);
    splitter->setStretchFactor(1, 2);

    StatusBar1 = new QStatusBar;
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));

    auto* boven = new QHBoxLayout;
    for (QWidget* w : {static_cast<QWidget*>(gbRing), static_cast<QWidget*>(gbGen), static_cast<QWidget*>(gbCodes),
                       static_cast<QWidget*>(gbAantal)})
        boven->addWidget(w);
    boven->addStretch();
    auto* knoppen = new QHBoxLayout;
    for (QPushButton* b : {bbZoeken, bbPrinten, bbStamboom, bbPrestaties}) knoppen->addWidget(b);
    knoppen->addStretch();
    // The groups, buttons and splitter were made without a parent; adding them to the dialog's
    // layout puts them under the dialog, which then owns and deletes them.
    auto* hoofd = new QVBoxLayout(this);
    hoofd->addLayout(boven);
    hoofd->addLayout(knoppen);
    hoofd->addWidget(splitter, 1);
    hoofd->addWidget(StatusBar1);
    resize(1200, 700);
    // Needs Image1, and gives afbeelding_ its size, so that Afbeelding() is a white picture from
    // the start.
    WisAfbeelding();

    bbZoeken->setDefault(true);
    connect(bbZoeken, &QPushButton::clicked, this, [this] { ui::Guard([this] { FindNakomelingen(); }); });
    connect(bbPrinten, &QPushButton::clicked, this, [this] { ui::Guard([this] { bbPrintenClick(); }); });
    connect(bbStamboom, &QPushButton::clicked, this, [this] { ui::Guard([this] { bbStamboomClick(); }); });
    connect(bbZoekRing, &QPushButton::clicked, this, [this] { ui::Guard([this] { bbZoekRingClick(); }); });
    connect(DBGrid1, &ui::DBGrid::RecordDoubleClicked, this, [this] { ui::Guard([this] { bbStamboomClick(); }); });
    connect(bbPrestaties, &QPushButton::clicked, this, [this] { ui::Guard([this] { bbPrestatiesClick(); }); });
    connect(rgExtraDisplay, &TRadioGroup::Clicked, this, [this] { ui::Guard([this] { ToonExtra(); }); });
    // The activated signal comes only from a choice by the user, so filling the list in
    // LoadInstellingen does not draw the pane.
    connect(cbVeldrinaxNiv, &QComboBox::activated, this, [this] { ui::Guard([this] { ToonExtra(); }); });

    // Typing a full part moves on; changing year or ring empties the list.
    const std::pair<QLineEdit*, QWidget*> volgende[] = {
        {edDuifOrgan, edDuifJaar}, {edDuifJaar, edDuifRing}, {edDuifRing, bbZoeken}};
    for (const auto& [edit, naar] : volgende) ui::VolgendBijVol(edit, naar);
    // textChanged also fires on setText from code, so a ring that another window puts in the edits
    // empties the list just as typing does. Fill the edits before a search, not after it.
    for (QLineEdit* e : {edDuifJaar, edDuifRing})
        connect(e, &QLineEdit::textChanged, this, [this] { ui::Guard([this] { WisLijst(); }); });
    // A year that NormalizeJaar rewrites fires textChanged and so empties the list; a year that
    // stays the same leaves it alone.
    connect(edDuifJaar, &QLineEdit::editingFinished, this,
            [this] { edDuifJaar->setText(core::NormalizeJaar(edDuifJaar->text())); });
    for (QLineEdit* e : {edDuifOrgan, edDuifJaar, edDuifRing}) e->installEventFilter(this);
}

// The listener holds a pointer to this window and may not outlive it. After done, or after a
// Detach event, luister_ is 0 and there is nothing left to withdraw.
TfmNakomelingen::~TfmNakomelingen() {
    if (luister_ && core::DM) core::DM->dsNakomel.Unlisten(luister_);
}

// Installed on the three ring edits. The result of the base class is returned, so the edits still
// get the event after the status text has changed.
bool TfmNakomelingen::eventFilter(QObject* o, QEvent* e) {
    if (e->type() == QEvent::FocusIn && o != nullptr) ToonStatus(QStringLiteral("Selecteer een ringnummer"));
    return QDialog::eventFilter(o, e);
}

// A store set in the static field goes before that of the main window. The result is null when
// neither is there: LoadInstellingen then falls back on first entries and one generation, and
// SaveInstellingen does nothing.
TSettingsFile* TfmNakomelingen::Instellingen() const {
    if (instellingen) return instellingen;
    return fmHoofdScherm ? fmHoofdScherm->SettingsFile() : nullptr;
}

// repaint draws at once instead of waiting for the event loop, so the progress texts show while
// FindNakomelingen is still busy.
void TfmNakomelingen::ToonStatus(const QString& tekst) {
    StatusBar1->showMessage(tekst);
    StatusBar1->repaint();
}

// Closes tbGeneratie, makes the offspring table anew and opens it again, in the same order as
// FindNakomelingen. Without a data module it returns at once, so the edits can be filled before
// there is one.
void TfmNakomelingen::WisLijst() {
    core::TDM* dm = core::DM;
    if (!dm) return;
    dm->tbGeneratie.Close();
    core::RecreateNakomel();
    dm->tbNakomel.Open();
    lbAantalGevonden->setText(QStringLiteral("0"));
}

// Can run again and again on the same window: columns and listener are added only when they are
// not there yet, and the lists are cleared before they are filled. Needs core::DM. The sex choice
// is neither stored nor reset, so it stays as it was left.
void TfmNakomelingen::LoadInstellingen() {
    core::TDM& dm = *core::DM;
    lbAantalGevonden->setText(QStringLiteral("0"));
    // An offspring file that exists is opened as it is; only a missing one is made first.
    if (!dm.tbNakomel.Active()) {
        if (!QFile::exists(dm.tbNakomel.FilePath())) core::RecreateNakomel();
        dm.tbNakomel.Open();
    }
    if (DBGrid1->Model().columnCount() == 0) {
        DBGrid1->SetDataSource(&dm.dsNakomel);
        const std::pair<const char*, const char*> kolommen[] = {
            {"Generatie", "Gen"},  {"DuifRingTot", "Ringnummer"}, {"Geslacht", "G"},     {"Duifnaam", "Duifnaam"},
            {"Duifcodes", "Duifcodes"}, {"VaderTot", "Vader"},   {"MoederTot", "Moeder"}};
        for (const auto& [veld, titel] : kolommen) DBGrid1->AddColumn(veld, titel);
    }
    // Set on each call, not just once with the grid columns, because done takes the data source
    // away.
    edDuifRingTot->SetDataField(QStringLiteral("DuifRingTot"));
    edDuifRingTot->SetDataSource(&dm.dsNakomel);
    if (!luister_)
        luister_ = dm.dsNakomel.Listen([this](db::DataEvent e, db::Field*) {
            // The registration ends here, so its number is forgotten; otherwise done or the
            // destructor would still try to withdraw it.
            if (e == db::DataEvent::Detach) {
                luister_ = 0;
                return;
            }
            // Without the zoekt_ test the pane could look up and draw a bird for each row that a
            // running search touches.
            if (!zoekt_ && (e == db::DataEvent::RecordChange || e == db::DataEvent::DataSetChange))
                ui::Guard([this] { ToonExtra(); });
        });

    for (QComboBox* cb : {cbDuifcode1, cbDuifcode2, cbDuifcode3}) cb->clear();
    // The first list starts with an entry whose code is "*", the other two with an empty one, so
    // the default result of GekozenCodes is "*", "" and "".
    cbDuifcode1->addItem(QStringLiteral("* - ") + QStringLiteral("Alle duifcodes"));
    cbDuifcode2->addItem(QString());
    cbDuifcode3->addItem(QString());
    if (dm.tbDuifCods.Active()) {
        db::Dataset& codes = dm.tbDuifCods;
        // Quiet during the loop, so that controls bound to the code table do not follow it row by
        // row; the table is back on its first row before the source goes on.
        dm.dsDuifCods.SetEnabled(false);
        for (codes.First(); !codes.Eof(); codes.Next()) {
            const QString entry = codes.FieldByName(QStringLiteral("DuifCode")).AsString() + QStringLiteral(" - ") +
                                  codes.FieldByName(QStringLiteral("Omschrijving")).AsString();
            for (QComboBox* cb : {cbDuifcode1, cbDuifcode2, cbDuifcode3}) cb->addItem(entry);
        }
        codes.First();
        dm.dsDuifCods.SetEnabled(true);
    }
    {
        const QSignalBlocker blok(cbVeldrinaxNiv);
        cbVeldrinaxNiv->clear();
        db::Dataset& eig = dm.tbEigenaar;
        // There are sixteen entries even when tbEigenaar is closed, blank ones in that case, so
        // index 0 always belongs to PrestNiv1 and ToonExtra can use index + 1 as the level.
        for (int n = 1; n <= 16; ++n)
            cbVeldrinaxNiv->addItem(eig.Active() ? eig.FieldByName(QStringLiteral("PrestNiv%1").arg(n)).AsString() : QString());
        cbVeldrinaxNiv->setCurrentIndex(0);
    }
    TSettingsFile* s = Instellingen();
    QComboBox* lijsten[] = {cbDuifcode1, cbDuifcode2, cbDuifcode3};
    for (int i = 0; i < 3; ++i) {
        const int k = s ? s->ReadInteger(QString::fromLatin1(kCodeKeys[i])) : 0;
        // A stored position outside the list falls back to the first entry: with 5 entries 4 is
        // kept, while 5 or -1 becomes 0.
        lijsten[i]->setCurrentIndex(k >= 0 && k < lijsten[i]->count() ? k : 0);
    }
    if (s) {
        const QSignalBlocker blok(cbVeldrinaxNiv);
        const int niv = s->ReadInteger(kNiveau);
        if (niv >= 0 && niv < cbVeldrinaxNiv->count()) cbVeldrinaxNiv->setCurrentIndex(niv);
        // A stored choice past the last item takes the last.
        rgExtraDisplay->SetItemIndex(std::clamp(s->ReadInteger(kExtra), 0, 1));
    }
    const int n = pedigree::GeldigeGeneraties(s ? s->ReadInteger(kGeneraties) : 1);
    edAantalGeneraties->setText(QString::number(n));
}

// Gives three items in the order of the boxes. The empty entry yields an empty string that keeps
// its place, so the second item belongs to cbDuifcode2 even when nothing is chosen there.
QStringList TfmNakomelingen::GekozenCodes() const {
    QStringList codes;
    for (QComboBox* cb : {cbDuifcode1, cbDuifcode2, cbDuifcode3}) codes << cb->currentText().left(1).trimmed();
    return codes;
}

// Runs at the end of a search and on closing. A box without a choice has index -1 and is stored as
// 0, the first entry; a generation text that DigitsToInt turns into 0 is stored as 1.
void TfmNakomelingen::SaveInstellingen() {
    TSettingsFile* s = Instellingen();
    if (!s) return;
    QComboBox* lijsten[] = {cbDuifcode1, cbDuifcode2, cbDuifcode3};
    for (int i = 0; i < 3; ++i) s->WriteInteger(QString::fromLatin1(kCodeKeys[i]), std::max(0, lijsten[i]->currentIndex()));
    const int generaties = core::DigitsToInt(edAantalGeneraties->text());
    s->WriteInteger(kGeneraties, generaties == 0 ? 1 : generaties);
    s->WriteInteger(kNiveau, std::max(0, cbVeldrinaxNiv->currentIndex()));
    s->WriteInteger(kExtra, std::max(0, rgExtraDisplay->ItemIndex()));
}

// QDialog's accept and reject both end in done, so the clean-up stands here once for each way of
// closing.
void TfmNakomelingen::done(int r) {
    // Closing keeps the choices, hands the search cursor back on its primary
    // index (other windows list birds through it) and unbinds the hidden edit.
    ui::Guard([this] {
        SaveInstellingen();
        if (core::DM) {
            db::Dataset& zoek = core::DM->tbZoekRing;
            if (!zoek.IndexName().isEmpty()) zoek.SetIndexName({});
        }
        edDuifRingTot->SetDataSource(nullptr);
        if (luister_ && core::DM) core::DM->dsNakomel.Unlisten(luister_);
        // Zero lets the next LoadInstellingen register again and keeps the destructor from
        // withdrawing the listener a second time.
        luister_ = 0;
    });
    QDialog::done(r);
}

// Makes the offspring table anew, lets TNakomZoeker fill it and only then sets the sex filter, so
// the count during the search is of both sexes and the final count is read again with the filter
// on. Needs core::DM. When the search throws, the choices are not stored.
void TfmNakomelingen::FindNakomelingen() {
    core::TDM& dm = *core::DM;
    ui::Zandloper zandloper;
    // The destructor runs on every way out, also by an exception: it lets row changes through
    // again and draws the pane once for the row that is current then. The drawing goes through
    // ui::Guard because an exception that leaves a destructor ends the program.
    struct Zoekt {
        TfmNakomelingen* v;
        ~Zoekt() {
            v->zoekt_ = false;
            ui::Guard([this] { v->ToonExtra(); });
        }
    } zoekt{this};
    zoekt_ = true;
    lbAantalGevonden->setText(QStringLiteral("0"));
    lbAantalGevonden->repaint();
    const QStringList codes = GekozenCodes();
    {
        const QSignalBlocker blok(edDuifJaar);
        dm.tbGeneratie.Close();
    }
    core::RecreateNakomel();
    dm.tbNakomel.Open();
    bool ok = false;
    int n = edAantalGeneraties->text().toInt(&ok);
    // Text that is no whole number, such as an empty field, counts as one generation. The edit is
    // changed along with n, so SaveInstellingen reads the number that was used.
    if (!ok) {
        edAantalGeneraties->setText(QStringLiteral("1"));
        n = 1;
    }
    if (!dm.tbZoekRing.Active()) dm.tbZoekRing.Open();
    pedigree::TNakomZoeker zoeker(dm.tbZoekRing, dm.tbNakomel);
    zoeker.OnGeneratie = [this](int g) {
        ToonStatus(g == 1 ? QStringLiteral("Zoeken in generatie 1") : QStringLiteral("Zoeken in generatie") + ' ' + QString::number(g));
    };
    zoeker.OnGevonden = [this](int aantal) {
        lbAantalGevonden->setText(QString::number(aantal));
        lbAantalGevonden->repaint();
    };
    zoeker.Zoek(edDuifOrgan->text(), edDuifJaar->text(), edDuifRing->text(), n, codes);
    dm.tbNakomel.SetFilter(pedigree::NakomFilter(cbGeslacht->currentIndex()));
    dm.tbNakomel.SetFiltered(true);
    dm.tbNakomel.First();
    SaveInstellingen();
    lbAantalGevonden->setText(QString::number(dm.tbNakomel.RecordCount()));
    ToonStatus(QStringLiteral("Zoeken voltooid"));
}

// Only the value 1 means a file: no printer is passed and the caller uses the returned lines.
// Other values pass the printer. The ring comes from the edits, so it is the bird searched for and
// not the one on the current row.
QStringList TfmNakomelingen::DrukLijst(int naarBestand) {
    const QString ring = core::RingToText(edDuifOrgan->text(), edDuifJaar->text(), edDuifRing->text());
    return pedigree::DrukNakomLijst(core::DM->tbNakomel, ring, naarBestand == 1 ? nullptr : &print::Printer());
}

// The lines are made before the name is asked, and the start folder is restored before the test
// for a cancelled dialog, so on both outcomes.
void TfmNakomelingen::OpslaanTekst() {
    const QStringList regels = DrukLijst(1);
    const QString naam = ui::GetSaveFileName(this, QStringLiteral("Opslaan als ..."), QString(), QString());
    if (fmHoofdScherm) fmHoofdScherm->RestoreStartFolder();
    if (naam.isEmpty()) return;
    bool gelukt = false;
    {
        // It has a block of its own so that it is gone before the message waits for the user.
        ui::Zandloper zandloper;
        gelukt = pedigree::SchrijfNakomTekst(regels, naam);
    }
    ui::ShowMessage(gelukt ? QStringLiteral("Gereed") : QStringLiteral("Fout bij opslaan"));
}

void TfmNakomelingen::bbPrintenClick() {
    if (!fmPrinterInstellingen) return;
    fmPrinterInstellingen->Setup(6);
    if (ui::ShowModal(fmPrinterInstellingen) != QDialog::Accepted) return;
    if (fmPrinterInstellingen->AfdrukkenNaarBestand())
        OpslaanTekst();
    else
        DrukLijst(0);
}

// Moving tbDuiven is the real result, as the callers' next step works on its current row. Locate
// pairs names and values by position, so both field lists must keep the same order. A closed or
// empty offspring list also gives false.
bool TfmNakomelingen::OpDuif() {
    core::TDM& dm = *core::DM;
    db::Dataset& lijst = dm.tbNakomel;
    if (!lijst.Active() || lijst.IsEmpty()) return false;
    const QVariantList sleutel = lijst.FieldValues(QStringLiteral("DuifJaar;DuifOrgan;DuifRing"));
    return dm.tbDuiven.Locate(QStringLiteral("DuifJaar;DuifOrgan;DuifRing"), sleutel);
}

// The label gets a copy of the picture, so later drawing in afbeelding_ stays unseen until
// setPixmap is called again, as ToonExtra does.
void TfmNakomelingen::WisAfbeelding() {
    afbeelding_ = QImage(816, 1172, QImage::Format_RGB32);
    afbeelding_.fill(Qt::white);
    Image1->setPixmap(QPixmap::fromImage(afbeelding_));
    Image1->adjustSize();
}

// OpDuif stands last in the test, so tbDuiven moves only when the graph is switched on and there
// is a function to draw it. With the pane on "Uit", walking through the grid leaves that table
// where it is.
void TfmNakomelingen::ToonExtra() {
    if (rgExtraDisplay->ItemIndex() != 1 || !TekenGrafiek || !core::DM || !OpDuif()) {
        WisAfbeelding();
        return;
    }
    WisAfbeelding();
    // Index 2 draws level 3; a box without a choice, index -1, draws level 1.
    TekenGrafiek(afbeelding_, std::max(cbVeldrinaxNiv->currentIndex(), 0) + 1);
    Image1->setPixmap(QPixmap::fromImage(afbeelding_));
}

void TfmNakomelingen::bbPrestatiesClick() {
    if (!OpDuif()) {
        ui::ShowMessage(QStringLiteral("Duif niet gevonden") + QStringLiteral("  (01)"));
        return;
    }
    // Calling an empty std::function throws, hence the test.
    if (ToonPrestaties) ToonPrestaties();
}

// An empty list or a row without a ring is passed over in silence, while a ring that tbDuiven does
// not have gives a message. The mode is set before ShowModal, which returns only after the screen
// has closed.
void TfmNakomelingen::bbStamboomClick() {
    core::TDM& dm = *core::DM;
    db::Dataset& lijst = dm.tbNakomel;
    if (!lijst.Active() || lijst.IsEmpty() || lijst.FieldByName(QStringLiteral("DuifRing")).AsString().isEmpty()) return;
    if (!OpDuif()) {
        ui::ShowMessage(QStringLiteral("Duif niet gevonden"));
        return;
    }
    if (!FrmSchermStam) return;
    FrmSchermStam->SetMode(TFrmSchermStam::Modus::Lijst);
    ui::ShowModal(FrmSchermStam);
}

// A new year or ring that the choice puts in the edits empties the list through textChanged.
void TfmNakomelingen::bbZoekRingClick() {
    if (!fmZoekRing) return;
    ToonStatus(QStringLiteral("Selecteer een ringnummer"));
    TfmZoekRing::KiesVoorEdits(edDuifOrgan, edDuifJaar, edDuifRing);
}
