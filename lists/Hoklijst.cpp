#include "lists/Hoklijst.h"

#include <vector>

#include "core/Hulpfuncties.h"
#include "core/Schema.h"
#include "lists/DfSel.h"
#include "lists/Lijsten.h"
#include "platform/db/Dataset.h"
#include "platform/print/Canvas.h"
#include "platform/text/Format.h"

namespace lists {

QString CodeString(std::initializer_list<QString> delen) {
    QString uit;
    for (const QString& d : delen)
        if (d != QStringLiteral(" ")) uit += d;
    return uit;
}

QString HokCodes(db::Dataset& eigenaar) {
    if (!eigenaar.Active() || eigenaar.IsEmpty()) return {};
    auto veld = [&eigenaar](const char* n) { return eigenaar.FieldByName(QLatin1String(n)).AsString(); };
    return CodeString({veld("DadDfCo1"), veld("DadDfCo2"), veld("DadDfCo3")});
}

bool OpHoklijst(const QString& hokCodes, const QString& duifCodes) {
    for (const QChar c : hokCodes)
        if (c != u' ' && duifCodes.contains(c)) return true;
    return false;
}

namespace {

// One half of a line of the list.
struct Helft {
    QVariant land, jaar, ring, organ, kleur;
};

Helft LeesHelft(db::Dataset& d) {
    return {d.FieldByName(QStringLiteral("Land")).Value(), d.FieldByName(QStringLiteral("DuifJaar")).Value(),
            d.FieldByName(QStringLiteral("DuifRing")).Value(), d.FieldByName(QStringLiteral("DuifOrgan")).Value(),
            d.FieldByName(QStringLiteral("Kleur")).Value()};
}

void SchrijfHelft(db::Dataset& h, const QString& voor, const Helft& helft) {
    h.FieldByName(voor + QStringLiteral("Land")).SetValue(helft.land);
    h.FieldByName(voor + QStringLiteral("Jaar")).SetValue(helft.jaar);
    h.FieldByName(voor + QStringLiteral("Ring")).SetValue(helft.ring);
    h.FieldByName(voor + QStringLiteral("Organ")).SetValue(helft.organ);
    h.FieldByName(voor + QStringLiteral("Kleur")).SetValue(helft.kleur);
}

}  // namespace

HoklijstUitkomst VulHoklijst(db::Dataset& duiven, const QString& hokCodes, db::Dataset& hoklst, const QString& lidnummer) {
    HoklijstUitkomst uit;
    hoklst.Close();
    core::CreateTable(hoklst.DatabaseName(), hoklst.TableName());
    hoklst.Open();

    std::vector<Helft> doffers, duivinnen, overig;
    if (!hokCodes.isEmpty()) {
        auto cursor = EigenCursor(duiven, QString(), db::Filter());
        db::Dataset& d = *cursor;
        db::Field& geslacht = d.FieldByName(QStringLiteral("Geslacht"));
        for (d.First(); !d.Eof(); d.Next()) {
            if (!OpHoklijst(hokCodes, DuifCodes(d))) continue;
            uit.duifRegels << MaakDuifRegel(d, lidnummer);
            const QString g = geslacht.AsString();
            if (g == QStringLiteral("M")) {
                doffers.push_back(LeesHelft(d));
            } else if (g == QStringLiteral("V")) {
                duivinnen.push_back(LeesHelft(d));
            } else {
                overig.push_back(LeesHelft(d));
                uit.zonderGeslacht << core::RingToText(d.FieldByName(QStringLiteral("DuifOrgan")).AsString(),
                                                       d.FieldByName(QStringLiteral("DuifJaar")).AsString(),
                                                       d.FieldByName(QStringLiteral("DuifRing")).AsString());
            }
        }
    }
    uit.doffers = int(doffers.size());
    uit.duivinnen = int(duivinnen.size());
    // A bird without a known sex is not left off: it fills the shorter half.
    for (const Helft& h : overig) (doffers.size() <= duivinnen.size() ? doffers : duivinnen).push_back(h);
    uit.rijen = int(std::max(doffers.size(), duivinnen.size()));

    {
        db::ControlsDisabledGuard stil(hoklst);
        db::Transaction tx({&hoklst});
        for (int i = 0; i < uit.rijen; ++i) {
            hoklst.Append();
            hoklst.FieldByName(QStringLiteral("RecNr")).SetAsInteger(i + 1);
            if (size_t(i) < doffers.size()) SchrijfHelft(hoklst, QStringLiteral("Do"), doffers[size_t(i)]);
            if (size_t(i) < duivinnen.size()) SchrijfHelft(hoklst, QStringLiteral("Du"), duivinnen[size_t(i)]);
            hoklst.Post();
        }
        tx.Commit();
    }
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
    QString r;
    for (const auto& [waarde, breedte] : velden) r = Aanvullen(r, waarde, breedte);
    return r;
}

}  // namespace

