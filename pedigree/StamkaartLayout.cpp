/*
 * Describes the page layouts of a printed pedigree on a millimetre grid and draws their parts.
 * Tables give each generation its column, box height and rows, and Plaats turns a position number
 * into such a place. Connectors, frames, labels, heading and footer scale the grid to pixels
 * through the same StamMaat. A new layout needs matching entries in the tables for places,
 * connectors, widths and footer.
 */
#include "pedigree/StamkaartLayout.h"

#include <QFileInfo>

#include <cmath>
#include <vector>

#include "core/Lorstring.h"
#include "platform/print/Canvas.h"

namespace pedigree {

namespace {

// One generation's boxes: x, height and the y of each box.
struct Rij {
    double x, h;
    // Left empty for the dense outer generations, whose rows come from RegelY.
    std::vector<double> y;
};

// y of the outer generations: the two parents of a box fill its height,
// 4 mm between the parents of neighbouring boxes, 3 mm more after every
// second box of the previous generation.
double RegelY(int generatie, int k) {
    // The integer divisions make the gaps jump per group. In generation 5, box 5 lies at 16 + 70 +
    // 4 * 2 + 3 * 1 = 97; in generation 6, box 5 lies at 16 + 35 + 4 = 55.
    switch (generatie) {
    case 5: return 16 + 14 * k + 4 * (k / 2) + 3 * (k / 4);
    case 6: return 16 + 7 * k + 4 * (k / 4) + 3 * (k / 8);
    default: return 16 + 3.5 * k + 4 * (k / 8) + 3 * (k / 16);
    }
}

// Indexed by generation - 1, with one y per box, so a listed row needs 1, 2, 4 or 8 values
// according to its generation.
const std::vector<Rij>& Rijen(StamLayout l) {
    static const std::vector<double> g4y = {16, 50, 83, 116, 150, 184, 218, 252};
    static const std::vector<double> g5y = {16, 48, 83, 115, 150, 182, 217, 249};
    static const std::vector<Rij> half = {{2.6, 20, {69.8}}, {44, 20, {46.8, 92.8}},
                                          {98, 20, {36.6, 59.6, 82.6, 105.5}},
                                          {152, 10.2, {36.6, 48.1, 59.6, 71.1, 82.6, 94, 105.5, 117}}};
    static const std::vector<Rij> gen4 = {{2.6, 60, {116}}, {44, 60, {50, 185}},
                                          {98, 60, {16, 83, 150, 218}}, {152, 28, g4y}};
    static const std::vector<Rij> gen3 = {{2.6, 134, {81}}, {68, 134, {11, 149}},
                                          {136, 65, {11, 80, 149, 218}}};
    static const std::vector<Rij> gen4x = {{2.6, 127, {84}}, {49, 127, {16, 150}},
                                           {100, 60, {16, 83, 150, 218}}, {152, 28, g4y}};
    static const std::vector<Rij> gen5 = {{2.6, 60, {116}}, {17, 60, {50, 185}},
                                          {62, 60, {16, 83, 150, 217}}, {107, 28, g5y}, {152, 14, {}}};
    static const std::vector<Rij> gen6 = {{2.6, 60, {116}}, {17, 60, {50, 185}}, {53, 60, {16, 83, 150, 217}},
                                          {89, 28, g5y}, {125, 14, {}}, {161, 7, {}}};
    // The first four generations are listed, the last three computed.
    static const std::vector<Rij> gen7 = {{2.6, 60, {116}}, {17, 28, {65, 199}}, {39, 14, {39, 106, 173, 240}},
                                          {53, 14, {23, 55, 90, 122, 157, 189, 224, 256}},
                                          {89, 14, {}}, {125, 7, {}}, {161, 3.5, {}}};
    // Layouts without columns get no rows, so Plaats finds no place in them.
    static const std::vector<Rij> geen;
    switch (l) {
    case StamLayout::HalfBlad: return half;
    case StamLayout::Gen4: return gen4;
    case StamLayout::Gen3: return gen3;
    case StamLayout::Gen4Extra: return gen4x;
    case StamLayout::Gen5: return gen5;
    case StamLayout::Gen6: return gen6;
    case StamLayout::Gen7: return gen7;
    default: return geen;
    }
}

// Here the generations run down the page: the subject on top, the parents at 64, the grandparents
// at 144 and the last generation at the bottom.
VakPlaats Verticaal(int p) {
    switch (p) {
    case 1: return {true, 79, 23, 60};
    case 2: return {true, 23, 64, 60};
    case 3: return {true, 136, 64, 60};
    case 4: case 5: case 6: case 7: {
        static const double x[] = {9, 54, 105, 150};
        return {true, x[p - 4], 144, 60};
    }
    default:
        if (p >= 8 && p <= 15) {
            static const double x[] = {9, 54, 105, 150};
            // Each couple shares one column, the father (even) above the mother (odd): position 11
            // gives x[1] = 54 and y 250.
            return {true, x[(p - 8) / 2], (p % 2) ? 250.0 : 219.0, 28};
        }
        return {};
    }
}

struct Verbinding {
    bool boven = false;    // kind A: from the top and bottom edges; else kind B from the right edge
    // In millimetres. For kind A, a runs from the left edge to the upright line; for kind B, from
    // the right edge to the bend. The upright part is stijging long and the last stretch towards
    // the parent is b.
    double a = 0, b = 0, stijging = 0;
    // For boxes whose lines should not leave from half height; middenLaag is for the lower box of
    // the generation.
    double midden = 0, middenLaag = 0;   // kind B: fixed middle below the top (0: half height)
};

// The connectors of a box by layout and generation; stijging 0: none.
Verbinding VerbindingVan(StamLayout l, int g) {
    // The outermost generation of a layout always falls through to an empty result, as its parents
    // are not on the page.
    switch (l) {
    case StamLayout::Gen3:
        if (g == 1) return {true, 25, 60, 14};
        if (g == 2) return {false, 10, 30, 35, 67, 68};
        return {};
    case StamLayout::Gen4:
        if (g == 1) return {true, 19, 35, 35};
        if (g == 2 || g == 3) return {false, 8, 20, g == 2 ? 35.0 : 17.0};
        return {};
    case StamLayout::Gen4Extra:
        if (g == 1) return {true, 19, 35, 15};
        if (g == 2) return {false, 6, 20, 35, 65, 64};
        if (g == 3) return {false, 6, 20, 17};
        return {};
    case StamLayout::HalfBlad:
        if (g == 1) return {true, 19, 24, 13};
        if (g == 2 || g == 3) return {false, 9, 20, g == 2 ? 12.0 : 7.0};
        return {};
    case StamLayout::Gen5:
    case StamLayout::Gen6: {
        if (g == 1) return {true, 8, 10, 35};
        // Indexed by generation; the first two places only fill up the numbering.
        static const double rise[] = {0, 0, 35, 17, 6, 3};
        int laatste = l == StamLayout::Gen5 ? 4 : 5;
        if (g >= 2 && g <= laatste) return {false, l == StamLayout::Gen5 ? 2.2 : 2.5, 5, rise[g]};
        return {};
    }
    case StamLayout::Gen7: {
        // Indexed by generation, place 0 unused. Generations 1 to 3 use the upright form, 4 to 6
        // the form from the right edge.
        static const double rise[] = {0, 37, 20, 9, 6, 3, 1.5};
        if (g >= 1 && g <= 3) return {true, g == 2 ? 16.0 : 8.0, 10, rise[g]};
        if (g >= 4 && g <= 6) return {false, 2.5, 5, rise[g]};
        return {};
    }
    default: return {};
    }
}

// Cuts to whole pixels only here, so the sums before it keep their fractions.
void Lijn(print::Canvas& c, double x1, double y1, double x2, double y2) {
    c.Line(int(x1), int(y1), int(x2), int(y2));
}

}  // namespace

// Numbers below 1 give 0, and there is no upper limit.
int GeneratieVan(int positie) {
    int g = 0;
    for (int p = positie; p >= 1; p /= 2) ++g;
    return g;
}

// One more than the last position, as 0 is not used: 16 means positions 1 to 15.
int AantalPosities(StamLayout l) {
    switch (l) {
    case StamLayout::Gen5: return 32;
    case StamLayout::Gen6: return 64;
    case StamLayout::Gen7: return 128;
    default: return 16;
    }
}

double BreedteMm(StamLayout l) {
    switch (l) {
    case StamLayout::Gen3: return 49;
    case StamLayout::Gen6:
    case StamLayout::Gen7: return 32;
    default: return 42;
    }
}

double SchaduwOffsetMm(StamLayout l) {
    switch (l) {
    case StamLayout::Gen3: return 1.9;
    case StamLayout::Gen5:
    case StamLayout::Verticaal: return 1.3;
    case StamLayout::Gen6:
    case StamLayout::Gen7: return 1.1;
    default: return 1.8;
    }
}

// Gives an empty place for a position outside the layout, which callers recognise by its first
// field.
VakPlaats Plaats(StamLayout l, int positie) {
    if (positie < 1 || positie >= AantalPosities(l) || l == StamLayout::Geen) return {};
    if (l == StamLayout::Verticaal) return Verticaal(positie);
    const auto& rijen = Rijen(l);
    int g = GeneratieVan(positie);
    // Gen3 counts 16 positions but has three columns, so 8 to 15 end here without a box.
    if (g > int(rijen.size())) return {};
    const Rij& r = rijen[g - 1];
    // The place within the generation: position 21 is in generation 5, so k = 21 - 16 = 5 and in
    // Gen5 its y is 97.
    int k = positie - (1 << (g - 1));
    double y = r.y.empty() ? RegelY(g, k) : r.y[k];
    return {true, r.x, y, r.h};
}

// The first number lies just under the lowest box of the layout: on the half page that box ends at
// 117 + 10.2 = 127.2, in Gen4 at 252 + 28 = 280. Moving boxes down means moving this too.
VoetregelPlaats Voetregel(StamLayout l) {
    switch (l) {
    case StamLayout::HalfBlad: return {129, 196};
    case StamLayout::Verticaal: return {280, 193};
    case StamLayout::Gen4:
    case StamLayout::Gen4Extra: return {282, 196};
    case StamLayout::Gen3: return {285, 187};
    case StamLayout::Gen5: return {279, 195};
    case StamLayout::Gen6:
    case StamLayout::Gen7: return {278, 194};
    default: return {};
    }
}

// The box's corner and height are pixels, the table's distances millimetres. Each parent has its
// own flag, so a line towards an absent parent can be left out.
void TekenVerbindingen(print::Canvas& c, StamLayout l, const StamMaat& m, double links, double boven,
                       int hoogte, int generatie, bool vader, bool moeder) {
    Verbinding v = VerbindingVan(l, generatie);
    if (v.stijging == 0) return;
    double rise = v.stijging * m.py;
    if (v.boven) {
        // For the subject of Gen4 at 10 pixels per mm, with corner 26, 1160 and height 600, the
        // upright line is at x 216, and the father's line runs at y 810 to x 566, inside the
        // father's box.
        double lijnX = links + v.a * m.px;
        double eindX = lijnX + v.b * m.px;
        double onder = boven + hoogte;
        if (vader) {
            Lijn(c, lijnX, boven, lijnX, boven - rise);
            Lijn(c, lijnX, boven - rise, eindX, boven - rise);
        }
        if (moeder) {
            Lijn(c, lijnX, onder, lijnX, onder + rise);
            Lijn(c, lijnX, onder + rise, eindX, onder + rise);
        }
        return;
    }
    double startX = links + BreedteMm(l) * m.px;
    double bochtX = startX + v.a * m.px;
    double eindX = bochtX + v.b * m.px;
    double midden = boven + hoogte / 2;
    // The 148 mm limit separates the two boxes of generation 2: in Gen3 they start at 11 and 149,
    // so the upper one uses 67 and the lower one 68.
    if (v.midden > 0) midden = boven + ((148 * m.py <= boven) ? v.middenLaag : v.midden) * m.py;
    // -1 is the father's side, upwards, and 1 the mother's, downwards.
    for (int kant : {-1, 1}) {
        if ((kant < 0 && !vader) || (kant > 0 && !moeder)) continue;
        double y = midden + kant * rise;
        // Drawn inside the loop, so a box with neither parent gets no loose stub.
        Lijn(c, startX, midden, bochtX, midden);
        Lijn(c, bochtX, midden, bochtX, y);
        Lijn(c, bochtX, y, eindX, y);
    }
}

// Trailing blanks of the owner's name are dropped; the date, when there is one, goes in front with
// three blanks between.
QString VoetregelTekst(const QString& eigenaar, const QString& datum) {
    QString naam = eigenaar;
    while (naam.endsWith(' ')) naam.chop(1);
    QString t = QStringLiteral("Afgedrukt met Veldrinax voor ") + naam;
    if (!datum.isEmpty()) t = datum + QStringLiteral("   ") + t;
    return t;
}

void TekenVerticaalKader(print::Canvas& c, const StamMaat& m, bool fotoKader) {
    struct R {
        double l, t, r, b;
    };
    // Left, top, right and bottom in millimetres. The half-millimetre steps between outer and
    // inner rectangles show as double lines. The frame from 76, 20 encloses the subject's box of
    // the vertical layout.
    static const R kader[] = {{4, 2, 195, 285},        {4.5, 2.5, 194.5, 35},    {4.5, 35.5, 194.5, 50},
                              {4.5, 50.5, 100, 284.5}, {100.5, 50.5, 194.5, 284.5}, {76, 20, 123, 87},
                              {76.5, 20.5, 122.5, 86.5}};
    static const R foto[] = {{76, 90.5, 123, 135.5}, {76.5, 91, 122.5, 135}};
    auto teken = [&](const R& r) {
        c.Rectangle(int(r.l * m.px + m.margeLinksPx), int(r.t * m.py + m.margeBovenPx),
                    int(r.r * m.px + m.margeLinksPx), int(r.b * m.py + m.margeBovenPx));
    };
    for (const R& r : kader) teken(r);
    if (fotoKader)
        for (const R& r : foto) teken(r);
}

void TekenVerticaalLabels(print::Canvas& c, const StamMaat& m, int positie, double x, double y,
                          const QStringList& labels, const QColor& kleur) {
    // Labels are numbered from 1; a list that is too short gives empty texts.
    auto label = [&](int nummer) { return nummer >= 1 && nummer <= labels.size() ? labels[nummer - 1] : QString(); };
    auto tekst = [&](double tx, double ty, int nummer, int breedte) {
        c.TextOut(int(tx), int(ty), core::AlignCenter(label(nummer), breedte));
    };
    // The bracket above a couple: columns lie 45 mm apart, so the line from 20 to 65 runs from
    // above this box to above its neighbour, and the drop at 42.5 falls in the gap between the
    // two.
    auto haak = [&] {
        double ly = y - 5.5 * m.py;
        c.Line(int(x + 20 * m.px), int(ly), int(x + 65 * m.px), int(ly));
        c.Line(int(x + 42.5 * m.px), int(ly), int(x + 42.5 * m.px), int(y - 3.5 * m.py));
    };
    c.SetFontStyle(print::fsNone);
    c.SetFontSize(9);
    c.SetFontColor(kleur);
    // Two text heights above the box: the upper one for the couple's shared label, the lower one
    // for the box's own label.
    double boven5 = y - 5 * m.py, boven95 = y - 9.5 * m.py;
    // Only the left box of a couple in the third generation draws the bracket. Positions 9, 11, 13
    // and 15 get nothing, since only 3 mm separate them from the box above.
    switch (positie) {
    case 2: tekst(x, boven5, 1, 22); break;
    case 3: tekst(x, boven5, 2, 22); break;
    case 4:
    case 6:
        tekst(x + 20 * m.px, boven95, 3, 24);
        tekst(x, boven5, 4, 22);
        haak();
        break;
    case 5:
    case 7: tekst(x, boven5, 5, 22); break;
    case 8:
    case 12:
        tekst(x, boven95, 6, 44);
        tekst(x, boven5, 7, 22);
        haak();
        break;
    case 10:
    case 14: tekst(x, boven5, 8, 22); break;
    default: break;
    }
    // Puts the colour back to black, but size 9 and the plain style stay set for whatever is drawn
    // next.
    c.SetFontColor(Qt::black);
}

void TekenKopregel(print::Canvas& c, const StamMaat& m, StamLayout l, int uitlijning, const QString& tekst,
                   const QColor& kleur) {
    const bool verticaal = l == StamLayout::Verticaal;
    c.SetFontColor(kleur);
    // The right-aligned form subtracts the measured text width, so the font must be set before
    // this call.
    int x = uitlijning == 1 ? int((verticaal ? 193 : 195) * m.px) - c.TextWidth(tekst)
                            : int(50 * m.px + m.margeLinksPx);
    c.TextOut(x, int((verticaal ? 8 : 1) * m.py + m.margeBovenPx), tekst);
}

QString ProFormaKopregel() { return QString(8, QLatin1Char(' ')) + QStringLiteral("Pro-forma stamboom"); }

// The second value repeats the item number, or is -1 for items 7, 9, 10 and every unknown item.
// Item 10 shows the pigeon's own name in quotes.
KopKeuze KopTekst(int item, const QString& naam, bool editiePL) {
    switch (item) {
    case 0: return {QStringLiteral("Pédigree Pigeon:"), 0};
    case 1: return {QStringLiteral("Stamkaart Reisduif:"), 1};
    case 2: return {QStringLiteral("Stammkarte Taube:"), 2};
    case 3: return {QStringLiteral("Pedigrí de la paloma"), 3};
    case 4: return {QStringLiteral("Pédigree Pigeon:"), 4};
    case 5: return {QStringLiteral("Pedigree for Pigeon:"), 5};
    case 6: return {QStringLiteral("Galamb törzslapja:"), 6};
    case 7: return {QStringLiteral("Pedigree Colombi:"), -1};
    case 8: return {QStringLiteral("Stamkaart Postduif:"), 8};
    case 9: return {QStringLiteral("Rodovnik Goluba:"), -1};
    case 10: return {QStringLiteral("\"") + naam + QStringLiteral("\" "), -1};
    case 11:
        return {editiePL ? QStringLiteral("Stamkaart Postduif")
                         : QStringLiteral("Drzewo genealogiczne Golebia Pocztowego:"),
                11};
    default: return {QStringLiteral("Pedigree for Pigeon"), -1};
    }
}

// The names are relative, so the files are sought in the current directory. The first one present
// in list order decides, and -1 means none was found.
int LabelTaalUitMarker() {
    static const struct {
        const char* bestand;
        int taal;
    } markers[] = {{"NLD.8", 8}, {"DEU.8", 2}, {"BLG_NLD.8", 8}, {"BLG_FR.8", 4}, {"FR.8", 4}, {"SP.8", 3}, {"HNG.8", 6}};
    for (const auto& mk : markers)
        if (QFileInfo::exists(QString::fromLatin1(mk.bestand))) return mk.taal;
    return -1;
}

// Passes pixels without the page margins. The footer callback runs after each position, also one
// without a box, so 15 times for Gen4, and it must bear that repetition. For Geen neither callback
// runs.
void LoopPosities(StamLayout l, const StamMaat& m, const std::function<void(int positie, int x, int y, int h)>& vak,
                  const std::function<void()>& voet) {
    int n = AantalPosities(l);
    for (int p = 1; p < n; ++p) {
        VakPlaats v = Plaats(l, p);
        if (v.heeft && vak) vak(p, int(v.x * m.px), int(v.y * m.py), int(v.hoogte * m.py));
        if (l != StamLayout::Geen && voet) voet();
    }
}

void TekenVoetregel(print::Canvas& c, const StamMaat& m, int grootte, double yMm, double rechtsMm,
                    const QString& tekst) {
    print::Font f;
    f.name = QStringLiteral("Courier New");
    f.size = grootte;
    f.style = print::fsItalic;
    f.color = Qt::black;
    // Set before measuring, because the right alignment below depends on the text width in this
    // very font.
    c.SetFont(f);
    int x = int(rechtsMm * m.px) - c.TextWidth(tekst);
    c.TextOut(x, int(yMm * m.py), tekst);
}

}  // namespace pedigree
