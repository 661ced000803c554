/*
 * Prints the competition sheets: the results and totals of one bird, and the ranking of the birds
 * in one category. DrukDuif gets its rows and totals from the caller. For a ranking, LeesWhzbTot
 * reads the stored totals, RangOrde selects and sorts them for a category, and DrukCategorie
 * prints them in the order given. Both sheets set titles and columns before BeginDoc and then fill
 * and print one row at a time. Category numbers 1 to 12 index the arrays directly throughout.
 */
#include "competitions/WhzbPrint.h"

#include <algorithm>
#include <cmath>

#include "core/Hulpfuncties.h"
#include "core/Pagina.h"
#include "core/Versie.h"
#include "platform/db/TableFile.h"
#include "platform/text/Format.h"
#include "reports/RapportHulp.h"

namespace competitions {

namespace {

// Text wider than w is returned whole, so a large number can run past its column but never loses
// digits.
QString Rechts(const QString& s, int w) { return s.size() >= w ? s : QString(w - s.size(), u' ') + s; }
// Adds blanks on the left only: one character in width 10 gets four in front.
QString Midden(const QString& s, int w) { return QString(std::max(0, (w - int(s.size())) / 2), u' ') + s; }

}  // namespace

QString CategorieNaam(const QString& seizoen, int n) {
    static const char* const namen[] = {"",          "Doffer",      "Duivin",    "Jonge duif", "Liefhebber",
                                        "Oude asdf", "Jonge asdf", "Vitesseduif", "Midfonddf", "",
                                        "Overnachtfond", "Natour",  "ZLU"};
    // Category 9 changes its name with the 2002 season, so its place in the list is left empty.
    // Seasons are compared as text, which needs four-digit years.
    if (n == 9) return seizoen < QLatin1String("2002") ? QStringLiteral("Fondduif") : QStringLiteral("Dagfond");
    return n >= 1 && n <= 12 ? QLatin1String(namen[n]) : QString();
}

// Unlike CategorieNaam this accepts 0, the heading of the totals; other numbers outside 1 to 12
// give an empty text.
QString TotaalKop(const QString& seizoen, int n) {
    static const char* const koppen[] = {"Totalen", "Doffer",  "Duivin", "Jong",    "Liefh",  "As Oud", "As Jong",
                                         "Vitesse", "Midfond", "",       "MD Fond", "Natour", "ZLU"};
    if (n == 9) return seizoen < QLatin1String("2002") ? QStringLiteral("Fond") : QStringLiteral("ED Fond");
    return n >= 0 && n <= 12 ? QLatin1String(koppen[n]) : QString();
}

QString WhzbTitel(const QString& seizoen) {
    return (seizoen >= QLatin1String("2014") ? QStringLiteral("WHZB/TBOTB  ") : QStringLiteral("WHZB  ")) + seizoen;
}

// Fixed notation after rounding to the sheet's significant digits: 7 for
// the distance and the points, 5 for a category's whole number.
QString AfstandTekst(double km) { return Rechts(reports::Vast(km, 7, 3), 8); }
QString PuntenTekst9(double punten) { return Rechts(reports::Vast(punten, 7, 3), 9); }
// A zero prints as an empty cell, so a row shows only the categories in which the result has a
// value.
QString CategorieCel(double waarde) { return waarde == 0 ? QString() : Rechts(reports::Vast(waarde, 5, 0), 5); }

void DrukDuif(core::TPagina& pagina, const QString& seizoen, const QString& ringTitel, const std::vector<WhzbRij>& rijen,
              const WhzbTotalen& totalen) {
    // The highest category with figures in the season: 9 before 2002, 11 up to 2008 and 12 from
    // 2009. Columns of higher categories keep their heading but stay blank.
    const int k = seizoen < QLatin1String("2002") ? 9 : seizoen >= QLatin1String("2009") ? 12 : 11;
    pagina.SetTitel1(WhzbTitel(seizoen));
    pagina.SetTitel2(QStringLiteral("Ringnummer: ") + ringTitel);
    pagina.SetGroteTitel(1);
    pagina.SetGroteTitel(2);
    const std::pair<int, QString> kolommen[] = {
        {10, "Datum"}, {15, "Losplaats"}, {3, "Vlu"},    {8, "Afstand"}, {5, "Prijs"}, {6, "  A.D."},
        {10, "    Punten"}, {5, "Doff."}, {5, "Dvin"},   {5, " Jong"},   {5, "Liefh"}, {5, "AsOud"},
        {5, " Vit."}, {5, "Midf."},      {5, seizoen < QLatin1String("2002") ? QStringLiteral("  Fond") : QStringLiteral("EDFnd")},
        {5, "OvnF"},  {5, "Nat."},       {5, "ZLU "}};
    int c = 0;
    for (const auto& [breedte, kop] : kolommen) pagina.SetKolom(++c, breedte, kop, QString(), true);
    // The printed columns 8 .. 18 and their categories (6 is never printed).
    const int categorie[] = {1, 2, 3, 4, 5, 7, 8, 9, 10, 11, 12};
    pagina.BeginDoc();
    pagina.PrintKop();
    for (const WhzbRij& r : rijen) {
        pagina.SetCel(1, r.datum.toString(QStringLiteral("dd-MM-yyyy")));
        pagina.SetCel(2, r.losplaats);
        pagina.SetCel(3, r.code);
        pagina.SetCel(4, AfstandTekst(r.afstand));
        pagina.SetCel(5, Rechts(QString::number(r.prijs), 5));
        pagina.SetCel(6, r.aantalLeeg ? QString(5, u' ') : Rechts(QString::number(r.aantal), 5));
        pagina.SetCel(7, PuntenTekst9(r.punten));
        // Category 6 is left out, so column and category drift apart: i = 5 is column 13 with
        // category 7, under " Vit.".
        for (int i = 0; i < 11; ++i)
            pagina.SetCel(8 + i, categorie[i] <= k ? CategorieCel(r.cat[size_t(categorie[i])]) : QString());
        pagina.PrintRegel();
    }
    pagina.SkipRegel();
    const char* const labels[] = {"", "Prijzen", "WHZB punten", "Afstand", "KM punten", "Totaal punten", "Voldoet"};
    // The line number is also the second index into totalen, so the labels must stay in the order
    // of that array, with index 0 unused.
    for (int rij = 1; rij <= 6; ++rij) {
        // Empties the columns that belong to a result, so that nothing of the last result row can
        // show up in the totals.
        for (int col = 1; col <= 7; ++col) pagina.SetCel(col, QString());
        pagina.SetCel(2, QLatin1String(labels[rij]));
        for (int i = 0; i < 11; ++i)
            pagina.SetCel(8 + i, categorie[i] <= k ? Rechts(totalen[size_t(categorie[i])][size_t(rij)], 5) : QString());
        pagina.PrintRegel();
    }
    pagina.PrintVoettekst(QStringLiteral("Veldrinax versie: ") + core::ReleaseNummer());
    pagina.EndDoc();
}

std::vector<WhzbTotRij> LeesWhzbTot(const QString& map) {
    std::vector<WhzbTotRij> uit;
    // Without the table there are simply no rows; an empty list is no error.
    if (!db::TableFile::Exists(map, QStringLiteral("WHZBTot.db"))) return uit;
    auto f = db::TableFile::Open(map, QStringLiteral("WHZBTot.db"));
    const db::TableDef def = WhzbTotDef();
    QString sql = QStringLiteral("SELECT ");
    // Selects the fields in the order of WhzbTotDef, because the loop below reads them by
    // position. A field added or moved there shifts those numbers.
    for (size_t i = 0; i < def.fields.size(); ++i) sql += (i ? QStringLiteral(", \"") : QStringLiteral("\"")) + def.fields[i].name + u'"';
    db::Stmt st = f->Read(sql + QStringLiteral(" FROM data ORDER BY \"DuifJaar\", \"DuifOrgan\", \"DuifRing\""));
    while (st.Step()) {
        WhzbTotRij r;
        r.sleutel = {int(st.Int64(0)), st.Column(1).toString(), st.Column(2).toString()};
        r.geslacht = st.IsNull(3) ? QString() : st.Column(3).toString();
        // After the three key fields and the sex come six blocks of twelve columns, one column per
        // category. For category 9 the total is column 12, the "+" mark 24, the distance 36, the
        // prizes 48, the WHZB points 60 and the km points 72. Index 0 of the arrays stays zero.
        for (int n = 1; n <= 12; ++n) {
            r.cat[size_t(n)] = int(st.Int64(3 + n));
            r.voldoet[size_t(n)] = st.Column(15 + n).toString() == QLatin1String("+");
            r.afstand[size_t(n)] = st.IsNull(27 + n) ? 0.0 : st.Column(27 + n).toDouble();
            r.prijs[size_t(n)] = int(st.Int64(39 + n));
            r.whzbPnt[size_t(n)] = int(st.Int64(51 + n));
            r.kmPnt[size_t(n)] = int(st.Int64(63 + n));
        }
        uit.push_back(std::move(r));
    }
    f->EndRead();
    return uit;
}

std::vector<WhzbTotRij> RangOrde(const std::vector<WhzbTotRij>& rijen, int n) {
    std::vector<WhzbTotRij> uit;
    for (const WhzbTotRij& r : rijen)
        if (r.cat[size_t(n)] > 0) uit.push_back(r);
    // A stable sort keeps birds with equal totals in the order they came in, which is year,
    // organisation and ring for rows from LeesWhzbTot.
    std::stable_sort(uit.begin(), uit.end(), [n](const WhzbTotRij& a, const WhzbTotRij& b) { return a.cat[size_t(n)] > b.cat[size_t(n)]; });
    return uit;
}

// Does not sort: the rows must already be in ranking order, as RangOrde returns them. n must be 1
// to 12.
void DrukCategorie(core::TPagina& pagina, const QString& seizoen, int n, const std::vector<WhzbTotRij>& rijen) {
    pagina.SetTitel1(WhzbTitel(seizoen));
    pagina.SetTitel2(QStringLiteral("Categorie: ") + CategorieNaam(seizoen, n));
    pagina.SetGroteTitel(1);
    pagina.SetGroteTitel(2);
    const std::pair<int, const char*> kolommen[] = {{18, "Ringnummer"}, {2, "G"},          {10, " Prijzen"},
                                                    {10, " WHZB pnt"},  {10, "  Afstand "}, {10, "   KM pnt"},
                                                    {10, "Totaal pnt"}, {10, "  Voldoet"}};
    int c = 0;
    for (const auto& [breedte, kop] : kolommen) pagina.SetKolom(++c, breedte, QLatin1String(kop), QString(), true);
    pagina.BeginDoc();
    pagina.PrintKop();
    const size_t k = size_t(n);
    for (const WhzbTotRij& r : rijen) {
        // Birds without points in the category are skipped here too, so an unfiltered list prints
        // the same birds.
        if (r.cat[k] <= 0) continue;
        pagina.SetCel(1, core::RingToText(r.sleutel.organ, QString::number(r.sleutel.jaar), r.sleutel.ring));
        pagina.SetCel(2, r.geslacht);
        pagina.SetCel(3, Rechts(QString::number(r.prijs[k]), 8));
        pagina.SetCel(4, Rechts(QString::number(r.whzbPnt[k]), 8));
        // The distance is cut to whole units, not rounded: 123.9 prints as 123.
        pagina.SetCel(5, Rechts(QString::number(static_cast<long long>(r.afstand[k])), 8));
        // Only the km points leave a blank for zero; zero prizes or WHZB points print as 0.
        pagina.SetCel(6, r.kmPnt[k] == 0 ? QString() : Rechts(QString::number(r.kmPnt[k]), 8));
        pagina.SetCel(7, Rechts(QString::number(r.cat[k]), 8));
        pagina.SetCel(8, Midden(r.voldoet[k] ? QStringLiteral("+") : QStringLiteral("-"), 10));
        pagina.PrintRegel();
    }
    pagina.EndDoc();
}

}  // namespace competitions
