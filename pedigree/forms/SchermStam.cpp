/*
 * Shows a pigeon's pedigree as boxes on a picture and draws the same tree as a printed card.
 * Stamboom holds the keys by position (1 the subject, 2n the father and 2n + 1 the mother of n),
 * while the texts come from the current row of tbDuiven; filling the tree moves that cursor, and
 * drawing ends by putting it back on position 1. SetStartDuif takes the start from the cursor and
 * resets the history, after which RefreshStamboom redraws. DrawStamkaart needs a canvas, a scale
 * and a position count set beforehand; hooks supply the print choices.
 */
#include "pedigree/forms/SchermStam.h"

#include <QContextMenuEvent>
#include <QFileInfo>
#include <QFrame>
#include <QGuiApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>

#include "core/Hulpfuncties.h"
#include "core/PrintSettings.h"
#include "core/Unit3.h"
#include "core/Settings.h"
#include "core/forms/Gebruik.h"
#include "core/forms/hoofmenu.h"
#include "core/forms/Preview.h"
#include "pedigree/EigenaarBlok.h"
#include "pedigree/Inteelt.h"
#include "pedigree/SchermTekening.h"
#include "pedigree/StamkaartAfdruk.h"
#include "pedigree/StamkaartFoto.h"
#include "pedigree/VakInhoud.h"
#include "pigeons/DuifFotoBeeld.h"
#include "pigeons/forms/DuifFoto.h"
#include "pigeons/forms/Notities.h"
#include "pigeons/forms/StamOnd2.h"
#include "platform/db/Dataset.h"
#include "platform/print/Canvas.h"
#include "platform/print/ImageCanvas.h"
#include "platform/print/Fonts.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Vorm.h"

#include <QCheckBox>

TFrmSchermStam* FrmSchermStam = nullptr;

using namespace pedigree;

namespace {

// A whole-number setting of the store, or the default without a store.
int Instelling(const char* sleutel, int standaard) {
    TSettingsFile* s = fmHoofdScherm ? fmHoofdScherm->SettingsFile() : nullptr;
    return s ? s->ReadInteger(QLatin1String(sleutel)) : standaard;
}

// Reads from whichever row tbDuiven stands on, so the cursor must already be at the right bird.
// Without a data module or without such a field the text is empty.
QString Veld(const char* naam) {
    db::Field* f = core::DM ? core::DM->tbDuiven.FindField(QLatin1String(naam)) : nullptr;
    return f ? f->AsString() : QString();
}

QPushButton* Knop(QWidget* ouder, const char* naam, const QString& tekst, int x, int y, int b, int h) {
    auto* k = ui::Knop(ouder, QLatin1String(naam), tekst);
    k->setGeometry(x, y, b, h);
    return k;
}

}  // namespace

// ---- Pictures ----------------------------------------------------------------------------

TStamboomBeeld::TStamboomBeeld(QWidget* parent) : QLabel(parent) { setMouseTracking(true); }

// Mouse tracking is switched on in the constructor, so moves arrive without a pressed button; the
// signal carries picture coordinates, the same as those of the box rectangles.
void TStamboomBeeld::mouseMoveEvent(QMouseEvent* e) {
    emit Beweeg(e->position().toPoint());
    QLabel::mouseMoveEvent(e);
}

void TStamboomBeeld::mousePressEvent(QMouseEvent* e) {
    emit Klik(e->position().toPoint());
    QLabel::mousePressEvent(e);
}

void TStamboomBeeld::contextMenuEvent(QContextMenuEvent* e) { emit Menu(e->globalPos()); }

void TFotoKlik::mousePressEvent(QMouseEvent* e) {
    emit Klik();
    QLabel::mousePressEvent(e);
}

// ---- The form ----------------------------------------------------------------------------

