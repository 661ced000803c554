/*
 * Edits one record of the pigeon table on three tabs: basic data, purchase and sale, and diary.
 * Bound controls work on the record through dsDuiven; ring number, dates, sex, codes and colours
 * are plain controls that the handlers copy to and from it. The caller sets a mode before showing,
 * FormShow fills the lists and starts or loads the record, OK posts it and Annuleren cancels it.
 * While vullen_ is set, the table listener and the list handlers stay quiet. Parent search, notes
 * and diary run through callbacks, and their buttons are off when these are not set.
 */
#include "pigeons/forms/StamOnd2.h"

#include <QApplication>
#include <QColorDialog>
#include <QComboBox>
#include <QDir>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QStyle>
#include <QTabWidget>
#include <QVBoxLayout>

#include "core/EditionType.h"
#include "core/Hulpfuncties.h"
#include "core/Unit3.h"
#include "core/forms/RadioGroup.h"
#include "pigeons/DuifFotoBeeld.h"
#include "pigeons/DuifFotoNaam.h"
#include "pigeons/StamLijst.h"
#include "pigeons/forms/DuifFoto.h"
#include "core/forms/Help.h"
#include "core/forms/hoofmenu.h"
#include "pigeons/forms/FotoSelect.h"
#include "pigeons/forms/StamLijstVorm.h"
#include "pigeons/forms/StamToevoegen.h"
#include "pigeons/forms/ZoekRing.h"
#include "platform/db/Dataset.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DataControls.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Vorm.h"
#include "core/forms/HelpContexten.h"

TfmStamOnd2* fmStamOnd2 = nullptr;

using core::DM;

namespace {

// Longest remark in characters; the textChanged handler of DBMemo1 in Verbind cuts off what goes
// beyond it.
constexpr int kOpmerkingenLengte = 572;
constexpr int kHelpContext = core::help::DuifGegevens;

db::Dataset& Duiven() { return DM->tbDuiven; }

QString Veld(const char* naam) { return Duiven().FieldByName(naam).AsString(); }

void Open(db::Dataset& ds) {
    if (!ds.Active()) ds.Open();
}

// One column of a table, walked from the first row with its controls held
// still; `mee` chooses the rows.
QStringList Kolom(db::Dataset& ds, const char* veld, const std::function<bool(db::Dataset&)>& mee = {}) {
    QStringList uit;
    Open(ds);
    ds.CheckBrowseMode();
    const db::ControlsDisabledGuard stil(ds);
    for (ds.First(); !ds.Eof(); ds.Next())
        if (!mee || mee(ds)) uit << ds.FieldByName(veld).AsString();
    return uit;
}

// A 32-bit Windows colour value: red in the low byte. System colours
// (negative) and an empty field give no colour.
QColor VanWindowsKleur(const db::Field& f) {
    // Null must be told apart from 0, because 0 is a real colour: black.
    if (f.IsNull()) return {};
    const int v = f.AsInteger();
    if (v < 0 || v > 0xFFFFFF) return {};
    // 255 (0x0000FF) gives pure red and 0xFF0000 pure blue, the reverse of the usual RGB notation.
    return QColor(v & 0xFF, (v >> 8) & 0xFF, (v >> 16) & 0xFF);
}

// The reverse of VanWindowsKleur: red 255, green 128, blue 0 becomes 255 + 128 * 256 = 33023.
int NaarWindowsKleur(const QColor& c) { return c.red() | (c.green() << 8) | (c.blue() << 16); }

// An invalid colour falls back to the button colour, so a panel without a marking looks like the
// form around it. A label leaves its background unpainted unless autoFillBackground is on.
void ZetAchtergrond(QWidget* w, const QColor& kleur) {
    QPalette p = w->palette();
    p.setColor(QPalette::Window, kleur.isValid() ? kleur : QApplication::palette().color(QPalette::Button));
    w->setPalette(p);
    w->setAutoFillBackground(true);
}

// Writable edits have the window's colour and a tab stop; read-only ones
// are greyed and skipped by Tab.
void ZetEdit(QLineEdit* e, bool schrijfbaar, const QColor& tekst) {
    e->setReadOnly(!schrijfbaar);
    // Starting from the application's palette and not from the edit's own lets an edit that was
    // greyed get its normal base colour back when it becomes writable again.
    QPalette p = QApplication::palette();
    p.setColor(QPalette::Base, schrijfbaar ? p.color(QPalette::Base) : p.color(QPalette::Button));
    p.setColor(QPalette::Text, tekst);
    e->setPalette(p);
    // ClickFocus still allows the text of a read-only edit to be selected and copied with the
    // mouse.
    e->setFocusPolicy(schrijfbaar ? Qt::StrongFocus : Qt::ClickFocus);
}

// lengte counts characters, breedte is in pixels.
QLineEdit* MaakEdit(QWidget* ouder, const char* naam, int lengte, int breedte) {
    auto* e = ui::Named<QLineEdit>(ouder, QString::fromUtf8(naam));
    e->setMaxLength(lengte);
    e->setFixedWidth(breedte);
    return e;
}

template <class T>
T* Maak(QWidget* ouder, const char* naam) {
    auto* w = new T(ouder);
    w->setObjectName(QString::fromUtf8(naam));
    return w;
}

ui::DBEdit* MaakDBEdit(QWidget* ouder, const char* naam, const char* veld) {
    auto* e = Maak<ui::DBEdit>(ouder, naam);
    e->SetDataSource(&DM->dsDuiven);
    e->SetDataField(QString::fromUtf8(veld));
    return e;
}

ui::DBComboBox* MaakDBCombo(QWidget* ouder, const char* naam, const char* veld) {
    auto* c = Maak<ui::DBComboBox>(ouder, naam);
    c->setInsertPolicy(QComboBox::NoInsert);
    c->SetDataSource(&DM->dsDuiven);
    c->SetDataField(QString::fromUtf8(veld));
    // Choosing an item is handled by the form: the first item starts a quick
    // addition and is never stored.
    QObject::disconnect(c, SIGNAL(activated(int)), c, nullptr);
    return c;
}

// Makes a window at first use and keeps it in the global pointer passed in, so later calls get the
// same window with its state. It has no parent, and so does not go away with this form.
template <class T>
T& Venster(T*& instantie) {
    if (!instantie) instantie = new T;
    return *instantie;
}

}  // namespace

// ---- TKlikVlak ---------------------------------------------------------------------------

TKlikVlak::TKlikVlak(QWidget* parent) : QLabel(parent) {}

void TKlikVlak::mousePressEvent(QMouseEvent* e) {
    QLabel::mousePressEvent(e);
    // Reacts to the press of the left button, not to its release.
    if (e->button() == Qt::LeftButton) emit Klik();
}

// ---- Construction ------------------------------------------------------------------------

TfmStamOnd2::TfmStamOnd2(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("fmStamOnd2"));
    setWindowTitle(QStringLiteral("Onderhoud stamboomgegevens"));
    // Fixed border, no system menu and no close box: OK or Annuleren close it.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint);

    bbOK = Maak<QPushButton>(this, "bbOK");
    bbOK->setText(QStringLiteral("OK"));
    bbOK->setDefault(true);
    bbOK->setIcon(style()->standardIcon(QStyle::SP_DialogOkButton));
    bbAnnuleren = Maak<QPushButton>(this, "bbAnnuleren");
    bbAnnuleren->setText(QStringLiteral("Annuleren"));
    bbAnnuleren->setIcon(style()->standardIcon(QStyle::SP_DialogCancelButton));
    // Without this a button that has the focus would take Enter for itself; now Enter stays with
    // OK. The other buttons of the form are set up the same way.
    bbAnnuleren->setAutoDefault(false);
    bbNotities = Maak<QPushButton>(this, "bbNotities");
    bbNotities->setText(QStringLiteral("Notities"));
    bbNotities->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
    bbNotities->setAutoDefault(false);
    bbHelp = Maak<QPushButton>(this, "bbHelp");
    bbHelp->setText(QStringLiteral("Help"));
    bbHelp->setAutoDefault(false);
    // The button stays hidden; help is reached with F1 in keyPressEvent.
    bbHelp->hide();

    PageControl1 = Maak<QTabWidget>(this, "PageControl1");
    tsBasisgegevens = Maak<QWidget>(PageControl1, "tsBasisgegevens");
    tsAankoopVerkoop = Maak<QWidget>(PageControl1, "tsAankoopVerkoop");
    tsDagboek = Maak<QWidget>(PageControl1, "tsDagboek");
    PageControl1->addTab(tsBasisgegevens, QStringLiteral("Basisgegevens"));
    PageControl1->addTab(tsAankoopVerkoop, QStringLiteral("Aankoop/verkoop"));
    PageControl1->addTab(tsDagboek, QStringLiteral("Dagboek"));

    MaakBasisgegevens();
    MaakAankoopVerkoop();
    MaakDagboek();

    auto* knoppen = new QHBoxLayout;
    for (QPushButton* b : {bbOK, bbAnnuleren, bbNotities, bbHelp}) knoppen->addWidget(b);
    knoppen->addStretch();
    auto* vorm = new QVBoxLayout(this);
    vorm->setContentsMargins(4, 4, 4, 4);
    vorm->addLayout(knoppen);
    vorm->addWidget(PageControl1, 1);
    setFixedSize(769, 539);
    PageControl1->setCurrentIndex(0);

    // Comes after the three Maak methods, since it connects the widgets they create.
    Verbind();
}

