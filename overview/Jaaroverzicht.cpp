/*
 * Builds, orders, searches and prints the year overview, a table with a row per bird and a column
 * per marked flight. VulVluchten copies a year's flights to a work table in which the user's marks
 * are kept in Sel. MaakOverzicht turns the marked flights into columns, walks the results once,
 * and fills both the list and the chart table. ZetVolgorde then opens the list by name or by rank,
 * and DrukLijst sends it to a page or to text lines. The column names in Overzicht tie these steps
 * together: they are made with the list and used again for grid and print.
 */
#include "overview/Jaaroverzicht.h"

#include <QHash>
#include <QSet>
#include <cmath>
#include <functional>

#include "core/Hulpfuncties.h"
#include "core/Pagina.h"
#include "platform/db/Dataset.h"
#include "platform/db/TableFile.h"
#include "platform/db/TableFill.h"
#include "platform/db/Transaction.h"
#include "platform/text/FormatSettings.h"
#include "reports/Kopprijzen.h"
#include "reports/RapportHulp.h"
#include "reports/ResultatenWandeling.h"

namespace overview {

const QString kTmpVlu = QStringLiteral("~TmpVlu.DB");
const QString kTmpLst = QStringLiteral("~TmpLst.DB");
const QString kGrafiek = QStringLiteral("~Grafiek.db");

namespace {
// Tables of the program's, besides the catalogue's: their journals are its own.
[[maybe_unused]] const db::KnownTables kBekend([] { return QStringList{kTmpVlu, kTmpLst, kGrafiek}; });
}  // namespace

namespace {

using reports::Niv;
using reports::ZonderSlotspaties;

// Fixed notation with the program's decimal separator.
QString Vast(double waarde, int decimalen) {
    // QString::number writes a point whatever the locale, so only another separator needs
    // replacing.
    QString t = QString::number(waarde, 'f', decimalen);
    const QChar sep = text::GetFormatSettings().decimalSeparator;
    if (sep != u'.') t.replace(u'.', sep);
    return t;
}

db::IndexDef Index(const QString& naam, const QStringList& velden, bool uniek) {
    db::IndexDef i;
    i.name = naam;
    i.fields = velden;
    i.unique = uniek;
    return i;
}

// Closes the dataset before its file is replaced, and clears the filter because it may name fields
// the new table lacks. The dataset is left closed, so the caller sets the index and opens it.
void MaakAnew(db::Dataset& ds, const db::TableDef& def) {
    ds.Close();
    ds.SetFiltered(false);
    ds.SetFilter(db::Filter());
    db::TableFile::Create(ds.DatabaseName(), def);
    ds.SetTableName(def.fileName);
}

}  // namespace

db::TableDef TmpVluDef() {
    db::TableDef d;
    d.fileName = kTmpVlu;
    d.fields = {db::DateField("Vluchtdatum"), db::TextField("Vluchtcode", 3), db::TextField("VluchtdatumKort", 5),
                db::Int32Field("Volgnummer"), db::TextField("Losplaats", 20), db::TextField("Windrichting", 3),
                db::TextField("Sel", 1), db::FloatField("Afstand")};
    for (int n = 1; n <= 16; ++n) d.fields.push_back(db::Int32Field(Niv("AantalDuiven", n)));
    // This key also fixes the order of the flight columns, since MaakOverzicht walks the table by
    // it.
    d.primaryKey = {QStringLiteral("Vluchtdatum"), QStringLiteral("Vluchtcode")};
    d.indexes = {Index(QStringLiteral("Volgnummer"), {QStringLiteral("Volgnummer")}, false)};
    return d;
}

// MaakOverzicht fills rows by position in this field order, so a field added or moved here needs
// the same change there. The key allows one row per ring text, date and flight.
db::TableDef GrafiekDef() {
    db::TableDef d;
    d.fileName = kGrafiek;
    d.fields = {db::TextField("Ringnummer", 16), db::DateField("Vluchtdatum"),  db::TextField("Vluchtcode", 3),
                db::FloatField("PrestatiePercentage"), db::TextField("Losplaats", 20), db::TextField("Windrichting", 2)};
    d.primaryKey = {QStringLiteral("Ringnummer"), QStringLiteral("Vluchtdatum"), QStringLiteral("Vluchtcode")};
    return d;
}

void MeldWerktabellen() { db::TableFile::AddScratchNames({kTmpVlu, kTmpLst, kGrafiek}); }

// Rebuilds the work table for one year, with all marks gone, and returns the first letters of the
// flight codes for quick selection, with "*" for all.
QStringList VulVluchten(db::Dataset& vluchten, db::Dataset& tmpVlu, int jaar) {
    const db::TableDef def = TmpVluDef();
    MaakAnew(tmpVlu, def);
    tmpVlu.SetIndexName(QString());
    tmpVlu.Open();

    QStringList letters{QStringLiteral("*")};
    const QDate van(jaar, 1, 1), tot(jaar, 12, 31);
    // Only "*" is returned here; the work table is then already open and empty.
    if (!vluchten.Active() || !van.isValid()) return letters;
    // A cursor of its own leaves the position and filter of the caller's dataset alone.
    db::Dataset cursor(QStringLiteral("tbVluchtenJaar"));
    cursor.SetDatabaseName(vluchten.DatabaseName());
    cursor.SetTableName(vluchten.TableName());
    cursor.SetFilter(db::Filter::Ge(QStringLiteral("Vluchtdatum"), van) && db::Filter::Le(QStringLiteral("Vluchtdatum"), tot));
    cursor.SetFiltered(true);
    cursor.SetReadOnly(true);
    cursor.Open();
    int volgnummer = 0;
    // One transaction for all rows: if a row fails, no half-filled year is committed.
    db::Transaction tx({&tmpVlu});
    for (cursor.First(); !cursor.Eof(); cursor.Next()) {
        const QDate d = cursor.FieldByName("Vluchtdatum").AsDate();
        // Tests the value as read once more, so no row without a valid date in this year enters a
        // table keyed on the date.
        if (!d.isValid() || d < van || d > tot) continue;
        const QString code = cursor.FieldByName("Vluchtcode").AsString();
        tmpVlu.Append();
        tmpVlu.FieldByName("Vluchtdatum").SetAsDate(d);
        tmpVlu.FieldByName("Vluchtcode").SetAsString(code);
        tmpVlu.FieldByName("VluchtdatumKort").SetAsString(core::DateToDagMaandText(d));
        // Counts the rows copied, so the numbers run from 1 without gaps even when a flight is
        // skipped.
        tmpVlu.FieldByName("Volgnummer").SetAsInteger(++volgnummer);
        for (const char* v : {"Losplaats", "Windrichting", "Afstand"})
            tmpVlu.FieldByName(QLatin1String(v)).SetValue(cursor.FieldByName(QLatin1String(v)).Value());
        for (int n = 1; n <= 16; ++n)
            tmpVlu.FieldByName(Niv("AantalDuiven", n)).SetAsInteger(cursor.FieldByName(Niv("AantalDuiven", n)).AsInteger());
        tmpVlu.Post();
        // A flight without a code adds no letter; it can still be marked through "*".
        if (!code.isEmpty()) letters << code.left(1).toUpper();
    }
    tx.Commit();
    // "*" sorts before digits and letters, so the choice for all flights stays ahead of them.
    letters.sort(Qt::CaseInsensitive);
    letters.removeDuplicates();
    tmpVlu.First();
    return letters;
}

int TelVluchten(db::Dataset& tmpVlu) {
    if (!tmpVlu.Active()) return 0;
    // Remembered because the count walks the same cursor the user is looking at.
    const db::Dataset::Bookmark plek = tmpVlu.GetBookmark();
    int n = 0;
    {
        db::ControlsDisabledGuard stil(tmpVlu);
        for (tmpVlu.First(); !tmpVlu.Eof(); tmpVlu.Next())
            if (tmpVlu.FieldByName("Sel").AsString() == QLatin1String(">")) ++n;
        // Put back while the controls are still disabled, so that bound controls do not follow the
        // walk. Should the bookmark no longer hold, the first row is the fallback.
        if (tmpVlu.BookmarkValid(plek)) tmpVlu.GotoBookmark(plek);
        else tmpVlu.First();
    }
    return n;
}

void WisselMarkering(db::Dataset& tmpVlu) {
    if (!tmpVlu.Active() || tmpVlu.IsEmpty()) return;
    db::Field& sel = tmpVlu.FieldByName("Sel");
    // Any content other than ">" counts as unmarked, so the first toggle marks the row.
    const bool aan = sel.AsString() != QLatin1String(">");
    tmpVlu.Edit();
    sel.SetAsString(aan ? QStringLiteral(">") : QString());
    tmpVlu.Post();
}

// Sets or clears the mark on the flights whose code starts with the letter. Other rows keep their
// marks, so calls with different letters add up.
void SnelSelecteren(db::Dataset& tmpVlu, const QString& letter, bool aan) {
    if (!tmpVlu.Active()) return;
    const bool alle = letter == QLatin1String("*");
    {
        db::ControlsDisabledGuard stil(tmpVlu);
        db::Transaction tx({&tmpVlu});
        for (tmpVlu.First(); !tmpVlu.Eof(); tmpVlu.Next()) {
            // Both sides are put in capitals: letter "m" also finds code "M12".
            if (!alle && tmpVlu.FieldByName("Vluchtcode").AsString().left(1).toUpper() != letter.toUpper()) continue;
            tmpVlu.Edit();
            tmpVlu.FieldByName("Sel").SetAsString(aan ? QStringLiteral(">") : QString());
            tmpVlu.Post();
        }
        tx.Commit();
    }
    tmpVlu.First();
}

// The most flights that fit on the printed page. For items 0 to 2 the sire and dam columns cost
// three flights; any other item has one limit for both layouts.
int MaxVluchten(int item, bool perKoppel) {
    switch (item) {
    case 0: return perKoppel ? 12 : 15;
    case 1: return perKoppel ? 10 : 13;
    case 2: return perKoppel ? 8 : 11;
    default: return 12;
    }
}

// Pairs of field name and title for the grid. The bird's key fields and the two sort fields of the
// list are left out, as they serve the program and not the reader.
std::vector<std::pair<QString, QString>> Overzicht::GridKolommen() const {
    std::vector<std::pair<QString, QString>> k;
    if (perKoppel) k = {{QStringLiteral("Vader"), QStringLiteral("Vader")}, {QStringLiteral("Moeder"), QStringLiteral("Moeder")}};
    k.emplace_back(QStringLiteral("Ringnummer"), QStringLiteral("Ringnummer"));
    for (const VluchtKolom& v : kolommen) k.emplace_back(v.veld, v.titel);
    k.emplace_back(QStringLiteral("Totaal"), QStringLiteral("Totaal"));
    k.emplace_back(QStringLiteral("PrKm"), QStringLiteral("PrKm"));
    return k;
}

// The index is changed while the table is closed. "Totaal" is an ascending index too; the best
// birds come first because MaakOverzicht stores the sort values as a large number minus the score.
void ZetVolgorde(db::Dataset& tmpLst, bool perKoppel, bool rangorde) {
    tmpLst.Close();
    tmpLst.SetIndexName(rangorde ? QStringLiteral("Totaal") : QStringLiteral("Volgorde"));
    tmpLst.Open();
    tmpLst.First();
}

namespace {

struct SelVlucht {
    // Counted from 0, the index into the cells and column sums, while the field names start at
    // Vlucht1.
    int kolom = 0;
    double afstand = 0;
    int aantal = 0;  // competing birds at the level
    QString losplaats, wind;
};

// The open row of the pass.
struct Rij {
    bool open = false;
    QString sleutel;
    int prijzen = 0;
    float som = 0;
    float afstand = 0;
    // Kept apart because 1760 yards make a mile: adding the stored decimals would not carry
    // correctly.
    qint64 mijlen = 0, yards = 0;
};

}  // namespace

// Works in three steps: marked flights to columns, definition of both work tables, one pass over
// the results. A row is closed as soon as the ring text changes, so the pass relies on the walk
// giving the results of a bird one after another; in another order one bird would get several
// rows.
Overzicht MaakOverzicht(db::Dataset& tmpVlu, db::Dataset& prest, db::Dataset& duiven, db::Dataset& tmpLst,
                        db::Dataset& grafiek, const OverzichtKeuze& keuze, bool rangorde,
                        const std::function<void(int)>& voortgang) {
    if (keuze.niveau < 1 || keuze.niveau > 16)
        throw OverzichtFout(QStringLiteral("Ongeldig niveau: ") + QString::number(keuze.niveau));
    Overzicht o;
    o.perKoppel = keuze.perKoppel;
    o.weergave = keuze.weergave;
    // The list stays closed if one of the errors below is thrown, so no old overview remains on
    // view.
    tmpLst.Close();

    // The marked flights become the columns, in date and code order.
    QHash<QString, SelVlucht> gekozen;
    QDate eerste, laatste;
    // The same key is made for a marked flight and for a result; trailing blanks are removed from
    // the code so that both sides agree.
    auto vluchtSleutel = [](const QDate& d, const QString& c) { return d.toString(Qt::ISODate) + u'|' + ZonderSlotspaties(c); };
    if (tmpVlu.Active()) {
        db::ControlsDisabledGuard stil(tmpVlu);
        // The empty index name selects the primary key, date and then code.
        tmpVlu.SetIndexName(QString());
        for (tmpVlu.First(); !tmpVlu.Eof(); tmpVlu.Next()) {
            if (tmpVlu.FieldByName("Sel").AsString() != QLatin1String(">")) continue;
            VluchtKolom k;
            k.veld = QStringLiteral("Vlucht") + QString::number(o.kolommen.size() + 1);
            k.datum = tmpVlu.FieldByName("Vluchtdatum").AsDate();
            k.code = tmpVlu.FieldByName("Vluchtcode").AsString();
            k.titel = (k.code.isEmpty() ? QStringLiteral("_") : k.code) + u' ' + tmpVlu.FieldByName("VluchtdatumKort").AsString();
            k.losplaats = tmpVlu.FieldByName("Losplaats").AsString();
            k.wind = tmpVlu.FieldByName("Windrichting").AsString();
            const int n = tmpVlu.FieldByName(Niv("AantalDuiven", keuze.niveau)).AsInteger();
            k.aantal = QString::number(n);
            SelVlucht s{int(o.kolommen.size()), tmpVlu.FieldByName("Afstand").AsFloat(), n, k.losplaats, k.wind};
            gekozen.insert(vluchtSleutel(k.datum, k.code), s);
            // The outer dates of the marked flights limit what is read from the results.
            if (!eerste.isValid() || k.datum < eerste) eerste = k.datum;
            if (!laatste.isValid() || k.datum > laatste) laatste = k.datum;
            o.kolommen.push_back(k);
        }
        tmpVlu.First();
    }
    // Thrown before either work table is replaced.
    if (o.kolommen.empty()) throw OverzichtFout(QStringLiteral("Geen vluchten geselecteerd!"));

    // "~TmpLst": defined anew for this build.
    db::TableDef lst;
    lst.fileName = kTmpLst;
    if (keuze.perKoppel) lst.fields = {db::TextField("Vader", 16), db::TextField("Moeder", 16)};
    for (const db::FieldDef& f : {db::TextField("Ringnummer", 16), db::IntField("DuifJaar"), db::TextField("DuifOrgan", 5),
                                  db::TextField("DuifRing", 7)})
        lst.fields.push_back(f);
    // Wide enough for nine characters; sluitRij cuts longer cells to that.
    for (const VluchtKolom& k : o.kolommen) lst.fields.push_back(db::TextField(k.veld, 9));
    lst.fields.push_back(db::TextField("Totaal", 9));
    lst.fields.push_back(db::TextField("PrKm", 9));
    // Prizes are counted in whole numbers, points have decimals.
    lst.fields.push_back(keuze.weergave == 0 ? db::Int32Field("SortTotaal") : db::FloatField("SortTotaal"));
    lst.fields.push_back(db::FloatField("SortPrKm"));
    // Two birds may share a ring text (years a century apart): the orders
    // are not unique, so such a pair still gets two rows.
    lst.indexes = {Index(QStringLiteral("Volgorde"),
                         keuze.perKoppel ? QStringList{QStringLiteral("Vader"), QStringLiteral("Moeder"), QStringLiteral("Ringnummer")}
                                         : QStringList{QStringLiteral("Ringnummer")},
                         false),
                   Index(QStringLiteral("Totaal"),
                         keuze.perKoppel ? QStringList{QStringLiteral("SortTotaal"), QStringLiteral("SortPrKm"), QStringLiteral("Vader"),
                                                       QStringLiteral("Moeder"), QStringLiteral("Ringnummer")}
                                         : QStringList{QStringLiteral("SortTotaal"), QStringLiteral("SortPrKm"), QStringLiteral("Ringnummer")},
                         false)};
    MaakAnew(tmpLst, lst);
    tmpLst.SetIndexName(QString());
    tmpLst.Open();
    MaakAnew(grafiek, GrafiekDef());
    grafiek.SetIndexName(QString());
    grafiek.Open();

    const QString prijsVeld = Niv("Prijs", keuze.niveau);
    // Display 2 shows the extra points and display 1 the ordinary ones; for 0 the name is not
    // used, as the places suffice.
    const QString waardeVeld = keuze.weergave == 2 ? Niv("PuntenExtra", keuze.niveau) : Niv("Punten", keuze.niveau);
    QStringList gelezen = {QStringLiteral("DuifJaar"), QStringLiteral("DuifOrgan"), QStringLiteral("DuifRing"),
                           QStringLiteral("Vluchtdatum"), QStringLiteral("Vluchtcode"), prijsVeld, QStringLiteral("Getekende")};
    if (keuze.weergave != 0) gelezen << waardeVeld;
    reports::ResultatenWandeling wandeling(prest,
                                           db::Filter::Ge(QStringLiteral("Vluchtdatum"), eerste) &&
                                               db::Filter::Le(QStringLiteral("Vluchtdatum"), laatste),
                                           gelezen);
    reports::DuivenOpslag duifOpslag(duiven);
    db::Dataset& r = wandeling.Rijen();
    db::Field& fJaar = r.FieldByName("DuifJaar");
    db::Field& fOrgan = r.FieldByName("DuifOrgan");
    db::Field& fRing = r.FieldByName("DuifRing");
    db::Field& fDatum = r.FieldByName("Vluchtdatum");
    db::Field& fCode = r.FieldByName("Vluchtcode");
    db::Field& fPrijs = r.FieldByName(prijsVeld);
    db::Field* fWaarde = keuze.weergave == 0 ? nullptr : &r.FieldByName(waardeVeld);
    db::Field& fGetekende = r.FieldByName("Getekende");

    // The columns of the work tables, in the order of their definitions.
    QStringList lstVelden, grafiekVelden;
    for (const db::FieldDef& f : lst.fields) lstVelden << f.name;
    for (const db::FieldDef& f : GrafiekDef().fields) grafiekVelden << f.name;
    const qsizetype kVader = 0, kMoeder = 1;
    const qsizetype kRing = keuze.perKoppel ? 2 : 0;             // then DuifJaar, DuifOrgan, DuifRing
    // Positions in the order in which lst.fields was filled. Per pair with 5 flights: ring at 2,
    // first flight at 6, Totaal at 11, PrKm at 12, SortTotaal at 13 and SortPrKm at 14. A change
    // in the definition has to be followed here.
    const qsizetype kEersteVlucht = kRing + 4;
    const qsizetype kTotaal = kEersteVlucht + qsizetype(o.kolommen.size());  // Totaal, PrKm, SortTotaal, SortPrKm
    const qsizetype kPrKm = kTotaal + 1;
    QVariantList lstRij(lstVelden.size());
    // sluitRij is written before the fill exists and reaches it through this pointer; it must be
    // set before the first row is closed.
    db::TableFill* lstVulling = nullptr;  // the fill of tmpLst while the pass runs

    std::vector<float> kolomSom(o.kolommen.size(), 0.0f);
    std::vector<QString> cellen(o.kolommen.size());
    QSet<QString> grafiekRijen;
    Rij rij;
    QString rijTekst, vader, moeder, dJaar, dOrgan, dRing;

    auto afstandErbij = [&](double afstand, bool begin) {
        if (begin) {
            rij.afstand = 0;
            rij.mijlen = rij.yards = 0;
        }
        rij.afstand += float(afstand);
        if (keuze.engels) {
            const double heel = std::floor(afstand);
            rij.mijlen += qint64(heel);
            // In miles the fraction holds yards: 123.0456 adds 123 miles and 456 yards. Rounding
            // is needed because the fraction is seldom exact in binary.
            rij.yards += qint64(std::llround((afstand - heel) * 10000.0));
        }
    };
    auto sluitRij = [&] {
        // Lets the first bird call this with no row open yet, and makes the closing call harmless
        // when no result qualified.
        if (!rij.open) return;
        float afstand = rij.afstand;
        QString prKm;
        if (keuze.engels) {
            // 10 miles and 2000 yards become 11 and 240, shown as 11:0240.
            rij.mijlen += rij.yards / 1760;
            rij.yards %= 1760;
            afstand = float(rij.mijlen);
            prKm = QString::number(rij.mijlen) + u':' + QStringLiteral("%1").arg(rij.yards, 4, 10, QChar(u'0'));
        } else {
            prKm = Vast(afstand, 3);
        }
        // The same list serves every row, so values of the previous bird have to be wiped first.
        std::fill(lstRij.begin(), lstRij.end(), QVariant());
        if (keuze.perKoppel) {
            lstRij[kVader] = vader;
            lstRij[kMoeder] = moeder;
        }
        lstRij[kRing] = rijTekst;
        // dRing is filled only for a bird found in the table; for others the key fields stay
        // empty.
        if (!dRing.isEmpty()) {
            if (!dJaar.isEmpty()) lstRij[kRing + 1] = dJaar;
            lstRij[kRing + 2] = dOrgan;
            lstRij[kRing + 3] = dRing;
        }
        for (size_t k = 0; k < cellen.size(); ++k)
            if (!cellen[k].isEmpty()) lstRij[kEersteVlucht + qsizetype(k)] = cellen[k].left(9);
        lstRij[kPrKm] = prKm;
        // Subtracted so that the ascending index puts the larger distance first: 250 is stored as
        // 99750, ahead of 99900 for 100.
        lstRij[kPrKm + 2] = 100000.0 - double(afstand);
        if (keuze.weergave == 0) {
            lstRij[kTotaal] = QString::number(rij.prijzen);
            // 5 prizes give 99995 and 3 give 99997, so the bird with 5 comes first.
            lstRij[kTotaal + 2] = 100000 - rij.prijzen;
        } else {
            lstRij[kTotaal] = Vast(rij.som, 2);
            lstRij[kTotaal + 2] = 100000.0 - double(rij.som);
        }
        lstVulling->Add(lstRij);
        rij.open = false;
    };

    {
        // Both work tables filled set-wise, saved together or not at all.
        db::Transaction tx({&tmpLst, &grafiek});
        db::TableFill lstRijen(tmpLst, lstVelden), grafiekVulling(grafiek, grafiekVelden);
        lstVulling = &lstRijen;
        QVariantList grafiekRij;
        while (wandeling.Volgende()) {
            const QString ring = ZonderSlotspaties(fRing.AsString());
            if (ring.isEmpty()) continue;
            const QDate datum = fDatum.AsDate();
            const auto it = gekozen.constFind(vluchtSleutel(datum, fCode.AsString()));
            // The range of dates also holds results of flights that are not marked; they drop out
            // here.
            if (it == gekozen.cend()) continue;
            const SelVlucht& v = *it;
            const QString organ = ZonderSlotspaties(fOrgan.AsString());
            const QString jaarTekst = fJaar.AsString();
            const reports::DuifGegevens* duif = nullptr;
            // Remembers that the lookup was made, even when it found nothing, so a result asks for
            // its bird at most once, and not at all when no step needs it.
            bool opgezocht = false;
            auto zoekDuif = [&] {
                if (!opgezocht) duif = duifOpslag.Zoek({fJaar.AsInteger(), organ, ring});
                opgezocht = true;
                return duif;
            };
            if (!keuze.code.isEmpty() || keuze.geslacht > 0) {
                reports::DuifKenmerken k;
                if (const reports::DuifGegevens* d = zoekDuif()) {
                    k.gevonden = true;
                    k.geslacht = d->geslacht;
                    k.codes = d->codes;
                }
                if (!keuze.code.isEmpty() && !reports::DuifVoldoet(0, keuze.code, k)) continue;
                if (keuze.getekende > 0) {
                    const int g = fGetekende.AsInteger();
                    // A limit of 3 admits 1, 2 and 3; a value of 0 does not count as marked and is
                    // refused.
                    if (g < 1 || g > keuze.getekende) continue;
                }
                if (!reports::DuifVoldoet(keuze.geslacht, QString(), k)) continue;
            } else if (keuze.getekende > 0) {
                const int g = fGetekende.AsInteger();
                if (g < 1 || g > keuze.getekende) continue;
            }

            const QString sleutel = core::RingToText(organ, jaarTekst, ring);
            const int p = fPrijs.AsInteger();
            const float waarde = fWaarde ? float(fWaarde->AsFloat()) : 0.0f;
            QString cel;
            if (keuze.weergave == 0) {
                cel = p == 0 ? QStringLiteral("-") : QString::number(p);
            } else {
                // A result without points gets this mark, which DrukLijst recognises and prints as
                // an X.
                cel = waarde == 0 ? QStringLiteral("__x__") : Vast(waarde, 2);
                if (keuze.weergave == 2) {
                    cel = reports::Rechts(cel, 5);
                    // Five characters for the points plus a blank and one digit in brackets make
                    // "12.50 (2)", exactly the nine the column holds.
                    if (keuze.getekende > 0) cel += QStringLiteral(" (") + QString::number(fGetekende.AsInteger()) + u')';
                    kolomSom[size_t(v.kolom)] += waarde;
                }
            }
            // Decides whether the flight's distance counts: only a place or points above 0 earn
            // prize kilometres.
            const bool erbij = keuze.weergave == 0 ? p > 0 : waarde > 0;
            if (rij.open && rij.sleutel == sleutel) {
                if (keuze.weergave == 0) rij.prijzen += erbij ? 1 : 0;
                else rij.som += waarde;
                if (erbij) afstandErbij(v.afstand, false);
            } else {
                sluitRij();
                // Counts the rows opened, not the results; the progress callback gets this running
                // number.
                ++o.duiven;
                if (voortgang) voortgang(o.duiven);
                rij = Rij{};
                rij.open = true;
                rij.sleutel = sleutel;
                std::fill(cellen.begin(), cellen.end(), QString());
                rijTekst = sleutel;
                vader.clear();
                moeder.clear();
                dJaar.clear();
                dOrgan.clear();
                dRing.clear();
                if (const reports::DuifGegevens* d = zoekDuif()) {
                    dJaar = jaarTekst;
                    dOrgan = organ;
                    dRing = ring;
                    // The ring column holds 16 characters. Up to 14 leave room for a blank and the
                    // sex letter, 15 for the letter alone, and a ring text of 16 goes without.
                    if (sleutel.size() <= 14) rijTekst += u' ' + d->geslacht;
                    else if (sleutel.size() == 15) rijTekst += d->geslacht;
                    vader = core::RingToText(d->vader.organ, d->vader.jaar, d->vader.ring);
                    moeder = core::RingToText(d->moeder.organ, d->moeder.jaar, d->moeder.ring);
                }
                rij.prijzen = keuze.weergave == 0 && erbij ? 1 : 0;
                rij.som = waarde;
                // Called even when the result earns nothing, with distance 0, because the start of
                // a row has to reset the sums.
                afstandErbij(erbij ? v.afstand : 0.0, true);
            }
            // A second result of the bird on the same flight overwrites the cell, though its
            // points have been added to the totals.
            cellen[size_t(v.kolom)] = cel;

            // The chart row of the result: one per bird, date and flight.
            const QString grafiekSleutel = rijTekst + u'|' + vluchtSleutel(datum, fCode.AsString());
            // The test on the number of birds avoids a division by zero in the percentage; the set
            // keeps a second row with the same primary key out of the table.
            if (v.aantal > 0 && !grafiekRijen.contains(grafiekSleutel)) {
                grafiekRijen.insert(grafiekSleutel);
                // In the order of GrafiekDef.
                grafiekRij = {rijTekst, datum.isValid() ? QVariant(datum) : QVariant(), fCode.AsString(),
                              p > 0 ? double(float(100.0 - p * 100.0 / v.aantal)) : 0.0, v.losplaats, v.wind.left(2)};
                grafiekVulling.Add(grafiekRij);
            }
        }
        // No next bird follows to close the last row.
        sluitRij();
        if (keuze.weergave == 2) {
            std::fill(lstRij.begin(), lstRij.end(), QVariant());
            lstRij[keuze.perKoppel ? kVader : kRing] = QStringLiteral("Totaal");
            // Higher than the sort value of any bird with a score of 0 or more, so the totals come
            // last in the ranking.
            lstRij[kTotaal + 2] = 9999999.0;
            for (size_t k = 0; k < kolomSom.size(); ++k)
                if (kolomSom[k] > 0) lstRij[kEersteVlucht + qsizetype(k)] = Vast(kolomSom[k], 2);
            lstVulling->Add(lstRij);
        }
        // Both fills are completed before the transaction is committed, so list and chart data are
        // saved as one.
        lstVulling->Commit();
        grafiekVulling.Commit();
        tx.Commit();
    }
    ZetVolgorde(tmpLst, keuze.perKoppel, rangorde);
    grafiek.First();
    return o;
}

// An empty text means the selection fits; otherwise the caller gets the message to show.
QString PrintLimietFout(int geselecteerd, int maximum) {
    if (geselecteerd <= maximum) return QString();
    return QStringLiteral("Aantal vluchten geselecteerd ") + QString::number(geselecteerd) + QStringLiteral("\n\n") +
           QStringLiteral("Maximum aantal voor afdrukken  ") + QString::number(maximum);
}

// Items 0, 1 and 2 give sizes 6, 7 and 8; any other item gets 8.
int LijstLetterGrootte(int item) { return item >= 0 && item <= 2 ? 6 + item : 8; }

// With regels given, the lines go to that list and no document is begun; without it they are
// printed. Both ways use the same column table and the same cell texts, so page and text file
// cannot drift apart in content.
void DrukLijst(core::TPagina& pagina, db::Dataset& tmpLst, const Overzicht& o, const QString& jaar, QStringList* regels) {
    pagina.SetTitel1(QStringLiteral("Jaaroverzicht"));
    pagina.SetTitel2(jaar);
    pagina.SetGroteTitel(1);
    pagina.SetGroteTitel(2);
    // The columns: ring (per pair sire and dam after it), the flights, the
    // total and the prize kilometres. The page keeps at most 30 of them; the
    // text file has every one.
    struct Kolom {
        QString veld;
        int breedte;
        std::array<QString, 3> kop;
        // Right-aligned columns also get the X in place of the mark for no points.
        bool rechts;
    };
    std::vector<Kolom> kolommen;
    kolommen.push_back({QStringLiteral("Ringnummer"), 16, {QStringLiteral("Ringnummer")}, false});
    if (o.perKoppel) {
        kolommen.push_back({QStringLiteral("Vader"), 16, {QStringLiteral("Vader")}, false});
        kolommen.push_back({QStringLiteral("Moeder"), 16, {QStringLiteral("Moeder")}, false});
    }
    for (const VluchtKolom& v : o.kolommen)
        kolommen.push_back({v.veld, 9, {v.titel, v.losplaats.left(4) + reports::Rechts(v.aantal, 5), v.wind.left(4)}, true});
    kolommen.push_back({QStringLiteral("Totaal"), 9, {QStringLiteral("Totaal")}, true});
    kolommen.push_back({QStringLiteral("PrKm"), 9, {QStringLiteral("PrKm")}, true});
    // The page numbers its columns from 1, the vector from 0.
    for (size_t k = 0; k < kolommen.size(); ++k)
        pagina.SetKolom3(int(k) + 1, kolommen[k].breedte, kolommen[k].kop[0], kolommen[k].kop[1], kolommen[k].kop[2], true);

    // A text line: each text padded or cut to its column's width and a blank.
    auto tekstRegel = [&kolommen](const std::function<QString(const Kolom&)>& tekst) {
        QString uit;
        for (const Kolom& k : kolommen) uit += tekst(k).leftJustified(k.breedte, u' ', true) + u' ';
        return uit;
    };
    if (regels) {
        // Earlier content of the caller's list is dropped.
        regels->clear();
        *regels << pagina.GetTitel(1) << pagina.GetTitel(2);
        for (size_t r = 0; r < 3; ++r) *regels << tekstRegel([r](const Kolom& k) { return k.kop[r]; });
        *regels << QStringLiteral(" ");
    } else {
        pagina.BeginDoc();
        pagina.PrintKop();
    }
    if (tmpLst.Active()) {
        db::ControlsDisabledGuard stil(tmpLst);
        auto cel = [&tmpLst](const Kolom& kol) {
            QString t = tmpLst.FieldByName(kol.veld).AsString();
            if (kol.rechts) {
                // The two blanks after the X keep it off the right edge once the text is aligned.
                if (t == QLatin1String("__x__")) t = QStringLiteral("X  ");
                t = reports::Rechts(t, 9);
            }
            return t;
        };
        for (tmpLst.First(); !tmpLst.Eof(); tmpLst.Next()) {
            if (regels) {
                *regels << tekstRegel(cel);
                continue;
            }
            for (size_t k = 0; k < kolommen.size(); ++k) pagina.SetCel(int(k) + 1, cel(kolommen[k]));
            pagina.PrintRegel();
        }
        tmpLst.First();
    }
    if (!regels) pagina.EndDoc();
}

// Searches forward for a ring that ends in the text, so "123" finds "4567123". With ouders set,
// the list must have been built per pair, as only then the fields Vader and Moeder exist. Without
// a hit the cursor is left at the end, and the search does not start over.
bool ZoekVolgende(db::Dataset& cursor, const QString& tekst, bool ouders, bool vanafBegin) {
    if (!cursor.Active() || tekst.isEmpty()) return false;
    if (vanafBegin) cursor.First();
    else cursor.Next();
    const qsizetype n = tekst.size();
    auto eindigt = [&](const char* veld) {
        // Trailing blanks would hide the end of the ring. Capitals and small letters are taken as
        // different.
        const QString t = ZonderSlotspaties(cursor.FieldByName(QLatin1String(veld)).AsString());
        return t.size() >= n && t.right(n) == tekst;
    };
    for (; !cursor.Eof(); cursor.Next()) {
        if (ouders ? (eindigt("Vader") || eindigt("Moeder")) : eindigt("DuifRing")) return true;
    }
    return false;
}

}  // namespace overview
