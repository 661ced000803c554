#pragma once

// VluLijn: the main window of the flight-line program. One map picture,
// fitted to the window or at full size, with a transparent drawing layer
// above it for position markers and flight lines; the map list, the zoom
// and clear buttons, panning by dragging, and the hidden maintenance menu.

#include <QImage>
#include <QMainWindow>
#include <QPixmap>

#include "flightlines/Editie.h"
#include "flightlines/Kaart.h"
#include "flightlines/Kalibratie.h"

class QAction;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QPushButton;
class QScrollArea;

namespace flightlines {

class KaartBeeld;
class Tekenvlak;

class TfmVluchtLijnen : public QMainWindow {
    Q_OBJECT
public:
    // The edition is chosen before the window is made (see LijntrekStart).
    explicit TfmVluchtLijnen(VlEditie editie, QWidget* parent = nullptr);
    ~TfmVluchtLijnen() override;

    bool IsEditieNL() const { return editie_ == VlEditie::NL; }
    bool IsEditieBE() const { return editie_ == VlEditie::BE; }
    bool IsEditieDE() const { return editie_ == VlEditie::DE; }
    bool IsEditieFR() const { return editie_ == VlEditie::FR; }
    bool IsEditieEN() const { return editie_ == VlEditie::EN; }
    bool IsEditieHUPL() const { return editie_ == VlEditie::HUPL; }
    VlEditie Editie() const { return editie_; }

    bool GaNaar(const QString& x, const QString& y);
    void TekenLijn(const QString& losX, const QString& losY, const QString& plaatsX, const QString& plaatsY,
                   const QColor& kleur);
    void WisLijnen();
    void ZetKalibratie(float x0, float y0, float schaalX, float schaalY);
    const Kalibratie& GetKalibratie() const { return kal_; }
    QString CooBestand() const { return cooBestand_; }
    QString KaartNaam() const { return kaartNaam_; }
    float Zoomfactor() const { return zoom_; }
    QSizeF GetoondeMaat() const { return {getoondBreedte_, getoondHoogte_}; }
    // The picture area a fitted map may take, noted when the window was laid out.
    QSize ViewMaat() const { return {viewBreedte_, viewHoogte_}; }
    QPoint Geplaatst() const { return {geplaatstX_, geplaatstY_}; }
    const Tekenlaag& Laag() const { return laag_; }

    void ZoomUit();
    void ZoomIn();
    void LaadKaart();
    void InitScherm();
    void StartKoppelen();
    void KiesLosplaats();
    void KiesWoonplaats();

    // Handlers.
    void FormPaint();
    void cbKaartChange();
    void bbVluchtanalyseClick();
    void Image3MouseDown(QPoint p);
    void Image3MouseMove(QPoint p);
    void Image3MouseUp();
    void Image3Click();
    void Button1Click();
    void mnLadenKaartClick();
    void mnLoodlijnClick();

    QLabel* Label3;
    QComboBox* cbKaart;
    QPushButton* bbVluchtanalyse;
    QPushButton* bbWisLijnen;
    QPushButton* bbZoomUit;
    QPushButton* bbZoomIn;
    QLineEdit* edX;
    QLineEdit* edY;
    QPushButton* Button1;
    QGroupBox* GroupBox1;
    QLabel* Label2;
    QGroupBox* GroupBox2;
    QLabel* Label1;
    QListWidget* FileListBox1;
    QScrollArea* ScrollBox1;
    QWidget* pnImage;
    KaartBeeld* Image1;
    Tekenvlak* Image3;
    QMenu* mnBestand;
    QMenu* mnLocaties;
    QMenu* mnExtra;
    QAction* mnLadenKaart;
    QAction* mnKoppelen;
    QAction* mnSluiten;
    QAction* mnLosplaatsen;
    QAction* mnWoonplaatsen;
    QAction* mnLoodlijn;
    QAction* mnWisLijnen;

signals:
    // After the first paint's work (for tests and the start-up check).
    void EersteTekeningKlaar();

protected:
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    // Puts the analysis window at the top right of the map area, whole on
    // the screen.
    void PlaatsAnalyseVenster();
    // Loads the map picture; false (after the message) when it is refused.
    bool LaadBeeld(bool ookInLaag);
    void ZetGetoond(float zoom);
    void KalibratieLaden();

    VlEditie editie_;
    QString kaartNaam_;
    QString cooBestand_;
    float zoom_ = 1;
    int viewBreedte_ = 0, viewHoogte_ = 0;
    int randBreedte_ = 0, randHoogte_ = 0;
    float getoondBreedte_ = 0, getoondHoogte_ = 0;
    Kalibratie kal_;
    int geplaatstX_ = 0, geplaatstY_ = 0;
    int losplaatsX_ = 0, losplaatsY_ = 0;
    int muisX_ = 0, muisY_ = 0;
    bool slepen_ = false;
    QPoint sleepStart_;
    bool eersteTekening_ = true;
    // The analysis window was placed before the window manager maximised
    // this window: placed again once it has.
    bool analyseNaMaximaal_ = false;
    bool keuzeGewapend_ = false;
    QImage kaart_;
    Tekenlaag laag_;
};

// The map picture, drawn at the panel's size (the cached scaled copy when fitted).
class KaartBeeld : public QWidget {
    Q_OBJECT
public:
    explicit KaartBeeld(QWidget* parent);
    void ZetBeeld(const QImage& beeld, QSize getoond);
    void Wis();

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    QImage beeld_;
    QImage geschaald_;
};

// The transparent drawing layer over the map; it takes the mouse.
class Tekenvlak : public QWidget {
    Q_OBJECT
public:
    Tekenvlak(QWidget* parent, const Tekenlaag& laag, TfmVluchtLijnen& venster);

protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    const Tekenlaag& laag_;
    TfmVluchtLijnen& venster_;
    QPoint drukPunt_;
};

extern TfmVluchtLijnen* fmVluchtLijnen;

}  // namespace flightlines
