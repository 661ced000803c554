/*
 * Picks the birds that share a code with the owner, pairs them into rows of one cock beside one
 * hen, and gives them out as export records and as a printed form. HokCodes yields the code string
 * VulHoklijst works with; VulHoklijst refills the work table in one walk and returns the counts,
 * the export lines and the birds of unknown sex. PrintHoklijst later reads the rows back from that
 * table and must be handed the birds of unknown sex, because the table does not hold them.
 * HokVelden reads a bird for list and export alike, and HokPagina keeps the page scale and the
 * block positions of the print.
 */
#include "lists/Hoklijst.h"

#include <algorithm>
#include <array>
#include <deque>
#include <vector>

#include "core/Hulpfuncties.h"
#include "core/Schema.h"
#include "lists/DfSel.h"
#include "lists/Lijsten.h"
#include "platform/db/Dataset.h"
#include "platform/db/Reader.h"
#include "platform/db/TableFill.h"
#include "platform/print/Canvas.h"
#include "platform/text/Format.h"

namespace lists {

QString CodeString(std::initializer_list<QString> delen) {
    QString uit;
    // Only a text of exactly one blank drops out: "A", " ", "BC" gives "ABC", while two blanks
    // would be added as they are.
    for (const QString& d : delen)
        if (d != QStringLiteral(" ")) uit += d;
    return uit;
}

QString HokCodes(db::Dataset& eigenaar) {
    // Without an owner record the code string is empty, and VulHoklijst then takes no bird.
    if (!eigenaar.Active() || eigenaar.IsEmpty()) return {};
    auto veld = [&eigenaar](const char* n) { return eigenaar.FieldByName(QLatin1String(n)).AsString(); };
    return CodeString({veld("DadDfCo1"), veld("DadDfCo2"), veld("DadDfCo3")});
}

bool OpHoklijst(const QString& hokCodes, const QString& duifCodes) {
    // Blanks inside the code string are passed over here too, else a blank would match any bird
    // whose own codes contain one. With "A C" a bird coded "xC" is taken and a bird coded "x y" is
    // not.
    for (const QChar c : hokCodes)
        if (c != u' ' && duifCodes.contains(c)) return true;
    return false;
}

// Builds one Contains condition for each pair of distinct code and code field, joined by Any. A
// repeated code would only repeat its conditions, so "AAB" asks for A and B once per field.
db::Filter HokCodesFilter(const QString& hokCodes) {
    std::vector<db::Filter> delen;
    QString gezien;
    for (const QChar c : hokCodes) {
        if (c == u' ' || gezien.contains(c)) continue;
        gezien += c;
        for (const QString& veld : Codevelden::Namen()) delen.push_back(db::Filter::Contains(veld, QString(c), false));
    }
    return db::Filter::Any(std::move(delen));
}

namespace {

// The fields of the pigeon file a loft-list walk reads, found once.
struct HokVelden {
    // The members are references to fields of `d`, so one HokVelden serves a whole walk and reads
    // whichever record the dataset stands on. It must not outlive the dataset.
    explicit HokVelden(db::Dataset& d)
        : codes(d), land(d.FieldByName(QStringLiteral("Land"))), jaar(d.FieldByName(QStringLiteral("DuifJaar"))),
          ring(d.FieldByName(QStringLiteral("DuifRing"))), organ(d.FieldByName(QStringLiteral("DuifOrgan"))),
          kleur(d.FieldByName(QStringLiteral("Kleur"))), geslacht(d.FieldByName(QStringLiteral("Geslacht"))) {}
    // The names handed to the RecordReader of the walk. They have to stay in step with the fields
    // looked up in the constructor.
    static QStringList Namen() {
        return Codevelden::Namen() + QStringList{QStringLiteral("Land"), QStringLiteral("DuifJaar"), QStringLiteral("DuifRing"),
                                                 QStringLiteral("DuifOrgan"), QStringLiteral("Kleur"), QStringLiteral("Geslacht")};
    }
    HokDuif Duif() const {
        return {land.AsString(), core::RingToText(organ.AsString(), jaar.AsString(), ring.AsString()), kleur.AsString()};
    }
    QString DuifRegel(const QString& lidnummer) const;

