/*
 * Builds and runs the window with the list of birds, where the grid, the record panel, the photo
 * and the drawn picture follow the cursor tbDuiven2 through dsDuiven2. User choices go down
 * through ZetFilter, which turns them into a filter on that cursor; cursor changes come back up
 * through the listener set in BuildForm to RecordGewijzigd, which brings the photo, print colours
 * and extra picture up to date. LoadInstellingen has to run before the window is shown, because it
 * fills the boxes, opens the dataset and applies the filter. Showing attaches the grid through
 * Activeer, and closing passes through done, where FormClose detaches it and stores the choices
 * that the next LoadInstellingen reads.
 */
#include "pigeons/forms/DuivBest.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSplitter>
#include <QStatusBar>
#include <QStyle>
#include <QVBoxLayout>

#include "core/Hulpfuncties.h"
#include "core/Settings.h"
#include "core/Unit3.h"
#include "core/forms/RadioGroup.h"
#include "core/Schema.h"
#include "pigeons/DuifFotoBeeld.h"
#include "pigeons/DuifFotoNaam.h"
#include "pigeons/DuivBestFoto.h"
#include "pigeons/DuivSelectie.h"
#include "pigeons/forms/DuifFoto.h"
#include "core/forms/Help.h"
#include "core/forms/hoofmenu.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DBNavigator.h"
#include "platform/ui/DataControls.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Vorm.h"
#include "core/forms/HelpContexten.h"

TfmDuiven* fmDuiven = nullptr;

namespace {

constexpr int kHelpContext = core::help::Duivenlijst;
constexpr int kPictureWidth = 816;
constexpr int kPictureHeight = 1172;
const QString kAflopend = QStringLiteral("OpRingAflopend");

namespace key {
const QString Niv = QStringLiteral("Duivenscherm_Niv");
const QString Duifcode = QStringLiteral("Duivenscherm_Duifcode");
const QString Geslacht = QStringLiteral("Duivenscherm_Geslacht");
const QString ExtraDisplay = QStringLiteral("Duivenscherm_ExtraDisplay");
const QString Split = QStringLiteral("Duivenscherm_Split");
const QString Sortering = QStringLiteral("DuivenSortering");
}  // namespace key

// Makes a read-only field editor that knows its column but has no data source yet; BuildForm and
// Activeer attach that later. The object name is built from the column, so "Land" gives "dbeLand".
// A width of 0 leaves the sizing to the layout.
ui::DBEdit* Veld(QWidget* parent, const char* veld, int breedte = 0) {
    auto* e = new ui::DBEdit(parent);
    e->setObjectName(QStringLiteral("dbe") + veld);
    e->setReadOnly(true);
    e->SetDataField(veld);
    if (breedte > 0) e->setFixedWidth(breedte);
    return e;
}

// A stored item index: beyond the entries (or below 0) leaves no choice.
int Keuze(int opgeslagen, int aantal) { return opgeslagen >= 0 && opgeslagen < aantal ? opgeslagen : -1; }

}  // namespace

// The picture is allocated with undefined pixels, hence the fill before it is shown. BuildForm has
// to come first because UpdatePicture writes to Image1, which is made there.
TfmDuiven::TfmDuiven(QWidget* parent) : QDialog(parent), picture_(kPictureWidth, kPictureHeight, QImage::Format_RGB32) {
    BuildForm();
    picture_.fill(Qt::white);
    UpdatePicture();
}

TfmDuiven::~TfmDuiven() {
    // listen_ is 0 once the data source has reported Detach, so a registration that has already
    // ended is not given back again. The data module is tested too, as it may be gone before this
    // window.
    if (core::DM && listen_) core::DM->dsDuiven2.Unlisten(listen_);
}

