/*
 * Shows one map picture in a scroll area, at full size or fitted to the view, with markers and
 * flight lines on a layer stacked over it. The first paint queues FormPaint, which fills the map
 * list and calls InitScherm to load the first map. Choosing a map goes through ZoomIn, which
 * clears the lines, loads the picture, sizes panel, picture and layer in ZetGetoond and then loads
 * the calibration, in that order. GaNaar turns coordinates into a pixel through kal_ and the shown
 * size and leaves it in geplaatstX_ and geplaatstY_, from which lines are drawn. Mouse events on
 * the layer come back to the window for panning, read-outs and picking calibration positions.
 */
#include "flightlines/forms/VluLijn.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QResizeEvent>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

#include "core/forms/Help.h"
#include "core/forms/HelpContexten.h"
#include "flightlines/forms/Analyse.h"
#include "flightlines/forms/Kiezers.h"
#include "flightlines/forms/Koppelen.h"
#include "platform/fs/PathText.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Vorm.h"

namespace flightlines {

TfmVluchtLijnen* fmVluchtLijnen = nullptr;

namespace {

void Fout(const QString& tekst) { ui::ShowMessage(tekst); }

}  // namespace

// ---- The map picture and the drawing layer ----------------------------------

KaartBeeld::KaartBeeld(QWidget* parent) : QWidget(parent) {}

// A null geschaald_ tells paintEvent to draw the original, so a map at its own size costs no
// second picture.
void KaartBeeld::ZetBeeld(const QImage& beeld, QSize getoond) {
    beeld_ = beeld;
    // A fitted map is scaled once, not at every paint.
    geschaald_ = getoond == beeld.size() || getoond.isEmpty()
                     ? QImage()
                     : beeld.scaled(getoond, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    resize(getoond);
    // Needed besides resize: a new picture of the same size causes no resize event and so no
    // repaint.
    update();
}

void KaartBeeld::Wis() {
    beeld_ = QImage();
    geschaald_ = QImage();
    update();
}

// Copies only the exposed part, one to one, since any scaling was done in ZetBeeld. The
// intersection keeps the source rectangle inside the picture.
void KaartBeeld::paintEvent(QPaintEvent* e) {
    QPainter p(this);
    const QImage& bron = geschaald_.isNull() ? beeld_ : geschaald_;
    if (bron.isNull()) return;
    const QRect r = e->rect() & QRect(QPoint(0, 0), bron.size());
    p.drawImage(r.topLeft(), bron, r);
}

Tekenvlak::Tekenvlak(QWidget* parent, const Tekenlaag& laag, TfmVluchtLijnen& venster)
    : QWidget(parent), laag_(laag), venster_(venster) {
    // Without tracking, moves arrive only while a button is down, and Image3MouseMove could not
    // follow the mouse for the read-outs and for Image3Click.
    setMouseTracking(true);
}

void Tekenvlak::paintEvent(QPaintEvent*) {
    if (laag_.Leeg()) return;
    QPainter p(this);
    laag_.Teken(p, height());
}

void Tekenvlak::mousePressEvent(QMouseEvent* e) {
    drukPunt_ = e->position().toPoint();
    ui::Guard([&] { venster_.Image3MouseDown(drukPunt_); });
}

void Tekenvlak::mouseMoveEvent(QMouseEvent* e) {
    const QPoint p = e->position().toPoint();
    ui::Guard([&] { venster_.Image3MouseMove(p); });
}

void Tekenvlak::mouseReleaseEvent(QMouseEvent* e) {
    // The drag ends before the click is handled: Image3Click can open modal windows, and a slepen_
    // still set would turn later moves into panning.
    ui::Guard([&] { venster_.Image3MouseUp(); });
    // A click is a press and release without moving the map.
    if ((e->position().toPoint() - drukPunt_).manhattanLength() <= 2) ui::Guard([&] { venster_.Image3Click(); });
}

// ---- The window -------------------------------------------------------------

TfmVluchtLijnen::TfmVluchtLijnen(VlEditie editie, QWidget* parent) : QMainWindow(parent), editie_(editie) {
    setObjectName(QStringLiteral("fmVluchtLijnen"));
    // FormPaint and bbVluchtanalyseClick copy this property to the analysis window before they
    // show it.
    setProperty("tekenset", Tekenset(editie));
    setWindowTitle(QStringLiteral("Vluchtlijnen analyse") + QStringLiteral(" (v1.27)"));
    core::KoppelHelp(this, core::help::Vluchtlijnen);

    auto* centraal = new QWidget(this);
    setCentralWidget(centraal);
    auto* balk = new QHBoxLayout;
    Label3 = ui::Label(centraal, QStringLiteral("Kaart"), QStringLiteral("Label3"));
    cbKaart = ui::Named<QComboBox>(centraal, QStringLiteral("cbKaart"));
    cbKaart->setMinimumWidth(180);
    bbVluchtanalyse = ui::Knop(centraal, QStringLiteral("bbVluchtanalyse"), QStringLiteral("Vluchtanalyse"));
    bbWisLijnen = ui::Knop(centraal, QStringLiteral("bbWisLijnen"), QStringLiteral("Wis lijnen"));
    bbZoomUit = ui::Knop(centraal, QStringLiteral("bbZoomUit"), QString(), QStringLiteral("Kaart passend"));
    bbZoomUit->setIcon(style()->standardIcon(QStyle::SP_TitleBarNormalButton));
    bbZoomIn = ui::Knop(centraal, QStringLiteral("bbZoomIn"), QString(), QStringLiteral("Ware grootte"));
    bbZoomIn->setIcon(style()->standardIcon(QStyle::SP_TitleBarMaxButton));
    edX = ui::Edit(centraal, QStringLiteral("edX"), 6, 60);
    edY = ui::Edit(centraal, QStringLiteral("edY"), 6, 60);
    Button1 = ui::Knop(centraal, QStringLiteral("Button1"), QStringLiteral("Ga naar"));
    GroupBox1 = ui::Groep(centraal, QStringLiteral("GroupBox1"), QStringLiteral("Coördinaten"));
    Label2 = ui::Label(GroupBox1, QString(), QStringLiteral("Label2"));
    (new QHBoxLayout(GroupBox1))->addWidget(Label2);
    GroupBox2 = ui::Groep(centraal, QStringLiteral("GroupBox2"), QStringLiteral("Scherm positie"));
    Label1 = ui::Label(GroupBox2, QString(), QStringLiteral("Label1"));
    (new QHBoxLayout(GroupBox2))->addWidget(Label1);
    GroupBox2->hide();  // its read-out is for maintenance only
    FileListBox1 = ui::Named<QListWidget>(centraal, QStringLiteral("FileListBox1"));
    // Never shown, but FormPaint fills it first and copies its rows to cbKaart.
    FileListBox1->hide();
    for (QWidget* w : std::initializer_list<QWidget*>{Label3, cbKaart, bbVluchtanalyse, bbWisLijnen, bbZoomUit, bbZoomIn,
                                                      edX, edY, Button1, GroupBox1, GroupBox2})
        balk->addWidget(w);
    balk->addStretch(1);

    ScrollBox1 = ui::Named<QScrollArea>(centraal, QStringLiteral("ScrollBox1"));
    // The panel keeps the size ZetGetoond gives it, so a map larger than the view gets scroll bars
    // instead of being squeezed.
    ScrollBox1->setWidgetResizable(false);
    // Made without a parent; setWidget below hands it to the scroll area, which then owns it.
    pnImage = ui::Named<QWidget>(nullptr, QStringLiteral("pnImage"));
    Image1 = ui::Named<KaartBeeld>(pnImage, QStringLiteral("Image1"));
    Image3 = new Tekenvlak(pnImage, laag_, *this);
    Image3->setObjectName(QStringLiteral("Image3"));
    ScrollBox1->setWidget(pnImage);
    // The picture fills the panel: no border around it.
    pnImage->resize(0, 0);
    // Panel and picture both start at 0 by 0, so the margins InitScherm measures as panel minus
    // picture come out as 0.
    Image1->resize(0, 0);
    auto* kolom = new QVBoxLayout(centraal);
    kolom->addLayout(balk);
    kolom->addWidget(ScrollBox1, 1);

    // The maintenance menu: there, but hidden.
    menuBar()->setObjectName(QStringLiteral("MainMenu1"));
    mnBestand = menuBar()->addMenu(QStringLiteral("Bestand"));
    mnLocaties = menuBar()->addMenu(QStringLiteral("Locaties"));
    mnExtra = menuBar()->addMenu(QStringLiteral("Extra"));
    // The work is captured by value because the connection outlives this constructor. Each action
    // runs inside ui::Guard, as the buttons do.
    auto actie = [this](QMenu* menu, const char* naam, const QString& tekst, std::function<void()> werk) {
        QAction* a = menu->addAction(tekst);
        a->setObjectName(QString::fromLatin1(naam));
        connect(a, &QAction::triggered, this, [werk] { ui::Guard(werk); });
        return a;
    };
    mnLadenKaart = actie(mnBestand, "mnLadenKaart", QStringLiteral("Open kaart"), [this] { mnLadenKaartClick(); });
    mnKoppelen = actie(mnBestand, "mnKoppelen", QStringLiteral("Koppelen coördinaten"), [this] { StartKoppelen(); });
    mnSluiten = actie(mnBestand, "mnSluiten", QStringLiteral("Afsluiten"), [this] { close(); });
    mnLosplaatsen = actie(mnLocaties, "mnLosplaatsen", QStringLiteral("Losplaatsen"), [this] { KiesLosplaats(); });
    mnWoonplaatsen = actie(mnLocaties, "mnWoonplaatsen", QStringLiteral("Woonplaatsen"), [this] { KiesWoonplaats(); });
    mnLoodlijn = actie(mnExtra, "mnLoodlijn", QStringLiteral("Loodlijn"), [this] { mnLoodlijnClick(); });
    mnWisLijnen = actie(mnExtra, "mnWisLijnen", QStringLiteral("Wis lijnen"), [this] { WisLijnen(); });
    for (QMenu* m : {mnBestand, mnLocaties, mnExtra}) m->menuAction()->setVisible(false);
    menuBar()->hide();

    // Hidden but still in use: the choosers write the coordinates they return into edX and edY,
    // and Button1Click reads them.
    for (QWidget* w : std::initializer_list<QWidget*>{Button1, edX, edY, GroupBox1}) w->hide();
    // activated comes only from a choice by the user, so filling the list in FormPaint does not
    // load a map by itself. It also comes when the same map is chosen again, which reloads it.
    connect(cbKaart, &QComboBox::activated, this, [this] { ui::Guard([this] { cbKaartChange(); }); });
    connect(bbVluchtanalyse, &QPushButton::clicked, this, [this] { ui::Guard([this] { bbVluchtanalyseClick(); }); });
    connect(bbWisLijnen, &QPushButton::clicked, this, [this] { ui::Guard([this] { WisLijnen(); }); });
    connect(bbZoomUit, &QPushButton::clicked, this, [this] { ui::Guard([this] { ZoomUit(); }); });
    connect(bbZoomIn, &QPushButton::clicked, this, [this] { ui::Guard([this] { ZoomIn(); }); });
    connect(Button1, &QPushButton::clicked, this, [this] { ui::Guard([this] { Button1Click(); }); });

    kaartNaam_ = QStringLiteral("W_Europa.bmp");
    // Both zoom buttons stay off until ZoomIn or ZoomUit has run; with no map in the list they
    // remain off.
    bbZoomIn->setEnabled(false);
    bbZoomUit->setEnabled(false);
    resize(1000, 700);
}

TfmVluchtLijnen::~TfmVluchtLijnen() {
    // The global is cleared only if it still points here, so destroying one window does not drop a
    // pointer to another.
    if (fmVluchtLijnen == this) fmVluchtLijnen = nullptr;
}

void TfmVluchtLijnen::paintEvent(QPaintEvent* e) {
    QMainWindow::paintEvent(e);
    if (!eersteTekening_) return;
    // Cleared before the work is queued, so a second paint before the timer fires does not queue
    // it again.
    eersteTekening_ = false;
    // The first paint's work shows windows of its own: after this paint.
    QTimer::singleShot(0, this, [this] { ui::Guard([this] { FormPaint(); }); });
}

void TfmVluchtLijnen::FormPaint() {
    FileListBox1->clear();
    FileListBox1->addItems(KaartLijst(QString()));
    cbKaart->clear();
    for (int i = 0; i < FileListBox1->count(); ++i) cbKaart->addItem(FileListBox1->item(i)->text());
    // An empty list gets index -1, which LaadKaart takes as nothing to load.
    cbKaart->setCurrentIndex(cbKaart->count() > 0 ? 0 : -1);
    InitScherm();
    if (fmVluchtAnalyse) {
        fmVluchtAnalyse->setProperty("tekenset", property("tekenset"));
        fmVluchtAnalyse->show();
    }
    // Comes last, after the first map is loaded and any modal window opened on the way is closed;
    // the test fixture waits for it.
    emit EersteTekeningKlaar();
}

void TfmVluchtLijnen::resizeEvent(QResizeEvent* e) {
    QMainWindow::resizeEvent(e);
    // A resize that comes before the window is maximised leaves the flag set for the next one.
    if (analyseNaMaximaal_ && isMaximized()) {
        analyseNaMaximaal_ = false;
        PlaatsAnalyseVenster();
    }
}

void TfmVluchtLijnen::InitScherm() {
    // Set before the state changes, because the resize event may arrive from within
    // setWindowState.
    analyseNaMaximaal_ = true;
    setWindowState(windowState() | Qt::WindowMaximized);
    // The picture area available to a fitted map.
    const QSize view = ScrollBox1->viewport()->size();
    viewBreedte_ = view.width();
    viewHoogte_ = view.height();
    randBreedte_ = pnImage->width() - Image1->width();
    randHoogte_ = pnImage->height() - Image1->height();
    // Places it by the present geometry. If the window is maximised later, resizeEvent places it
    // once more.
    PlaatsAnalyseVenster();
    if (cbKaart->count() == 0) {
        // Nothing to show: an empty map and a word why.
        ui::ShowMessage(QStringLiteral("Geen kaarten (*.coo) gevonden in %1").arg(fs::Shown(QDir::currentPath())));
        return;
    }
    LaadKaart();
}

namespace {

// The window frame around a top-level window's client area: its own once it
// has been shown, before that the frame the window manager gave `ander`.
QMargins Frame(const QWidget& w, const QWidget& ander) {
    // Each margin is the distance between frame and client area: a frame starting at x 100 around
    // a client area starting at 108 gives 8 on the left. Both right edges are inclusive, so their
    // difference needs no correction. Four zeros mean no frame is known yet.
    auto van = [](const QWidget& v) {
        const QRect f = v.frameGeometry(), g = v.geometry();
        return QMargins(g.left() - f.left(), g.top() - f.top(), f.right() - g.right(), f.bottom() - g.bottom());
    };
    const QMargins eigen = van(w);
    return eigen.isNull() ? van(ander) : eigen;
}

// The part of the screen left free by task bars and the like. It is empty without a screen:
// PlaatsAnalyseVenster then skips its limits, and bbVluchtanalyseClick places the window again.
QRect Beschikbaar(const QWidget& w) {
    const QScreen* scherm = w.screen() ? w.screen() : QGuiApplication::primaryScreen();
    return scherm ? scherm->availableGeometry() : QRect();
}

}  // namespace

void TfmVluchtLijnen::PlaatsAnalyseVenster() {
    if (!fmVluchtAnalyse) return;
    QWidget& a = *fmVluchtAnalyse;
    // A hidden window is first sized to its contents, because its width decides where its left
    // edge comes.
    if (!a.isVisible()) a.adjustSize();
    // Frame and all: inside the map's view, 10 pixels from its right edge
    // and its top, so that neither this window's title bar, the top bar with
    // the map list nor the scroll bars are covered.
    const QSize buiten = a.size().grownBy(Frame(a, *this));
    const QRect kaart(ScrollBox1->viewport()->mapToGlobal(QPoint(0, 0)), ScrollBox1->viewport()->size());
    // right() is the last pixel inside, hence the + 1. A view from x 100, 800 wide, has right()
    // 899; a window of 300 with its frame then starts at 899 + 1 - 300 - 10 = 590 and ends at 889,
    // leaving 10 pixels free.
    QPoint plek(kaart.right() + 1 - buiten.width() - 10, kaart.top() + 10);
    // Whole on the screen; a screen too small for it shows its top left.
    const QRect scherm = Beschikbaar(*this);
    if (!scherm.isEmpty()) {
        // The lower limit is applied last and so wins. On a screen of 1024 from x 0, a window of
        // 1200 gets at most -176 from min, and max brings it back to 0.
        plek.setX(std::max(scherm.left(), std::min(plek.x(), scherm.right() + 1 - buiten.width())));
        plek.setY(std::max(scherm.top(), std::min(plek.y(), scherm.bottom() + 1 - buiten.height())));
    }
    a.move(plek);  // a window's position is that of its frame
}

void TfmVluchtLijnen::LaadKaart() {
    if (cbKaart->currentIndex() < 0) return;
    // The namespace is written out because the class has a KaartNaam of its own that would hide
    // the free function; the same goes for LaadKaart and CooBestand below.
    kaartNaam_ = flightlines::KaartNaam(cbKaart->currentText());
    // Must come before ZoomIn, whose last step looks at edLosplaats to decide whether to redraw a
    // flight.
    if (fmVluchtAnalyse) fmVluchtAnalyse->VeldenLeegmaken();
    ZoomIn();
}

void TfmVluchtLijnen::cbKaartChange() { LaadKaart(); }

bool TfmVluchtLijnen::LaadBeeld(bool /*ookInLaag*/) {
    GeladenKaart k = flightlines::LaadKaart(kaartNaam_);
    if (!k.fout.isEmpty()) {
        // The map stays empty and uncalibrated; nothing divides by its size.
        kaart_ = QImage();
        Image1->Wis();
        // With kaart_ already null this makes the shown size 0 and skips ZetBeeld, so the order
        // matters.
        ZetGetoond(1);
        kal_ = {};
        // Reported only after picture, size and calibration agree, since the window can be
        // repainted while the message is open.
        Fout(k.fout);
        return false;
    }
    kaart_ = std::move(k.beeld);
    return true;
}

// Sets the scale for everything shown. The exact product stays in getoondBreedte_ and
// getoondHoogte_ for GaNaar to calculate with, while the widgets get whole pixels from PaneelMaat.
// A map of 1000 by 800 at zoom 0.5 gives 500 by 400.
void TfmVluchtLijnen::ZetGetoond(float zoom) {
    zoom_ = zoom;
    getoondBreedte_ = float(kaart_.width() * double(zoom));
    getoondHoogte_ = float(kaart_.height() * double(zoom));
    const QSize paneel(PaneelMaat(randBreedte_, getoondBreedte_), PaneelMaat(randHoogte_, getoondHoogte_));
    pnImage->resize(paneel);
    const QSize getoond(PaneelMaat(0, getoondBreedte_), PaneelMaat(0, getoondHoogte_));
    if (!kaart_.isNull()) Image1->ZetBeeld(kaart_, getoond);
    // The layer covers exactly the picture, so a mouse position or marker on it is a picture pixel
    // without conversion. It must lie on top to receive the mouse.
    Image3->setGeometry(QRect(QPoint(0, 0), getoond));
    Image3->raise();
}

// Works on cooBestand_, so the callers set that first. On success kal_ is not written here: that
// happens only through ZetKalibratie.
void TfmVluchtLijnen::KalibratieLaden() {
    if (!fmKoppelen) return;
    if (!BestaandPad(cooBestand_).isEmpty()) {
        fmKoppelen->LeesCoo();
    } else {
        // Without a calibration file the user gets the form emptied of the previous map's values.
        // It is modal, so the redraw in ZoomIn or ZoomUit waits until it is closed.
        fmKoppelen->Leegmaken();
        ui::ShowModal(fmKoppelen);
    }
}

void TfmVluchtLijnen::ZoomIn() {
    Image3->setCursor(Qt::OpenHandCursor);
    bbZoomIn->setEnabled(false);
    bbZoomUit->setEnabled(true);
    // Lines and the remembered release point are pixels at the old scale and mean nothing at the
    // new one. A release point of 0 counts as none in KiesWoonplaats.
    WisLijnen();
    losplaatsX_ = losplaatsY_ = 0;
    cooBestand_ = flightlines::CooBestand(kaartNaam_);
    // After a refused map the calibration is not loaded and no flight is redrawn.
    if (!LaadBeeld(true)) return;
    ZetGetoond(1);
    KalibratieLaden();
    if (fmVluchtAnalyse && !fmVluchtAnalyse->edLosplaats->text().isEmpty()) fmVluchtAnalyse->Herteken();
}

void TfmVluchtLijnen::ZoomUit() {
    Image3->unsetCursor();
    bbZoomIn->setEnabled(true);
    bbZoomUit->setEnabled(false);
    WisLijnen();
    losplaatsX_ = losplaatsY_ = 0;
    cooBestand_ = flightlines::CooBestand(kaartNaam_);
    if (!LaadBeeld(false)) return;
    // A window manager maximises the window only after the first paint has
    // asked for it, and the user may resize it since: fit the map to the
    // view as it is now, without the scroll bars of the full-size map.
    const QSize view = ScrollBox1->maximumViewportSize();
    if (!view.isEmpty()) {
        viewBreedte_ = view.width();
        viewHoogte_ = view.height();
    }
    // When no fitting zoom can be given, the map is shown at full size.
    const std::optional<float> zoom = PasZoom(viewBreedte_, viewHoogte_, kaart_.width(), kaart_.height());
    ZetGetoond(zoom.value_or(1));
    KalibratieLaden();
    if (fmVluchtAnalyse) fmVluchtAnalyse->Herteken();
}

// Marks the position and returns true only when it can be placed. Missing input leaves the
// previous position as it was.
bool TfmVluchtLijnen::GaNaar(const QString& x, const QString& y) {
    const Plaatsing p = Plaats(x, y, kal_, getoondBreedte_, getoondHoogte_);
    if (p.uitkomst == Plaatsing::NietIngegeven) {
        ui::MessageBox(PlaatsingMelding(p.uitkomst), kOngeldigeCoordinaten, ui::Icon::Stop);
        return false;
    }
    // Kept before the check: TekenLijn reads the position after GaNaar whatever it returned.
    geplaatstX_ = p.sx;
    geplaatstY_ = p.sy;
    if (!p.Gelukt()) {
        ui::ShowMessage(PlaatsingMelding(p.uitkomst));
        return false;
    }
    laag_.Markeer({p.sx, p.sy});
    Image3->update();
    return true;
}

void TfmVluchtLijnen::TekenLijn(const QString& losX, const QString& losY, const QString& plaatsX, const QString& plaatsY,
                                const QColor& kleur) {
    GaNaar(losX, losY);
    // Copied now, because the next GaNaar overwrites the same two fields with the other end of the
    // line.
    const QPoint van(geplaatstX_, geplaatstY_);
    GaNaar(plaatsX, plaatsY);
    const int breedte = fmVluchtAnalyse && fmVluchtAnalyse->Dun() ? 1 : 2;
    laag_.Lijn(van, {geplaatstX_, geplaatstY_}, kleur, breedte);
    Image3->update();
}

void TfmVluchtLijnen::WisLijnen() {
    laag_.Wis();
    Image3->update();
}

void TfmVluchtLijnen::ZetKalibratie(float x0, float y0, float schaalX, float schaalY) { kal_ = {x0, y0, schaalX, schaalY}; }

void TfmVluchtLijnen::bbVluchtanalyseClick() {
    if (!fmVluchtAnalyse) return;
    fmVluchtAnalyse->setProperty("tekenset", property("tekenset"));
    // Where the fancier left it, unless that is no longer whole on the screen.
    if (!Beschikbaar(*fmVluchtAnalyse).contains(fmVluchtAnalyse->frameGeometry())) PlaatsAnalyseVenster();
    fmVluchtAnalyse->show();
    // show does nothing for a window that is already visible, so raise is what brings it out from
    // behind this one.
    fmVluchtAnalyse->raise();
}

void TfmVluchtLijnen::Image3MouseDown(QPoint p) {
    slepen_ = true;
    sleepStart_ = p;
}

void TfmVluchtLijnen::Image3MouseUp() { slepen_ = false; }

void TfmVluchtLijnen::Image3MouseMove(QPoint p) {
    if (slepen_) {
        QScrollBar* h = ScrollBox1->horizontalScrollBar();
        QScrollBar* v = ScrollBox1->verticalScrollBar();
        // The position is relative to the layer, which scrolls along. Pressed at 200 with the bar
        // at 50, a move to 190 gives 200 + 50 - 190 = 60; the layer shifts 10 and the mouse is
        // over 200 again. The scroll bar limits the value to its range.
        h->setValue(sleepStart_.x() + h->value() - p.x());
        v->setValue(sleepStart_.y() + v->value() - p.y());
        return;
    }
    // Image3Click uses this last position from before the press, as moves with the button down
    // return above.
    muisX_ = p.x();
    muisY_ = p.y();
    Label1->setText(QStringLiteral("%1 : %2").arg(p.x()).arg(p.y()));
    // Where no grid position can be given, Label2 keeps its last text.
    if (const auto g = GridOnder(p.x(), p.y(), kal_)) Label2->setText(QStringLiteral("%1 : %2").arg(g->x()).arg(g->y()));
}

void TfmVluchtLijnen::Image3Click() {
    if (!keuzeGewapend_ || !fmKoppelen) return;
    // Disarmed first: one choice takes one click, and StartKoppelen at the end may arm it again.
    keuzeGewapend_ = false;
    const int keuze = fmKoppelen->Keuze();
    // Choices 1 and 2 take the horizontal position, higher ones the vertical. Choice 0 does not
    // get here, because StartKoppelen does not arm for it.
    fmKoppelen->ZetSchermpositie(keuze, keuze <= 2 ? muisX_ : muisY_);
    // An enabled bbZoomUit means the map is at full size, where the hand cursor belongs; a fitted
    // map has the normal one.
    if (bbZoomUit->isEnabled())
        Image3->setCursor(Qt::OpenHandCursor);
    else
        Image3->unsetCursor();
    ui::ShowMessage(QStringLiteral("Positie gezet"));
    StartKoppelen();
}

// Shows the calibration form and, if it closes with OK and a choice, arms the next click on the
// map. Image3Click then passes the position on and calls this again, so the user goes round until
// the form closes without a choice.
void TfmVluchtLijnen::StartKoppelen() {
    if (!fmKoppelen) return;
    // Reset so that a choice from an earlier round cannot arm the click.
    fmKoppelen->ZetKeuze(0);
    if (ui::ShowModal(fmKoppelen) == ui::mrOk && fmKoppelen->Keuze() != 0) {
        keuzeGewapend_ = true;
        Image3->setCursor(Qt::CrossCursor);
    }
}

void TfmVluchtLijnen::KiesLosplaats() {
    if (!fmLosplaatsen || ui::ShowModal(fmLosplaatsen) != ui::mrOk) return;
    const Positie p = fmLosplaatsen->GeefPositie();
    edX->setText(p.x);
    edY->setText(p.y);
    // The release point changes only when the position could be marked; otherwise the earlier one
    // stays for KiesWoonplaats.
    if (GaNaar(p.x, p.y)) {
        losplaatsX_ = geplaatstX_;
        losplaatsY_ = geplaatstY_;
    }
}

void TfmVluchtLijnen::KiesWoonplaats() {
    if (!fmZoekPlaats || ui::ShowModal(fmZoekPlaats) != ui::mrOk) return;
    const Positie p = fmZoekPlaats->GeefPositie();
    edX->setText(p.x);
    edY->setText(p.y);
    // Draws a line only if a release point was chosen since the last zoom or map change, which set
    // it back to 0.
    if (GaNaar(p.x, p.y) && losplaatsX_ != 0 && losplaatsY_ != 0) {
        laag_.Lijn({losplaatsX_, losplaatsY_}, {geplaatstX_, geplaatstY_}, QColor(0, 0, 255), 1);
        Image3->update();
    }
}

void TfmVluchtLijnen::mnLoodlijnClick() {
    // 0 counts as no position placed yet.
    if (geplaatstX_ == 0) return;
    laag_.Loodlijn(geplaatstX_, QColor(255, 0, 0));
    Image3->update();
}

void TfmVluchtLijnen::mnLadenKaartClick() {
    const QString bestand = ui::GetOpenFileName(this, QStringLiteral("Open kaart"), QStringLiteral("."),
                                                QStringLiteral("Kaarten (*.coo *.COO)"));
    // An empty name means the user cancelled; the present map stays.
    if (bestand.isEmpty()) return;
    kaartNaam_ = flightlines::KaartNaam(bestand);
    if (fmVluchtAnalyse) fmVluchtAnalyse->VeldenLeegmaken();
    ZoomIn();
}

void TfmVluchtLijnen::Button1Click() { GaNaar(edX->text(), edY->text()); }

}  // namespace flightlines