    Codevelden codes;
    db::Field &land, &jaar, &ring, &organ, &kleur, &geslacht;
};

// The order of the names is the order in which VulHoklijst fills a Helft. Values are matched to
// columns by position, so a change here needs the same change there.
QStringList HalfVelden(const QString& voor) {
    QStringList namen;
    for (const char* n : {"Land", "Jaar", "Ring", "Organ", "Kleur"}) namen << voor + QLatin1String(n);
    return namen;
}

}  // namespace

HoklijstUitkomst VulHoklijst(db::Dataset& duiven, const QString& hokCodes, db::Dataset& hoklst, const QString& lidnummer) {
    HoklijstUitkomst uit;
    // The work table is closed, created anew and opened again, so rows of an earlier list are gone
    // even when no bird is taken this time.
    hoklst.Close();
    core::CreateTable(hoklst.DatabaseName(), hoklst.TableName());
    hoklst.Open();

    // Row n holds the n-th cock and the n-th hen. A row goes into the work
    // table as soon as both its halves are known, so only the birds of one
    // sex that are ahead of the other wait in memory (on a loft that walks
    // cocks and hens mixed, a few), not every taken bird.
    const QStringList velden = QStringList{QStringLiteral("RecNr")} + HalfVelden(QStringLiteral("Do")) + HalfVelden(QStringLiteral("Du"));
    db::TableFill vulling(hoklst, velden);
    using Helft = std::array<QVariant, 5>;  // land, year, ring, organisation, colour
    std::deque<Helft> doffers, duivinnen;
    QVariantList rij;
    rij.reserve(velden.size());
    // Writes one row of 11 values: the row number, five for the cock, five for the hen. A null
    // pointer stands for an empty half. The values are moved out of the half, so the caller must
    // not use it afterwards.
    const auto schrijf = [&](Helft* doffer, Helft* duivin) {
        rij.clear();
        rij << ++uit.rijen;
        for (Helft* h : {doffer, duivin}) {
            if (!h) {
                // Resizing adds five invalid variants, which keeps the hen's values in their own
                // columns when there is no cock. The 5 has to equal the size of Helft.
                rij.resize(rij.size() + 5);  // an empty half
                continue;
            }
            for (QVariant& v : *h) rij.append(std::move(v));
        }
        vulling.Add(rij);
    };
    if (!hokCodes.isEmpty()) {
        // The engine narrows the walk to the birds with one of the codes;
        // the rule itself decides, read forward without a view.
        auto cursor = EigenCursor(duiven, QString(), HokCodesFilter(hokCodes), false);
        db::RecordReader rijen(*cursor, HokVelden::Namen());
        const HokVelden v(*cursor);
        while (rijen.Next()) {
            if (!OpHoklijst(hokCodes, v.codes.Codes())) continue;
            // The export record is made before the sex is looked at, so a bird without a known sex
            // is exported although it gets no row in the work table.
            uit.duifRegels << v.DuifRegel(lidnummer);
            const QString g = v.geslacht.AsString();
            // The comparison is exact: a lower-case "m" or an empty sex counts as unknown.
            const bool doffer = g == QStringLiteral("M");
            if (!doffer && g != QStringLiteral("V")) {
                uit.zonderGeslacht.push_back(v.Duif());
                continue;
            }
            ++(doffer ? uit.doffers : uit.duivinnen);
            (doffer ? doffers : duivinnen).push_back({v.land.Value(), v.jaar.Value(), v.ring.Value(), v.organ.Value(), v.kleur.Value()});
            // At most one of the two queues holds birds between two passes, so one new bird
            // completes at most one row. For cock 1, cock 2, hen 1, cock 3 the first row is
            // written at hen 1; cocks 2 and 3 wait and become rows 2 and 3 with an empty hen half.
            if (!doffers.empty() && !duivinnen.empty()) {
                schrijf(&doffers.front(), &duivinnen.front());
                doffers.pop_front();
                duivinnen.pop_front();
            }
        }
    }
    // The birds of the sex that has more: beside an empty half.
    for (Helft& h : doffers) schrijf(&h, nullptr);
    // After the pairing above only one of these two loops has anything to write, so the row
    // numbers run on without a gap.
    for (Helft& h : duivinnen) schrijf(nullptr, &h);
    vulling.Commit();
    hoklst.First();
    return uit;
}

// ---- Export records ---------------------------------------------------------

QString Aanvullen(const QString& prefix, const QString& waarde, int breedte) {
    return prefix + waarde.left(breedte).leftJustified(breedte, u' ');
}

namespace {

QString Nullen(const QString& tekst, int breedte) { return core::PadLeft(QString(), tekst, breedte, QStringLiteral("0")); }

// A record: each value cut to its width and filled with blanks up to it.
QString Record(std::initializer_list<std::pair<QString, int>> velden) {
    qsizetype lengte = 0;
    for (const auto& veld : velden) lengte += veld.second;
    QString r;
    r.reserve(lengte);
    for (const auto& [waarde, breedte] : velden) {
        const qsizetype n = std::min<qsizetype>(waarde.size(), breedte);
        r.append(waarde.constData(), n);
        r.resize(r.size() + breedte - n, u' ');
    }
    return r;
}

}  // namespace

// The widths add up to 210. Without an owner record the fields read from it become blanks, while
// the fixed texts, the name and the member number still stand in their places.
QString MaakEigenaarRegel(db::Dataset& eigenaar, const QString& eigenaarNaam, const QString& lidnummer) {
    const bool er = eigenaar.Active() && !eigenaar.IsEmpty();
    auto veld = [&](const char* n) { return er ? eigenaar.FieldByName(QLatin1String(n)).AsString() : QString(); };
    // The coordinate texts are taken as digits without a decimal point: the first six go before
    // the point, the seventh after it, followed by a fixed zero. "5212345" thus gives the digits
    // "521234.50".
    const QString breedte = veld("YBreedte");
    const QString lengte = veld("XLengte");
    return Record({{"1", 1}, {"07", 2}, {lidnummer.left(4), 4}, {lidnummer, 8}, {"0000000", 7}, {"0000000", 7},
                   {"+", 1}, {breedte.left(6), 6}, {".", 1}, {breedte.mid(6, 1), 1}, {"0", 1},
                   {"+", 1}, {lengte.left(6), 6}, {".", 1}, {lengte.mid(6, 1), 1}, {"0", 1}, {"0", 1},
                   {eigenaarNaam, 20}, {veld("Adres"), 30}, {veld("PostCode"), 7}, {QString(), 4}, {veld("Woonplaats"), 22},
                   {"000", 3}, {"0", 1}, {QString(), 10}, {veld("Telefoonnr1"), 15}, {veld("Email"), 48}});
}

// When the land starts with D or d, the field is four characters of organisation, a zero and five
// of ring number: "01234" with ring "0012345" gives "1234" + "0" + "12345". A length the code has
// no cut for goes through Nullen. For other lands the organisation is left out and the ring alone
// is brought to ten: "1234567" gives "0001234567".
QString RingVeld(const QString& land, const QString& organ, const QString& ring) {
    if (!land.isEmpty() && land.at(0).toUpper() == u'D') {
        const QString o = organ.size() == 4 ? organ : organ.size() == 5 ? organ.mid(1, 4) : Nullen(organ, 4);
        const QString n = ring.size() == 7 ? ring.mid(2, 5) : ring.size() == 6 ? ring.mid(1, 5) : Nullen(ring, 5);
        return o + QStringLiteral("0") + n;
    }
    return Nullen(ring, 10);
}

// The widths add up to 62. The year keeps its third and fourth characters, so "2023" gives "23",
// and a year written with two digits leaves two blanks.
QString HokVelden::DuifRegel(const QString& lidnummer) const {
    const QString l = land.AsString();
    return Record({{QStringLiteral("4"), 1}, {QStringLiteral("04"), 2}, {lidnummer.left(4), 4}, {lidnummer, 8},
                   {geslacht.AsString(), 1}, {l, 4}, {jaar.AsString().mid(2, 2), 2},
                   {RingVeld(l, organ.AsString(), ring.AsString()), 10},
                   // The fixed tail: 3 + 12 + 2 + 3 + 10 zeros.
                   {QString(30, u'0'), 30}});
}

// Looks the fields up again for one bird; the walk in VulHoklijst keeps a single HokVelden
// instead, and both give the same record.
QString MaakDuifRegel(db::Dataset& duif, const QString& lidnummer) { return HokVelden(duif).DuifRegel(lidnummer); }

QString ExportNaam(const QString& lidnummer) {
    QString naam;
    // Dropping the other characters keeps separators such as "/" out of the file name: "1234/5678"
    // gives "Hoklst_12345678.udp". Numbers that differ only in such characters therefore share a
    // name.
    for (const QChar c : lidnummer)
        if (c.isLetterOrNumber()) naam += c;
    return QStringLiteral("Hoklst_") + naam + QStringLiteral(".udp");
}

// ---- The print ----------------------------------------------------------------

namespace {

// Draws the form in its own units, 196 to the page width and 290 to the height, so the layout
// scales with the canvas. It keeps references to the canvas, the owner and the print settings,
// which must outlive it. TekenPagina has to come first on each page: it sets the block positions
// and the font that the row methods use.
class HokPagina {
public:
    HokPagina(print::Canvas& c, db::Dataset& eigenaar, const HoklijstDruk& druk)
        : c_(c), eigenaar_(eigenaar), druk_(druk),
          ey_(float(c.PageHeight()) * (1.0f / 290.0f)),
          ex_(float(c.PageWidth()) * (1.0f / 196.0f)) {}