TfmStamOnd2::~TfmStamOnd2() {
    // The children go after this: their focus changes must not reach us.
    disconnect(qApp, nullptr, this, nullptr);
    // bron_ is null when the data source announced its end before this form did; there is nothing
    // left to unlisten then.
    if (bron_ && luisterId_) bron_->Unlisten(luisterId_);
}

// Builds the first tab. The left half holds the ring number, the bound fields, sex, pair number
// and remarks; the right half holds parents, codes, photo and marking colours.
void TfmStamOnd2::MaakBasisgegevens() {
    QWidget* p = tsBasisgegevens;

    // Ring number: organisation, year, ring.
    gbRingNummer = ui::Groep(p, "gbRingNummer", QStringLiteral("Ringnummer"));
    // These three are not bound to the table. Their exit handlers write the record, so that a
    // complete new ring can be tested for duplicates before the bird is posted.
    edDuifOrgan = MaakEdit(gbRingNummer, "edDuifOrgan", 5, 56);
    edDuifJaar = MaakEdit(gbRingNummer, "edDuifJaar", 4, 48);
    edDuifRing = MaakEdit(gbRingNummer, "edDuifRing", 7, 76);
    for (QLineEdit* e : {edDuifOrgan, edDuifJaar, edDuifRing}) {
        QFont f = e->font();
        f.setBold(true);
        e->setFont(f);
    }
    auto* ring = new QHBoxLayout(gbRingNummer);
    ring->addWidget(edDuifOrgan);
    ring->addWidget(edDuifJaar);
    ring->addWidget(edDuifRing);
    ring->addStretch();

    dbcLand = MaakDBCombo(p, "dbcLand", "Land");
    EditDUIFNAAM = MaakDBEdit(p, "EditDUIFNAAM", "Duifnaam");
    dbcFokker = MaakDBCombo(p, "dbcFokker", "Fokker");
    dbcKleur = MaakDBCombo(p, "dbcKleur", "Kleur");
    dbcRas = MaakDBCombo(p, "dbcRas", "Ras");
    dbeDad = MaakDBEdit(p, "dbeDad", "Dad");
    dbeBak = MaakDBEdit(p, "dbeBak", "Bak");
    for (ui::DBEdit* e : {dbeDad, dbeBak}) e->setFixedWidth(40);

    drGeslacht = new TRadioGroup(QStringLiteral("drGeslacht"), QStringLiteral("Geslacht"), p);
    // The order counts: ToonGeslacht and the Clicked handler in Verbind translate positions 0, 1
    // and 2 to "M", "V" and "-".
    drGeslacht->SetItems({QStringLiteral("Doffer"), QStringLiteral("Duivin"), QStringLiteral("Onbekend")});

    gbKoppelnummer = ui::Groep(p, "gbKoppelnummer", QStringLiteral("Koppelnummer"));
    edKoppelJaar = MaakEdit(gbKoppelnummer, "edKoppelJaar", 4, 48);
    edKoppelBaknr = MaakEdit(gbKoppelnummer, "edKoppelBaknr", 5, 56);
    // The pair number is display only; ToonRecord fills it from DuifJaar and Baknr.
    for (QLineEdit* e : {edKoppelJaar, edKoppelBaknr}) ZetEdit(e, false, QApplication::palette().color(QPalette::Text));
    auto* koppel = new QHBoxLayout(gbKoppelnummer);
    koppel->addWidget(edKoppelJaar);
    koppel->addWidget(edKoppelBaknr);
    koppel->addStretch();

    DBMemo1 = Maak<ui::DBMemo>(p, "DBMemo1");
    DBMemo1->SetDataSource(&DM->dsDuiven);
    DBMemo1->SetDataField(QStringLiteral("Opmerkingen"));

    auto* velden = new QFormLayout;
    velden->addRow(QStringLiteral("Land"), dbcLand);
    velden->addRow(QStringLiteral("Duifnaam"), EditDUIFNAAM);
    velden->addRow(QStringLiteral("Fokker"), dbcFokker);
    velden->addRow(QStringLiteral("Kleur"), dbcKleur);
    velden->addRow(QStringLiteral("Ras"), dbcRas);
    auto* dadBak = new QHBoxLayout;
    dadBak->addWidget(dbeDad);
    dadBak->addSpacing(12);
    dadBak->addWidget(new QLabel(QStringLiteral("Bak"), p));
    dadBak->addWidget(dbeBak);
    dadBak->addStretch();
    velden->addRow(QStringLiteral("Dad"), dadBak);

    auto* geslachtKoppel = new QHBoxLayout;
    geslachtKoppel->addWidget(drGeslacht);
    geslachtKoppel->addWidget(gbKoppelnummer, 0, Qt::AlignTop);

    auto* links = new QVBoxLayout;
    links->addWidget(gbRingNummer);
    links->addLayout(velden);
    links->addLayout(geslachtKoppel);
    links->addWidget(new QLabel(QStringLiteral("Opmerkingen"), p));
    links->addWidget(DBMemo1, 1);

    // Parents.
    auto ouder = [this, p](bool vader) {
        QGroupBox* g = ui::Groep(p, vader ? "gbVader" : "gbMoeder", vader ? QStringLiteral("Vader") : QStringLiteral("Moeder"));
        ui::DBEdit* organ = MaakDBEdit(g, vader ? "dbeVaderOrgan" : "dbeMoederOrgan", vader ? "VaderOrgan" : "MoederOrgan");
        ui::DBEdit* jaar = MaakDBEdit(g, vader ? "dbeVaderJaar" : "dbeMoederJaar", vader ? "VaderJaar" : "MoederJaar");
        ui::DBEdit* ringEd = MaakDBEdit(g, vader ? "dbeVaderRing" : "dbeMoederRing", vader ? "VaderRing" : "MoederRing");
        // Accepts digits only but also fewer than four, so a shortened year can be typed;
        // dbeVaderJaarExit and dbeMoederJaarExit normalise it afterwards.
        jaar->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,4}")), jaar));
        organ->setFixedWidth(56);
        jaar->setFixedWidth(48);
        ringEd->setFixedWidth(76);
        QLineEdit* land = MaakEdit(g, vader ? "edVaderLand" : "edMoederLand", 5, 48);
        ZetEdit(land, false, QApplication::palette().color(QPalette::Text));
        auto* naam = Maak<QLabel>(g, vader ? "lbVaderNaam" : "lbMoederNaam");
        auto* zoek = Maak<QPushButton>(g, vader ? "bbZoekVader" : "bbZoekMoeder");
        zoek->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
        zoek->setToolTip(vader ? QStringLiteral("Zoeken vader") : QStringLiteral("Zoeken moeder"));
        zoek->setAutoDefault(false);
        auto* rij = new QHBoxLayout(g);
        rij->setContentsMargins(6, 2, 6, 4);
        rij->setSpacing(3);
        for (QWidget* w : std::initializer_list<QWidget*>{organ, jaar, ringEd, zoek, land}) rij->addWidget(w);
        rij->addSpacing(4);
        rij->addWidget(naam, 1);
        // The widgets were made as locals; here they are stored in the members of the side being
        // built, on which the rest of the form relies.
        if (vader) {
            gbVader = g, dbeVaderOrgan = organ, dbeVaderJaar = jaar, dbeVaderRing = ringEd;
            edVaderLand = land, lbVaderNaam = naam, bbZoekVader = zoek;
        } else {
            gbMoeder = g, dbeMoederOrgan = organ, dbeMoederJaar = jaar, dbeMoederRing = ringEd;
            edMoederLand = land, lbMoederNaam = naam, bbZoekMoeder = zoek;
        }
    };
    ouder(true);
    ouder(false);

    // Pigeon codes.
    gbDuifcodes = ui::Groep(p, "gbDuifcodes", QStringLiteral("Duifcodes"));
    auto* codes = new QGridLayout(gbDuifcodes);
    codes->setContentsMargins(6, 2, 6, 4);
    codes->setVerticalSpacing(3);
    // Two columns of five, filled downwards: i = 7 is cbDuifcode8, in row 2 and column 1. The
    // array counts from 0, while object names and table fields count from 1.
    for (int i = 0; i < 10; ++i) {
        cbDuifcode[i] = ui::Named<QComboBox>(gbDuifcodes, QStringLiteral("cbDuifcode%1").arg(i + 1));
        cbDuifcode[i]->setMinimumContentsLength(10);
        cbDuifcode[i]->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        codes->addWidget(cbDuifcode[i], i % 5, i / 5);
    }

    // Photo: a 60 by 60 picture panel 20 pixels above the middle, the
    // buttons and the name below it.
    gbFoto = ui::Groep(p, "gbFoto", QStringLiteral("Foto"));
    gbFoto->setFixedSize(114, 131);
    imDuifFotoKlein = new TKlikVlak(gbFoto);
    imDuifFotoKlein->setObjectName(QStringLiteral("imDuifFotoKlein"));
    imDuifFotoKlein->setScaledContents(true);
    imDuifFotoKlein->setToolTip(QStringLiteral("Klik voor vergroting"));
    // The same place ToonFotoKlein calculates for a full square: 114 / 2 - 30 = 27 and 131 / 2 -
    // 30 - 20 = 15 in whole pixels.
    imDuifFotoKlein->setGeometry(27, 15, 60, 60);
    bbToekennenFoto = Maak<QPushButton>(gbFoto, "bbToekennenFoto");
    bbToekennenFoto->setIcon(style()->standardIcon(QStyle::SP_DialogOpenButton));
    bbToekennenFoto->setToolTip(QStringLiteral("Toekennen foto"));
    bbToekennenFoto->setGeometry(30, 80, 25, 23);
    bbToekennenFoto->setAutoDefault(false);
    bbVerwijderenFoto = Maak<QPushButton>(gbFoto, "bbVerwijderenFoto");
    bbVerwijderenFoto->setIcon(style()->standardIcon(QStyle::SP_TrashIcon));
    bbVerwijderenFoto->setToolTip(QStringLiteral("Verwijderen foto"));
    bbVerwijderenFoto->setGeometry(59, 80, 25, 23);
    bbVerwijderenFoto->setAutoDefault(false);
    dbeAfbeelding = MaakDBEdit(gbFoto, "dbeAfbeelding", "Afbeelding");
    // The file name is not typed: the two photo buttons above write the field.
    dbeAfbeelding->setReadOnly(true);
    dbeAfbeelding->setFocusPolicy(Qt::ClickFocus);
    dbeAfbeelding->setGeometry(5, 106, 104, 21);

    // Marking colours for the pedigree card.
    gbKleuren = ui::Groep(p, "gbKleuren", QStringLiteral("Kleuren voor markering in stamkaart"));
    // paneel and knop are references to the form's members, so the lambda fills in the pointers
    // that Verbind connects later.
    auto kleur = [this](const char* naam, const char* knopNaam, TKlikVlak*& paneel, QPushButton*& knop) {
        paneel = new TKlikVlak(gbKleuren);
        paneel->setObjectName(QString::fromUtf8(naam));
        paneel->setFixedSize(60, 22);
        paneel->setFrameShape(QFrame::Panel);
        paneel->setFrameShadow(QFrame::Sunken);
        knop = Maak<QPushButton>(gbKleuren, knopNaam);
        knop->setText(QStringLiteral("Uitschakelen"));
        knop->setToolTip(QStringLiteral("Uitschakelen"));
        knop->setAutoDefault(false);
    };
    kleur("pnKleurRingnummer", "bbUitschakelenRingnummer", pnKleurRingnummer, bbUitschakelenRingnummer);
    kleur("pnKleurVak", "bbUitschakelenVak", pnKleurVak, bbUitschakelenVak);
    auto* kleuren = new QGridLayout(gbKleuren);
    kleuren->addWidget(new QLabel(QStringLiteral("Kleur ringnummer"), gbKleuren), 0, 0);
    kleuren->addWidget(pnKleurRingnummer, 0, 1);
    kleuren->addWidget(bbUitschakelenRingnummer, 0, 2);
    kleuren->addWidget(new QLabel(QStringLiteral("Kleur vak"), gbKleuren), 1, 0);
    kleuren->addWidget(pnKleurVak, 1, 1);
    kleuren->addWidget(bbUitschakelenVak, 1, 2);

    auto* fotoKleuren = new QHBoxLayout;
    fotoKleuren->addWidget(gbFoto);
    fotoKleuren->addWidget(gbKleuren, 1, Qt::AlignTop);

    auto* rechts = new QVBoxLayout;
    rechts->addWidget(gbVader);
    rechts->addWidget(gbMoeder);
    rechts->addWidget(gbDuifcodes);
    rechts->addLayout(fotoKleuren);
    rechts->addStretch();

    auto* pagina = new QHBoxLayout(p);
    pagina->addLayout(links, 4);
    pagina->addLayout(rechts, 5);
}