void TfmDuiven::BuildForm() {
    setObjectName(QStringLiteral("fmDuiven"));
    setWindowTitle(QStringLiteral("Duiven"));
    setWindowFlags(windowFlags() | Qt::WindowMinMaxButtonsHint);
    resize(1280, 860);
    setWindowState(Qt::WindowMaximized);

    // Made without a parent: the splitter takes ownership when the panel is added to it further
    // down. The same goes for ScrollBox1.
    Panel3 = new QWidget;
    Panel3->setObjectName(QStringLiteral("Panel3"));

    // ---- Top panel: actions and selection
    auto* boven = ui::Named<QFrame>(Panel3, QStringLiteral("Panel1"));
    boven->setFrameShape(QFrame::StyledPanel);
    bbToevoegen = ui::Knop(boven, "bbToevoegen", QStringLiteral("Toevoegen"));
    bbVerwijderen = ui::Knop(boven, "bbVerwijderen", QStringLiteral("Verwijderen"));
    bbBewerken = ui::Knop(boven, "bbBewerken", QStringLiteral("Bewerken"));
    bbZoeken = ui::Knop(boven, "bbZoeken", QStringLiteral("Zoeken"));
    bbCopyDuif = ui::Knop(boven, "bbCopyDuif", QStringLiteral("Copiëren"), QStringLiteral("Duif copiëren"));
    bbChangeSortorder = ui::Knop(boven, "bbChangeSortorder", QString(), QStringLiteral("Omkeren sortering"));
    bbChangeSortorder->setIcon(style()->standardIcon(QStyle::SP_ArrowDown));
    bbRefresh = ui::Knop(boven, "bbRefresh", QStringLiteral("* Refresh"));
    bbZoekenPrestatiesBroersZusters =
        ui::Knop(boven, "bbZoekenPrestatiesBroersZusters", QStringLiteral("Zoeken prestaties broers zusters"));
    // The siblings' results are shown in the list viewer: the button stays
    // off until the viewer is made and takes it over.
    bbZoekenPrestatiesBroersZusters->setEnabled(false);
    bbPrestatiesFamilie = ui::Knop(boven, "bbPrestatiesFamilie", QStringLiteral("Prestaties familie"));

    cboDuifcode = ui::Named<QComboBox>(boven, QStringLiteral("cboDuifcode"));
    cboDuifcode->setMinimumWidth(170);
    cboGeslacht = ui::Named<QComboBox>(boven, QStringLiteral("cboGeslacht"));
    cboGeslacht->setMinimumWidth(100);
    edDad = ui::Named<QLineEdit>(boven, QStringLiteral("edDad"));
    edDad->setMaxLength(2);
    edDad->setFixedWidth(36);
    auto* gbGaNaar = ui::Named<QGroupBox>(boven, QStringLiteral("gbGaNaar"), QStringLiteral("Ga naar"));
    edDuifOrgan = ui::Edit(gbGaNaar, "edDuifOrgan", 5, 56);
    edDuifJaar = ui::Edit(gbGaNaar, "edDuifJaar", 4, 46);
    edDuifRing = ui::Edit(gbGaNaar, "edDuifRing", 7, 72);
    {
        auto* l = new QHBoxLayout(gbGaNaar);
        l->addWidget(edDuifOrgan);
        l->addWidget(edDuifJaar);
        l->addWidget(edDuifRing);
    }
    rgExtraDisplay = new TRadioGroup(QStringLiteral("rgExtraDisplay"), QStringLiteral("Extra scherm"), boven);
    rgExtraDisplay->SetItems({QStringLiteral("Uit"), QStringLiteral("Stamboom"), QStringLiteral("&Prestaties")});
    cbVeldrinaxNiv = ui::Named<QComboBox>(boven, QStringLiteral("cbVeldrinaxNiv"));
    cbVeldrinaxNiv->setMinimumWidth(100);
    {
        auto* knoppen = new QHBoxLayout;
        for (QPushButton* b : {bbToevoegen, bbVerwijderen, bbBewerken, bbZoeken, bbCopyDuif, bbChangeSortorder, bbRefresh,
                               bbZoekenPrestatiesBroersZusters, bbPrestatiesFamilie})
            knoppen->addWidget(b);
        knoppen->addStretch();
        auto* sel = new QGridLayout;
        sel->addWidget(new QLabel(QStringLiteral("Duifcode"), boven), 0, 0);
        sel->addWidget(cboDuifcode, 1, 0);
        sel->addWidget(new QLabel(QStringLiteral("Geslacht"), boven), 0, 1);
        sel->addWidget(cboGeslacht, 1, 1);
        sel->addWidget(new QLabel(QStringLiteral("Dad"), boven), 0, 2);
        sel->addWidget(edDad, 1, 2);
        sel->addWidget(gbGaNaar, 0, 3, 2, 1);
        sel->addWidget(rgExtraDisplay, 0, 4, 3, 1);
        sel->addWidget(cbVeldrinaxNiv, 0, 5, Qt::AlignTop);
        sel->setColumnStretch(6, 1);
        auto* l = new QVBoxLayout(boven);
        l->addLayout(knoppen);
        l->addLayout(sel);
    }

    // ---- Record panel
    auto* record = ui::Named<QFrame>(Panel3, QStringLiteral("Panel2"));
    record->setFrameShape(QFrame::StyledPanel);
    dbeDuifRingTot = Veld(record, "DuifRingTot", 110);
    dbeLand = Veld(record, "Land", 50);
    dbeGeslacht = Veld(record, "Geslacht", 26);
    dbeDuifnaam = Veld(record, "Duifnaam");
    dbeKleur = Veld(record, "Kleur");
    dbeFokker = Veld(record, "Fokker");
    dbeVaderTot = Veld(record, "VaderTot", 110);
    dbeMoederTot = Veld(record, "MoederTot", 110);
    dbeDuifcodesTot = Veld(record, "DuifcodesTot", 110);
    dbeRas = Veld(record, "Ras");
    dbmOpmerkingen = new ui::DBMemo(record);
    dbmOpmerkingen->setObjectName(QStringLiteral("dbmOpmerkingen"));
    dbmOpmerkingen->setReadOnly(true);
    dbmOpmerkingen->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    dbmOpmerkingen->SetDataField(QStringLiteral("Opmerkingen"));
    dbmOpmerkingen->setFixedHeight(64);
    DBNavigator1 = new ui::DBNavigator(record);
    DBNavigator1->setObjectName(QStringLiteral("DBNavigator1"));

    bbPrestaties = ui::Knop(record, "bbPrestaties", QStringLiteral("Prestaties"));
    bbNakomelingen = ui::Knop(record, "bbNakomelingen", QStringLiteral("Nakomelingen"));
    bbStamboom = ui::Knop(record, "bbStamboom", QStringLiteral("Stamboom"));
    bbNotities = ui::Knop(record, "bbNotities", QStringLiteral("Notities"));
    bbGrafiek3 = ui::Knop(record, "bbGrafiek3", QStringLiteral("Diagram"));
    bbAfdrukmenu = ui::Knop(record, "bbAfdrukmenu", QString());
    bbAfdrukmenu->setIcon(style()->standardIcon(QStyle::SP_FileDialogDetailedView));

    pnAfdrukkleuren = ui::Named<QLabel>(record, QStringLiteral("pnAfdrukkleuren"), QStringLiteral("Afdrukkleur"));
    pnAfdrukkleuren->setAlignment(Qt::AlignCenter);
    pnAfdrukkleuren->setFrameShape(QFrame::Panel);
    pnAfdrukkleuren->setFrameShadow(QFrame::Sunken);
    pnAfdrukkleuren->setAutoFillBackground(true);
    pnAfdrukkleuren->setFixedSize(80, 22);
    pnAfdrukkleuren->hide();

    gbFoto = ui::Named<QGroupBox>(record, QStringLiteral("gbFoto"), QStringLiteral("Foto"));
    gbFoto->setFixedSize(80, 92);
    // gbFoto has no layout, so the frame is placed by hand with move. Every change of the frame's
    // size therefore needs a new move, as ToonFoto does.
    pnFoto = ui::Named<QFrame>(gbFoto, QStringLiteral("pnFoto"));
    pnFoto->setFixedSize(pigeons::kDuimnagel, pigeons::kDuimnagel);
    pnFoto->move(pigeons::DuimnagelPlaats(gbFoto->size(), pnFoto->size()));
    imDuifFotoKlein = ui::Named<QLabel>(pnFoto, QStringLiteral("imDuifFotoKlein"));
    imDuifFotoKlein->setScaledContents(true);
    imDuifFotoKlein->setToolTip(QStringLiteral("Klik voor vergroting"));
    imDuifFotoKlein->setCursor(Qt::PointingHandCursor);
    // A QLabel has no clicked signal; the click on the thumbnail is picked up in eventFilter.
    imDuifFotoKlein->installEventFilter(this);
    (new QVBoxLayout(pnFoto))->setContentsMargins(0, 0, 0, 0);
    pnFoto->layout()->addWidget(imDuifFotoKlein);
    cbFoto = ui::Named<QCheckBox>(record, QStringLiteral("cbFoto"), QStringLiteral("Tonen foto's"));
    cbFoto->setChecked(true);
    {
        auto label = [record](const QString& t) { return new QLabel(t, record); };
        auto* g = new QGridLayout;
        g->addWidget(label(QStringLiteral("Duif")), 0, 0);
        auto* ringRij = new QHBoxLayout;
        ringRij->addWidget(dbeDuifRingTot);
        ringRij->addWidget(dbeLand);
        ringRij->addWidget(dbeGeslacht);
        ringRij->addStretch();
        g->addLayout(ringRij, 0, 1);
        g->addWidget(label(QStringLiteral("Duifnaam")), 1, 0);
        g->addWidget(dbeDuifnaam, 1, 1);
        g->addWidget(label(QStringLiteral("Kleur")), 2, 0);
        g->addWidget(dbeKleur, 2, 1);
        g->addWidget(label(QStringLiteral("Fokker")), 3, 0);
        g->addWidget(dbeFokker, 3, 1);
        g->addWidget(label(QStringLiteral("Vader")), 0, 2);
        g->addWidget(dbeVaderTot, 0, 3);
        g->addWidget(label(QStringLiteral("Moeder")), 1, 2);
        g->addWidget(dbeMoederTot, 1, 3);
        g->addWidget(label(QStringLiteral("Duifcodes")), 2, 2);
        g->addWidget(dbeDuifcodesTot, 2, 3);
        g->addWidget(label(QStringLiteral("Ras")), 3, 2);
        g->addWidget(dbeRas, 3, 3);
        g->addWidget(dbmOpmerkingen, 4, 0, 1, 4);
        g->setColumnStretch(1, 1);
        g->setColumnStretch(3, 1);

        auto* foto = new QVBoxLayout;
        foto->addWidget(gbFoto);
        foto->addWidget(cbFoto);
        foto->addWidget(pnAfdrukkleuren);
        foto->addStretch();

        auto* knoppen = new QGridLayout;
        knoppen->addWidget(bbPrestaties, 0, 0);
        knoppen->addWidget(bbNakomelingen, 1, 0);
        knoppen->addWidget(bbStamboom, 2, 0);
        knoppen->addWidget(bbNotities, 0, 1);
        knoppen->addWidget(bbGrafiek3, 1, 1);
        knoppen->addWidget(bbAfdrukmenu, 2, 1);
        knoppen->addWidget(DBNavigator1, 3, 0, 1, 2, Qt::AlignLeft);
        knoppen->setRowStretch(4, 1);

        auto* l = new QHBoxLayout(record);
        l->addLayout(g, 1);
        l->addLayout(foto);
        l->addLayout(knoppen);
    }

    // ---- Grid
    DBGrid1 = new ui::DBGrid(Panel3);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    // Field, heading and width of the grid columns, in the order shown. A heading may differ from
    // its field: Baknr appears as "Koppelnr".
    const struct {
        const char* veld;
        const char* titel;
        int breedte;
    } kolommen[] = {{"Land", "Land", 35},        {"DuifRingTot", "Ringnummer", 94}, {"Geslacht", "G", 16},
                    {"Duifnaam", "Duifnaam", 141}, {"DuifcodesTot", "Duifcodes", 54}, {"VaderTot", "Vader", 94},
                    {"MoederTot", "Moeder", 94},  {"Kleur", "Kleur", 87},          {"Fokker", "Fokker", 145},
                    {"Ras", "Ras", 141},          {"Baknr", "Koppelnr", 45},       {"Dad", "Dad", 25},
                    {"Bak", "Bak", 25}};
    std::vector<ui::GridColumn> cols;
    for (const auto& k : kolommen)
        cols.push_back({k.veld, QString::fromUtf8(k.titel), ui::Breedte(k.breedte, DBGrid1), true});
    DBGrid1->Model().SetColumns(cols);

    {
        auto* l = new QVBoxLayout(Panel3);
        l->setContentsMargins(0, 0, 0, 0);
        l->addWidget(boven);
        l->addWidget(record);
        l->addWidget(DBGrid1, 1);
    }

    // ---- The picture beside the grid
    ScrollBox1 = new QScrollArea;
    ScrollBox1->setObjectName(QStringLiteral("ScrollBox1"));
    Image1 = new QLabel;
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    ScrollBox1->setWidget(Image1);
    // The label keeps the size that UpdatePicture gives it, so a picture larger than the visible
    // area gets scroll bars instead of being squeezed to fit.
    ScrollBox1->setWidgetResizable(false);

    Splitter1 = ui::Named<QSplitter>(this, QStringLiteral("Splitter1"), Qt::Horizontal);
    Splitter1->addWidget(Panel3);
    Splitter1->addWidget(ScrollBox1);
    Splitter1->setChildrenCollapsible(false);
    Panel3->setMinimumWidth(20);
    // With stretch 0 against 1, extra width goes to the picture when the window grows, while the
    // left part keeps the width that was set for it.
    Splitter1->setStretchFactor(0, 0);
    Splitter1->setStretchFactor(1, 1);
    // Remembers where the user dragged the handle, so that showEvent and LinkerBreedte have the
    // width even when the splitter itself is not visible.
    connect(Splitter1, &QSplitter::splitterMoved, this, [this] { linkerBreedte_ = Splitter1->sizes().value(0); });

    // ---- Status bar: the count in panel 0, panels 1 and 2 empty
    StatusBar1 = ui::Named<QStatusBar>(this, QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);
    for (int i = 0; i < 3; ++i) {
        auto* p = ui::Named<QLabel>(StatusBar1, QStringLiteral("StatusPanel%1").arg(i));
        if (i == 0) p->setFixedWidth(150);
        StatusBar1->addWidget(p, i == 2 ? 1 : 0);
        statusPanels_ << p;
    }

    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(0);
    lay->addWidget(Splitter1, 1);
    lay->addWidget(StatusBar1);

    // ---- Bindings and events
    core::TDM& dm = *core::DM;
    // dbeDuifRingTot is left out on purpose of this list: together with the grid it is attached in
    // Activeer and detached in FormClose, whereas the fields here stay attached for the life of
    // the window.
    for (ui::DBEdit* e : {dbeLand, dbeGeslacht, dbeDuifnaam, dbeKleur, dbeFokker, dbeVaderTot, dbeMoederTot,
                          dbeDuifcodesTot, dbeRas})
        e->SetDataSource(&dm.dsDuiven2);
    dbmOpmerkingen->SetDataSource(&dm.dsDuiven2);
    DBNavigator1->SetDataSource(&dm.dsDuiven2);
    // The number returned identifies this registration and is needed by the destructor to end it.
    // On Detach the source drops its listeners itself, so the number is reset to 0 and nothing is
    // ended later.
    listen_ = dm.dsDuiven2.Listen([this](db::DataEvent e, db::Field*) {
        if (e == db::DataEvent::Detach) {
            listen_ = 0;
            return;
        }
        // Other data events are ignored; a move to another record or a change of the whole dataset
        // is what calls for a new photo and picture.
        if (e == db::DataEvent::RecordChange || e == db::DataEvent::DataSetChange) RecordGewijzigd();
    });

    auto selectie = [this] { ui::Guard([this] { ZetFilter(); }); };
    // The activated signal comes only from a choice by the user, not from setCurrentIndex, so
    // filling and restoring the boxes does not run the filter each time.
    connect(cboDuifcode, &QComboBox::activated, this, selectie);
    connect(cboGeslacht, &QComboBox::activated, this, selectie);
    // Typed text is put in capitals before the filter reads it. The setText here gives no new
    // textEdited signal, so this does not call itself, and the cursor is put back because setText
    // moves it to the end: typing x before "B" leaves "XB" with the cursor after the X.
    connect(edDad, &QLineEdit::textEdited, this, [this, selectie](const QString& t) {
        if (t != t.toUpper()) {
            const int pos = edDad->cursorPosition();
            edDad->setText(t.toUpper());
            edDad->setCursorPosition(pos);
        }
        selectie();
    });
    // Searches at each change of the ring number, so the grid moves along while the user types. An
    // emptied box leaves the grid where it is.
    connect(edDuifRing, &QLineEdit::textChanged, this, [this](const QString& t) {
        if (!t.isEmpty()) ui::Guard([this] { GaNaarRing(); });
    });
    // The fourth character of the year moves on to the ring box. Typing 2019 thus makes the year
    // box lose focus, which runs DuifJaarExit through the event filter. The focus test keeps text
    // set from code from pulling the focus away.
    connect(edDuifJaar, &QLineEdit::textChanged, this, [this](const QString& t) {
        if (edDuifJaar->hasFocus() && t.size() == 4) edDuifRing->setFocus();
    });
    edDuifJaar->installEventFilter(this);
    connect(rgExtraDisplay, &TRadioGroup::Clicked, this, [this](int) { ui::Guard([this] { ToonExtraDisplay(); }); });
    connect(cbVeldrinaxNiv, &QComboBox::activated, this, [this](int) { ui::Guard([this] { ToonExtraDisplay(); }); });
    connect(cbFoto, &QCheckBox::clicked, this, [this] { ui::Guard([this] { ToonFoto(); }); });
    connect(bbChangeSortorder, &QPushButton::clicked, this, [this] { ui::Guard([this] { ChangeSortorder(); }); });
    connect(bbRefresh, &QPushButton::clicked, this, [this] { ui::Guard([this] { Refresh(); }); });
    // The picture is drawn again after the options dialog, since the options may change how the
    // card looks. Without a dialog attached, only the redraw takes place.
    connect(bbAfdrukmenu, &QPushButton::clicked, this, [this] {
        ui::Guard([this] {
            if (ToonPrintOpties) ToonPrintOpties();
            ToonExtraDisplay();
        });
    });
    KoppelActies();
}