    int X(float u) const { return int(u * ex_); }
    int Y(float u) const { return int(u * ey_); }
    float Ex() const { return ex_; }
    float Ey() const { return ey_; }
    int XDoffers() const { return xDoffers_; }
    int XDuivinnen() const { return xDuivinnen_; }
    // A position inside a block.
    int Blok(int rand, float u) const { return int(float(rand) + u * ex_); }

    void Font(int grootte, int stijl, const QString& naam = {}) {
        c_.SetFont({naam.isEmpty() ? druk_.printFont : naam, grootte, stijl, Qt::black});
    }
    void Tekst(int x, int y, const QString& t) {
        if (!t.isEmpty()) c_.TextOut(x, y, t);
    }

    // `apart`: a page of the birds without a known sex, one list in the
    // left half under its own heading; the right half stays empty.
    void TekenPagina(bool apart = false);
    void TekenTussenlijnen();
    void TekenRegel(int i, db::Dataset& hoklst);
    // Bird `nr` of those without a known sex on line i, numbered as a row.
    void TekenApart(int i, int nr, const HokDuif& duif);

private:
    QString Veld(const char* n) const {
        return eigenaar_.Active() && !eigenaar_.IsEmpty() ? eigenaar_.FieldByName(QLatin1String(n)).AsString() : QString();
    }
    void TekenKop();
    void TekenVoet();
    int RegelY(int i) const;
    void TekenDuif(int rand, int y, const HokDuif& d);
    void TekenNr(int y, int nr);