TFrmSchermStam::TFrmSchermStam(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FrmSchermStam"));
    // The scale and the box rectangles are calculated once, further on in this constructor, so the
    // form may not change size afterwards.
    setFixedSize(kSchermOntwerpBreedte, kSchermOntwerpHoogte);
    setFont(QFont(QStringLiteral("MS Sans Serif")));

    connect(qGuiApp, &QGuiApplication::focusWindowChanged, this, &TFrmSchermStam::FocusWindowChanged);

    Image2 = new TStamboomBeeld(this);
    Image2->setObjectName(QStringLiteral("Image2"));
    Image2->setGeometry(0, 0, kSchermOntwerpBreedte, kSchermOntwerpHoogte);

    BBVader = Knop(this, "BBVader", QStringLiteral("Naar &Vader"), 119, 40, 111, 25);
    BBMoeder = Knop(this, "BBMoeder", QStringLiteral("Naar &Moeder"), 119, 426, 111, 25);
    BBTerug = Knop(this, "BBTerug", QStringLiteral("&Terug"), 3, 389, 92, 25);
    BBTerug->setEnabled(false);
    BBPrint = Knop(this, "BBPrint", QStringLiteral("Afdrukmenu"), 3, 426, 111, 25);

    pnFotoLijst = ui::Named<QFrame>(this, QStringLiteral("pnFotoLijst"));
    pnFotoLijst->setFrameShape(QFrame::Panel);
    pnFotoLijst->setGeometry(4, 4, 80, 80);
    pnFoto = ui::Named<QFrame>(pnFotoLijst, QStringLiteral("pnFoto"));
    imDuifFotoKlein = new TFotoKlik(pnFoto);
    imDuifFotoKlein->setObjectName(QStringLiteral("imDuifFotoKlein"));
    imDuifFotoKlein->setScaledContents(true);

    bbSelecterenKoppel = Knop(this, "bbSelecterenKoppel", QStringLiteral("Dit koppel selecteren"), 3, 459, 227, 25);
    pnProForma = ui::Named<QFrame>(this, QStringLiteral("pnProForma"));
    pnProForma->setFrameShape(QFrame::Panel);
    pnProForma->setGeometry(184, 203, 81, 83);
    bbVorigeDoffer = Knop(pnProForma, "bbVorigeDoffer", QStringLiteral("<"), 3, 3, 37, 26);
    bbVolgendeDoffer = Knop(pnProForma, "bbVolgendeDoffer", QStringLiteral(">"), 41, 3, 37, 26);
    bbInstellingen = Knop(pnProForma, "bbInstellingen", QStringLiteral("Duifcodes"), 3, 29, 75, 25);
    bbVorigeDuivin = Knop(pnProForma, "bbVorigeDuivin", QStringLiteral("<"), 3, 54, 37, 26);
    bbVolgendeDuivin = Knop(pnProForma, "bbVolgendeDuivin", QStringLiteral(">"), 41, 54, 37, 26);
    bbVorigeDuif = Knop(this, "bbVorigeDuif", QStringLiteral("<"), 4, 466, 21, 21);
    bbVolgendeDuif = Knop(this, "bbVolgendeDuif", QStringLiteral(">"), 26, 466, 21, 21);

    Image1 = ui::Named<QLabel>(this, QStringLiteral("Image1"));
    Image1->hide();
    Panel7 = ui::Named<QFrame>(this, QStringLiteral("Panel7"));
    Panel7->hide();
    // The panels stay hidden under Panel7 and serve as storage: the window colour of pnInteelt[i]
    // is the colour of line i, which CalcInteeltlijnen reads back later. Indexes 0 to 16 make 17
    // panels, and 0 is also the number DrawVakPrint passes for a position outside the tree.
    for (int i = 0; i <= 16; ++i) {
        QFrame* pn = ui::Named<QFrame>(Panel7, QStringLiteral("pnInteelt%1").arg(i));
        pn->setAutoFillBackground(true);
        QPalette pal = pn->palette();
        pal.setColor(QPalette::Window, InteeltKleuren()[size_t(i)]);
        pn->setPalette(pal);
        pnInteelt[size_t(i)] = pn;
    }

    pmDuifGegevens = ui::Named<QMenu>(this, QStringLiteral("pmDuifGegevens"));
    pmStamboomgegevens = pmDuifGegevens->addAction(QStringLiteral("Duifgegevens"));
    pmStamboomgegevens->setObjectName(QStringLiteral("pmStamboomgegevens"));

    FormCreate();

    // The picture and the box places at the designed size.
    schaal_ = double(Image2->width()) / kSchermOntwerpBreedte;
    vakRechthoek_ = SchermVakken(schaal_);
    beeld_ = QImage(Image2->size(), QImage::Format_RGB32);
    // 72 dots per inch: the box texts of 11 points are 11 pixels high.
    beeld_.setDotsPerMeterX(2835);
    beeld_.setDotsPerMeterY(2835);
    beeld_.fill(kGeldGroen);
    ToonBeeld();
    for (int i = 0; i <= 16; ++i) InteeltKleur[size_t(i)] = InteeltKleuren()[size_t(i)];
    SetMode(Modus::Gewoon);

    connect(BBVader, &QPushButton::clicked, this, [this] { ui::Guard([this] { BBVaderClick(); }); });
    connect(BBMoeder, &QPushButton::clicked, this, [this] { ui::Guard([this] { BBMoederClick(); }); });
    connect(BBTerug, &QPushButton::clicked, this, [this] { ui::Guard([this] { BBTerugClick(); }); });
    connect(bbVorigeDuif, &QPushButton::clicked, this, [this] { ui::Guard([this] { bbVorigeDuifClick(); }); });
    connect(bbVolgendeDuif, &QPushButton::clicked, this, [this] { ui::Guard([this] { bbVolgendeDuifClick(); }); });
    // The first argument is the direction, 1 for back and 0 for forward; the second is the sex, 0
    // for the cock and 1 for the hen.
    connect(bbVorigeDoffer, &QPushButton::clicked, this, [this] { ui::Guard([this] { BladerProForma(1, 0); }); });
    connect(bbVolgendeDoffer, &QPushButton::clicked, this, [this] { ui::Guard([this] { BladerProForma(0, 0); }); });
    connect(bbVorigeDuivin, &QPushButton::clicked, this, [this] { ui::Guard([this] { BladerProForma(1, 1); }); });
    connect(bbVolgendeDuivin, &QPushButton::clicked, this, [this] { ui::Guard([this] { BladerProForma(0, 1); }); });
    connect(bbInstellingen, &QPushButton::clicked, this, [] {
        if (ToonProformaBladeren) ui::Guard([] { ToonProformaBladeren(); });
    });
    connect(BBPrint, &QPushButton::clicked, this, [this] { ui::Guard([this] { btPrintClick(); }); });
    // Ends the modal dialog with Accepted through the form's own done, so FormClose still puts the
    // cursor back.
    connect(bbSelecterenKoppel, &QPushButton::clicked, this, [this] { done(QDialog::Accepted); });
    connect(imDuifFotoKlein, &TFotoKlik::Klik, this, [] {
        if (fmDuifFoto) ui::Guard([] { fmDuifFoto->ShowDuifFoto(); });
    });
    connect(Image2, &TStamboomBeeld::Beweeg, this, [this](QPoint p) { Image2MouseMove(p); });
    connect(Image2, &TStamboomBeeld::Klik, this, [this](QPoint p) { ui::Guard([this, p] { Image2MouseDown(p); }); });
    connect(Image2, &TStamboomBeeld::Menu, this, [this](QPoint g) {
        // menuAan_ and HuidigePos were set by the last mouse move: the menu opens only over the
        // box of a bird that was found.
        if (menuAan_) pmDuifGegevens->popup(g);
    });
}

TFrmSchermStam::~TFrmSchermStam() {
    // Other code tests the global pointer before use, so it must not keep pointing at a dead form;
    // a second instance leaves it alone.
    if (FrmSchermStam == this) FrmSchermStam = nullptr;
}

void TFrmSchermStam::FormCreate() {
    setWindowTitle(QStringLiteral("Stamboom"));
    BBVader->setText(QStringLiteral("Naar Vader"));
    BBMoeder->setText(QStringLiteral("Naar Moeder"));
    BBVader->setToolTip(QStringLiteral("Stamboom vader"));
    BBMoeder->setToolTip(QStringLiteral("Stamboom moeder"));
    BBTerug->setText(QStringLiteral("Terug"));
    BBPrint->setText(QStringLiteral("Afdrukmenu"));
    bbInstellingen->setText(QStringLiteral("Duifcodes"));
    bbSelecterenKoppel->setText(QStringLiteral("Dit koppel selecteren"));
    bbVorigeDuif->setToolTip(QStringLiteral("Vorige duif"));
    bbVolgendeDuif->setToolTip(QStringLiteral("Volgende duif"));
    PagInst.yCorPerc = Instelling("StamkaartYCorPerc", 100);
    PagInst.xCorPerc = Instelling("StamkaartXCorPerc", 100);
    // The store holds whole tenths: 25 gives 2.5 here, and ZetMarges multiplies by 10 again to get
    // 25 mm.
    PagInst.lMarge = Instelling("StamkaartLMarge", 0) * 0.1;
    PagInst.bMarge = Instelling("StamkaartBMarge", 0) * 0.1;
}