// Both events are only observed: they are still passed on to the base class, so the widgets handle
// them as usual. The release of any mouse button on the thumbnail counts as a click.
bool TfmDuiven::eventFilter(QObject* watched, QEvent* e) {
    if (watched == edDuifJaar && e->type() == QEvent::FocusOut) ui::Guard([this] { DuifJaarExit(); });
    if (watched == imDuifFotoKlein && e->type() == QEvent::MouseButtonRelease) ui::Guard([this] { FotoKlik(); });
    return QDialog::eventFilter(watched, e);
}

// ---- Opening -------------------------------------------------------------------------------

void TfmDuiven::VulDuifcodes() {
    const QSignalBlocker block(cboDuifcode);
    // The choice is kept by position, not by code, and falls back to the first entry when the new
    // list is too short or nothing was chosen.
    const int was = cboDuifcode->currentIndex();
    cboDuifcode->clear();
    cboDuifcode->addItem(QStringLiteral("Alle duifcodes"));
    cboDuifcode->addItem(QStringLiteral("Alle hokduiven"));
    core::TDM& dm = *core::DM;
    db::Dataset& codes = dm.tbDuifCods;
    // The source is switched off while the loop runs through the codes, so attached controls do
    // not follow each step. The destructor of Weer switches it on again on every way out, also
    // when opening or reading throws.
    dm.dsDuifCods.SetEnabled(false);
    struct Weer {
        db::DataSource& ds;
        ~Weer() { ds.SetEnabled(true); }
    } weer{dm.dsDuifCods};
    if (!codes.Active()) codes.Open();
    codes.Refresh();
    for (codes.First(); !codes.Eof(); codes.Next())
        cboDuifcode->addItem(codes.FieldByName(QStringLiteral("DuifCode")).AsString() + QStringLiteral(" - ") +
                             codes.FieldByName(QStringLiteral("Omschrijving")).AsString());
    // The loop leaves the cursor at the end; it is put back on the first code for other users of
    // this shared table.
    codes.First();
    cboDuifcode->setCurrentIndex(was >= 0 && was < cboDuifcode->count() ? was : 0);
}