// Builds purchase and sale with one lambda, so both sides keep the same layout. Name, amount,
// order number and order code are bound to the record. The date panel is not: DatumPaneelVerlaten
// stores it when the focus leaves. The address memo shows what AdresVan finds for the chosen name.
void TfmStamOnd2::MaakAankoopVerkoop() {
    QWidget* p = tsAankoopVerkoop;
    auto kant = [this, p](bool aankoop) {
        QGroupBox* g = ui::Groep(p, aankoop ? "gbAankoop" : "gbVerkoop", aankoop ? QStringLiteral("Aankoopgegevens") : QStringLiteral("Verkoopgegevens"));
        ui::DBComboBox* wie =
            MaakDBCombo(g, aankoop ? "dbcGekochtVan" : "dbcVerkochtAan", aankoop ? "GekochtVan" : "VerkochtAan");
        auto* paneel = new TDatumPaneel(g, QLatin1String(aankoop ? "pnAankoopdatum" : "pnVerkoopdatum"),
                                        QLatin1String(aankoop ? "edAankoop" : "edVerkoop"), 30, 48,
                                        TDatumPaneel::Scheiding::Streepje);
        QLineEdit* dd = paneel->DD;
        QLineEdit* mm = paneel->MM;
        QLineEdit* jj = paneel->JJ;
        ui::DBEdit* bedrag = MaakDBEdit(g, aankoop ? "dbeAankoopbedrag" : "dbeVerkoopbedrag",
                                        aankoop ? "Aankoopbedrag" : "Verkoopbedrag");
        ui::DBEdit* ordernr = MaakDBEdit(g, aankoop ? "dbeAankoopOrdernr" : "dbeVerkoopOrdernr",
                                         aankoop ? "AankoopOrdernr" : "VerkoopOrdernr");
        ui::DBEdit* ordercode = MaakDBEdit(g, aankoop ? "dbeAankoopOrderCode" : "dbeVerkoopOrderCode",
                                           aankoop ? "AankoopOrderCode" : "VerkoopOrderCode");
        bedrag->setFixedWidth(100);
        ordernr->setFixedWidth(100);
        ordercode->setFixedWidth(30);
        auto* adres = Maak<QPlainTextEdit>(g, aankoop ? "memoVerkoperAdres" : "memoKoperAdres");
        adres->setReadOnly(true);
        auto* vorm = new QFormLayout(g);
        vorm->addRow(aankoop ? QStringLiteral("Duif gekocht van") : QStringLiteral("Duif verkocht aan"), wie);
        vorm->addRow(aankoop ? QStringLiteral("Aankoopdatum") : QStringLiteral("Verkoopdatum"), paneel);
        vorm->addRow(aankoop ? QStringLiteral("Aankoopbedrag") : QStringLiteral("Verkoopbedrag"), bedrag);
        vorm->addRow(aankoop ? QStringLiteral("Aankoop ordenr") : QStringLiteral("Verkoop ordernr"), ordernr);
        vorm->addRow(aankoop ? QStringLiteral("Aankoop ordercode") : QStringLiteral("Verkoop ordercode"), ordercode);
        vorm->addRow(QStringLiteral("Adres"), adres);
        if (aankoop) {
            dbcGekochtVan = wie, pnAankoopdatum = paneel, edAankoopDD = dd, edAankoopMM = mm, edAankoopJJ = jj;
            dbeAankoopbedrag = bedrag, dbeAankoopOrdernr = ordernr, dbeAankoopOrderCode = ordercode;
            memoVerkoperAdres = adres;
        } else {
            dbcVerkochtAan = wie, pnVerkoopdatum = paneel, edVerkoopDD = dd, edVerkoopMM = mm, edVerkoopJJ = jj;
            dbeVerkoopbedrag = bedrag, dbeVerkoopOrdernr = ordernr, dbeVerkoopOrderCode = ordercode;
            memoKoperAdres = adres;
        }
        return g;
    };
    auto* pagina = new QHBoxLayout(p);
    pagina->addWidget(kant(true), 1, Qt::AlignTop);
    pagina->addWidget(kant(false), 1, Qt::AlignTop);
}

// The grid and the memo have different sources: the rows come from tbDiaryPg3, the description
// from tbDiary3. The columns TmpHandeling and TmpStatus hold values that VulDagboekRegels copies
// in.
void TfmStamOnd2::MaakDagboek() {
    QWidget* p = tsDagboek;
    DBGrid1 = Maak<ui::DBGrid>(p, "DBGrid1");
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->Model().SetColumns({{"DagboekDatum", "Datum", 80}, {"TmpHandeling", "Handeling", 180}, {"TmpStatus", "Status", 50}});
    DBGrid1->SetDataSource(&DM->dsDiaryPg3);
    DBMemoOmschrijving = Maak<ui::DBMemo>(p, "DBMemoOmschrijving");
    DBMemoOmschrijving->setReadOnly(true);
    DBMemoOmschrijving->SetDataSource(&DM->dsDiary3);
    DBMemoOmschrijving->SetDataField(QStringLiteral("Omschrijving"));
    bbDagboek = Maak<QPushButton>(p, "bbDagboek");
    bbDagboek->setText(QStringLiteral("Dagboek"));
    bbDagboek->setAutoDefault(false);
    auto* rechts = new QVBoxLayout;
    rechts->addWidget(new QLabel(QStringLiteral("Omschrijving"), p));
    rechts->addWidget(DBMemoOmschrijving, 1);
    rechts->addWidget(bbDagboek, 0, Qt::AlignLeft);
    auto* pagina = new QHBoxLayout(p);
    pagina->addWidget(DBGrid1, 3);
    pagina->addLayout(rechts, 2);
}