int TFrmSchermStam::KeuzeNaamRasFokker() const {
    return NaamRasFokker ? NaamRasFokker() : Instelling("NaamRasFokker", 0);
}

int TFrmSchermStam::KeuzeKoptekst() const { return Koptekst ? Koptekst() : Instelling("TaalKoptekst", -1); }

// Starts from everything hidden and shows what the mode needs, so modes can follow each other in
// any order. The mode itself is not remembered: both button states are taken from the hooks as
// they are at this call, and a hook set later needs another call or its own enabling.
void TFrmSchermStam::SetMode(Modus mode) {
    pnProForma->hide();
    bbSelecterenKoppel->hide();
    bbVorigeDuif->hide();
    bbVolgendeDuif->hide();
    if (mode == Modus::Duivenlijst || mode == Modus::ProFormaBladeren) {
        bbVorigeDuif->show();
        bbVolgendeDuif->show();
    }
    if (mode == Modus::ProFormaKoppel || mode == Modus::ProFormaBladeren) pnProForma->show();
    if (mode == Modus::ProFormaKoppel) bbSelecterenKoppel->show();
    // The neighbouring forms these buttons open may not be there.
    BBPrint->setEnabled(bool(ToonAfdrukmenu));
    bbInstellingen->setEnabled(bool(ToonProformaBladeren));
}

void TFrmSchermStam::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    ui::Guard([this] { FormActivate(); });
}

void TFrmSchermStam::done(int result) {
    // FormClose runs before the dialog ends, so the caller of the modal screen finds tbDuiven back
    // on the start pigeon.
    ui::Guard([this] { FormClose(); });
    QDialog::done(result);
}

// The screen becomes the active window again after another window of the
// program had the focus (a form opened from it closes): it restarts at the
// pigeon row that is then current. Coming back from another program, a popup
// menu or a hint is no such activation.
void TFrmSchermStam::FocusWindowChanged(QWindow* venster) {
    // A null window means that no window of the program has the focus. Returning before
    // vorigeFocus_ changes keeps the last window, so a return from another program finds venster
    // equal to vorige and does nothing.
    if (!venster || venster->type() == Qt::Popup || venster->type() == Qt::ToolTip) return;
    const QPointer<QWindow> vorige = vorigeFocus_;
    vorigeFocus_ = venster;
    // When the focus goes from this screen to a dialog and back, vorige is the dialog and the
    // screen restarts. A QPointer becomes null when its window is destroyed, so a vanished window
    // counts as no previous one.
    if (!isVisible() || venster != windowHandle() || !vorige || vorige == venster) return;
    ui::Guard([this] { FormActivate(); });
}

// The order matters: the redraw works from position 1, which SetStartDuif sets. The history is
// lost with it, so after an activation Terug has nowhere to go.
void TFrmSchermStam::FormActivate() {
    SetStartDuif();
    RefreshStamboom();
}

void TFrmSchermStam::FormClose() {
    if (!core::DM) return;
    // History slot 1 is the pigeon of the last SetStartDuif, however far the user has walked to
    // ancestors since; looking it up puts the cursor back there.
    Stamboom.ZetPositie(1, {HistOrgan[1], HistRing[1], HistJaar[1]});
    HuidigePos = 1;
    ZoekPositie(1);
    if (SluitProformaBladeren) SluitProformaBladeren();
}

void TFrmSchermStam::SetStartDuif() {
    // The key parts come in the order organ, ring, year. History slots count from 1, so depth 1
    // means that the start pigeon is the only one in it.
    const DuifSleutel s{Veld("DuifOrgan"), Veld("DuifRing"),
                        core::DM ? core::DM->tbDuiven.FieldByName(QStringLiteral("DuifJaar")).AsInteger() : 0};
    Stamboom.ZetPositie(1, s);
    HistDiepte = 1;
    HistOrgan[1] = s.organ;
    HistRing[1] = s.ring;
    HistJaar[1] = s.jaar;
    BBTerug->setEnabled(false);
}

int TFrmSchermStam::CalcGeneratie() {
    Generatie = pedigree::CalcGeneratie(HuidigePos);
    return Generatie;
}

bool TFrmSchermStam::ZoekPositie(int positie) {
    // The Huidig fields take the key even when no such bird exists; only the return value tells
    // whether it was found and tbDuiven stands on it. core::DM must exist, as it is not tested
    // here.
    const DuifSleutel s = Stamboom.Sleutel(positie);
    HuidigOrgan = s.organ;
    HuidigRing = s.ring;
    HuidigJaar = s.jaar;
    return Stamboom.Zoek(positie, ZoekerOp(core::DM->tbDuiven));
}

std::array<bool, kNiveaus> TFrmSchermStam::Niveaus() const {
    std::array<bool, kNiveaus> uit{};
    if (fmGebruiker)
        for (int n = 0; n < kNiveaus; ++n) {
            QCheckBox* c = fmGebruiker->chkSelPresNiv[size_t(n)];
            uit[size_t(n)] = c && c->isChecked();
        }
    return uit;
}

void TFrmSchermStam::CalcBestePrestaties(const QString& organ, int jaar, const QString& ring) {
    // During a print job the results do not change: a bird that several
    // pedigrees of a series share is scanned once.
    const QString sleutel = QString::number(jaar) + QLatin1Char('|') + organ + QLatin1Char('|') + ring;
    // Outside a print job the lookup is skipped, so the screen gets fresh results each time. The
    // key joins year, organ and ring with bars, such as 2020|BE|1234567, so that parts cannot run
    // together.
    const auto al = printJob_ ? bestePerJob_.find(sleutel) : bestePerJob_.end();
    if (al != bestePerJob_.end()) {
        BestePrestatie = al->second;
    } else {
        pedigree::CalcBestePrestaties(BestePrestatie, organ, jaar, ring, Niveaus());
        if (printJob_) bestePerJob_.emplace(sleutel, BestePrestatie);
    }
    PrestatieSamenvatting = BestePrestatie.PrestatieSamenvatting;
}

QString TFrmSchermStam::BestePrestatiesTekst(const QString& organ, int jaar, const QString& ring) {
    CalcBestePrestaties(organ, jaar, ring);
    return BestePrestatie.Tekst();
}