void TfmDuiven::LoadInstellingen() {
    core::TDM& dm = *core::DM;
    VulDuifcodes();
    {
        const QSignalBlocker block(cboGeslacht);
        // The entries are fixed, so they are added only on the first call; their positions are
        // what ZetFilter passes on as geslachtIndex and what the settings store.
        if (cboGeslacht->count() == 0)
            cboGeslacht->addItems({QStringLiteral("Alle"), QStringLiteral("Doffers"), QStringLiteral("Duivinnen"),
                                   QStringLiteral("Onbekend")});
        if (cboGeslacht->currentIndex() < 0) cboGeslacht->setCurrentIndex(0);
    }
    {
        const QSignalBlocker block(cbVeldrinaxNiv);
        const int was = cbVeldrinaxNiv->currentIndex();
        cbVeldrinaxNiv->clear();
        db::Dataset& eig = dm.tbEigenaar;
        // One entry is added per level even when the owner table is closed, then with an empty
        // name. Position n - 1 therefore stands for level n in either case, which ToonExtraDisplay
        // relies on.
        for (int n = 1; n <= core::kNiveaus; ++n)
            cbVeldrinaxNiv->addItem(eig.Active() ? eig.FieldByName(QStringLiteral("PrestNiv%1").arg(n)).AsString() : QString());
        cbVeldrinaxNiv->setCurrentIndex(was >= 0 ? was : 0);
    }

    if (TSettingsFile* s = core::Instellingen()) {
        const QSignalBlocker b1(cbVeldrinaxNiv), b2(cboDuifcode), b3(cboGeslacht);
        // The stored positions replace the choices made above. One that no longer fits gives -1:
        // with 5 entries a stored 5 leaves the box without a choice, while a stored 4 selects the
        // last entry.
        cbVeldrinaxNiv->setCurrentIndex(Keuze(s->ReadInteger(key::Niv), cbVeldrinaxNiv->count()));
        cboDuifcode->setCurrentIndex(Keuze(s->ReadInteger(key::Duifcode), cboDuifcode->count()));
        cboGeslacht->setCurrentIndex(Keuze(s->ReadInteger(key::Geslacht), cboGeslacht->count()));
        // The 3 is the number of entries of rgExtraDisplay. Unlike the boxes above, this group
        // does not stay without a choice.
        const int extra = Keuze(s->ReadInteger(key::ExtraDisplay), 3);
        if (extra >= 0) rgExtraDisplay->SetItemIndex(extra);
        else rgExtraDisplay->SetItemIndex(1);  // no choice: the pedigree card
        linkerBreedte_ = s->ReadInteger(key::Split);
    }
    // Keeps at least 20 pixels for the left part and 40 for the rest. In a window 1280 wide, a
    // stored 1300 becomes 1240 and a stored 0 becomes 20. The upper limit is tested last and wins
    // in a very narrow window.
    int links = linkerBreedte_;
    if (links < 20) links = 20;
    if (links > width() - 40) links = width() - 40;
    ZetLinkerBreedte(links);

    db::Dataset& ds = dm.tbDuiven2;
    const bool aflopend = core::Instellingen() && core::Instellingen()->ReadInteger(key::Sortering) == 1;
    // The index is switched only when the stored order differs from the current one, so a repeated
    // call does not turn the order round. An empty index name stands for the ordinary order, and a
    // stored 1 for kAflopend.
    if (aflopend != (ds.IndexName() == kAflopend)) ds.SetIndexName(ds.IndexName().isEmpty() ? kAflopend : QString());
    // Covers the case without a settings object, in which the group has had no choice set above.
    if (rgExtraDisplay->ItemIndex() < 0) rgExtraDisplay->SetItemIndex(1);

    if (!ds.Active()) ds.Open();
    // Comes last because it reads the boxes restored above and needs the dataset open.
    ZetFilter();
}