    print::Canvas& c_;
    db::Dataset& eigenaar_;
    const HoklijstDruk& druk_;
    float ey_, ex_;
    int xDoffers_ = 0;
    int xDuivinnen_ = 0;
};

// Draws the owner block. Its six lines lie 5 units apart, at 20 to 45 units, between the frame
// lines at 15 and 52.
void HokPagina::TekenKop() {
    const int y0 = Y(15);
    const int stap = Y(5);
    auto rij = [&](int k) { return y0 + k * stap; };
    const int x2 = X(2), x33 = X(33), x81 = X(81), x129 = X(129), x167 = X(167);
    const int xKlok = int(float(x129) + 4 * ex_);
    const int xWoonplaats = int(float(x33) + 16 * ex_);

    Font(9, print::fsBold);
    static const char* const kLabels[] = {"Naam", "Adres", "Woonplaats", "Lid van P.V.", "Gevestigd te", "Afdeling"};
    for (int k = 1; k <= 6; ++k) {
        // The blanks with the colon are drawn first and the label over them at the same x, so the
        // colons stand in one column however long the label is.
        Tekst(x2, rij(k), QStringLiteral("               :"));
        Tekst(x2, rij(k), QLatin1String(kLabels[k - 1]));
    }
    Tekst(x81, rij(1), QStringLiteral("Geboortedatum"));
    Tekst(x129, rij(1), QStringLiteral("  Klokmerk"));
    Tekst(x167, rij(1), QStringLiteral("Kloknummer"));
    for (int k = 1; k <= 4; ++k) Tekst(x129, rij(k + 1), QString::number(k) + QStringLiteral(".") + QString(14, u' '));
    Tekst(x81, rij(3), QStringLiteral("N.P.O.-lidnr.:"));
    Tekst(x81, rij(5), QStringLiteral("Latitude"));
    Tekst(x81, rij(6), QStringLiteral("Longitude"));
    Tekst(x129, rij(6), QStringLiteral("Datum inlevering"));

    Font(9, print::fsNone);
    Tekst(x33, rij(1), druk_.eigenaarNaam);
    Tekst(x33, rij(2), Veld("Adres"));
    Tekst(x33, rij(3), Veld("PostCode"));
    Tekst(xWoonplaats, rij(3), Veld("Woonplaats"));
    Tekst(x33, rij(4), Veld("Verenigingsnaam"));
    Tekst(x33, rij(5), Veld("Verenigingsplaats"));
    Tekst(x33, rij(6), Veld("Afdeling"));
    // The birth date as a date; nothing for an empty one.
    if (eigenaar_.Active() && !eigenaar_.IsEmpty()) {
        const db::Field& geboren = eigenaar_.FieldByName(QStringLiteral("Geboortedatum"));
        if (!geboren.IsNull() && !core::IsNulDatum(geboren.AsDate())) Tekst(x81, rij(2), text::DateToStr(geboren.AsDate()));
    }
    Tekst(x81, rij(4), druk_.lidnummer);
    // Both coordinates end at the same right edge, 45 units past x81. TextWidth is asked after the
    // plain font is set, so that it measures the text in the font it is drawn with.
    const float rechts = float(x81) + 45 * ex_;
    const QString lat = core::CoordToText(Veld("YPosNeg"), Veld("YBreedte"));
    const QString lon = core::CoordToText(Veld("XPosNeg"), Veld("XLengte"));
    Tekst(int(rechts - float(c_.TextWidth(lat))), rij(5), lat);
    Tekst(int(rechts - float(c_.TextWidth(lon))), rij(6), lon);
    for (int k = 1; k <= 4; ++k) {
        // The byte array behind constData is a temporary that lives until the end of the full
        // statement, long enough for Veld. Keeping the pointer in a variable would leave it
        // dangling.
        Tekst(xKlok, rij(k + 1), Veld(QStringLiteral("Klokmerk%1").arg(k).toLatin1().constData()));
        Tekst(x167, rij(k + 1), Veld(QStringLiteral("Kloknum%1").arg(k).toLatin1().constData()));
    }
}

void HokPagina::TekenVoet() {
    Font(9, print::fsNone);
    const int y0 = Y(250);
    const int stap = Y(4.25f);
    // A ring series shows only when its end is filled in; a start without an end prints nothing.
    auto serie = [&](int n) {
        const QString a = Veld(QStringLiteral("RingSerie%1A").arg(n).toLatin1().constData());
        const QString b = Veld(QStringLiteral("RingSerie%1B").arg(n).toLatin1().constData());
        return b.isEmpty() ? QString() : a + QStringLiteral(" t/m ") + b;
    };
    const QString leeg(33, u' ');
    // Each of the three blocks needs exactly six lines, since the loop below reads entries 0 to 5
    // of each one.
    const QStringList blok1 = {QStringLiteral("Ringenseries jonge duiven"), leeg, serie(1), serie(2), serie(3), leeg};
    const QStringList blok2 = {QStringLiteral("Ondergetekende verklaart dat de  "), QStringLiteral("bovenvermelde duiven zijn eigen- "),
                               QStringLiteral("dom zijn en dat hij de eigendoms-"), QStringLiteral("bewijzen kan overleggen.         "),
                               leeg, QStringLiteral("Handtekening:____________________")};
    const QStringList blok3 = {QStringLiteral("Ondergetekenden verklaren dat zij"), QStringLiteral("bovenvermelde duiven met de ei-  "),
                               QStringLiteral("gendomsbewijzen hebben gecontro- "), QStringLiteral("leerd en in orde bevonden.       "),
                               QStringLiteral("Datum:___________________________"), QStringLiteral("Handtekening:____________________")};
    const int xs[3] = {Blok(xDoffers_, 2), Blok(xDoffers_, 67), Blok(xDoffers_, 132)};
    const QStringList* blokken[3] = {&blok1, &blok2, &blok3};
    for (int b = 0; b < 3; ++b)
        for (int k = 1; k <= 6; ++k) Tekst(xs[b], y0 + k * stap, blokken[b]->at(k - 1));
}

void HokPagina::TekenPagina(bool apart) {
    for (float y : {15.0f, 52.0f, 61.0f, 78.0f, 253.0f}) c_.Line(0, Y(y), X(196), Y(y));
    for (float x : {49.0f, 92.5f, 93.0f, 105.0f, 105.5f, 156.0f}) c_.Line(X(x), Y(61), X(x), Y(253));
    for (float x : {66.0f, 131.0f}) c_.Line(X(x), Y(253), X(x), Y(280));

    Font(16, print::fsBold, QStringLiteral("Arial"));
    Tekst(X(50), Y(7), QStringLiteral("Hoklijst voor het jaar") + QStringLiteral(" ") + Veld("HoklijstJaar"));

    TekenKop();

    // Set before the headings, the foot and the rows, which measure from these two edges. The
    // hens' block starts at 107, so its colour divider at 156 lies 49 units in, just as in the
    // cocks' block.
    xDoffers_ = 0;
    xDuivinnen_ = X(107);
    Font(9, print::fsBold);
    Tekst(Blok(xDoffers_, 38), Y(55), apart ? QString::fromLatin1(kGeslachtOnbekend) : QStringLiteral("DOFFERS"));
    if (!apart) Tekst(Blok(xDuivinnen_, 38), Y(55), QStringLiteral("DUIVINNEN"));
    for (int rand : {xDoffers_, xDuivinnen_}) {
        const bool doffers = rand == xDoffers_;
        // The cocks' edge comes first in the loop, so stopping here leaves the right half without
        // column headings.
        if (apart && !doffers) break;
        Tekst(Blok(rand, 8), Y(64), QStringLiteral("National."));
        Tekst(Blok(rand, 8), Y(68), QStringLiteral("   +     "));
        Tekst(Blok(rand, 8), Y(72), doffers ? QStringLiteral("jaartal ") : QStringLiteral("jaartal  "));
        Tekst(Blok(rand, 33), Y(64), QStringLiteral("Nummer  "));
        Tekst(Blok(rand, 33), Y(68), QStringLiteral("vaste   "));
        Tekst(Blok(rand, 33), Y(72), QStringLiteral("voetring"));
        Tekst(Blok(rand, 57), Y(68), QStringLiteral("Kleur"));
        if (doffers) Tekst(Blok(rand, 97), Y(68), QStringLiteral("Nr."));
    }
    TekenVoet();
    // TekenRegel and TekenApart set no font themselves and rely on this one.
    Font(9, print::fsNone);
}

void HokPagina::TekenTussenlijnen() {
    if (!druk_.tussenlijnen) return;
    // 39 lines part 40 rows. With a row offset of 78, line i falls 3.5 units below the y of row i
    // and 0.75 above that of row i + 1.
    for (int i = 1; i <= 39; ++i) {
        const int y = int((float(i) * 4.25f + 81.5f) * ey_);
        c_.Line(0, y, X(196), y);
    }
}

// Rows count from 1 and lie 4.25 units apart: with the offset 78 row 1 is at 82.25 and row 40 at
// 248, above the foot line at 253. One font starts a unit higher.
int HokPagina::RegelY(int i) const {
    const float boven = druk_.printFont == QStringLiteral("Orator10 BT") ? 77.0f : 78.0f;
    return int(float(i) * 4.25f * ey_ + boven * ey_);
}

void HokPagina::TekenRegel(int i, db::Dataset& h) {
    const int y = RegelY(i);
    auto veld = [&h](const char* n) { return h.FieldByName(QLatin1String(n)).AsString(); };
    Tekst(Blok(xDoffers_, 7), y, veld("DoLand"));
    Tekst(Blok(xDoffers_, 17), y, veld("DoTotaal"));
    Tekst(Blok(xDoffers_, 51), y, veld("DoKleur"));
    TekenNr(y, h.FieldByName(QStringLiteral("RecNr")).AsInteger());
    Tekst(Blok(xDuivinnen_, 7), y, veld("DuLand"));
    Tekst(Blok(xDuivinnen_, 17), y, veld("DuTotaal"));
    Tekst(Blok(xDuivinnen_, 51), y, veld("DuKleur"));
}

void HokPagina::TekenDuif(int rand, int y, const HokDuif& d) {
    Tekst(Blok(rand, 7), y, d.land);
    Tekst(Blok(rand, 17), y, d.ring);
    Tekst(Blok(rand, 51), y, d.kleur);
}

void HokPagina::TekenNr(int y, int nr) {
    // A single digit starts 1.86 units further right, to stand under the last digit of a two-digit
    // number. Zero or less prints nothing.
    if (nr > 0) Tekst(Blok(xDoffers_, nr >= 10 ? 98.0f : 99.86f), y, QString::number(nr));
}

void HokPagina::TekenApart(int i, int nr, const HokDuif& duif) {
    const int y = RegelY(i);
    TekenDuif(xDoffers_, y, duif);
    TekenNr(y, nr);
}

}  // namespace

void PrintHoklijst(print::Canvas& canvas, db::Dataset& hoklst, db::Dataset& eigenaar, const HoklijstDruk& druk,
                   const std::vector<HokDuif>& zonderGeslacht) {
    db::ControlsDisabledGuard stil(hoklst);
    canvas.SetOrientation(print::Orientation::Portrait);
    PrintJob job(canvas);
    // Built after the orientation is set, because the constructor reads the page size once and
    // derives the scale of all later drawing from it.
    HokPagina p(canvas, eigenaar, druk);
    hoklst.First();
    // The first page is drawn before any row is read, so an empty work table still gives one form
    // with head and foot.
    p.TekenPagina();
    int i = 0;
    for (; !hoklst.Eof(); hoklst.Next()) {
        ++i;
        // The page changes only when a 41st row exists, so exactly 40 rows leave no empty page
        // behind. The separating lines must be drawn before NewPage to land on the page just
        // filled.
        if (i > 40) {
            p.TekenTussenlijnen();
            canvas.NewPage();
            p.TekenPagina();
            i = 1;
        }
        p.TekenRegel(i, hoklst);
    }
    p.TekenTussenlijnen();
    // The birds without a known sex on pages of their own: one list in the
    // order the screen shows them, numbered from 1, 40 lines a page.
    for (size_t n = 0; n < zonderGeslacht.size(); ++n) {
        const int regel = int(n % 40) + 1;
        if (regel == 1) {
            canvas.NewPage();
            p.TekenPagina(true);
        }
        p.TekenApart(regel, int(n) + 1, zonderGeslacht[n]);
        if (regel == 40 || n + 1 == zonderGeslacht.size()) p.TekenTussenlijnen();
    }
    job.Klaar();
    hoklst.First();
}

}  // namespace lists