QString MaakEigenaarRegel(db::Dataset& eigenaar, const QString& eigenaarNaam, const QString& lidnummer) {
    const bool er = eigenaar.Active() && !eigenaar.IsEmpty();
    auto veld = [&](const char* n) { return er ? eigenaar.FieldByName(QLatin1String(n)).AsString() : QString(); };
    const QString breedte = veld("YBreedte");
    const QString lengte = veld("XLengte");
    return Record({{"1", 1}, {"07", 2}, {lidnummer.left(4), 4}, {lidnummer, 8}, {"0000000", 7}, {"0000000", 7},
                   {"+", 1}, {breedte.left(6), 6}, {".", 1}, {breedte.mid(6, 1), 1}, {"0", 1},
                   {"+", 1}, {lengte.left(6), 6}, {".", 1}, {lengte.mid(6, 1), 1}, {"0", 1}, {"0", 1},
                   {eigenaarNaam, 20}, {veld("Adres"), 30}, {veld("PostCode"), 7}, {QString(), 4}, {veld("Woonplaats"), 22},
                   {"000", 3}, {"0", 1}, {QString(), 10}, {veld("Telefoonnr1"), 15}, {veld("Email"), 48}});
}

QString RingVeld(const QString& land, const QString& organ, const QString& ring) {
    if (!land.isEmpty() && land.at(0).toUpper() == u'D') {
        const QString o = organ.size() == 4 ? organ : organ.size() == 5 ? organ.mid(1, 4) : Nullen(organ, 4);
        const QString n = ring.size() == 7 ? ring.mid(2, 5) : ring.size() == 6 ? ring.mid(1, 5) : Nullen(ring, 5);
        return o + QStringLiteral("0") + n;
    }
    return Nullen(ring, 10);
}

QString MaakDuifRegel(db::Dataset& duif, const QString& lidnummer) {
    auto veld = [&](const char* n) { return duif.FieldByName(QLatin1String(n)).AsString(); };
    const QString land = veld("Land");
    return Record({{"4", 1}, {"04", 2}, {lidnummer.left(4), 4}, {lidnummer, 8}, {veld("Geslacht"), 1}, {land, 4},
                   {veld("DuifJaar").mid(2, 2), 2}, {RingVeld(land, veld("DuifOrgan"), veld("DuifRing")), 10},
                   {Nullen("0", 3), 3}, {Nullen("0", 12), 12}, {Nullen("0", 2), 2}, {Nullen("0", 3), 3}, {Nullen("0", 10), 10}});
}

QString ExportNaam(const QString& lidnummer) {
    QString naam;
    for (const QChar c : lidnummer)
        if (c.isLetterOrNumber()) naam += c;
    return QStringLiteral("Hoklst_") + naam + QStringLiteral(".udp");
}

// ---- The print ----------------------------------------------------------------

namespace {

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

    void TekenPagina();
    void TekenTussenlijnen();
    void TekenRegel(int i, db::Dataset& hoklst);

private:
    QString Veld(const char* n) const {
        return eigenaar_.Active() && !eigenaar_.IsEmpty() ? eigenaar_.FieldByName(QLatin1String(n)).AsString() : QString();
    }
    void TekenKop();
    void TekenVoet();

    print::Canvas& c_;
    db::Dataset& eigenaar_;
    const HoklijstDruk& druk_;
    float ey_, ex_;
    int xDoffers_ = 0;
    int xDuivinnen_ = 0;
};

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
    const float rechts = float(x81) + 45 * ex_;
    const QString lat = core::CoordToText(Veld("YPosNeg"), Veld("YBreedte"));
    const QString lon = core::CoordToText(Veld("XPosNeg"), Veld("XLengte"));
    Tekst(int(rechts - float(c_.TextWidth(lat))), rij(5), lat);
    Tekst(int(rechts - float(c_.TextWidth(lon))), rij(6), lon);
    for (int k = 1; k <= 4; ++k) {
        Tekst(xKlok, rij(k + 1), Veld(QStringLiteral("Klokmerk%1").arg(k).toLatin1().constData()));
        Tekst(x167, rij(k + 1), Veld(QStringLiteral("Kloknum%1").arg(k).toLatin1().constData()));
    }
}