// The width is remembered as well as applied: before the window is laid out the splitter has no
// final width, and showEvent calls this again with the remembered value. The right part is given
// at least 1 pixel, so a width beyond the splitter never yields a negative size.
void TfmDuiven::ZetLinkerBreedte(int breedte) {
    linkerBreedte_ = breedte;
    Splitter1->setSizes({breedte, std::max(1, Splitter1->width() - breedte)});
}

// A hidden splitter has no dependable sizes, so the remembered width is returned then.
int TfmDuiven::LinkerBreedte() const {
    return Splitter1->isVisible() ? Splitter1->sizes().value(0) : linkerBreedte_;
}

// ---- The selection --------------------------------------------------------------------------

void TfmDuiven::ZetFilter() {
    ui::Zandloper zandloper;
    core::TDM& dm = *core::DM;
    pigeons::DuivenschermKeuze k;
    k.duifcodeIndex = cboDuifcode->currentIndex();
    // Positions 0 and 1 are the fixed entries "Alle duifcodes" and "Alle hokduiven"; from 2 on the
    // entry starts with the code itself. The first character is taken, so "K - Kweek" gives "K". A
    // change to the item text in VulDuifcodes has to keep the code in front.
    if (k.duifcodeIndex >= 2) k.duifcode = cboDuifcode->currentText().left(1);
    // With the owner table closed the list of loft codes stays empty.
    if (dm.tbEigenaar.Active())
        for (int i = 1; i <= 3; ++i) k.hokcodes << dm.tbEigenaar.FieldByName(QStringLiteral("DadDfCo%1").arg(i)).AsString();
    k.geslachtIndex = cboGeslacht->currentIndex();
    k.dad = edDad->text();
    const pigeons::Selectie s = pigeons::DuivenschermSelectie(k);

    db::Dataset& ds = dm.tbDuiven2;
    // Switched off so that the grid and fields do not follow the intermediate states while the
    // dataset is opened and filtered. Weer restores it if one of those steps throws.
    dm.dsDuiven2.SetEnabled(false);
    struct Weer {
        db::DataSource& ds;
        ~Weer() { ds.SetEnabled(true); }
    } weer{dm.dsDuiven2};
    if (!ds.Active()) ds.Open();
    pigeons::PasSelectieToe(ds, s.filtered, s.filter);
    // Switched on here already, before the end of the function, so that the controls are following
    // the new selection when the print colours and the count are read.
    dm.dsDuiven2.SetEnabled(true);
    ToonAfdrukkleuren();
    ToonAantal();
}