void TFrmSchermStam::CalcInteeltlijnen() {
    for (int i = 0; i <= 16; ++i) InteeltKleur[size_t(i)] = pnInteelt[size_t(i)]->palette().color(QPalette::Window);
    // The tree is filled to the full position count before the lines are calculated from it; that
    // moves the cursor, hence the return to position 1 at the end.
    Stamboom.Vul(AantalPosities, ZoekerOp(core::DM->tbDuiven));
    const InteeltLijnen l = pedigree::CalcInteeltlijnen(Stamboom, AantalPosities);
    InteeltLijn = l.lijn;
    if (l.TeVeel())
        ui::ShowMessage(QStringLiteral("Max. 16 inteeltlijnen kunnen worden weergegeven") + QStringLiteral("\r\r") +
                        QStringLiteral("Overige worden in grijs weergegeven"));
    HuidigePos = 1;
    ZoekPositie(1);
}

void TFrmSchermStam::SetLabelTaal(int taal) { LabelTeksten = pedigree::LabelTeksten(taal); }

QString TFrmSchermStam::GetNotitiesTekst() const {
    QString uit;
    for (const QString& r : NotitiesLijst) uit += r + QStringLiteral("\r\n");
    return uit;
}

// ---- Drawing ----------------------------------------------------------------------------

void TFrmSchermStam::RefreshStamboom() {
    if (!core::DM) return;
    db::Dataset& duiven = core::DM->tbDuiven;
    // The boxes move the pigeon cursor from bird to bird; its controls stay
    // quiet meanwhile.
    const db::ControlsDisabledGuard stil(duiven);
    beeld_.fill(kGeldGroen);
    // Vul looks up one position after another and calls back for each, while tbDuiven stands on
    // that bird: the fields read through Veld inside the callback belong to position p.
    Stamboom.Vul(kSchermPosities, ZoekerOp(duiven), [&](int p) {
        HuidigePos = p;
        const DuifSleutel s = Stamboom.Sleutel(p);
        HuidigOrgan = s.organ;
        HuidigRing = s.ring;
        HuidigJaar = s.jaar;
        if (p == 1) {
            FotoBestand = Stamboom.PosGevonden[1] ? Veld("Afbeelding") : QString();
            ShowFotoKlein();
        }
        const QRect r = vakRechthoek_[size_t(p)];
        DrawVakScherm(r.left(), r.top(), Stamboom.PosGevonden[size_t(p)], s.ring, s.jaar, s.organ,
                      SchermOntwerpHoogte(p));
    });
    // The same test as in NaarOuder: a parent whose key is known but whose record is missing
    // cannot become the start.
    BBVader->setEnabled(Stamboom.PosGevonden[2] == 1);
    BBMoeder->setEnabled(Stamboom.PosGevonden[3] == 1);
    HuidigePos = 1;
    ZoekPositie(1);
    ToonBeeld();
}

void TFrmSchermStam::ToonBeeld() { Image2->setPixmap(QPixmap::fromImage(beeld_)); }

void TFrmSchermStam::DrawVakScherm(int links, int boven, std::uint8_t gevonden, const QString& ring, int jaar,
                                   const QString& organ, int ontwerpHoogte) {
    VakHoogte = int(ontwerpHoogte * schaal_);
    VakLinks = links;
    VakBoven = boven;
    CalcGeneratie();
    // Cleared for each box, since the summary is calculated only for choices 3 to 5 and would
    // otherwise still be the previous bird's.
    PrestatieSamenvatting.clear();
    const DuifSleutel sleutel{organ, ring, jaar};
    const int keuze = KeuzeNaamRasFokker();
    VakTekst t;
    if (gevonden) {
        const DuifVakGegevens d{Veld("Land"), Veld("Geslacht"), Veld("Duifnaam"),
                                Veld("Ras"),  Veld("Fokker"),   Veld("Kleur")};
        // Only the lines of choices 3 to 5 show the summary of the results.
        if (keuze >= 3 && keuze <= 5) CalcBestePrestaties(organ, jaar, ring);
        t = SchermVakTekst(sleutel, true, d, keuze, PrestatieSamenvatting, KeuzeKoptekst());
    } else if (!sleutel.Leeg()) {
        // The key is known but the bird is not in the file, so the text is made without any bird
        // details. With an empty key t stays empty, and the box is drawn all the same.
        t = SchermVakTekst(sleutel, false, {}, keuze, {}, KeuzeKoptekst());
    }
    print::ImageCanvas canvas(beeld_);
    TekenSchermVak(canvas, schaal_, links, boven, ontwerpHoogte, Generatie, gevonden, t,
                   core::UserPrintPreferences().GetPrintFont());
}

void TFrmSchermStam::ShowFotoKlein() {
    pnFotoLijst->resize(80, 80);
    int b = 65, h = 65;
    QImage beeld;
    if (!FotoBestand.trimmed().isEmpty() && QFileInfo(FotoBestand).isFile()) {
        imDuifFotoKlein->setToolTip(QStringLiteral("Klik voor vergroting"));
        pigeons::GeladenBeeld g = pigeons::LaadBeeld(FotoBestand, QSize(130, 130));
        if (g.Ok()) {
            beeld = g.beeld;
            // The longer side becomes 65 and the other follows in proportion, rounded by adding
            // 0.5. An original of 600 by 800 gives b = 49 (48.75 + 0.5, cut off), and 800 by 600
            // gives h = 49.
            const QSize o = g.origineel.isValid() ? g.origineel : beeld.size();
            if (o.height() > o.width())
                b = int(o.width() * 65.0 / o.height() + 0.5);
            else if (o.width() > 0)
                h = int(o.height() * 65.0 / o.width() + 0.5);
        }
    } else {
        imDuifFotoKlein->setToolTip(QStringLiteral("Foto niet gevonden") + QStringLiteral(": ") + FotoBestand);
    }
    pnFoto->setGeometry((80 - b) / 2, (80 - h) / 2, b, h);
    imDuifFotoKlein->setGeometry(0, 0, b, h);
    if (beeld.isNull())
        imDuifFotoKlein->clear();
    else
        imDuifFotoKlein->setPixmap(QPixmap::fromImage(beeld));
}