void HokPagina::TekenVoet() {
    Font(9, print::fsNone);
    const int y0 = Y(250);
    const int stap = Y(4.25f);
    auto serie = [&](int n) {
        const QString a = Veld(QStringLiteral("RingSerie%1A").arg(n).toLatin1().constData());
        const QString b = Veld(QStringLiteral("RingSerie%1B").arg(n).toLatin1().constData());
        return b.isEmpty() ? QString() : a + QStringLiteral(" t/m ") + b;
    };
    const QString leeg(33, u' ');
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

void HokPagina::TekenPagina() {
    for (float y : {15.0f, 52.0f, 61.0f, 78.0f, 253.0f}) c_.Line(0, Y(y), X(196), Y(y));
    for (float x : {49.0f, 92.5f, 93.0f, 105.0f, 105.5f, 156.0f}) c_.Line(X(x), Y(61), X(x), Y(253));
    for (float x : {66.0f, 131.0f}) c_.Line(X(x), Y(253), X(x), Y(280));

    Font(16, print::fsBold, QStringLiteral("Arial"));
    Tekst(X(50), Y(7), QStringLiteral("Hoklijst voor het jaar") + QStringLiteral(" ") + Veld("HoklijstJaar"));

    TekenKop();

    xDoffers_ = 0;
    xDuivinnen_ = X(107);
    Font(9, print::fsBold);
    Tekst(Blok(xDoffers_, 38), Y(55), QStringLiteral("DOFFERS"));
    Tekst(Blok(xDuivinnen_, 38), Y(55), QStringLiteral("DUIVINNEN"));
    for (int rand : {xDoffers_, xDuivinnen_}) {
        const bool doffers = rand == xDoffers_;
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
    Font(9, print::fsNone);
}

void HokPagina::TekenTussenlijnen() {
    if (!druk_.tussenlijnen) return;
    for (int i = 1; i <= 39; ++i) {
        const int y = int((float(i) * 4.25f + 81.5f) * ey_);
        c_.Line(0, y, X(196), y);
    }
}

void HokPagina::TekenRegel(int i, db::Dataset& h) {
    const float boven = druk_.printFont == QStringLiteral("Orator10 BT") ? 77.0f : 78.0f;
    const int y = int(float(i) * 4.25f * ey_ + boven * ey_);
    auto veld = [&h](const char* n) { return h.FieldByName(QLatin1String(n)).AsString(); };
    Tekst(Blok(xDoffers_, 7), y, veld("DoLand"));
    Tekst(Blok(xDoffers_, 17), y, veld("DoTotaal"));
    Tekst(Blok(xDoffers_, 51), y, veld("DoKleur"));
    const int nr = h.FieldByName(QStringLiteral("RecNr")).AsInteger();
    Tekst(Blok(xDoffers_, nr >= 10 ? 98.0f : 99.86f), y, veld("RecNr"));
    Tekst(Blok(xDuivinnen_, 7), y, veld("DuLand"));
    Tekst(Blok(xDuivinnen_, 17), y, veld("DuTotaal"));
    Tekst(Blok(xDuivinnen_, 51), y, veld("DuKleur"));
}

}  // namespace

void PrintHoklijst(print::Canvas& canvas, db::Dataset& hoklst, db::Dataset& eigenaar, const HoklijstDruk& druk) {
    db::ControlsDisabledGuard stil(hoklst);
    canvas.SetOrientation(print::Orientation::Portrait);
    PrintJob job(canvas);
    HokPagina p(canvas, eigenaar, druk);
    hoklst.First();
    p.TekenPagina();
    int i = 0;
    for (; !hoklst.Eof(); hoklst.Next()) {
        ++i;
        if (i > 40) {
            p.TekenTussenlijnen();
            canvas.NewPage();
            p.TekenPagina();
            i = 1;
        }
        p.TekenRegel(i, hoklst);
    }
    p.TekenTussenlijnen();
    job.Klaar();
    hoklst.First();
}

}  // namespace lists