void TfmDuiven::ToonAantal() {
    db::Dataset& ds = core::DM->tbDuiven2;
    const int n = ds.Active() ? ds.RecordCount() : 0;
    statusPanels_[0]->setText(QStringLiteral("Aantal duiven") + QStringLiteral(": ") + QString::number(n));
}

// A panel number out of range gives a null pointer from value and so an empty text.
QString TfmDuiven::StatusTekst(int panel) const { return statusPanels_.value(panel) ? statusPanels_[panel]->text() : QString(); }

// ---- Showing, activation and closing -----------------------------------------------------------

void TfmDuiven::setVisible(bool visible) {
    // State and size are set before the base class shows the window, so it appears in its stored
    // form at once. A call on a window that is already visible leaves the size the user gave it.
    if (visible && !isVisible()) PasVensterToe();
    QDialog::setVisible(visible);
}

void TfmDuiven::PasVensterToe() {
    // "0" is a normal window and "1" a maximised one. Any other text, or no main window, leaves
    // the state as it is, which is maximised after BuildForm.
    const QString state = (fmHoofdScherm ? fmHoofdScherm->GetPigeonWindowState() : QString());
    if (state == QLatin1String("0")) setWindowState(windowState() & ~(Qt::WindowMaximized | Qt::WindowMinimized));
    else if (state == QLatin1String("1")) setWindowState((windowState() & ~Qt::WindowMinimized) | Qt::WindowMaximized);
    const int w = fmHoofdScherm ? fmHoofdScherm->GetPigeonWindowWidth() : 0;
    const int h = fmHoofdScherm ? fmHoofdScherm->GetPigeonWindowHeight() : 0;
    // Width and height count separately: a stored height of 700 without a width changes only the
    // height.
    if (w > 0 || h > 0) resize(w > 0 ? w : width(), h > 0 ? h : height());
}

void TfmDuiven::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // Spontaneous events come from the window system, for instance on restoring a minimised
    // window; the set-up below is only for a show by the program.
    if (e->spontaneous()) return;
    ZetLinkerBreedte(linkerBreedte_);
    // The grid is attached first. RecordGewijzigd then has to be called by hand, since it ignores
    // record changes while the window is hidden and the photo and picture may be behind.
    ui::Guard([this] {
        Activeer();
        RecordGewijzigd();
    });
}