void TFrmSchermStam::DrawVakPrint(int x, int y, std::uint8_t gevonden, const QString& ring, int jaar,
                                  const QString& organ, int hoogtePx) {
    if (!PrintCanvas) return;
    VakPrintOpties opties = PrintOpties ? PrintOpties() : VakPrintOpties{};
    opties.printFont = core::UserPrintPreferences().GetPrintFont();
    opties.grootLettertype = core::UserPrintPreferences().GetLettertype() == 1;
    VakPrintDuif duif;
    duif.positie = HuidigePos;
    duif.sleutel = {organ, ring, jaar};
    duif.gevonden = gevonden == 1;
    // InteeltLijn is indexed by position, so a position outside the tree gets 0 instead of a read
    // past the array.
    duif.inteeltLijn = HuidigePos > 0 && HuidigePos < kPosities ? InteeltLijn[size_t(HuidigePos)] : 0;
    if (duif.gevonden && core::DM) {
        duif.d = {Veld("Land"), Veld("Geslacht"), Veld("Duifnaam"), Veld("Ras"), Veld("Fokker"), Veld("Kleur")};
        duif.foto = Veld("Afbeelding");
        duif.fotoBestaat = !duif.foto.trimmed().isEmpty() && QFileInfo(duif.foto).isFile();
        duif.opmerkingen = WrapOpmerkingen(Veld("Opmerkingen"));
        const QString notities = Veld("Notities");
        if (!notities.trimmed().isEmpty())
            duif.notities = QString(notities).replace(QStringLiteral("\r\n"), QStringLiteral("\n")).split(QLatin1Char('\n'));
        db::Dataset& d = core::DM->tbDuiven;
        auto kleur = [&d](const char* naam) {
            db::Field& f = d.FieldByName(QLatin1String(naam));
            // 0 is a colour number of its own (black), so an empty field is reported as -1.
            return f.AsString().isEmpty() ? -1 : f.AsInteger();
        };
        duif.kleurVoorgrond = kleur("KleurVoorgrond");
        duif.kleurAchtergrond = kleur("KleurAchtergrond");
        CalcBestePrestaties(organ, jaar, ring);
    } else {
        // BestePrestatie is a member and still holds the previous bird's results; a box without a
        // bird must get an emptied one.
        BestePrestatie.Reset({});
        BestePrestatie.Sluit();
    }
    TVakPrinter printer(*PrintCanvas, opties, {PixelsPerMmX, PixelsPerMmY, MargeLinksPx, MargeBovenPx});
    // The printer works on the form's own list, not a copy, so its contents outlast this box;
    // DrawStamkaartVoorbeeld empties it before a new card.
    printer.NotitiesLijst = &NotitiesLijst;
    // The box place, height and generation go into the fields before the hook runs, since the hook
    // gets the form itself and may read them there. The lambda captures this and is held by the
    // local printer.
    if (DrawVerbindingenPrint)
        printer.Verbindingen = [this](int vx, int vy, int h, int g) {
            VakLinks = vx;
            VakBoven = vy;
            VakHoogte = h;
            Generatie = g;
            DrawVerbindingenPrint(*this, vx, vy, h, g);
        };
    if (DrawFoto)
        printer.TekenFoto = [this](const QString& pad, int l, int t, int r, int b) { DrawFoto(*this, pad, l, t, r, b); };
    printer.Teken(x, y, hoogtePx, duif, BestePrestatie);
}

// Draws one whole card for the pigeon under the cursor. The caller sets PrintCanvas, both
// PixelsPerMm values and AantalPosities first; the margins are derived here from PagInst and the
// scale, so a new scale needs no other preparation.
void TFrmSchermStam::DrawStamkaart() {
    if (!PrintCanvas || !core::DM) return;
    print::Canvas& c = *PrintCanvas;
    db::Dataset& duiven = core::DM->tbDuiven;
    const StamkaartKeuzes k = Keuzes();
    ZetMarges();
    const StamMaat m = Maat();
    c.SetFontName(QStringLiteral("Arial"));
    c.SetFontSize(18);

    // The subject is the current row of tbDuiven, so its fields are read before the calls below
    // start moving the cursor.
    Stamboom.ZetPositie(1, {Veld("DuifOrgan"), Veld("DuifRing"), duiven.FieldByName("DuifJaar").AsInteger()});
    HuidigLand = Veld("Land");
    FotoBestand = Veld("Afbeelding");
    const QString geslacht = Veld("Geslacht"), naam = Veld("Duifnaam");
    if (k.kleurInstelling == 2) CalcInteeltlijnen();
    HuidigLand = HuidigLand.left(3).leftJustified(3, QLatin1Char(' '));
    if (k.layout == StamLayout::Verticaal) TekenVerticaalKader(c, m, k.fotoKader);

    const int marker = LabelTaalUitMarker();
    // The language of the marker is set first and that of the heading, when it names one, replaces
    // it; the labels below use the result.
    if (marker >= 0) SetLabelTaal(marker);
    const int koptekst = KeuzeKoptekst();
    const KopKeuze kop = KopTekst(koptekst, naam, fmHoofdScherm && fmHoofdScherm->IsEditiePL());
    if (kop.taal >= 0) SetLabelTaal(kop.taal);
    const DuifSleutel subject = Stamboom.Sleutel(1);
    // This fixed key belongs to the temporary pro-forma bird; its ring means nothing on paper, so
    // it gets a heading of its own.
    const bool proForma = subject.organ == QStringLiteral("99999") && subject.jaar == 9999 &&
                          subject.ring == QStringLiteral("9999999");
    const QString kopregel =
        proForma ? ProFormaKopregel()
                 : kop.tekst + QStringLiteral(" ") +
                       GetRingTekst(HuidigLand, subject.organ, geslacht, subject.ring, QString::number(subject.jaar),
                                    koptekst);
    TekenKopregel(c, m, k.layout, k.uitlijningKop, kopregel, k.kopKleur);

    c.SetFontColor(k.standaardKleur);
    if (k.layout == StamLayout::Verticaal) {
        c.SetFontSize(12);
        // Numbers count from 1 and the list from 0: label(9) reads entry 8. A list that is too
        // short gives an empty text.
        auto label = [&](int i) { return i <= LabelTeksten.size() ? LabelTeksten[i - 1] : QString(); };
        c.TextOut(int(28 * PixelsPerMmX), int(42 * PixelsPerMmY + MargeBovenPx), label(9) + QStringLiteral(":"));
        c.TextOut(int(140 * PixelsPerMmX), int(42 * PixelsPerMmY + MargeBovenPx), label(10) + QStringLiteral(":"));
    }

    const VoetregelPlaats voet = Voetregel(k.layout);
    const QString eigenaar = fmHoofdScherm ? fmHoofdScherm->GetEigenaarNaam() : QString();
    const QString voetTekst = VoetregelTekst(eigenaar, k.datumAfdrukken ? core::GetVandaagText() : QString());
    Stamboom.Vul(AantalPosities, ZoekerOp(duiven), [&](int p) {
        HuidigePos = p;
        HuidigOrgan = Stamboom.PosOrgan[size_t(p)];
        HuidigRing = Stamboom.PosRing[size_t(p)];
        HuidigJaar = Stamboom.PosJaar[size_t(p)];
        const VakPlaats v = pedigree::Plaats(k.layout, p);
        if (v.heeft)
            DrawVakPrint(int(v.x * PixelsPerMmX), int(v.y * PixelsPerMmY), Stamboom.PosGevonden[size_t(p)], HuidigRing,
                         HuidigJaar, HuidigOrgan, int(v.hoogte * PixelsPerMmY));
        if (k.layout != StamLayout::Geen) {
            const print::Font f = c.GetFont();
            TekenVoetregel(c, {PixelsPerMmX, PixelsPerMmY}, 7, voet.y, voet.rechts, voetTekst);
            c.SetFont(f);
        }
    });
    HuidigePos = 1;
    HuidigOrgan = subject.organ;
    HuidigRing = subject.ring;
    HuidigJaar = subject.jaar;
    Stamboom.Zoek(1, ZoekerOp(duiven));
    // The subject's notes below a half page: on the printer's page, or into
    // the preview picture; a card in another form shows no notes.
    if (k.halfBladNotities && fmNotities && notitiesDoel_ != 0) {
        if (auto* beeld = dynamic_cast<print::ImageCanvas*>(PrintCanvas)) beeld->Finish();
        fmNotities->PrintNotities(36, notitiesDoel_, float(MargeBovenPx), float(MargeLinksPx));
    }
    DrawEigenaarGegevens(k);
    DrawFotoVak(1, k);
    // Slot 1 is offered for each layout, slot 2 for Gen4, and slots 2 and 3 for the three photos.
    // KeuzesVanOpties sets drieFotos only with HalfBlad, so slot 2 is not drawn twice.
    if (k.layout == StamLayout::Gen4) DrawFotoVak(2, k);
    if (k.drieFotos) {
        DrawFotoVak(2, k);
        DrawFotoVak(3, k);
    }
    c.SetFontColor(Qt::black);
}

