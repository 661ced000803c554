/*
 * Fills, totals and prints a race entry form held in two tables, one with the birds and one with
 * the price rows. ControleerTabellen puts missing tables in place, NieuwSheet fills the birds from
 * the results of one flight, Bereken turns the marks into counts in the price table, and
 * DrukRaceSheet prints both. The total is stored in neither table: the caller carries it from
 * Bereken to the print. After a change of mark or unit price Bereken must therefore run again
 * before printing.
 */
#include "reports/RaceSheet.h"

#include <QSet>

#include "core/Hulpfuncties.h"
#include "core/Schema.h"
#include "core/Uitpakken.h"
#include "platform/db/Dataset.h"
#include "platform/db/TableFile.h"
#include "platform/fs/PathText.h"
#include "platform/print/Canvas.h"
#include "reports/RapportHulp.h"

namespace reports {

namespace {

const QString kSheet = QStringLiteral("Sheet.db");
const QString kRaceStand = QStringLiteral("RaceStand.db");

// Page units of 196 by 290; rows of 4.7 units.
constexpr double kRij = 4.7;
// The frame has 25 rows from 70 to 187.5: the heading and 24 birds. Another number here also needs
// other line counts and line ends in PrintFormulier.
constexpr int kVogelsPerBlad = 24;

// Turns page units into canvas positions. The scales are taken once, in the constructor, so the
// object has to be made after the page orientation is set.
class Blad {
public:
    explicit Blad(print::Canvas& c) : c_(c), xs_(c.PageWidth() / 196.0), ys_(c.PageHeight() / 290.0) {}
    int X(double u) const { return int(u * xs_); }
    int Y(double u) const { return int(u * ys_); }
    void Tekst(double x, double y, const QString& t) { c_.TextOut(X(x), Y(y), t); }
    // The end point comes first and y before x; HLijn and VLijn keep that order, so HLijn(188, 10,
    // y) runs from x 10 to x 188.
    void Lijn(double y2, double x2, double y1, double x1) { c_.Line(X(x1), Y(y1), X(x2), Y(y2)); }
    void HLijn(double x2, double x1, double y) { Lijn(y, x2, y, x1); }
    void VLijn(double y2, double y1, double x) { Lijn(y2, x, y1, x); }
    print::Canvas& Canvas() { return c_; }

private:
    print::Canvas& c_;
    double xs_, ys_;
};

// Draws everything on a page but the birds. It leaves the 9 point Courier New set, which the bird
// rows of DrukRaceSheet rely on: the blanks Rechts puts in front align only in a font of fixed
// width. An open price table is left on its first row.
void PrintFormulier(Blad& b, const SheetKop& kop, db::Dataset& prijzen, float totaal) {
    print::Canvas& c = b.Canvas();
    c.SetFont({QStringLiteral("Arial"), 16, print::fsBold, Qt::black});
    b.Tekst(68, 30, QStringLiteral("RACE ENTRY SHEET"));
    c.SetFont({QStringLiteral("Courier New"), 9, print::fsNone, Qt::black});
    const QString links[] = {kop.eigenaar, kop.adres, kop.woonplaats, kop.city, kop.postcode};
    for (int i = 0; i < 5; ++i) b.Tekst(10, 40 + kRij * i, links[i]);
    const QString rechts[] = {QStringLiteral("Date: ") + kop.datum, QStringLiteral("Race: ") + kop.losplaats,
                              QStringLiteral("Distance: ") + kop.afstand, QStringLiteral("Club: ") + kop.club};
    for (int i = 0; i < 4; ++i) b.Tekst(130, 40 + kRij * i, rechts[i]);

    for (double x : {10, 20, 51, 94, 103, 115, 122, 129, 136, 143, 150, 168, 188}) b.VLijn(187.5, 70, x);
    for (int k = 0; k <= 25; ++k) b.HLijn(188, 10, 70 + kRij * k);
    const std::pair<double, const char*> koppen[] = {{11, "No."}, {21, "Ring No"}, {52, "Colour"}, {95, "Sex"},
                                                    {104, "Nom"}, {116, "A"},      {123, "B"},      {130, "C"},
                                                    {137, "D"},   {144, "E"},      {151, "INSIDE"}, {169, "OUTSIDE"}};
    for (const auto& [x, kop1] : koppen) b.Tekst(x, 71, QLatin1String(kop1));

    for (double x : {10, 23, 36, 49, 67}) b.VLijn(242, 195, x);
    // Ten rows: the heading, eight prices and the total. More than eight price rows would run out
    // of the frame.
    for (int k = 0; k <= 10; ++k) b.HLijn(67, 10, 195 + kRij * k);
    b.Tekst(11, 196, QStringLiteral("No of"));
    b.Tekst(24, 196, QStringLiteral("Item"));
    b.Tekst(37, 196, QString::fromUtf8("\u00a3"));
    b.Tekst(50, 196, QStringLiteral("Sub total"));
    double y = 196;
    // With the price table closed the heading and the total still print, the total directly under
    // the heading at 200.7; after eight rows it stands at 238.3.
    if (prijzen.Active()) {
        for (prijzen.First(); !prijzen.Eof(); prijzen.Next()) {
            y += kRij;
            const double prijs = prijzen.FieldByName("EenheidPrijs").AsFloat();
            const int aantal = prijzen.FieldByName("Aantal").AsInteger();
            b.Tekst(11, y, Rechts(QString::number(aantal), 5));
            b.Tekst(24, y, prijzen.FieldByName("Item").AsString());
            b.Tekst(37, y, Rechts(Vast(prijs, 15, 2), 6));
            b.Tekst(50, y, Rechts(Vast(aantal * prijs, 15, 2), 8));
        }
        prijzen.First();
    }
    y += kRij;
    b.Tekst(11, y, QStringLiteral("Total"));
    b.Tekst(50, y, Rechts(TotaalTekst(totaal), 8));
    b.Tekst(10, 250,
            QStringLiteral("I declare the above birds are my property and race to the above loft. Signature .............."));
}

}  // namespace

// The order is a rule for the callers: Bereken adds 3 to the index to get the field number ("Nom"
// 0 gives 3, "E" 5 gives 8), and the print takes the x position by the same index.
const std::array<QString, 6>& SheetKolommen() {
    static const std::array<QString, 6> kolommen = {QStringLiteral("Nom"), QStringLiteral("A"), QStringLiteral("B"),
                                                    QStringLiteral("C"),   QStringLiteral("D"), QStringLiteral("E")};
    return kolommen;
}

// The text is compared whole, without trimming: only an empty text and a single blank are no mark.
bool IsMerk(const QString& waarde) { return !waarde.isEmpty() && waarde != QLatin1String(" "); }

// A table already present is left alone, contents included. Existence is tested again after
// unpacking, so a reported success without the table still fails. If the second table fails, the
// first one stays unpacked.
bool ControleerTabellen(const QString& archief, const QString& map, QString* fout) {
    for (const QString& naam : {kSheet, kRaceStand}) {
        if (db::TableFile::Exists(map, naam)) continue;
        const core::UitpakResultaat r = core::PakUit(archief, naam, map);
        if (!r.ok || !db::TableFile::Exists(map, naam)) {
            if (fout) *fout = r.fout.isEmpty() ? QStringLiteral("%1 niet gevonden in %2").arg(naam, fs::Shown(archief)) : r.fout;
            return false;
        }
        // Reached only for a table unpacked just now, so prices entered earlier are never
        // overwritten.
        if (naam == kRaceStand) {
            db::Dataset prijzen(QStringLiteral("tbRaceBdrNieuw"));
            prijzen.SetDatabaseName(map);
            prijzen.SetTableName(naam);
            prijzen.Open();
            if (prijzen.IsEmpty()) VulPrijsTabel(prijzen);
        }
    }
    return true;
}

// Appends without clearing, so the table must be empty beforehand. The place of an item in the
// list fixes its field number, by which Bereken picks the count.
void VulPrijsTabel(db::Dataset& prijzen) {
    static const char* items[] = {"Fee", "Birds", "Nom", "A", "B", "C", "D", "E"};
    db::Transaction tx({&prijzen});
    for (int v = 1; v <= 8; ++v) {
        prijzen.Append();
        prijzen.FieldByName("Veldnr").SetAsInteger(v);
        prijzen.FieldByName("Aantal").SetAsInteger(0);
        prijzen.FieldByName("Item").SetAsString(QLatin1String(items[v - 1]));
        prijzen.FieldByName("EenheidPrijs").SetAsFloat(0);
        prijzen.Post();
    }
    tx.Commit();
    prijzen.First();
}

int NieuwSheet(db::Dataset& sheet, db::Dataset& prest, db::Dataset& duiven, const QDate& datum, const QString& code) {
    // The pending row is dropped, not posted, since all rows are deleted below.
    if (sheet.Editing()) sheet.Cancel();
    db::Dataset resultaten(QStringLiteral("tbRaceSheetPrestaties"));
    resultaten.SetDatabaseName(prest.DatabaseName());
    resultaten.SetTableName(prest.TableName());
    // The order of this index decides the numbers, and which result of a bird with several is the
    // one kept.
    resultaten.SetIndexName(QStringLiteral("OpKloktijd"));
    resultaten.SetFilter(db::Filter::Eq(QStringLiteral("Vluchtdatum"), datum) && db::Filter::Eq(QStringLiteral("Vluchtcode"), code));
    resultaten.SetFiltered(true);
    resultaten.SetReadOnly(true);
    resultaten.Open();

    int teller = 0;
    QSet<QString> gezien;
    {
        db::ControlsDisabledGuard stil(sheet);
        db::Transaction tx({&sheet});
        // Emptying goes through the table file and not the cursor, so the cursor is refreshed
        // before rows are appended.
        sheet.File()->DeleteAll();
        sheet.Refresh();
        db::Field& jaar = resultaten.FieldByName("DuifJaar");
        db::Field& organ = resultaten.FieldByName("DuifOrgan");
        db::Field& ring = resultaten.FieldByName("DuifRing");
        for (resultaten.First(); !resultaten.Eof(); resultaten.Next()) {
            // Counted before the test for duplicates: with birds A, B, A, C the rows get 1, 2 and
            // 4, and the function returns 4, the number of results read.
            ++teller;
            const QString o = ZonderSlotspaties(organ.AsString()), r = ZonderSlotspaties(ring.AsString());
            // The separators keep the parts apart: without them "1" with "23" and "12" with "3"
            // would give the same key.
            const QString sleutel = jaar.AsString() + u'|' + o + u'|' + r;
            if (gezien.contains(sleutel)) continue;
            gezien.insert(sleutel);
            sheet.Append();
            sheet.FieldByName("DuifJaar").SetValue(jaar.Value());
            sheet.FieldByName("DuifOrgan").SetAsString(o);
            sheet.FieldByName("DuifRing").SetAsString(r);
            sheet.FieldByName("Teller").SetAsInteger(teller);
            if (duiven.Active()) {
                const QVariant v = duiven.Lookup(QStringLiteral("DuifJaar;DuifOrgan;DuifRing"), {jaar.Value(), o, r},
                                                 QStringLiteral("Kleur;Geslacht"));
                // Without a matching pigeon record the row is still made, with colour and sex not
                // filled in.
                if (v.isValid()) {
                    const QVariantList l = v.toList();
                    sheet.FieldByName("Kleur").SetAsString(l.value(0).toString());
                    sheet.FieldByName("Geslacht").SetAsString(l.value(1).toString());
                }
            }
            sheet.Post();
            // A row without a ring is no bird of the sheet.
            if (r.isEmpty()) sheet.Delete();
        }
        tx.Commit();
    }
    sheet.First();
    return teller;
}

float Bereken(db::Dataset& sheet, db::Dataset& prijzen) {
    db::ControlsDisabledGuard stilSheet(sheet), stilPrijzen(prijzen);
    if (sheet.Editing()) sheet.Post();
    if (prijzen.Editing()) prijzen.Post();

    // Indexed by field number, with entry 0 unused. Three birds of which two are marked under "A"
    // give 1 in entry 1, 3 in entry 2 and 2 in entry 4.
    std::array<int, 9> aantal{};
    aantal[1] = 1;
    std::array<db::Field*, 6> kolom{};
    for (size_t i = 0; i < kolom.size(); ++i) kolom[i] = &sheet.FieldByName(SheetKolommen()[i]);
    for (sheet.First(); !sheet.Eof(); sheet.Next()) {
        ++aantal[2];
        for (size_t i = 0; i < kolom.size(); ++i)
            if (IsMerk(kolom[i]->AsString())) ++aantal[3 + i];
    }
    sheet.First();

    float totaal = 0;
    db::Transaction tx({&prijzen});
    prijzen.First();
    while (!prijzen.Eof()) {
        const int veld = prijzen.FieldByName("Veldnr").AsInteger();
        // This test also keeps the field number inside the array of counts below.
        if (prijzen.FieldByName("Veldnr").IsNull() || veld < 1 || veld > 8) {
            prijzen.Delete();  // the cursor moves on to the next row
            continue;
        }
        prijzen.Edit();
        prijzen.FieldByName("Aantal").SetAsInteger(aantal[size_t(veld)]);
        prijzen.Post();
        // Each subtotal is rounded to single precision before it is added: a count of 2 at 0.50
        // adds 1.00.
        totaal += float(aantal[size_t(veld)] * prijzen.FieldByName("EenheidPrijs").AsFloat());
        prijzen.Next();
    }
    tx.Commit();
    prijzen.First();
    return totaal;
}

// Six significant digits, then two decimals: 12345.67 is shown as 12345.70.
QString TotaalTekst(float totaal) { return Vast(double(totaal), 6, 2); }

void DrukRaceSheet(print::Canvas& canvas, const SheetKop& kop, db::Dataset& sheet, db::Dataset& prijzen, float totaal) {
    canvas.SetOrientation(print::Orientation::Portrait);
    canvas.BeginDoc(QStringLiteral("Veldrinax"));
    Blad b(canvas);
    PrintFormulier(b, kop, prijzen, totaal);
    if (sheet.Active()) {
        db::ControlsDisabledGuard stil(sheet);
        int k = 0;
        for (sheet.First(); !sheet.Eof(); sheet.Next()) {
            // Tested before a bird is printed, so 24 birds fill one page and only the 25th starts
            // another. A closed or empty sheet still gives one page with the form.
            if (k == kVogelsPerBlad) {
                canvas.NewPage();
                PrintFormulier(b, kop, prijzen, totaal);
                k = 0;
            }
            ++k;
            // Row 0 is the heading, so the first bird stands at 75.7 and the 24th at 183.8.
            const double y = 70 + kRij * k + 1;
            b.Tekst(11, y, Rechts(sheet.FieldByName("Teller").AsString(), 3));
            b.Tekst(21, y,
                    core::RingToText(sheet.FieldByName("DuifOrgan").AsString(), sheet.FieldByName("DuifJaar").AsString(),
                                     sheet.FieldByName("DuifRing").AsString()));
            b.Tekst(52, y, sheet.FieldByName("Kleur").AsString());
            b.Tekst(98, y, sheet.FieldByName("Geslacht").AsString());
            const double xs[] = {108, 117, 124, 131, 138, 145};
            for (size_t i = 0; i < 6; ++i) b.Tekst(xs[i], y, sheet.FieldByName(SheetKolommen()[i]).AsString());
        }
        sheet.First();
    }
    canvas.EndDoc();
}

}  // namespace reports