void TfmStamOnd2::Verbind() {
    // Wraps a handler in ui::Guard, so that an error raised in a click is dealt with there and
    // does not travel into Qt's event loop.
    auto guard = [](auto werk) { return [werk] { ui::Guard(werk); }; };

    connect(bbOK, &QPushButton::clicked, this, guard([this] { bbOKClick(); }));
    connect(bbAnnuleren, &QPushButton::clicked, this, &TfmStamOnd2::reject);
    connect(bbNotities, &QPushButton::clicked, this, guard([this] { bbNotitiesClick(); }));
    connect(bbZoekVader, &QPushButton::clicked, this, guard([this] { bbZoekVaderClick(); }));
    connect(bbZoekMoeder, &QPushButton::clicked, this, guard([this] { bbZoekMoederClick(); }));
    connect(bbToekennenFoto, &QPushButton::clicked, this, guard([this] { bbToekennenFotoClick(); }));
    connect(bbVerwijderenFoto, &QPushButton::clicked, this, guard([this] { bbVerwijderenFotoClick(); }));
    connect(imDuifFotoKlein, &TKlikVlak::Klik, this, guard([this] { imDuifFotoKleinClick(); }));
    connect(pnKleurRingnummer, &TKlikVlak::Klik, this, guard([this] { KleurPaneelClick(true); }));
    connect(pnKleurVak, &TKlikVlak::Klik, this, guard([this] { KleurPaneelClick(false); }));
    connect(bbUitschakelenRingnummer, &QPushButton::clicked, this, guard([this] { KleurUitschakelen(true); }));
    connect(bbUitschakelenVak, &QPushButton::clicked, this, guard([this] { KleurUitschakelen(false); }));
    connect(bbDagboek, &QPushButton::clicked, this, guard([this] { OpenDagboek(); }));
    connect(DBGrid1, &ui::DBGrid::RecordDoubleClicked, this, guard([this] { OpenDagboek(); }));
    focus_.Volg(this, [this](const ui::FocusWissel& w) { FocusVeranderd(w); });

    // Moving on when an edit is full.
    ui::VolgendBijVol(edDuifOrgan, edDuifJaar, 5);
    ui::VolgendBijVol(edDuifJaar, edDuifRing, 4);
    ui::VolgendBijVol(edDuifRing, EditDUIFNAAM, 7);
    ui::VolgendBijVol(dbeVaderOrgan, dbeVaderJaar, 5);
    ui::VolgendBijVol(dbeVaderJaar, dbeVaderRing, 4);
    ui::VolgendBijVol(dbeMoederOrgan, dbeMoederJaar, 5);
    ui::VolgendBijVol(dbeMoederJaar, dbeMoederRing, 4);

    connect(edDuifRing, &QLineEdit::textChanged, this, guard([this] { ToonFotoKlein(); }));
    // textEdited fires for typing and not for setText, so loading another record cannot bring up
    // the warning about a parent's sex. The jump to the next edit is in OuderRingGetypt as well,
    // which is why the parent rings are missing from the list above.
    connect(dbeVaderRing, &QLineEdit::textEdited, this, guard([this] { OuderRingGetypt(true); }));
    connect(dbeMoederRing, &QLineEdit::textEdited, this, guard([this] { OuderRingGetypt(false); }));

    // activated reports a choice by the user, even of the item that was already current. That is
    // needed for the first item, which must start the quick addition each time it is picked.
    for (ui::DBComboBox* lijst : {dbcLand, dbcKleur, dbcRas, dbcFokker, dbcGekochtVan, dbcVerkochtAan})
        connect(lijst, &QComboBox::activated, this,
                [this, lijst](int index) { ui::Guard([this, lijst, index] { LijstGekozen(lijst, index); }); });
    connect(dbcGekochtVan, &QComboBox::currentTextChanged, this, guard([this] {
                if (!vullen_) ToonVerkoperAdres();
            }));
    connect(dbcVerkochtAan, &QComboBox::currentTextChanged, this, guard([this] {
                if (!vullen_) ToonKoperAdres();
            }));
    for (int i = 0; i < 10; ++i)
        connect(cbDuifcode[i], &QComboBox::activated, this, [this, i](int index) {
            ui::Guard([this, i, index] { DuifcodeGewijzigd(QString::number(i + 1), index); });
        });

    connect(drGeslacht, &TRadioGroup::Clicked, this, [this](int index) {
        ui::Guard([this, index] {
            // If the record cannot be edited, the button just clicked is set back to the value in
            // the table.
            if (!BewerkStand()) return ToonGeslacht();
            static const char* const waarden[] = {"M", "V", "-"};
            if (index >= 0 && index < 3) Duiven().FieldByName("Geslacht").SetAsString(QString::fromUtf8(waarden[index]));
        });
    });

    // Loft and box are kept in capitals.
    for (ui::DBEdit* e : {dbeDad, dbeBak})
        connect(e, &QLineEdit::textEdited, this, [e](const QString& tekst) {
            // Text that is in capitals already is left alone. Otherwise setText would move the
            // cursor to the end, so its position is saved and put back for typing in the middle.
            if (tekst == tekst.toUpper()) return;
            const int pos = e->cursorPosition();
            e->setText(tekst.toUpper());
            e->setCursorPosition(pos);
        });
    connect(DBMemo1, &QPlainTextEdit::textChanged, this, [this] {
        const QString tekst = DBMemo1->toPlainText();
        // setPlainText below raises textChanged again; that second call finds the text at the
        // limit and returns here. A pasted text of 600 characters keeps its first 572.
        if (tekst.size() <= kOpmerkingenLengte) return;
        DBMemo1->setPlainText(tekst.left(kOpmerkingenLengte));
        DBMemo1->moveCursor(QTextCursor::End);
    });

    // The record shown follows the pigeon table.
    bron_ = &DM->dsDuiven;
    // Keeps the unbound controls in step with the table, whoever changes it. The returned id is
    // needed by the destructor to stop listening.
    luisterId_ = bron_->Listen([this](db::DataEvent e, db::Field* f) {
        // The source is going away: forgetting it here keeps the destructor from using it
        // afterwards.
        if (e == db::DataEvent::Detach) {
            bron_ = nullptr;
            luisterId_ = 0;
            return;
        }
        // A hidden form need not follow the table, as FormShow loads everything again. During
        // filling FormShow does the showing itself.
        if (!isVisible() || vullen_) return;
        ui::Guard([&] {
            if (e == db::DataEvent::RecordChange || e == db::DataEvent::DataSetChange) {
                ToonRecord();
            } else if (e == db::DataEvent::FieldChange && f) {
                const QString& naam = f->FieldName();
                // A changed field refreshes just the part that depends on it. The prefix Kleur
                // also matches the bird's own colour field, for which the repaint changes nothing.
                // DuifJaar and Baknr make up the pair number, so they lead to ToonRecord.
                if (naam == QLatin1String("VaderRing")) ToonOuder(true);
                else if (naam == QLatin1String("MoederRing")) ToonOuder(false);
                else if (naam == QLatin1String("Geslacht")) ToonGeslacht();
                else if (naam.startsWith(QLatin1String("Kleur"))) ToonKleuren();
                else if (naam == QLatin1String("DuifJaar") || naam == QLatin1String("Baknr")) ToonRecord();
            }
        });
    });
}

// geslacht is the position to select in rgGeslacht of the search window, and duifcode goes to
// Prepare before the window opens. The result is false after cancelling, and also when the window
// has not been made.
bool TfmStamOnd2::ZoekRingOuder(int geslacht, const QString& duifcode) {
    if (!fmZoekRing) return false;
    fmZoekRing->rgGeslacht->SetItemIndex(geslacht);
    fmZoekRing->Prepare(duifcode);
    return ui::ShowModal(fmZoekRing) == ui::mrOk;
}

// ---- Modes and showing ----------------------------------------------------------------------

void TfmStamOnd2::SetModeToevoegen() { mode_ = Modus::Toevoegen; }
// This and the other two modes are set before showing: FormShow takes the title, the locked edits
// and the choice between inserting and editing from mode_.
void TfmStamOnd2::SetModeBewerken() { mode_ = Modus::Bewerken; }
void TfmStamOnd2::SetModeJongeDuif() { mode_ = Modus::JongeDuif; }

void TfmStamOnd2::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // A spontaneous show comes from the window system, for instance after minimising. Running
    // FormShow then would insert another new bird or overwrite what was typed in the plain edits.
    if (e->spontaneous()) return;
    ui::Guard([this] { FormShow(); });
    // Needed beside the reset at the end of FormShow: an error halfway skips that one, and the
    // form would stay deaf to its lists and its table.
    vullen_ = false;
}