void TFrmSchermStam::DrawEigenaarGegevens(const StamkaartKeuzes& k) {
    if (!PrintCanvas) return;
    const core::OwnerBlock o = core::CurrentOwnerBlock();
    EigenaarGegevens e{o.naam, o.adres, o.postCode, o.woonplaats, o.city, o.telefoonnr1, o.telefoonnr2,
                       o.email, o.extra2, o.engels};
    if (fmHoofdScherm) {
        e.naam = fmHoofdScherm->GetEigenaarNaam();
        e.engels = fmHoofdScherm->IsEditieEN();
    }
    TekenEigenaarGegevens(*PrintCanvas, Maat(), k.layout, e, core::UserPrintPreferences().GetPrintFont(),
                          k.naamEigenaarKleur, k.standaardKleur);
}

StamkaartKeuzes TFrmSchermStam::Keuzes() const { return StamkaartOpties ? StamkaartOpties() : StamkaartKeuzes{}; }

void TFrmSchermStam::ZetMarges() {
    // Centimetres times 10 are millimetres: lMarge 2.5 at 4 pixels per mm gives 100 pixels. The
    // scale must be set first.
    MargeLinksPx = PagInst.lMarge * 10 * PixelsPerMmX;
    MargeBovenPx = PagInst.bMarge * 10 * PixelsPerMmY;
}

StamMaat TFrmSchermStam::Maat() const { return {PixelsPerMmX, PixelsPerMmY, MargeLinksPx, MargeBovenPx}; }

void TFrmSchermStam::DrawFotoVak(int slot, const StamkaartKeuzes& k) {
    if (!PrintCanvas || slot < 1 || slot > 3) return;
    const QString pad = k.fotoBestand[slot - 1];
    // An empty path, a file type that is not accepted and a picture that cannot be loaded pass in
    // silence; only a path without a file gives a message.
    if (pad.isEmpty()) return;
    if (!QFileInfo(pad).isFile()) {
        ui::MessageBox(QStringLiteral("Foto niet gevonden"), pad, ui::Icon::None, ui::BtnOk, this);
        return;
    }
    if (!IsStamkaartFoto(pad)) return;
    const pigeons::GeladenBeeld geladen = pigeons::LaadBeeld(pad);
    if (!geladen.Ok()) return;
    const FotoVakPlaats p = PlaatsFotoVak(slot, k.layout, k.drieFotos, geladen.beeld.size(),
                                          {PixelsPerMmX, PixelsPerMmY, MargeLinksPx, MargeBovenPx},
                                          PagInst.xCorPerc, PagInst.yCorPerc);
    if (p.foto.isEmpty()) return;
    // The far edges are left + width and top + height; right() of a QRect would be one less, 149
    // instead of 150 for left 100 and width 50.
    PrintCanvas->StretchDraw(p.foto.left(), p.foto.top(), p.foto.left() + p.foto.width(),
                             p.foto.top() + p.foto.height(), geladen.beeld);
    if (p.metNaam)
        PrintCanvas->TextOut(p.naam.x(), p.naam.y(), PasNaam(*PrintCanvas, k.fotoNaam[slot - 1], p.foto.width()));
}

void TFrmSchermStam::DrawStamkaartAfbeelding(QImage& beeld) {
    if (!core::DM) return;
    // Sets its own start and position count, unlike DrawStamkaartVoorbeeld, which draws with the
    // AantalPosities and the pigeon that are current.
    SetStartDuif();
    AantalPosities = pedigree::AantalPosities(Keuzes().layout);
    TekenInBeeld(beeld, 0);
}

QImage& TFrmSchermStam::DrawStamkaartVoorbeeld() {
    // Draws straight into the preview's picture when that form exists, otherwise into voorbeeld_;
    // the returned reference is valid as long as its owner.
    QImage& beeld = fmPreview ? fmPreview->Picture() : voorbeeld_;
    NotitiesLijst.clear();
    TekenInBeeld(beeld, 21);
    return beeld;
}