void TfmDuiven::changeEvent(QEvent* e) {
    QDialog::changeEvent(e);
    if (e->type() == QEvent::ActivationChange && isActiveWindow()) ui::Guard([this] { Activeer(); });
}

// Runs on every show and every activation, so each source is attached only when it is not already
// there. This undoes the detaching in FormClose when the same window object is shown again.
void TfmDuiven::Activeer() {
    core::TDM& dm = *core::DM;
    if (DBGrid1->Model().DataSource() != &dm.dsDuiven2) DBGrid1->SetDataSource(&dm.dsDuiven2);
    if (dbeDuifRingTot->Link().DataSource() != &dm.dsDuiven2) dbeDuifRingTot->SetDataSource(&dm.dsDuiven2);
    ToonAantal();
    bbRefresh->setVisible(true);
    bbPrestatiesFamilie->setVisible(true);
}

// Accepting, rejecting and closing the dialog all come through here. FormClose has to run before
// the base class hides the window, because LinkerBreedte reads the splitter's real sizes only
// while it is visible.
void TfmDuiven::done(int result) {
    ui::Guard([this] { FormClose(); });
    QDialog::done(result);
}

void TfmDuiven::FormClose() {
    if (fmHoofdScherm) {
        // A minimised window leaves the stored state untouched, so the next opening does not start
        // from a state the user cannot see. The size is stored in all cases.
        if (isMaximized()) fmHoofdScherm->SetPigeonWindowState(QStringLiteral("1"));
        else if (!isMinimized()) fmHoofdScherm->SetPigeonWindowState(QStringLiteral("0"));
        fmHoofdScherm->SetPigeonWindowWidth(width());
        fmHoofdScherm->SetPigeonWindowHeight(height());
    }

    // Releases the grid and the ring field while the window is closed, so they no longer follow
    // tbDuiven2. Activeer attaches them again.
    DBGrid1->SetDataSource(nullptr);
    dbeDuifRingTot->SetDataSource(nullptr);

    // Positions are stored, not texts, and an empty choice is written as -1, which Keuze reads
    // back as no choice. A new entry placed among the existing ones would shift the meaning of
    // stored values.
    if (TSettingsFile* s = core::Instellingen()) {
        s->WriteInteger(key::Niv, cbVeldrinaxNiv->currentIndex());
        s->WriteInteger(key::Duifcode, cboDuifcode->currentIndex());
        s->WriteInteger(key::ExtraDisplay, rgExtraDisplay->ItemIndex());
        s->WriteInteger(key::Geslacht, cboGeslacht->currentIndex());
        s->WriteInteger(key::Split, LinkerBreedte());
        s->WriteInteger(key::Sortering, core::DM->tbDuiven2.IndexName() == kAflopend ? 1 : 0);
    }
}

void TfmDuiven::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_F1) {
        core::ToonHelp(kHelpContext);
        return;
    }
    QDialog::keyPressEvent(e);
}

// ---- The current bird ---------------------------------------------------------------------------

void TfmDuiven::RecordGewijzigd() {
    // Skips the loading and drawing while nobody can see it; showEvent catches up.
    if (!isVisible()) return;
    ui::Guard([this] {
        ToonFoto();
        db::Dataset& ds = core::DM->tbDuiven2;
        bbNotities->setEnabled(ds.Active() && !ds.FieldByName(QStringLiteral("Notities")).AsString().isEmpty());
        ToonAfdrukkleuren();
        ToonExtraDisplay();
    });
}

void TfmDuiven::ToonFoto() {
    if (!cbFoto->isChecked()) {
        imDuifFotoKlein->clear();
        return;
    }
    // An earlier, smaller photo may have shrunk the frame, so it goes back to full size first. If
    // no photo is found, the empty frame then has its standard size and place.
    gbFoto->setFixedSize(80, 92);
    pnFoto->setFixedSize(pigeons::kDuimnagel, pigeons::kDuimnagel);
    pnFoto->move(pigeons::DuimnagelPlaats(gbFoto->size(), pnFoto->size()));

    db::Dataset& ds = core::DM->tbDuiven2;
    const QString naam = ds.Active() ? ds.FieldByName(QStringLiteral("Afbeelding")).AsString() : QString();
    // The same file as the photo window and the pigeon form show.
    const QString pad = pigeons::FotoPad(naam, QDir::currentPath());
    pigeons::BeeldKop kop;
    // Only the header is read here, to learn the dimensions. An empty path or an unreadable header
    // ends with an empty thumbnail and the stored name in the tooltip.
    if (pad.isEmpty() || !pigeons::LeesBeeldKop(pad, kop)) {
        imDuifFotoKlein->setToolTip(QStringLiteral("Foto niet gevonden") + QStringLiteral(": ") + naam);
        imDuifFotoKlein->clear();
        return;
    }
    const QSize klein = pigeons::DuimnagelGrootte(kop.grootte.width(), kop.grootte.height());
    // The picture loader refuses damaged or oversized files instead of decoding them whole.
    const pigeons::GeladenBeeld beeld = pigeons::LaadBeeld(pad, klein);
    imDuifFotoKlein->setToolTip(beeld.Ok() ? QStringLiteral("Klik voor vergroting") : beeld.fout);
    // Scaling to klein gives exactly that size, as the proportions were already settled when klein
    // was worked out. If loading fails, the tooltip set above carries the reason.
    if (beeld.Ok()) imDuifFotoKlein->setPixmap(QPixmap::fromImage(beeld.beeld.scaled(klein)));
    else imDuifFotoKlein->clear();
    // The frame takes the size of the thumbnail, since the label stretches its contents to fill
    // it, and is then placed anew for that size.
    pnFoto->setFixedSize(klein);
    pnFoto->move(pigeons::DuimnagelPlaats(gbFoto->size(), pnFoto->size()));
}

