/*
 * Fills two work tables with the breeding lists and turns their rows into printed pages or text
 * lines. VulKoppelLijst and VulKweekRonde empty a work table and rebuild it from the pairs, adding
 * details found by bird key. Printing and text output then read only that work table, so it has to
 * be filled first. Both outputs share the same column and cell functions, which keeps paper and
 * text file alike.
 */
#include "breeding/Lijsten.h"

#include "breeding/Kweek.h"
#include "core/Hulpfuncties.h"
#include "core/Pagina.h"
#include "platform/db/Dataset.h"
#include "platform/print/RecordingCanvas.h"

namespace breeding {

namespace {

QString Tekst(db::Dataset& ds, const char* veld) { return ds.FieldByName(QString::fromLatin1(veld)).AsString(); }

// Centres a column heading: "Doffer" (6) in 37 gets 15 blanks before it and 16 after. A text wider
// than the column gets none in front and is cut at the width.
QString Midden(const QString& t, int breedte) {
    const int links = (breedte - int(t.size())) / 2;
    return (QString(std::max(0, links), QLatin1Char(' ')) + t).leftJustified(breedte, QLatin1Char(' '), true);
}

QString DatumTekst(db::Dataset& ds, const char* veld) {
    const QDate d = ds.FieldByName(QString::fromLatin1(veld)).AsDate();
    return core::IsNulDatum(d) || !d.isValid() ? QString() : d.toString(QStringLiteral("dd-MM-yyyy"));
}

// The prefix is added only when there is a date, so a missing date gives an empty cell rather than
// blanks.
QString DagMaand(db::Dataset& ds, const char* veld, const QString& voor) {
    const QDate d = ds.FieldByName(QString::fromLatin1(veld)).AsDate();
    return core::IsNulDatum(d) || !d.isValid() ? QString() : voor + core::DateToDagMaandText(d);
}

// Deletes from the front until nothing is left. The filter goes off first, since rows it hides
// would otherwise survive and mix with the new list.
void Leeg(db::Dataset& ds) {
    if (!ds.Active()) ds.Open();
    ds.SetFiltered(false);
    for (ds.First(); !ds.IsEmpty(); ds.First()) ds.Delete();
}

// Leaves the pairs unfiltered in the order year, box, pair number. Both fill functions depend on
// it: one seeks its start by year and box and stops at the first row past the end, the other sets
// a range on the year.
void OpenOpSleutel(db::Dataset& ds) {
    ds.Close();
    ds.SetFiltered(false);
    ds.SetFilter(db::Filter());
    ds.SetIndexFieldNames(QStringLiteral("Jaar;Baknr;Koppelnr"));
    ds.Open();
}

// ---- Pair list page

void KoppelKolommen(core::TPagina& p, const QString& jaar) {
    p.SetTitel2(QStringLiteral("Koppellijst ") + jaar);
    p.SetGroteTitel(2);
    p.SetKolom(1, 5, QStringLiteral("Baknr"), QString(), true);
    p.SetKolom(2, 3, QStringLiteral("Nr."), QString(), true);
    p.SetKolom(3, 37, Midden(QStringLiteral("Doffer"), 37), QString(), true);
    p.SetKolom(4, 37, Midden(QStringLiteral("Duivin"), 37), QString(), true);
    p.SetKolom(5, 10, QStringLiteral("Kop.dat."), QString(), true);
}

// Cell numbers follow the columns set in KoppelKolommen, so a change in one needs the same change
// in the other. In the parent cells the ring is padded to 17, which leaves 20 of the 37 positions
// for the name or breed.
void KoppelCellen(core::TPagina& p, db::Dataset& k) {
    p.SetCel(1, BaknrTekst(Tekst(k, "Baknr")));
    p.SetCel(2, Tekst(k, "Koppelnr").rightJustified(3, QLatin1Char(' '), true));
    p.SetCel(3, core::RingToText(Tekst(k, "VaderOrgan"), Tekst(k, "VaderJaar"), Tekst(k, "VaderRing"))
                        .leftJustified(17, QLatin1Char(' ')) +
                    Tekst(k, "VaderNaam"));
    p.SetCel(4, core::RingToText(Tekst(k, "MoederOrgan"), Tekst(k, "MoederJaar"), Tekst(k, "MoederRing"))
                        .leftJustified(17, QLatin1Char(' ')) +
                    Tekst(k, "MoederNaam"));
    p.SetCel(5, DatumTekst(k, "Koppeldatum"));
}

// ---- Round list page

void RondeKolommen(core::TPagina& p, const QString& jaar, int ronde) {
    p.SetTitel2(QStringLiteral("Kweekronde  %1   ").arg(ronde) + jaar);
    p.SetGroteTitel(2);
    // The place in this table decides the column number, counted from 1 below. RondeCellen fills
    // cells by those same numbers, so inserting a column here means renumbering there.
    const struct {
        int breedte;
        const char* kop1;
        const char* kop2;
        bool regel;
    } kolommen[] = {{5, "", "Dad/baknummer", true}, {3, "", "Nr.", true},   {16, "Jong 1", "Ringnr", true},
                    {5, "", "Kleur", false},       {1, "", "G", false},     {8, "", "Datum", false},
                    {16, "Jong 2", "Ringnr", true}, {5, "", "Kleur", false}, {1, "", "G", false},
                    {8, "", "Datum", false},        {8, "", "Dat.jong.", true}, {30, "", "Opmerking", true}};
    int i = 1;
    for (const auto& k : kolommen)
        p.SetKolom(i++, k.breedte, QString::fromLatin1(k.kop1), QString::fromLatin1(k.kop2), k.regel);
}

void RondeCellen(core::TPagina& p, db::Dataset& r) {
    p.SetCel(1, BaknrTekst(Tekst(r, "Baknr")));
    p.SetCel(2, Tekst(r, "Koppelnr").rightJustified(3, QLatin1Char(' '), true));
    p.SetCel(3, Tekst(r, "Jong1Tot"));
    p.SetCel(4, Tekst(r, "Jong1Kleur"));
    p.SetCel(5, Tekst(r, "Jong1Geslacht"));
    p.SetCel(6, DagMaand(r, "Ei1Datum", QStringLiteral("  ")));
    p.SetCel(7, Tekst(r, "Jong2Tot"));
    p.SetCel(8, Tekst(r, "Jong2Kleur"));
    p.SetCel(9, Tekst(r, "Jong2Geslacht"));
    p.SetCel(10, DagMaand(r, "Ei2Datum", QStringLiteral("  ")));
    p.SetCel(11, DagMaand(r, "JongenDatum", QStringLiteral(" ")));
    p.SetCel(12, Tekst(r, "Opmerking"));
}

// Columns are set before the document begins, because the heading printed next is made from them.
// The cell function then refills the same cells for each row before PrintRegel puts them out. The
// cursor ends on the first row.
template <class Kolommen, class Cellen>
void Print(db::Dataset& rijen, core::TPagina& p, Kolommen kolommen, Cellen cellen) {
    kolommen(p);
    p.BeginDoc();
    p.PrintKop();
    db::ControlsDisabledGuard stil(rijen);
    for (rijen.First(); !rijen.Eof(); rijen.Next()) {
        cellen(p, rijen);
        p.PrintRegel();
    }
    p.EndDoc();
    rijen.First();
}

}  // namespace

int VulKoppelLijst(db::Dataset& zoekKoppel, db::Dataset& duifCtr, db::Dataset& kopSel, const QString& jaar,
                   const QString& start, const QString& eind, bool ras) {
    bool ok = false;
    const int j = jaar.trimmed().toInt(&ok);
    db::ControlsDisabledGuard stil(zoekKoppel), stilSel(kopSel);
    OpenOpSleutel(zoekKoppel);
    if (!duifCtr.Active()) duifCtr.Open();
    db::Transaction t({&kopSel});
    Leeg(kopSel);
    int n = 0;
    // A year that is not a number leaves the work table empty and returns 0; the old rows are
    // already gone by then.
    if (ok) {
        zoekKoppel.FindNearest({j, start});
        for (; !zoekKoppel.Eof(); zoekKoppel.Next()) {
            // FindNearest only finds a starting point, so the end is tested here; key order makes
            // it right to stop at the first row outside. Boxes compare as text: with an end of
            // "01", box "0112" already sorts after it and is left out.
            if (Tekst(zoekKoppel, "Jaar") != jaar.trimmed() || Tekst(zoekKoppel, "Baknr") > eind) break;
            kopSel.Append();
            for (const char* v : {"Jaar", "Baknr", "Koppelnr", "VaderJaar", "VaderOrgan", "VaderRing", "MoederJaar",
                                  "MoederOrgan", "MoederRing", "Koppeldatum", "VaderTot", "MoederTot"})
                kopSel.FieldByName(QString::fromLatin1(v)).SetValue(zoekKoppel.FieldByName(QString::fromLatin1(v)).Value());
            for (const char* ouder : {"Vader", "Moeder"}) {
                const QString o = QString::fromLatin1(ouder);
                const Ring r{zoekKoppel.FieldByName(o + QStringLiteral("Organ")).AsString(),
                             zoekKoppel.FieldByName(o + QStringLiteral("Jaar")).AsString(),
                             zoekKoppel.FieldByName(o + QStringLiteral("Ring")).AsString()};
                // A parent that is not found keeps its ring in the list but gets no name or
                // colour; the pair's row is still posted.
                if (!ZoekDuif(duifCtr, r)) continue;
                // The Naam field holds the breed when ras is set, so the page and text functions
                // need not know which was chosen.
                kopSel.FieldByName(o + QStringLiteral("Naam")).SetAsString(Tekst(duifCtr, ras ? "Ras" : "Duifnaam"));
                kopSel.FieldByName(o + QStringLiteral("Kleur")).SetAsString(Tekst(duifCtr, "Kleur"));
            }
            kopSel.Post();
            ++n;
        }
    }
    t.Commit();
    kopSel.First();
    return n;
}

void PrintKoppelLijst(db::Dataset& kopSel, const QString& jaar, print::Canvas* canvas) {
    core::TPagina p(0, 5, 9, 1, canvas);
    Print(kopSel, p, [&](core::TPagina& q) { KoppelKolommen(q, jaar); }, KoppelCellen);
}

QStringList KoppelLijstTekst(db::Dataset& kopSel, const QString& jaar) {
    // The page object needs a canvas, but here it serves only to format; the recording canvas
    // keeps the printer out of it and the lines come from RegelTekst.
    print::RecordingCanvas papier;
    core::TPagina p(0, 5, 9, 1, &papier);
    KoppelKolommen(p, jaar);
    // Only the first heading line is taken, as these columns have no second one; the round list
    // below takes both.
    QStringList uit{QString(), p.GetTitel(2), QStringLiteral(" "), QStringLiteral(" "), p.KopTekst(1),
                    QStringLiteral(" ")};
    db::ControlsDisabledGuard stil(kopSel);
    for (kopSel.First(); !kopSel.Eof(); kopSel.Next()) {
        KoppelCellen(p, kopSel);
        uit << p.RegelTekst();
    }
    kopSel.First();
    return uit;
}

int LijstRonde(const QString& tekst) {
    bool ok = false;
    const int r = tekst.trimmed().toInt(&ok);
    // Text such as "0", "12" or "x" gives round 1, so the result is between 1 and 9.
    return ok && r >= 1 && r <= 9 ? r : 1;
}

int VulKweekRonde(db::Dataset& zoekKoppel, db::Dataset& kweek, db::Dataset& duiven, db::Dataset& kwkRnd, int jaar,
                  int ronde, bool opEi1) {
    db::ControlsDisabledGuard stil(zoekKoppel), stilRnd(kwkRnd), stilDuiven(duiven);
    OpenOpSleutel(zoekKoppel);
    if (!kweek.Active()) kweek.Open();
    // The lookup per pair below fills these four key fields, so the index has to be set before the
    // loop.
    kweek.SetIndexFieldNames(QStringLiteral("Jaar;Baknr;Koppelnr;Rondenr"));
    kwkRnd.Close();
    kwkRnd.SetIndexName(opEi1 ? QStringLiteral("OpEi1Datum") : QString());
    kwkRnd.Open();
    db::Transaction t({&kwkRnd});
    Leeg(kwkRnd);
    int n = 0;
    zoekKoppel.SetRange({jaar}, {jaar});
    for (zoekKoppel.First(); !zoekKoppel.Eof(); zoekKoppel.Next()) {
        // The row is added before the round is looked up, so a pair without this round still
        // appears, with just its box and number. The count returned is therefore the number of
        // pairs, not of rounds found.
        kwkRnd.Append();
        kwkRnd.FieldByName(QStringLiteral("Baknr")).SetAsString(Tekst(zoekKoppel, "Baknr"));
        kwkRnd.FieldByName(QStringLiteral("Koppelnr")).SetAsString(Tekst(zoekKoppel, "Koppelnr"));
        if (ZoekOp(kweek, {{"Jaar", Tekst(zoekKoppel, "Jaar")},
                           {"Baknr", Tekst(zoekKoppel, "Baknr")},
                           {"Koppelnr", Tekst(zoekKoppel, "Koppelnr")},
                           {"Rondenr", QString::number(ronde)}})) {
            for (const char* v : {"Ei1Datum", "Ei2Datum", "JongenDatum", "Opmerking"})
                kwkRnd.FieldByName(QString::fromLatin1(v)).SetValue(kweek.FieldByName(QString::fromLatin1(v)).Value());
            for (const char* jong : {"Jong1", "Jong2"}) {
                const QString p = QString::fromLatin1(jong);
                const Ring r{kweek.FieldByName(p + QStringLiteral("Organ")).AsString(),
                             kweek.FieldByName(p + QStringLiteral("Jaar")).AsString(),
                             kweek.FieldByName(p + QStringLiteral("Ring")).AsString()};
                kwkRnd.FieldByName(p + QStringLiteral("Organ")).SetAsString(r.organ);
                kwkRnd.FieldByName(p + QStringLiteral("Ring")).SetAsString(r.ring);
                // A young bird without ring number has no year either.
                kwkRnd.FieldByName(p + QStringLiteral("Jaar")).SetAsString(r.ring.trimmed().isEmpty() ? QString() : r.jaar);
                // The ring has been copied by now, so a young bird missing from the pigeon table
                // still shows its ring, without colour and sex. One without a ring number is not
                // looked up at all.
                if (r.ring.trimmed().isEmpty() || !ZoekDuif(duiven, r)) continue;
                kwkRnd.FieldByName(p + QStringLiteral("Kleur")).SetAsString(Tekst(duiven, "Kleur"));
                kwkRnd.FieldByName(p + QStringLiteral("Geslacht")).SetAsString(Tekst(duiven, "Geslacht"));
            }
        }
        kwkRnd.Post();
        ++n;
    }
    // Lifts the year range so that zoekKoppel does not stay limited to this year for its next
    // user.
    zoekKoppel.CancelRange();
    t.Commit();
    kwkRnd.First();
    return n;
}

void PrintKweekRonde(db::Dataset& kwkRnd, const QString& jaar, int ronde, print::Canvas* canvas) {
    core::TPagina p(0, 12, 8, 2, canvas);
    Print(kwkRnd, p, [&](core::TPagina& q) { RondeKolommen(q, jaar, ronde); }, RondeCellen);
}

QStringList KweekRondeTekst(db::Dataset& kwkRnd, const QString& jaar, int ronde) {
    print::RecordingCanvas papier;
    core::TPagina p(0, 12, 8, 2, &papier);
    RondeKolommen(p, jaar, ronde);
    // Two heading lines are needed here: the first names the young bird above its columns, the
    // second the separate fields.
    QStringList uit{QString(), p.GetTitel(2), QStringLiteral(" "), p.KopTekst(1), p.KopTekst(2), QStringLiteral(" ")};
    db::ControlsDisabledGuard stil(kwkRnd);
    for (kwkRnd.First(); !kwkRnd.Eof(); kwkRnd.Next()) {
        RondeCellen(p, kwkRnd);
        uit << p.RegelTekst();
    }
    kwkRnd.First();
    return uit;
}

QString TekstBestandsnaam(const QString& gekozen) {
    // The check ignores case, so "lijst.TXT" stays as it is, while "lijst.doc" becomes
    // "lijst.doc.txt".
    return gekozen.endsWith(QStringLiteral(".txt"), Qt::CaseInsensitive) ? gekozen : gekozen + QStringLiteral(".txt");
}

}  // namespace breeding