void TFrmSchermStam::TekenInBeeld(QImage& beeld, int notitiesDoel) {
    beeld = QImage(kStamkaartBreedte, kStamkaartHoogte, QImage::Format_RGB32);
    beeld.fill(Qt::white);
    const StamMaat m = AfbeeldingMaat(beeld.width(), beeld.height());
    PixelsPerMmX = m.px;
    PixelsPerMmY = m.py;
    print::ImageCanvas canvas(beeld);
    // Declared after canvas, so it is destroyed before it: PrintCanvas is null again before the
    // canvas object goes, also when DrawStamkaart throws.
    struct Herstel {
        TFrmSchermStam& s;
        ~Herstel() {
            s.PrintCanvas = nullptr;
            s.notitiesDoel_ = 0;
        }
    } herstel{*this};
    PrintCanvas = &canvas;
    notitiesDoel_ = notitiesDoel;
    DrawStamkaart();
}

bool TFrmSchermStam::SaveStamkaartAfbeelding(const QImage& beeld, StamLayout layout) {
    const DuifSleutel s = Stamboom.Sleutel(1);
    const QString voorstel =
        AfbeeldingNaamVoorstel(core::RingToText(s.organ, QString::number(s.jaar), s.ring), layout);
    QString filter;
    const QString gekozen = ui::GetSaveFileName(this, QString(), voorstel, AfbeeldingFilter(), &filter);
    if (gekozen.isEmpty()) return false;
    // The chosen file type decides the format, and the name's extension follows it.
    const bool bitmap = AfbeeldingSoortVan(filter, gekozen) == kAfbeeldingBitmap;
    const QString naam = AddAfbeeldingExtensie(gekozen, bitmap ? kAfbeeldingBitmap : kAfbeeldingJpeg);
    // The dialog asked about the name it gave; a name it never showed is asked about here.
    if (naam != gekozen && !ui::ConfirmReplace(naam)) return false;
    QString fout;
    const bool gelukt = bitmap ? pigeons::SchrijfBmp(beeld, naam, &fout) : pigeons::SchrijfJpeg(beeld, naam, 75, &fout);
    if (!gelukt) {
        ui::Warning(QStringLiteral("Kan het bestand ") + naam + QStringLiteral(" niet schrijven") +
                    (fout.isEmpty() ? QString() : QStringLiteral(" (") + fout + u')') + u'.');
        return false;
    }
    return true;
}

void TFrmSchermStam::SetTekstStijl(bool vet, bool cursief) {
    if (PrintCanvas) PrintCanvas->SetFontStyle((vet ? print::fsBold : 0) | (cursief ? print::fsItalic : 0));
}

void TFrmSchermStam::DrawPaginanummer(int pagina) {
    if (PrintCanvas) TekenPaginanummer(*PrintCanvas, Maat(), pagina);
}

// ---- Navigation --------------------------------------------------------------------------

void TFrmSchermStam::NaarOuder(int positie) {
    // The history is used up to slot 99, with the start pigeon in slot 1, so at most 98 steps up
    // are kept. At the limit, or for a parent without a record, nothing changes.
    if (HistDiepte >= 99 || Stamboom.PosGevonden[size_t(positie)] != 1) return;
    const DuifSleutel s = Stamboom.Sleutel(positie);
    Stamboom.ZetPositie(1, s);
    ++HistDiepte;
    HistOrgan[size_t(HistDiepte)] = s.organ;
    HistRing[size_t(HistDiepte)] = s.ring;
    HistJaar[size_t(HistDiepte)] = s.jaar;
    BBTerug->setEnabled(true);
    RefreshStamboom();
}

void TFrmSchermStam::BBVaderClick() { NaarOuder(2); }
void TFrmSchermStam::BBMoederClick() { NaarOuder(3); }

void TFrmSchermStam::BBTerugClick() {
    if (HistDiepte > 1) {
        // Lowering the depth comes first, since the slot at the current depth is the pigeon now
        // shown: from depth 3 the key in slot 2 is taken, and slot 3 is overwritten by the next
        // step up.
        --HistDiepte;
        Stamboom.ZetPositie(1, {HistOrgan[size_t(HistDiepte)], HistRing[size_t(HistDiepte)], HistJaar[size_t(HistDiepte)]});
    }
    BBTerug->setEnabled(HistDiepte > 1);
    RefreshStamboom();
}

void TFrmSchermStam::bbVorigeDuifClick() {
    db::Dataset& lijst = core::DM->tbDuiven2;
    if (!lijst.Active()) return;
    lijst.Prior();
    // tbDuiven2 keeps the place in the list, because tbDuiven itself is moved about by every
    // redraw. The new row then starts a fresh history.
    core::DM->tbDuiven.GotoCurrent(lijst);
    SetStartDuif();
    RefreshStamboom();
}

void TFrmSchermStam::bbVolgendeDuifClick() {
    db::Dataset& lijst = core::DM->tbDuiven2;
    if (!lijst.Active() || lijst.Eof()) return;
    lijst.Next();
    core::DM->tbDuiven.GotoCurrent(lijst);
    SetStartDuif();
    RefreshStamboom();
}

int TFrmSchermStam::VakOp(QPoint punt) const {
    int gevonden = 0;
    for (int p = 1; p < kSchermPosities; ++p) {
        const QRect& r = vakRechthoek_[size_t(p)];
        // The border itself does not count.
        if (r.left() < punt.x() && punt.x() < r.right() && r.top() < punt.y() && punt.y() < r.bottom()) gevonden = p;
    }
    return gevonden;
}

void TFrmSchermStam::Image2MouseMove(QPoint punt) {
    menuAan_ = false;
    // Starts from no box: away from a found bird the arrow stays and the menu is off, but
    // HuidigePos keeps its last value.
    Image2->setCursor(Qt::ArrowCursor);
    for (int p = 1; p < kSchermPosities; ++p) {
        const QRect& r = vakRechthoek_[size_t(p)];
        if (r.left() < punt.x() && punt.x() < r.right() && r.top() < punt.y() && punt.y() < r.bottom() &&
            Stamboom.PosGevonden[size_t(p)] == 1) {
            HuidigePos = p;
            menuAan_ = true;
            Image2->setCursor(Qt::PointingHandCursor);
        }
    }
}