// Prepares the form for one bird: open the tables, fill the lists, start or load the record
// according to the mode, and show it. The lists come before the record so that the controls have
// their items when values arrive.
void TfmStamOnd2::FormShow() {
    vullen_ = true;
    for (db::Dataset* ds : {&DM->tbDuiven, &DM->tbDuifCtr, &DM->tbLanden, &DM->tbDfKleur, &DM->tbRassen, &DM->tbDuifCods,
                            &DM->tbAdressen, &DM->tbEigenaar, &DM->tbDiaryPg3})
        Open(*ds);

    // An empty argument refills a list without choosing an item; the shown value stays that of the
    // field.
    VulLanden({});
    VulKleuren({});
    VulRassen({});

    DM->tbDiaryPg3.SetFiltered(false);
    DM->tbDiaryPg3.SetFilter(db::Filter());
    // tbDiary3 is closed by done(), so it is opened again at each show, and before
    // VulDagboekRegels, which does nothing while it is closed.
    Open(DM->tbDiary3);
    DM->dsDiary3.SetEnabled(true);
    VulDagboekRegels();

    VulDuifcodes({});

    db::Dataset& ds = Duiven();
    if (mode_ == Modus::Toevoegen) {
        setWindowTitle(QStringLiteral("Nieuwe duif toevoegen"));
        ZetRingEdits(true);
        // Insert precedes the reading of the three ring fields, so the edits show the values the
        // new row starts with and not those of the bird that was current.
        ds.Insert();
        VulDuifcodes({});
        edDuifOrgan->setText(Veld("DuifOrgan"));
        edDuifJaar->setText(Veld("DuifJaar"));
        edDuifRing->setText(Veld("DuifRing"));
        ds.FieldByName("Geslacht").SetAsString(QStringLiteral("-"));
        // A new bird gets the country of the owner, or an empty one when there is no owner record.
        const QString land = DM->tbEigenaar.IsEmpty() ? QString() : DM->tbEigenaar.FieldByName("Landnaam").AsString();
        ds.FieldByName("Land").SetAsString(land);
        // Reads the country from dbcLand, so it has to follow the assignment of Land. The focus
        // below then goes to the year if the organisation turned out to be locked.
        ZetOrganSlot();
        (edDuifOrgan->isReadOnly() ? edDuifJaar : edDuifOrgan)->setFocus();
    } else {
        setWindowTitle(QStringLiteral("Bewerken duifgegevens"));
        edDuifOrgan->setText(Veld("DuifOrgan"));
        edDuifJaar->setText(Veld("DuifJaar"));
        edDuifRing->setText(Veld("DuifRing"));
        // The ring number identifies a stored bird, so it cannot be changed here.
        ZetRingEdits(false);
        const QString geslacht = Veld("Geslacht");
        // A sex other than "M" or "V" is stored as "-". The change is posted at once, so Annuleren
        // does not undo it, and the form starts without a pending edit.
        if (geslacht != QLatin1String("M") && geslacht != QLatin1String("V") && !ds.IsEmpty()) {
            ds.Edit();
            ds.FieldByName("Geslacht").SetAsString(QStringLiteral("-"));
            ds.Post();
        }
        EditDUIFNAAM->setFocus();
    }

    // A young bird comes with its parents already given: their edits are greyed and the search
    // buttons are off.
    const bool oudersVast = mode_ == Modus::JongeDuif;
    for (ui::DBEdit* e : {dbeVaderOrgan, dbeVaderJaar, dbeVaderRing, dbeMoederOrgan, dbeMoederJaar, dbeMoederRing})
        ZetEdit(e, !oudersVast, Qt::blue);
    bbZoekVader->setEnabled(!oudersVast && bool(KiesOuder));
    bbZoekMoeder->setEnabled(!oudersVast && bool(KiesOuder));
    bbNotities->setEnabled(bool(ToonNotities));
    bbDagboek->setEnabled(bool(ToonDagboek));

    for (pigeons::AdresSoort soort : pigeons::kAdresSoorten) VulAdressen(soort, {});
    ToonRecord();
    ToonVerkoperAdres();
    ToonKoperAdres();
    ToonAankoopdatum();
    ToonVerkoopdatum();
    ToonFotoKlein();
    vullen_ = false;
}

// Refreshes the controls that are not bound to the table. The pair number splits Baknr after its
// second character, so "0712" is shown as "07-12"; an empty Baknr gives no dash.
void TfmStamOnd2::ToonRecord() {
    ToonKleuren();
    ToonOuder(true);
    ToonOuder(false);
    ToonGeslacht();
    ToonDuifcodes();
    edKoppelJaar->setText(Veld("DuifJaar"));
    const QString bak = Veld("Baknr");
    edKoppelBaknr->setText(bak.isEmpty() ? QString() : bak.left(2) + '-' + bak.mid(2));
}

// Values other than "M" and "V", an empty one included, select the third item, Onbekend.
void TfmStamOnd2::ToonGeslacht() {
    const QString g = Veld("Geslacht");
    drGeslacht->SetItemIndex(g == QLatin1String("M") ? 0 : g == QLatin1String("V") ? 1 : 2);
}

void TfmStamOnd2::ToonKleuren() {
    ZetAchtergrond(pnKleurRingnummer, VanWindowsKleur(Duiven().FieldByName("KleurVoorgrond")));
    ZetAchtergrond(pnKleurVak, VanWindowsKleur(Duiven().FieldByName("KleurAchtergrond")));
}

void TfmStamOnd2::ZetRingEdits(bool schrijfbaar) {
    for (QLineEdit* e : {edDuifOrgan, edDuifJaar, edDuifRing}) ZetEdit(e, schrijfbaar, Qt::red);
}

// Makes the record writable and tells whether that worked; code that sets a field asks this first.
// In conditions it stands last, after the test whether anything changed, so that merely passing
// through a control does not start an edit.
bool TfmStamOnd2::BewerkStand() {
    db::Dataset& ds = Duiven();
    if (!ds.Active()) return false;
    if (Duiven().Editing()) return true;
    // Edit on an empty table would start a new row.
    if (ds.IsEmpty()) return false;
    ds.Edit();
    return true;
}

// True while the bird has not been posted and its year and ring do not yet form a complete key.
// Actions that post the record themselves ask this beforehand.
bool TfmStamOnd2::NieuweDuifZonderRing() const {
    return Duiven().State() == db::DsState::Insert && !pigeons::IsRingCompleet(Veld("DuifJaar"), Veld("DuifRing"));
}

// ---- OK, Annuleren, closing ----------------------------------------------------------------

void TfmStamOnd2::bbOKClick() {
    db::Dataset& ds = Duiven();
    // Without a pending edit there is nothing to check or store, and the form simply closes.
    if (Duiven().Editing()) {
        // Lets the bound controls hand their text to the record before the checks below read its
        // fields.
        ds.UpdateRecord();
        if (Veld("DuifJaar").isEmpty() || Veld("DuifRing").isEmpty()) {
            ui::ShowMessage(QStringLiteral("Ongeldig ringnummer"));
            return;
        }
        // A parent typed with the bird's own ring is refused; the form stays.
        for (bool vader : {true, false}) {
            // Compares the fields and not the edits, so a parent that came from the search is
            // tested in the same way as a typed one.
            const pigeons::RingDelen ouder = vader ? pigeons::RingDelen{Veld("VaderOrgan"), Veld("VaderJaar"), Veld("VaderRing")}
                                                   : pigeons::RingDelen{Veld("MoederOrgan"), Veld("MoederJaar"), Veld("MoederRing")};
            if (WeigerEigenOuder(vader, ouder)) {
                (vader ? dbeVaderRing : dbeMoederRing)->setFocus();
                return;
            }
        }
        // A refused post ends here with the form open and the record pending.
        ds.Post();
    }
    accept();
}

void TfmStamOnd2::bbAnnulerenClick() {
    if (Duiven().Active() && Duiven().Editing()) Duiven().Cancel();
}

// Both the button and Escape arrive here, so the pending changes are cancelled either way, before
// the dialog closes.
void TfmStamOnd2::reject() {
    ui::Guard([this] { bbAnnulerenClick(); });
    QDialog::reject();
}

// Qt leads accept and reject both through done, which makes this the one place to close the diary
// table. FormShow opens it again.
void TfmStamOnd2::done(int r) {
    QDialog::done(r);
    ui::Guard([] {
        DM->tbDiary3.Close();
    });
}

void TfmStamOnd2::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_F1) {
        ui::Guard([] { core::ToonHelp(kHelpContext); });
        return;
    }
    QDialog::keyPressEvent(e);
}

void TfmStamOnd2::bbNotitiesClick() {
    if (!ToonNotities) return;
    // The notes window posts the record: a new bird needs its ring first.
    if (NieuweDuifZonderRing()) {
        ui::ShowMessage(QStringLiteral("Ongeldig ringnummer"));
        return;
    }
    ToonNotities();
    // If the notes window stored the new bird, its ring number is locked from here on, as for an
    // existing bird.
    if (mode_ == Modus::Toevoegen && !Duiven().Editing()) ZetRingEdits(false);
}

// ---- Ring entry ----------------------------------------------------------------------------

