#pragma once

// One pedigree box on a printed page, a preview or a picture: frame and
// shadow, the ring line with the sex letter or symbol, the two content
// lines, the colour, remarks, best results and a photo where the box is
// high enough. The layout that places the boxes gives their place and
// height in device pixels and draws the connectors and photos itself.

#include <QColor>
#include <QString>
#include <QStringList>

#include <functional>

#include "pedigree/BestePrestaties.h"
#include "pedigree/VakInhoud.h"

namespace print {
class Canvas;
}

namespace pedigree {

enum class Layout { Standaard, Gen3, Gen5, Gen6, Gen7, Verticaal };

// The choices of the print options that a box reads.
struct VakPrintOpties {
    Layout layout = Layout::Standaard;
    int naamRasFokker = 0;      // content lines, 0 to 5
    int kleurInstelling = 0;    // 0 standard, 1 per bird, 2 inbreeding lines, 3 cocks / hens
    int geslachtAfdrukken = 0;  // 0 letter, 1 symbol
    int koptekst = -1;          // heading choice (9 changes the sex letters)
    bool legeVakken = false, schaduw = false, opmerking = false, prestaties = false, fotoPerDuif = false;
    QColor vakken = Qt::white, doffers = Qt::white, duivinnen = Qt::white;
    QColor ring = Qt::black, duifnaam = Qt::black, ras = Qt::black, fokker = Qt::black, vakTekst = Qt::black;
    bool ringVet = false, ringCursief = false, naamVet = false, naamCursief = false;
    bool rasVet = false, rasCursief = false, fokkerVet = false, fokkerCursief = false;
    bool grootLettertype = false;  // "Groot" print font
    QString printFont = QStringLiteral("Courier New");
};

// The bird of a box, as the caller looked it up.
struct VakPrintDuif {
    int positie = 1;
    DuifSleutel sleutel;
    bool gevonden = false;
    DuifVakGegevens d;
    bool fotoBestaat = false;   // the bird's photo file exists
    QString foto;               // its path
    QStringList opmerkingen;    // remark lines as wrapped for a box
    QStringList notities;       // lines of the bird's notes
    int kleurVoorgrond = -1;    // the bird's own colours as colour numbers, -1 when not set
    int kleurAchtergrond = -1;
    int inteeltLijn = 0;
};

// Device pixels per millimetre and the margins.
struct VakPrintMaat {
    double px = 1, py = 1;
    double margeLinksPx = 0, margeBovenPx = 0;
};

// Box width and shadow offset of a layout, in mm.
double VakBreedteMm(Layout l);
double SchaduwMm(Layout l);

// A colour number (0x00BBGGRR) as a colour.
QColor KleurNummer(int nummer);

// Lines of text as a word-wrapping box of `breedte` fixed-pitch characters
// shows them: a line break starts a new line, a line breaks at the last
// blank that fits, a word wider than the box at its edge.
QStringList WrapRegels(const QString& tekst, int breedte);
// Remarks wrapped as a box prints them: lines of at most 21 characters
// (the width of the remarks memo), broken at blanks where possible.
QStringList WrapOpmerkingen(const QString& tekst);

class TVakPrinter {
public:
    TVakPrinter(print::Canvas& canvas, const VakPrintOpties& opties, const VakPrintMaat& maat)
        : c_(canvas), o_(opties), m_(maat) {}

    // The layout's connectors towards the parents of the box (x, y, height
    // in pixels after the margins, generation).
    std::function<void(int x, int y, int h, int generatie)> Verbindingen;
    // Draws a photo into an area (pixels).
    std::function<void(const QString& pad, int links, int boven, int rechts, int onder)> TekenFoto;
    // Where boxes append the notes of their birds.
    QStringList* NotitiesLijst = nullptr;

    // Draws the box; best holds the bird's best results (scanned by the caller).
    void Teken(double x, double y, int hoogtePx, const VakPrintDuif& duif, const TBestePrestaties& best);

private:
    bool Gen67() const { return o_.layout == Layout::Gen6 || o_.layout == Layout::Gen7; }
    bool Gen3() const { return o_.layout == Layout::Gen3; }
    int Mx(double mm) const { return int(mm * m_.px); }
    int My(double mm) const { return int(mm * m_.py); }
    void Tekst(double x, double y, const QString& t);
    void Stijl(bool vet, bool cursief);
    void Geslachtsteken(int x, int y, int w, const QString& geslacht);

    print::Canvas& c_;
    VakPrintOpties o_;
    VakPrintMaat m_;
};

}  // namespace pedigree