void TFrmSchermStam::Image2MouseDown(QPoint punt) {
    const int p = VakOp(punt);
    if (p == 0 || !core::DM) return;
    db::Dataset& duiven = core::DM->tbDuiven;
    // Taken before ZoekPositie moves the cursor to the clicked bird; the destructor of afsluiten
    // uses it to go back.
    const db::Dataset::Bookmark terug = duiven.GetBookmark();
    struct Afsluiten {
        TFrmSchermStam* f;
        db::Dataset& d;
        db::Dataset::Bookmark b;
        // Runs at each way out of the handler. A pending edit is cancelled before the cursor
        // moves, and the redraw comes last so that it shows what was changed. A destructor may not
        // let exceptions out, so they are shown here.
        ~Afsluiten() {
            try {
                if (d.Editing()) d.Cancel();
                if (d.BookmarkValid(b)) d.GotoBookmark(b);
                f->RefreshStamboom();
            } catch (const std::exception& e) {
                ui::ShowException(e);
            }
        }
    } afsluiten{this, duiven, terug};

    auto bewerk = [] {
        if (!fmStamOnd2) return;
        fmStamOnd2->SetModeBewerken();
        ui::ShowModal(fmStamOnd2);
    };
    if (ZoekPositie(p)) {
        bewerk();
        return;
    }
    const DuifSleutel s = Stamboom.Sleutel(p);
    // An empty key has no ring number to add, so only a known key without a record leads to the
    // question.
    if (s.Leeg()) {
        ui::ShowMessage(QStringLiteral("Duif niet gevonden"));
        return;
    }
    const QString vraag = QStringLiteral("Ringnummer ") + core::RingToText(s.organ, QString::number(s.jaar), s.ring) +
                          QStringLiteral("\r\r") + QStringLiteral("Toevoegen") + QStringLiteral("?");
    if (!ui::Ask(vraag, QStringLiteral("Duif niet gevonden"))) return;
    try {
        duiven.Insert();
        duiven.FieldByName(QStringLiteral("DuifJaar")).SetAsInteger(s.jaar);
        duiven.FieldByName(QStringLiteral("DuifRing")).SetAsString(s.ring);
        duiven.FieldByName(QStringLiteral("DuifOrgan")).SetAsString(s.organ);
        duiven.FieldByName(QStringLiteral("DuifRingKort")).SetAsString(core::MakeDuifRingKort(s.ring));
        // A father stands at an even position and a mother at an odd one: position 6 gets M,
        // position 7 gets V.
        duiven.FieldByName(QStringLiteral("Geslacht")).SetAsString(p % 2 ? QStringLiteral("V") : QStringLiteral("M"));
        duiven.Post();
    } catch (const std::exception&) {
        // A refused post leaves nothing behind; the lookup below tells the user.
        if (duiven.State() == db::DsState::Insert) duiven.Cancel();
    }
    // This second lookup decides whether the addition worked and also places the cursor for the
    // edit form.
    if (ZoekPositie(p))
        bewerk();
    else
        ui::ShowMessage(QStringLiteral("Duif kan niet worden toegevoegd"));
}

// ---- Pro-forma browsing ------------------------------------------------------------------

bool TFrmSchermStam::MatchDuifcodes() const {
    // Compares the ten code fields of the candidate with the codes that BladerProForma has set
    // before; empty ones on either side never match, so an unused choice does not let birds
    // without a code through.
    db::Dataset& kandidaat = core::DM->tbZoekRing;
    for (int i = 1; i <= 10; ++i) {
        const QString code = kandidaat.FieldByName(QStringLiteral("Duifcode%1").arg(i)).AsString().trimmed();
        if (code.isEmpty()) continue;
        for (const QString& b : BladerCodes)
            if (!b.isEmpty() && b == code) return true;
    }
    return false;
}

void TFrmSchermStam::BladerProForma(int richting, int geslacht) {
    if (!core::DM) return;
    db::Dataset& zoek = core::DM->tbZoekRing;
    // FindKey below passes year, organ and ring, so the table must be unfiltered and on an index
    // in that order before the search.
    zoek.SetFiltered(false);
    zoek.Close();
    zoek.SetIndexName(QString());
    zoek.Open();
    zoek.First();

    const QStringList keuzes = BladerKeuzes ? BladerKeuzes(geslacht) : QStringList();
    for (int i = 0; i < 3; ++i) BladerCodes[size_t(i)] = i < keuzes.size() ? keuzes.at(i).left(1) : QString();
    // A star in the first list, or no list at all, switches the code test off; the other two lists
    // then do not count.
    const bool alleCodes = keuzes.isEmpty() || keuzes.first().startsWith(QLatin1Char('*'));

    const int ouderPos = geslacht == 0 ? 2 : 3;
    const DuifSleutel ouder = Stamboom.Sleutel(ouderPos);
    // Without a parent yet, the first bird in the direction of browsing is
    // a candidate itself.
    bool eersteTelt = false;
    if (ouder.Leeg()) {
        if (richting == 1) zoek.Last();
        eersteTelt = !zoek.IsEmpty();
    } else if (!zoek.FindKey({ouder.jaar, ouder.organ, ouder.ring})) {
        zoek.First();
    }
    const QString gewenst = geslacht == 0 ? QStringLiteral("M") : QStringLiteral("V");
    const QString rol = geslacht == 0 ? QStringLiteral("Vader") : QStringLiteral("Moeder");
    for (;;) {
        if (eersteTelt) {
            eersteTelt = false;
        } else {
            if (richting == 1) zoek.Prior(); else zoek.Next();
            // The end is tested right after the step and before the row is judged, so the search
            // stops with the parents unchanged when no further candidate exists.
            if ((richting == 1 && zoek.Bof()) || (richting != 1 && zoek.Eof())) {
                ui::ShowMessage(QStringLiteral("Einde gegevens"));
                return;
            }
        }
        if (zoek.FieldByName(QStringLiteral("Geslacht")).AsString() != gewenst) continue;
        if (!alleCodes && !MatchDuifcodes()) continue;
        // Puts tbDuiven back on position 1, the bird whose parent fields are written next; the
        // edit must not land on another row.
        if (!ZoekPositie(1)) return;  // the young bird is gone
        db::Dataset& duiven = core::DM->tbDuiven;
        duiven.Edit();
        duiven.FieldByName(rol + QStringLiteral("Organ")).SetAsString(zoek.FieldByName(QStringLiteral("DuifOrgan")).AsString());
        duiven.FieldByName(rol + QStringLiteral("Jaar")).SetAsInteger(zoek.FieldByName(QStringLiteral("DuifJaar")).AsInteger());
        duiven.FieldByName(rol + QStringLiteral("Ring")).SetAsString(zoek.FieldByName(QStringLiteral("DuifRing")).AsString());
        duiven.Post();
        // The new parent takes effect only through the stored record: SetStartDuif reads the same
        // bird again and the redraw follows its parents from the file.
        SetStartDuif();
        RefreshStamboom();
        return;
    }
}