void TfmDuiven::FotoKlik() {
    core::TDM& dm = *core::DM;
    if (!dm.tbDuiven.Active() || !dm.tbDuiven2.Active() || dm.tbDuiven2.IsEmpty()) return;
    // The main cursor is put on the bird shown here before the photo window opens. Without this
    // step tbDuiven could still stand on another bird.
    dm.tbDuiven.GotoCurrent(dm.tbDuiven2);
    if (fmDuifFoto) fmDuifFoto->ShowDuifFoto();
}

void TfmDuiven::ToonAfdrukkleuren() {
    db::Dataset& ds = core::DM->tbDuiven2;
    // FieldByName is read only when there is a record; otherwise empty values go in, and the
    // result decides whether the label is visible.
    const bool leeg = !ds.Active() || ds.IsEmpty();
    const pigeons::Afdrukkleuren a = pigeons::BepaalAfdrukkleuren(
        leeg ? QVariant() : ds.FieldByName(QStringLiteral("KleurVoorgrond")).Value(),
        leeg ? QVariant() : ds.FieldByName(QStringLiteral("KleurAchtergrond")).Value());
    pnAfdrukkleuren->setVisible(a.zichtbaar);
    if (!a.zichtbaar) return;
    QPalette p = pnAfdrukkleuren->palette();
    p.setColor(QPalette::WindowText, a.tekst);
    // Without a valid background colour the label takes the button colour of the window, so the
    // colour of the previous bird does not remain.
    p.setColor(QPalette::Window, a.achtergrond.isValid() ? a.achtergrond : palette().color(QPalette::Button));
    pnAfdrukkleuren->setPalette(p);
}

void TfmDuiven::ToonExtraDisplay() {
    core::TDM& dm = *core::DM;
    db::Dataset& ds = dm.tbDuiven2;
    const int keuze = rgExtraDisplay->ItemIndex();
    const bool leeg = !ds.Active() || ds.IsEmpty();
    // The drawing functions read tbDuiven while the window moves tbDuiven2, so the main cursor is
    // brought to the same bird before each drawing.
    auto opDuif = [&dm] {
        if (dm.tbDuiven.Active()) dm.tbDuiven.GotoCurrent(dm.tbDuiven2);
    };
    if (keuze == 1 && !leeg && tekenStamkaart) {
        opDuif();
        tekenStamkaart(*this);
        UpdatePicture();
    } else if (keuze == 2 && !leeg && tekenGrafiek) {
        opDuif();
        // The graph is drawn on a fresh white sheet. The pedigree branch above does not clear, so
        // its drawing function receives the picture as it was last left.
        ClearPicture();
        // The box counts from 0 and the levels from 1: the first entry gives level 1.
        tekenGrafiek(*this, cbVeldrinaxNiv->currentIndex() + 1);
        UpdatePicture();
    } else {
        // Also without a drawing function the main cursor follows the bird for these two choices;
        // with choice 0 it stays where it was.
        if ((keuze == 1 || keuze == 2) && !leeg) opDuif();
        ClearPicture();
    }
}

void TfmDuiven::ClearPicture() {
    // Skips the work when the sheet is already blank and of the standard size, which saves a new
    // image for each record while scrolling with the extra display off. The size is tested as well
    // because a drawing function can replace the image through Picture().
    if (pictureLeeg_ && picture_.size() == QSize(kPictureWidth, kPictureHeight)) return;
    picture_ = QImage(kPictureWidth, kPictureHeight, QImage::Format_RGB32);
    picture_.fill(Qt::white);
    UpdatePicture();
    // Has to come after UpdatePicture, which sets the flag to false.
    pictureLeeg_ = true;
}

// The label holds a copy, so drawing into Picture() shows only after this call. It also marks the
// sheet as used; a drawing made without calling it could leave the flag true, and ClearPicture
// would then keep that drawing.
void TfmDuiven::UpdatePicture() {
    Image1->setPixmap(QPixmap::fromImage(picture_));
    Image1->resize(picture_.size());
    pictureLeeg_ = false;
}

// ---- Go to, sort order, refresh ----------------------------------------------------------------

void TfmDuiven::GaNaarRing() {
    pigeons::GaNaarSleutel(core::DM->tbDuiven2, edDuifJaar->text(), {edDuifOrgan->text(), edDuifRing->text()});
}

void TfmDuiven::DuifJaarExit() {
    {
        // The rewritten year must not trigger the textChanged handler, which could otherwise move
        // the focus to the ring box while the user is leaving for another field.
        const QSignalBlocker block(edDuifJaar);
        edDuifJaar->setText(core::NormalizeJaar(edDuifJaar->text()));
    }
    // After normalising, an empty year starts no search, so just passing through the box leaves
    // the grid in place.
    if (!edDuifJaar->text().isEmpty()) GaNaarRing();
}

void TfmDuiven::ChangeSortorder() {
    db::Dataset& ds = core::DM->tbDuiven2;
    // Switches between the ordinary order, with an empty index name, and the descending index. The
    // choice is written to the settings only on closing, in FormClose.
    ds.SetIndexName(ds.IndexName().isEmpty() ? kAflopend : QString());
}

void TfmDuiven::Refresh() {
    db::Dataset& ds = core::DM->tbDuiven2;
    // The records are read again first, so that the colours and the count below come from the new
    // data. A closed dataset is not opened here and gives a count of 0.
    if (ds.Active()) ds.Refresh();
    ToonAfdrukkleuren();
    ToonAantal();
}
