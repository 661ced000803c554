/*
 * Draws pair cards by walking the pairs of one year in box order and looking up the rounds and
 * pigeons for each. PrintKaartjes sets up the cursors, picks the pairs and places a Kaart for
 * each; the grid, the fixed texts, the pair and its rounds are then drawn through that Kaart,
 * which turns card positions into page units. The positions in the drawing functions belong
 * together: moving a grid line means moving the headings and values in its column or row too. The
 * pigeon cursor is moved by each lookup.
 */
#include "breeding/Kaartjes.h"

#include <cmath>

#include "breeding/Kweek.h"
#include "core/Hulpfuncties.h"
#include "platform/db/Dataset.h"
#include "platform/print/Canvas.h"

namespace breeding {

namespace {

// Reads a field as text, whereas the Tekst method of Kaart draws text; inside that class the
// method hides this function.
QString Tekst(db::Dataset& ds, const char* veld) { return ds.FieldByName(QString::fromLatin1(veld)).AsString(); }

// Positions in page units relative to the card's top-left corner.
class Kaart {
public:
    // The page counts as 196 wide and 290 high, whatever its real size. On a page 1960 units wide
    // xu_ is 10, so x = 15 on a card at x0 = 30 lands on 450.
    Kaart(print::Canvas& c, double x0, double y0)
        : c_(c), xu_(c.PageWidth() / 196.0), yu_(c.PageHeight() / 290.0), x0_(x0), y0_(y0) {}
    int X(double x) const { return int(std::lround((x0_ + x) * xu_)); }
    int Y(double y) const { return int(std::lround((y0_ + y) * yu_)); }
    void Pen(int breedte) { c_.SetPen({Qt::black, breedte}); }
    void Lijn(double x1, double y1, double x2, double y2) { c_.Line(X(x1), Y(y1), X(x2), Y(y2)); }
    void Kader(double b, double h) {
        c_.SetBrush({Qt::white, false});
        c_.Rectangle(X(0), Y(0), X(b), Y(h));
    }
    void Tekst(const char* font, double x, double y, const QString& t) {
        c_.SetFont({QString::fromLatin1(font), 10, print::fsBold});
        c_.TextOut(X(x), Y(y), t);
    }
    void Groot(double x, double y, const QString& t) {
        c_.SetFont({QStringLiteral("Arial"), 18, print::fsBold});
        c_.TextOut(X(x), Y(y), t);
    }

private:
    print::Canvas& c_;
    double xu_, yu_, x0_, y0_;
};

void TekenRaster(Kaart& k, bool groot) {
    const double b = groot ? 144 : 133, h = groot ? 88 : 68;
    k.Pen(15);
    k.Kader(b, h);
    k.Lijn(0, 16, b, 16);
    k.Lijn(0, 27, b, 27);
    if (groot) {
        k.Pen(6);
        // The thicker lines part the rounds, 12 apart; the thin ones below halve each round into
        // an upper and a lower line.
        for (double y : {39.5, 51.5, 63.5, 75.5}) k.Lijn(0, y, b, y);
        k.Pen(1);
        for (double y : {33.5, 45.5, 57.5, 69.5, 81.5}) k.Lijn(15, y, b, y);
        for (double x : {15.0, 80.0, 112.0}) k.Lijn(x, 16, x, h);
        for (double x : {36.0, 57.0}) {
            k.Lijn(x, 16, x, 33.5);
            // These columns cover only the upper half of a round, for example 39.5 to 45.5. The
            // lower half stays open because TekenRonde writes the remark across it.
            for (double y : {39.5, 51.5, 63.5, 75.5}) k.Lijn(x, y, x, y + 6);
        }
    } else {
        k.Pen(1);
        for (double y : {35.5, 43.5, 51.5, 59.5}) k.Lijn(0, y, b, y);
        for (double x : {15.0, 32.0, 49.0, 69.0, 101.0}) k.Lijn(x, 16, x, h);
    }
}

void TekenVasteTeksten(Kaart& k, bool groot) {
    const double bakX = groot ? 111 : 100;
    k.Tekst("Arial", 2, 1, QStringLiteral("Koppeldatum:"));
    k.Tekst("Arial", bakX, 1, QStringLiteral("Baknr:"));
    k.Tekst("Arial", 2, 6, QStringLiteral("M:"));
    k.Tekst("Arial", 2, 11, QStringLiteral("V:"));
    const std::pair<double, const char*> groteKoppen[] = {{2, "Ronde"},     {22, "Ei 1"},       {43, "Ei 2"},
                                                           {61, "Dat.jong."}, {85, "Ringnummer"}, {117, "Kleur"}};
    const std::pair<double, const char*> kleineKoppen[] = {{2, "Ronde"},     {19, "Ei 1"},       {37, "Ei 2"},
                                                            {52, "Dat.jong."}, {74, "Ringnummer"}, {106, "Ringnummer"}};
    // Both arrays need the same number of headings: with different lengths the choice would decay
    // to a pointer and the loop would not compile.
    for (const auto& [x, t] : groot ? groteKoppen : kleineKoppen) k.Tekst("Arial", x, 19, QString::fromLatin1(t));
    for (int r = 1; r <= 5; ++r)
        k.Tekst("Arial", 5, groot ? 31 + 12 * (r - 1) : 30 + 8 * (r - 1), QStringLiteral("  %1  ").arg(r));
}

QString DagMaand(db::Dataset& ds, const char* veld) {
    return core::DateToDagMaandText(ds.FieldByName(QString::fromLatin1(veld)).AsDate());
}

void TekenKoppel(Kaart& k, db::Dataset& p, db::Dataset& duifCtr, bool groot) {
    k.Groot(groot ? 111 : 100, 7, BaknrTekst(Tekst(p, "Baknr")) + QStringLiteral("  ") + Tekst(p, "Koppelnr"));
    k.Tekst("Arial", 55, 1, Tekst(p, "Ras"));
    k.Tekst("Courier New", 29, 1.5, p.FieldByName(QStringLiteral("Koppeldatum")).DisplayText());
    for (auto [ouder, y] : {std::pair{"Vader", 6.5}, std::pair{"Moeder", 11.5}}) {
        const QString o = QString::fromLatin1(ouder);
        const Ring r{p.FieldByName(o + QStringLiteral("Organ")).AsString(), p.FieldByName(o + QStringLiteral("Jaar")).AsString(),
                     p.FieldByName(o + QStringLiteral("Ring")).AsString()};
        k.Tekst("Courier New", 7, y, core::RingToText(r.organ, r.jaar, r.ring));
        // A parent that isn't in the pigeon file still has its ring on the card, only without name
        // and colour.
        if (!ZoekDuif(duifCtr, r)) continue;
        k.Tekst("Courier New", 38, y, Tekst(duifCtr, "Duifnaam"));
        if (groot) k.Tekst("Courier New", 82, y, Tekst(duifCtr, "Kleur").left(12));
    }
}

void TekenRonde(Kaart& k, db::Dataset& rd, db::Dataset& duifCtr, bool groot) {
    // The round number, not the reading order, picks the row, so a missing round leaves its row
    // empty. On a large card round 1 is written at 29 and 35, round 5 at 77 and 83; a sixth would
    // start at 89, below the card's height of 88.
    const int r = rd.FieldByName(QStringLiteral("Rondenr")).AsInteger();
    const double boven = groot ? 17 + 12 * r : 22 + 8 * r;
    const double onder = groot ? 23 + 12 * r : boven;
    k.Tekst("Courier New", groot ? 20 : 19, boven, DagMaand(rd, "Ei1Datum"));
    k.Tekst("Courier New", groot ? 41 : 36, boven, DagMaand(rd, "Ei2Datum"));
    k.Tekst("Courier New", groot ? 62 : 53, boven, DagMaand(rd, "JongenDatum"));
    for (int n : {1, 2}) {
        const QString pre = QStringLiteral("Jong%1").arg(n);
        const Ring j{rd.FieldByName(pre + QStringLiteral("Organ")).AsString(), rd.FieldByName(pre + QStringLiteral("Jaar")).AsString(),
                     rd.FieldByName(pre + QStringLiteral("Ring")).AsString()};
        // On a small card onder equals boven: both young birds share one line, at x 70 and 102. A
        // large card puts them below each other, which leaves room for the colour.
        const double y = n == 1 ? boven : onder;
        k.Tekst("Courier New", groot ? 81 : (n == 1 ? 70 : 102), y, core::RingToText(j.organ, j.jaar, j.ring));
        if (groot && !j.ring.trimmed().isEmpty() && ZoekDuif(duifCtr, j)) k.Tekst("Courier New", 113, y, Tekst(duifCtr, "Kleur"));
    }
    if (groot) k.Tekst("Courier New", 16, onder, Tekst(rd, "Opmerking"));
}

}  // namespace

int PrintKaartjes(print::Canvas& canvas, db::Dataset& zoekKoppel, db::Dataset& kweek, db::Dataset& duifCtr,
                  const KaartKeuze& keuze) {
    db::ControlsDisabledGuard stil(zoekKoppel);
    zoekKoppel.Close();
    zoekKoppel.SetFiltered(false);
    zoekKoppel.SetIndexFieldNames(QStringLiteral("Jaar;Baknr;Koppelnr"));
    zoekKoppel.Open();
    if (!kweek.Active()) kweek.Open();
    kweek.SetIndexFieldNames(QStringLiteral("Jaar;Baknr;Koppelnr;Rondenr"));
    if (!duifCtr.Active()) duifCtr.Open();
    const QString start = keuze.start.toLower(), eind = keuze.eind.toLower();
    int teller = 0, kaarten = 0;
    // Limits the walk to one year, so the break on the last box can't cut off pairs of another
    // year.
    zoekKoppel.SetRange({keuze.jaar}, {keuze.jaar});
    for (zoekKoppel.First(); !zoekKoppel.Eof(); zoekKoppel.Next()) {
        const QString bak = Tekst(zoekKoppel, "Baknr").toLower();
        // Boxes are compared as text, both ends included: "a10" comes before "a2". An empty start
        // skips nothing, but an empty end stops at the first box that has a name. The break below
        // counts on the index giving the boxes in this same order.
        if (bak < start) continue;
        if (bak > eind) break;
        // A new page is begun only when a fourth card is due, so no empty page follows the last
        // one. Seven cards call NewPage twice, before the fourth and the seventh.
        if (++teller > 3) {
            canvas.NewPage();
            teller = 1;
        }
        // The cards start at 10, 105 and 200. A large card is 88 high, so the third ends at 288,
        // just within the 290 of the page.
        Kaart k(canvas, 30, 10 + 95 * (teller - 1));
        TekenRaster(k, keuze.groot);
        TekenVasteTeksten(k, keuze.groot);
        TekenKoppel(k, zoekKoppel, duifCtr, keuze.groot);
        const int jaar = keuze.jaar, nr = zoekKoppel.FieldByName(QStringLiteral("Koppelnr")).AsInteger();
        const QString baknr = Tekst(zoekKoppel, "Baknr");
        // The range on the round number keeps out rounds above 5, for which the card has no row. A
        // pair without rounds still gets its card, with empty rows.
        kweek.SetRange({jaar, baknr, nr, 1}, {jaar, baknr, nr, 5});
        for (kweek.First(); !kweek.Eof(); kweek.Next()) TekenRonde(k, kweek, duifCtr, keuze.groot);
        kweek.CancelRange();
        ++kaarten;
    }
    // Lifts the year range, but the index order set above stays on both cursors after the return.
    zoekKoppel.CancelRange();
    zoekKoppel.First();
    return kaarten;
}

}  // namespace breeding