void TfmStamOnd2::FocusVeranderd(const ui::FocusWissel& w) {
    // Only a move inside this window leaves an edit: a message box or
    // another window taking the focus does not.
    if (!w.van || !w.naar || w.van->window() != this || w.naar->window() != this) return;
    ui::Guard([&] {
        if (w.van == edDuifOrgan) edDuifOrganExit();
        else if (w.van == edDuifJaar) edDuifJaarExit();
        else if (w.van == edDuifRing) edDuifRingExit();
        else if (w.van == dbeVaderJaar) dbeVaderJaarExit();
        else if (w.van == dbeMoederJaar) dbeMoederJaarExit();
    });
    // The groups come after the single edits: gbRingNummerExit reads the ring fields that the exit
    // handlers above have just written. The separate Guard lets this part run even when an error
    // ended the first.
    ui::Guard([&] {
        if (w.Verlaat(gbRingNummer)) gbRingNummerExit();
        if (w.Verlaat(pnAankoopdatum)) pnAankoopdatumExit();
        if (w.Verlaat(pnVerkoopdatum)) pnVerkoopdatumExit();
    });
}

void TfmStamOnd2::edDuifOrganExit() {
    // An unchanged text returns before BewerkStand is called, so tabbing through does not put the
    // record in edit mode.
    if (edDuifOrgan->isReadOnly() || edDuifOrgan->text() == Veld("DuifOrgan") || !BewerkStand()) return;
    Duiven().FieldByName("DuifOrgan").SetAsString(edDuifOrgan->text());
}

void TfmStamOnd2::edDuifJaarExit() {
    if (edDuifJaar->isReadOnly()) return;
    // The normalised year is what gets compared and stored. The edit is then filled from the
    // field, so it shows the year as the table holds it.
    const QString jaar = core::NormalizeJaar(edDuifJaar->text());
    if (jaar != Veld("DuifJaar") && BewerkStand()) Duiven().FieldByName("DuifJaar").SetAsString(jaar);
    edDuifJaar->setText(Veld("DuifJaar"));
}

void TfmStamOnd2::edDuifRingExit() {
    if (edDuifRing->isReadOnly() || edDuifRing->text() == Veld("DuifRing") || !BewerkStand()) return;
    Duiven().FieldByName("DuifRing").SetAsString(edDuifRing->text());
}

// Runs when the focus leaves the ring number as a whole, since a duplicate can be judged only once
// organisation, year and ring are known together.
void TfmStamOnd2::gbRingNummerExit() {
    db::Dataset& ds = Duiven();
    if (!ds.Active()) return;
    const QString organ = Veld("DuifOrgan"), jaar = Veld("DuifJaar"), ring = Veld("DuifRing");
    // Only a new bird that is not stored yet can take the key of another.
    if (mode_ == Modus::Toevoegen && ds.State() == db::DsState::Insert && pigeons::IsRingCompleet(jaar, ring) &&
        core::FindDuifCtr(organ, jaar, ring)) {
        ui::ShowMessage(QStringLiteral("Fout: duif bestaat reeds!"));
        // Fields and edits are cleared separately because the edits are not bound. The return
        // skips the short ring, which would otherwise be derived from a refused number.
        for (const char* veld : {"DuifOrgan", "DuifJaar", "DuifRing"}) ds.FieldByName(veld).Clear();
        for (QLineEdit* e : {edDuifOrgan, edDuifJaar, edDuifRing}) e->clear();
        (edDuifOrgan->isReadOnly() ? edDuifJaar : edDuifOrgan)->setFocus();
        return;
    }
    // DuifRingKort is derived from the ring and must follow it. It is compared first, so an
    // unchanged ring leaves the record out of edit mode.
    const QString kort = core::MakeDuifRingKort(edDuifRing->text());
    if (kort != Veld("DuifRingKort") && BewerkStand()) ds.FieldByName("DuifRingKort").SetAsString(kort);
}

void TfmStamOnd2::ZetOrganSlot() {
    if (mode_ != Modus::Toevoegen) return;
    // Made writable first and then locked if the country asks for it, so that changing from a
    // locking country to another frees the edit again. Outside Toevoegen the ring edits stay as
    // FormShow set them.
    ZetEdit(edDuifOrgan, true, Qt::red);
    if (pigeons::IsOrganSlotLand(dbcLand->currentText())) ZetEdit(edDuifOrgan, false, Qt::red);
}

void TfmStamOnd2::dbcLandClick() { ZetOrganSlot(); }

// ---- Parents -------------------------------------------------------------------------------

void TfmStamOnd2::ToonOuder(bool vader) {
    const bool frans = core::CurrentEdition() == Edition::FR;
    // Looks the parent up by the text in the edits and not by the fields, so the name and country
    // already follow while the ring is being typed.
    const pigeons::OuderGegevens o =
        vader ? pigeons::ZoekOuder(dbeVaderOrgan->text(), dbeVaderJaar->text(), dbeVaderRing->text(), frans)
              : pigeons::ZoekOuder(dbeMoederOrgan->text(), dbeMoederJaar->text(), dbeMoederRing->text(), frans);
    (vader ? edVaderLand : edMoederLand)->setText(o.land);
    (vader ? lbVaderNaam : lbMoederNaam)->setText(o.label);
}

void TfmStamOnd2::OuderRingGetypt(bool vader) {
    ui::DBEdit* ring = vader ? dbeVaderRing : dbeMoederRing;
    // A full ring of 7 characters moves the focus on, from the father to the mother and from the
    // mother to the remarks. The cast gives both branches the same pointer type.
    if (ring->hasFocus() && ring->text().size() >= 7) (vader ? dbeMoederOrgan : static_cast<QWidget*>(DBMemo1))->setFocus();
    ToonOuder(vader);
    // The warning informs and does not block: the typed ring stays, and refusal is left to
    // bbOKClick, which tests for the bird's own ring.
    const QString waarschuwing =
        vader ? pigeons::OuderGeslachtWaarschuwing(true, dbeVaderOrgan->text(), dbeVaderJaar->text(), ring->text())
              : pigeons::OuderGeslachtWaarschuwing(false, dbeMoederOrgan->text(), dbeMoederJaar->text(), ring->text());
    if (!waarschuwing.isEmpty()) ui::MessageBox(waarschuwing, QStringLiteral("Veldrinax"), ui::Icon::Stop, ui::BtnOk, this);
}

void TfmStamOnd2::dbeVaderJaarExit() {
    if (dbeVaderJaar->isReadOnly()) return;
    const QString jaar = core::NormalizeJaar(Veld("VaderJaar"));
    if (jaar != Veld("VaderJaar") && BewerkStand()) Duiven().FieldByName("VaderJaar").SetAsString(jaar);
}

void TfmStamOnd2::dbeMoederJaarExit() {
    if (dbeMoederJaar->isReadOnly()) return;
    const QString jaar = core::NormalizeJaar(Veld("MoederJaar"));
    if (jaar != Veld("MoederJaar") && BewerkStand()) Duiven().FieldByName("MoederJaar").SetAsString(jaar);
}

// Shows the reason and returns true when the parent has the bird's own ring; the caller then has
// to stop. An empty text from EigenOuderWeigering means the parent is accepted.
bool TfmStamOnd2::WeigerEigenOuder(bool vader, const pigeons::RingDelen& ouder) {
    const QString weigering =
        pigeons::EigenOuderWeigering(vader, {Veld("DuifOrgan"), Veld("DuifJaar"), Veld("DuifRing")}, ouder);
    if (weigering.isEmpty()) return false;
    ui::MessageBox(weigering, QStringLiteral("Veldrinax"), ui::Icon::Stop, ui::BtnOk, this);
    return true;
}

void TfmStamOnd2::bbZoekVaderClick() { ZoekOuder(true); }
void TfmStamOnd2::bbZoekMoederClick() { ZoekOuder(false); }

// Lets the user pick a parent and copies its ring number to the record. The chosen bird is the
// current row of tbZoekRing after KiesOuder returned true.
void TfmStamOnd2::ZoekOuder(bool vader) {
    if (mode_ == Modus::JongeDuif || !KiesOuder) return;
    db::Dataset& ds = Duiven();
    // The search posts the record first: a new bird without its ring would
    // be dropped by the key rule, and the form would go on in another bird.
    if (NieuweDuifZonderRing()) {
        ui::ShowMessage(QStringLiteral("Ongeldig ringnummer"));
        return;
    }
    ds.Refresh();  // posts the pending changes; a refused post ends here
    // The refresh has stored the new bird, so its ring number is now fixed.
    if (mode_ == Modus::Toevoegen) ZetRingEdits(false);
    const QString code = DM->tbEigenaar.IsEmpty() ? QString() : DM->tbEigenaar.FieldByName("KweekDfCode").AsString();
    // 1 asks for a father, 2 for a mother; code is the breeding code of the owner, or empty
    // without an owner record.
    if (!KiesOuder(vader ? 1 : 2, code)) return;
    db::Dataset& zoek = DM->tbZoekRing;
    if (!zoek.Active() || zoek.IsEmpty()) return;
    const QString organ = zoek.FieldByName("DuifOrgan").AsString(), jaar = zoek.FieldByName("DuifJaar").AsString(),
                  ring = zoek.FieldByName("DuifRing").AsString();
    // The search offers every bird, this one too: it is refused as its own parent.
    if (WeigerEigenOuder(vader, {organ, jaar, ring})) return;
    // The refresh above ended the edit, so the record has to be put in edit mode again before the
    // parent is written.
    if (!BewerkStand()) return;
    const QString prefix = vader ? QStringLiteral("Vader") : QStringLiteral("Moeder");
    // The ring is written last: its change makes the listener look up the parent, and by then
    // organisation and year are in place.
    ds.FieldByName(prefix + "Organ").SetAsString(organ);
    ds.FieldByName(prefix + "Jaar").SetAsString(jaar);
    ds.FieldByName(prefix + "Ring").SetAsString(ring);
    ToonOuder(vader);
}

// ---- Lookup lists ----------------------------------------------------------------------------

void TfmStamOnd2::VulLijst(ui::DBComboBox* lijst, const QString& eerste, const QStringList& items, const QString& kies) {
    // The value is saved before the list is cleared. It comes from the field when there is one, so
    // an entry such as "<Nieuw>" that was just clicked gives way to the stored value.
    db::Field* f = lijst->Link().Field();
    const QString huidig = f ? f->AsString() : lijst->currentText();
    {
        // Blocks the signals of clearing and refilling; otherwise the handlers would see the empty
        // list as a change by the user.
        const QSignalBlocker stil(lijst);
        lijst->clear();
        lijst->addItem(eerste);
        lijst->addItems(items);
        // No item is selected and the text is set by itself, so a stored value that is missing
        // from the list remains visible.
        lijst->setCurrentIndex(-1);
        lijst->setEditText(huidig);
    }
    if (kies.isEmpty()) return;
    // Names of addresses are matched without regard to case, the other lists exactly.
    const bool adres = lijst == dbcFokker || lijst == dbcGekochtVan || lijst == dbcVerkochtAan;
    int index = -1;
    // Starts at 1, because item 0 is the entry for a quick addition and must not be stored as a
    // value.
    for (int i = 1; i < lijst->count() && index < 0; ++i)
        if (adres ? lijst->itemText(i).compare(kies, Qt::CaseInsensitive) == 0 : lijst->itemText(i) == kies) index = i;
    // A value that is not in the list leaves the field as it was.
    if (index < 0) return;
    // The chosen value is stored like a typed one.
    if (lijst->currentText() != lijst->itemText(index)) lijst->setCurrentIndex(index);
    else lijst->Link().BeginEdit();
    lijst->UpdateField();
}

void TfmStamOnd2::VulLanden(const QString& kies) {
    VulLijst(dbcLand, QStringLiteral("<Nieuw>"), Kolom(DM->tbLanden, "Land"), kies);
}

void TfmStamOnd2::VulKleuren(const QString& kies) {
    VulLijst(dbcKleur, QStringLiteral("<Nieuwe kleur>"), Kolom(DM->tbDfKleur, "DuifKleur"), kies);
}

void TfmStamOnd2::VulRassen(const QString& kies) {
    VulLijst(dbcRas, QStringLiteral("<Nieuw ras>"), Kolom(DM->tbRassen, "Ras"), kies);
}

void TfmStamOnd2::VulAdressen(pigeons::AdresSoort soort, const QString& kies) {
    ui::DBComboBox* lijst = soort == pigeons::AdresSoort::Fokker ? dbcFokker
                            : soort == pigeons::AdresSoort::Koper ? dbcVerkochtAan
                                                                  : dbcGekochtVan;
    const QString rol = pigeons::AdresRolVeld(soort);
    if (rol.isEmpty()) return;
    const QStringList namen =
        Kolom(DM->tbAdressen, "Naam", [&rol](db::Dataset& ds) { return ds.FieldByName(rol).AsBoolean(); });
    // vullen_ keeps the address handlers quiet when VulLijst selects the new name after its signal
    // block has ended. The old value is restored, not false, because FormShow calls this while it
    // is filling itself.
    const bool oud = vullen_;
    vullen_ = true;
    VulLijst(lijst, QStringLiteral("<Nieuw>"), namen, kies);
    vullen_ = oud;
}

// Item 0 starts a quick addition; other items are stored in the field. What depends on the choice
// follows after that: the lock on the organisation for a country, the address for a buyer or
// seller.
void TfmStamOnd2::LijstGekozen(ui::DBComboBox* lijst, int index) {
    if (vullen_) return;
    if (index == 0) SnelToevoegenLijst(lijst);
    else lijst->UpdateField();
    if (lijst == dbcLand) dbcLandClick();
    if (lijst == dbcGekochtVan) ToonVerkoperAdres();
    if (lijst == dbcVerkochtAan) ToonKoperAdres();
}

// The address lists share one dialog and go to VoegAdresToe. For the others the list decides on
// dialog, table and definition together; these three must belong to the same master list.
void TfmStamOnd2::SnelToevoegenLijst(ui::DBComboBox* lijst) {
    if (lijst == dbcFokker) return VoegAdresToe(pigeons::AdresSoort::Fokker);
    if (lijst == dbcVerkochtAan) return VoegAdresToe(pigeons::AdresSoort::Koper);
    if (lijst == dbcGekochtVan) return VoegAdresToe(pigeons::AdresSoort::Verkoper);

    TfmToevoegenBasis& dialoog = lijst == dbcKleur ? KleurDialoog() : lijst == dbcRas ? RasDialoog() : LandDialoog();
    db::Dataset& ds = lijst == dbcKleur ? DM->tbDfKleur : lijst == dbcRas ? DM->tbRassen : DM->tbLanden;
    const pigeons::StamLijstDef& def =
        lijst == dbcKleur ? pigeons::KleurenDef() : lijst == dbcRas ? pigeons::RassenDef() : pigeons::LandenDef();
    std::optional<QString> gekozen;
    try {
        gekozen = SnelToevoegen(dialoog, ds, def);
    } catch (...) {
        // The list shows the field again, whatever the table refused.
        VulLijst(lijst, lijst->itemText(0), lijst == dbcKleur ? Kolom(ds, "DuifKleur") : Kolom(ds, lijst == dbcRas ? "Ras" : "Land"), {});
        throw;
    }
    // After Cancel kies is empty: the list is still refilled, which replaces the chosen "<Nieuw>"
    // entry by the value of the field.
    const QString kies = gekozen ? gekozen->trimmed() : QString();
    if (lijst == dbcKleur) VulKleuren(kies);
    else if (lijst == dbcRas) VulRassen(kies);
    else VulLanden(kies);
}

void TfmStamOnd2::VoegAdresToe(pigeons::AdresSoort soort) {
    TfmToevoegenAdres& dialoog = Venster(fmToevoegenAdres);
    dialoog.SetSoort(soort);
    QString naam;
    if (ui::ShowModal(&dialoog) == ui::mrOk) {
        naam = dialoog.edNaam->text().trimmed();
        pigeons::VoegAdresToe(DM->tbAdressen, soort, naam);
    }
    // The address lists are refilled together because they draw on the same table, but the new
    // name is selected only in the one that asked for it. After Cancel naam is empty and nothing
    // is selected.
    for (pigeons::AdresSoort s : pigeons::kAdresSoorten) VulAdressen(s, s == soort ? naam : QString());
}

// ---- Pigeon codes ------------------------------------------------------------------------------

int TfmStamOnd2::VulDuifcodes(const QString& code) {
    // codes_ holds the items for the ten boxes, so position and code are translated in the same
    // way for each of them. The boxes are refilled in full, after which ToonDuifcodes restores the
    // record's choices.
    codes_.Vul(DM->tbDuifCods);
    for (QComboBox* cb : cbDuifcode) {
        const QSignalBlocker stil(cb);
        cb->clear();
        cb->addItems(codes_.Items());
        cb->setCurrentIndex(pigeons::DuifcodeLijst::kLeeg);
    }
    ToonDuifcodes();
    return codes_.Index(code);
}

int TfmStamOnd2::DuifcodeIndex(const QString& code) const { return codes_.Index(code); }

void TfmStamOnd2::ToonDuifcodes() {
    if (!Duiven().Active()) return;
    for (int i = 0; i < 10; ++i) {
        // Setting the boxes from the record must not look like a choice by the user. Box 0 shows
        // field Duifcode1, box 9 Duifcode10.
        const QSignalBlocker stil(cbDuifcode[i]);
        cbDuifcode[i]->setCurrentIndex(DuifcodeIndex(Veld(QStringLiteral("Duifcode%1").arg(i + 1).toUtf8().constData())));
    }
}

// slot is the number in the field name, "1" to "10", and index the chosen position. The value is
// stored in the record and the boxes are then shown from it, so they reflect what the table
// accepted.
void TfmStamOnd2::DuifcodeGewijzigd(const QString& slot, int index) {
    QString waarde;
    if (index == pigeons::DuifcodeLijst::kNieuw) {
        std::optional<QString> gekozen;
        try {
            gekozen = SnelToevoegen(DuifcodeDialoog(), DM->tbDuifCods, pigeons::DuifcodesDef());
        } catch (...) {
            // Puts the box back from the "new" entry to the stored code before the error goes on
            // to the Guard.
            VulDuifcodes({});
            throw;
        }
        // Refilled before the test for Cancel, because in both cases the box stands on the "new"
        // entry: after Cancel it returns to its old code, after OK the new code is in the list.
        VulDuifcodes({});
        if (!gekozen) return;  // cancelled: the slot keeps its code
        waarde = gekozen->trimmed();
    } else {
        waarde = codes_.Waarde(index);
    }
    // If the record cannot be edited, the box returns to the stored code.
    if (!BewerkStand()) return ToonDuifcodes();
    Duiven().FieldByName(QStringLiteral("Duifcode") + slot).SetAsString(waarde);
    ToonDuifcodes();
}

// ---- Purchase and sale ----------------------------------------------------------------------------

QString TfmStamOnd2::AdresVan(const QString& naam) {
    // Returns an empty text for a blank or unknown name, which clears the memo instead of leaving
    // the previous address. The search moves the cursor of the address table.
    if (naam.trimmed().isEmpty()) return {};
    db::Dataset& adressen = DM->tbAdressen;
    Open(adressen);
    if (!adressen.FindKey({naam})) return {};
    return pigeons::AdresTekst(pigeons::LeesAdresVelden(adressen), core::CurrentEdition() == Edition::EN);
}

void TfmStamOnd2::ToonVerkoperAdres() { memoVerkoperAdres->setPlainText(AdresVan(dbcGekochtVan->currentText())); }

void TfmStamOnd2::ToonKoperAdres() { memoKoperAdres->setPlainText(AdresVan(dbcVerkochtAan->currentText())); }

// Splits the stored date over the three edits; DatumPaneelVerlaten makes the way back.
void TfmStamOnd2::ToonAankoopdatum() {
    const pigeons::DatumDelen d = pigeons::DelenVanDatum(Duiven().FieldByName("Aankoopdatum").AsDate());
    edAankoopDD->setText(d.dag);
    edAankoopMM->setText(d.maand);
    edAankoopJJ->setText(d.jaar);
}

void TfmStamOnd2::ToonVerkoopdatum() {
    const pigeons::DatumDelen d = pigeons::DelenVanDatum(Duiven().FieldByName("Verkoopdatum").AsDate());
    edVerkoopDD->setText(d.dag);
    edVerkoopMM->setText(d.maand);
    edVerkoopJJ->setText(d.jaar);
}

void TfmStamOnd2::pnAankoopdatumExit() { DatumPaneelVerlaten(true); }
void TfmStamOnd2::pnVerkoopdatumExit() { DatumPaneelVerlaten(false); }

// Stores a date once the whole panel is left, not at each edit, since day, month and year mean
// something only together.
void TfmStamOnd2::DatumPaneelVerlaten(bool aankoop) {
    QLineEdit* dd = aankoop ? edAankoopDD : edVerkoopDD;
    QLineEdit* mm = aankoop ? edAankoopMM : edVerkoopMM;
    QLineEdit* jj = aankoop ? edAankoopJJ : edVerkoopJJ;
    const QString tekst = core::DatumPanelToText(dd->text(), mm->text(), jj->text());
    // "-1" marks an entry that is not a date: the focus returns to the day and the field keeps its
    // old value.
    if (tekst == QLatin1String("-1")) {
        dd->setFocus();
        return;
    }
    db::Field& veld = Duiven().FieldByName(aankoop ? "Aankoopdatum" : "Verkoopdatum");
    const QDate datum = tekst.isEmpty() ? QDate() : core::DatumPanelToDate(dd->text(), mm->text(), jj->text());
    // An empty field and an empty panel both become an invalid QDate, so they compare as equal and
    // no edit is started.
    const QDate oud = veld.IsNull() ? QDate() : veld.AsDate();
    if (datum == oud || !BewerkStand()) return;
    if (tekst.isEmpty()) veld.Clear();
    else veld.SetAsDate(datum);
}

// ---- Diary page ------------------------------------------------------------------------------------

void TfmStamOnd2::VulDagboekRegels() {
    db::Dataset& regels = DM->tbDiaryPg3;
    db::Dataset& dagboek = DM->tbDiary3;
    if (!regels.Active() || !dagboek.Active()) return;
    dagboek.Refresh();
    // Copies action and status from tbDiary3 into the rows of the grid. No search is done per row,
    // so this relies on tbDiary3 following the current row of tbDiaryPg3.
    for (regels.First(); !regels.Eof(); regels.Next()) {
        regels.Edit();
        // Without a matching diary record the row gets an empty action and status false, which
        // also wipes values from an earlier run.
        const bool gevonden = !dagboek.IsEmpty();
        regels.FieldByName("TmpHandeling").SetAsString(gevonden ? dagboek.FieldByName("Handeling").AsString() : QString());
        regels.FieldByName("TmpStatus").SetAsBoolean(gevonden && dagboek.FieldByName("Status").AsInteger() == 1);
        regels.Post();
    }
    regels.First();
}

void TfmStamOnd2::OpenDagboek() {
    if (!ToonDagboek) return;
    db::Dataset& regels = DM->tbDiaryPg3;
    // A usable row needs an open, filled table and a date. Otherwise the diary opens on today
    // without a bird.
    const bool rij = regels.Active() && !regels.IsEmpty() && !regels.FieldByName("DagboekDatum").IsNull();
    if (rij)
        ToonDagboek(regels.FieldByName("DagVolgnummer").AsInteger(), Duiven().FieldByName("DuifJaar").AsInteger(),
                    regels.FieldByName("DagboekDatum").AsDate(), Veld("DuifOrgan"), Veld("DuifRing"), 2);
    else
        ToonDagboek(0, 0, QDate::currentDate(), QString(), QString(), 2);
    // The diary may have changed meanwhile, so the rows are read again before their copied values
    // are filled in.
    if (regels.Active()) regels.Refresh();
    VulDagboekRegels();
}

// ---- Photo ------------------------------------------------------------------------------------------

void TfmStamOnd2::ToonFotoKlein() {
    gbFoto->setFixedSize(114, 131);
    QSize panel(60, 60);
    const QString naam = Duiven().Active() ? Veld("Afbeelding") : QString();
    const QString pad = pigeons::FotoPad(naam, QDir::currentPath());
    // Cleared first, so that a missing or unreadable file does not leave the photo of the previous
    // bird on screen.
    imDuifFotoKlein->clear();
    if (pad.isEmpty()) {
        imDuifFotoKlein->setToolTip(QStringLiteral("Foto niet gevonden"));
    } else {
        // If loading fails, its error text becomes the tooltip and the panel keeps its 60 by 60
        // size.
        const pigeons::GeladenBeeld b = pigeons::LaadBeeld(pad, QSize(60, 60));
        if (b.Ok()) {
            imDuifFotoKlein->setToolTip(QStringLiteral("Klik voor vergroting"));
            panel = pigeons::PanelMaat(b.origineel, 60);
            imDuifFotoKlein->setPixmap(QPixmap::fromImage(b.beeld));
        } else {
            imDuifFotoKlein->setToolTip(b.fout);
        }
    }
    // Centres the panel and lifts it 20 pixels to leave room for the buttons. For a panel of 60 by
    // 40 in the 114 by 131 box, x = 57 - 30 = 27 and y = 65 - 20 - 20 = 25.
    imDuifFotoKlein->setGeometry(gbFoto->width() / 2 - panel.width() / 2, gbFoto->height() / 2 - panel.height() / 2 - 20,
                                 panel.width(), panel.height());
}

void TfmStamOnd2::bbToekennenFotoClick() {
    TfmFotoSelect& dialoog = Venster(fmFotoSelect);
    if (ui::ShowModal(&dialoog) != ui::mrOk) return;
    if (!BewerkStand()) return;
    Duiven().FieldByName("Afbeelding").SetAsString(dialoog.GetFotoNaam());
    ToonFotoKlein();
}

void TfmStamOnd2::bbVerwijderenFotoClick() {
    if (!BewerkStand()) return;
    // Removes the reference from the record; the picture file itself is not touched here.
    Duiven().FieldByName("Afbeelding").Clear();
    ToonFotoKlein();
}

void TfmStamOnd2::imDuifFotoKleinClick() { Venster(fmDuifFoto).ShowDuifFoto(); }

// ---- Marking colours ------------------------------------------------------------------------------------

void TfmStamOnd2::KleurPaneelClick(bool ringnummer) {
    db::Field& veld = Duiven().FieldByName(ringnummer ? "KleurVoorgrond" : "KleurAchtergrond");
    QColorDialog dialoog(this);
    dialoog.setObjectName(QStringLiteral("ColorDialog1"));
    // The dialog opens on the stored colour; with no colour stored it keeps its own starting
    // colour.
    const QColor huidig = VanWindowsKleur(veld);
    if (huidig.isValid()) dialoog.setCurrentColor(huidig);
    if (ui::ShowModal(&dialoog) != ui::mrOk) return;
    const QColor kleur = dialoog.currentColor();
    if (!kleur.isValid() || !BewerkStand()) return;
    veld.SetAsInteger(NaarWindowsKleur(kleur));
    ToonKleuren();
}

void TfmStamOnd2::KleurUitschakelen(bool ringnummer) {
    if (!BewerkStand()) return;
    // The field is emptied and not set to 0, because 0 would mark the bird in black.
    Duiven().FieldByName(ringnummer ? "KleurVoorgrond" : "KleurAchtergrond").Clear();
    ToonKleuren();
}
