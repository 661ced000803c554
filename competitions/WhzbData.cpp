/*
 * Turns stored flight results into scored rows per bird and season totals, and writes both to work
 * tables. A WhzbBron reads the flights and the birds' sexes into memory once, while results are
 * read from PRESTATS.DB again at each request. BerekenDuif joins one bird's results to those
 * lookups, scores each counting result and derives the totals. BerekenSeizoen repeats this over a
 * whole season and flattens each outcome into a row. The two Schrijf functions then replace a
 * table's whole content in one transaction. Trailing blanks are cut from keys on both sides of a
 * lookup, so padded and unpadded values meet.
 */
#include "competitions/WhzbData.h"

#include <algorithm>

#include "competitions/WhzbInstel.h"
#include "core/Hulpfuncties.h"
#include "platform/db/TableFile.h"

namespace competitions {

namespace {

// Tables of the program's, besides the catalogue's: their journals are its own.
[[maybe_unused]] const db::KnownTables kBekend([] { return QStringList{QStringLiteral("WHZBDat.db"), QStringLiteral("WHZBTot.db")}; });

using db::FieldType;

// Wraps a column name in quotes, which names such as Prijs(3) need because of their brackets. A
// quote inside the name is not doubled, so pass fixed column names only.
QString Q(const QString& veld) { return u'"' + veld + u'"'; }
QString Niv(const char* veld, int n) { return QStringLiteral("%1(%2)").arg(QLatin1String(veld)).arg(n); }
// Cuts trailing blanks only; leading blanks and other white space stay part of the key.
QString Slot(QString s) {
    while (!s.isEmpty() && s.back() == u' ') s.chop(1);
    return s;
}
// Used for storing as well as finding flights, so a code "A1 " in one table finds "A1" in the
// other.
std::pair<qint64, QString> VluchtSleutel(const QDate& d, const QString& code) { return {d.toJulianDay(), Slot(code)}; }
// The bars keep neighbouring parts apart: year 2012, organ "NL" and ring "1234567" give
// "2012|NL|1234567", and characters cannot shift from organ to ring unnoticed.
QString DuifSleutel(const WhzbSleutel& s) { return QString::number(s.jaar) + u'|' + Slot(s.organ) + u'|' + Slot(s.ring); }

db::IndexDef Desc(const QString& naam, const QString& veld) {
    db::IndexDef i;
    i.name = naam;
    i.fields = {veld};
    i.descending = true;
    return i;
}

// Compares exactly, so both keys must already have their trailing blanks cut, as LeesResultaten
// does.
bool ZelfdeDuif(const WhzbSleutel& a, const WhzbSleutel& b) {
    return a.jaar == b.jaar && a.ring == b.ring && a.organ == b.organ;
}

// NULL becomes an empty string, so callers cannot tell the two apart. Where a blank number
// matters, it is kept in a separate flag.
QString Tekst(const db::Stmt& st, int i) { return st.IsNull(i) ? QString() : st.Column(i).toString(); }

// `heelSeizoen`: the read takes a large part of the table.
std::vector<WhzbDuifPrestaties> LeesResultaten(const QString& map, const QString& waar, const QVariantList& params,
                                               bool heelSeizoen) {
    // Reads the results matching the condition and groups them per bird. `waar` goes into the SQL
    // as it stands, so it must be fixed text with its values passed through `params`.
    auto f = db::TableFile::Open(map, QStringLiteral("PRESTATS.DB"));
    QString sql = QStringLiteral("SELECT \"DuifJaar\", \"DuifOrgan\", \"DuifRing\", \"Vluchtdatum\", \"Vluchtcode\"");
    // The five key columns take positions 0 to 4, so Prijs(n) is at 4 + n: Prijs(1) at 5,
    // Prijs(16) at 20. A column added before these shifts the reads below.
    for (int n = 1; n <= 16; ++n) sql += u',' + Q(Niv("Prijs", n));
    // For a whole season one pass over the stored rows and a sort beats
    // walking an index and fetching every row it names from all over the file.
    sql += (heelSeizoen ? QStringLiteral(" FROM data NOT INDEXED WHERE ") : QStringLiteral(" FROM data WHERE ")) + waar +
           QStringLiteral(" ORDER BY \"DuifJaar\", \"DuifOrgan\", \"DuifRing\", \"Vluchtdatum\", \"Vluchtcode\"");
    db::Stmt st = f->Read(sql);
    st.BindAll(params);
    std::vector<WhzbDuifPrestaties> uit;
    while (st.Step()) {
        WhzbSleutel s{int(st.Int64(0)), Slot(Tekst(st, 1)), Slot(Tekst(st, 2))};
        // The ORDER BY puts a bird's rows together, so comparing with the last group is enough.
        // Without that order one bird could end up in several groups.
        if (uit.empty() || !ZelfdeDuif(uit.back().sleutel, s)) uit.push_back({std::move(s), {}});
        WhzbPrestatie p;
        p.datum = QDate::fromString(Tekst(st, 3), Qt::ISODate);
        p.code = Tekst(st, 4);
        for (int n = 1; n <= 16; ++n) {
            // The blank flag is kept beside the number, because BerekenDuif skips a result on the
            // flag and not on a prize of 0.
            p.prijsLeeg[size_t(n)] = st.IsNull(4 + n);
            p.prijs[size_t(n)] = int(st.Int64(4 + n));
        }
        uit.back().prestaties.push_back(std::move(p));
    }
    f->EndRead();
    return uit;
}

}  // namespace

// One row per bird and flight: 11 fixed fields followed by Cat(1) to Cat(12), 23 in all.
// SchrijfWhzbDat fills them by position, and WerkTabel recognises the table by its last field and
// field count, so a change here touches both.
db::TableDef WhzbDatDef() {
    db::TableDef t;
    t.fileName = QStringLiteral("WHZBDat.db");
    t.fields = {db::IntField("DuifJaar"),       db::TextField("DuifOrgan", 5), db::TextField("DuifRing", 7),
                db::DateField("Vluchtdatum"),   db::TextField("Vluchtcode", 3), db::TextField("Vluchtsoort", 3),
                db::TextField("Losplaats", 20), db::FloatField("Afstand"),      db::IntField("Prijs"),
                db::Int32Field("AantalDuiven"), db::FloatField("Punten")};
    for (int n = 1; n <= 12; ++n) t.fields.push_back(db::FloatField(Niv("Cat", n)));
    t.primaryKey = {"DuifJaar", "DuifOrgan", "DuifRing", "Vluchtdatum", "Vluchtcode"};
    // Index names with the category each one sorts. Eleven of the twelve categories have an index;
    // Cat(4) has none.
    const std::pair<const char*, int> idx[] = {{"Natour", 11}, {"Ovn", 10}, {"Jong", 3},  {"Duivin", 2},
                                               {"Doffer", 1},  {"Vit", 7},  {"Midf", 8},  {"Fond", 9},
                                               {"AsOud", 5},   {"AsJong", 6}, {"ZLU", 12}};
    for (const auto& [naam, n] : idx) t.indexes.push_back(Desc(QLatin1String(naam), Niv("Cat", n)));
    return t;
}

// One row per bird: 4 fixed fields and six groups of twelve, 76 in all. The fields run group by
// group and not category by category, and SchrijfWhzbTot must list its values in the same order.
db::TableDef WhzbTotDef() {
    db::TableDef t;
    t.fileName = QStringLiteral("WHZBTot.db");
    t.fields = {db::IntField("DuifJaar"), db::TextField("DuifOrgan", 5), db::TextField("DuifRing", 7),
                db::TextField("Geslacht", 1)};
    for (int n = 1; n <= 12; ++n) t.fields.push_back(db::Int32Field(QStringLiteral("Cat%1").arg(n)));
    for (int n = 1; n <= 12; ++n) t.fields.push_back(db::TextField(QStringLiteral("Voldoet%1").arg(n), 1));
    for (int n = 1; n <= 12; ++n) t.fields.push_back(db::FloatField(QStringLiteral("Afstand%1").arg(n)));
    for (int n = 1; n <= 12; ++n) t.fields.push_back(db::IntField(QStringLiteral("Prijs%1").arg(n)));
    for (int n = 1; n <= 12; ++n) t.fields.push_back(db::Int32Field(QStringLiteral("WhzbPnt%1").arg(n)));
    for (int n = 1; n <= 12; ++n) t.fields.push_back(db::Int32Field(QStringLiteral("KmPnt%1").arg(n)));
    t.primaryKey = {"DuifJaar", "DuifOrgan", "DuifRing"};
    for (int n = 1; n <= 12; ++n) t.indexes.push_back(Desc(QStringLiteral("_Cat%1").arg(n), QStringLiteral("Cat%1").arg(n)));
    return t;
}

// Both tables are read completely here, so later changes to flights or birds are not seen by this
// object. The inner block lets go of the flight table before the bird table is opened.
WhzbBron::WhzbBron(const QString& map) : map_(map) {
    {
        auto f = db::TableFile::Open(map, QStringLiteral("VLUCHTEN.db"));
        QString sql = QStringLiteral("SELECT \"Vluchtdatum\", \"Vluchtcode\", \"Losplaats\", \"Afstand\"");
        for (int n = 1; n <= 16; ++n) sql += u',' + Q(Niv("AantalDuiven", n));
        db::Stmt st = f->Read(sql + QStringLiteral(" FROM data"));
        while (st.Step()) {
            WhzbVlucht v;
            v.losplaats = Tekst(st, 2);
            v.afstand = st.IsNull(3) ? 0.0 : st.Column(3).toDouble();
            // Four columns come first, so AantalDuiven(n) is at 3 + n: level 1 at position 4,
            // level 16 at 19.
            for (int n = 1; n <= 16; ++n) {
                v.aantalLeeg[size_t(n)] = st.IsNull(3 + n);
                v.aantal[size_t(n)] = int(st.Int64(3 + n));
            }
            vluchten_.insert(VluchtSleutel(QDate::fromString(Tekst(st, 0), Qt::ISODate), Tekst(st, 1)), v);
        }
        f->EndRead();
    }
    auto f = db::TableFile::Open(map, QStringLiteral("Duiven.db"));
    db::Stmt st = f->Read(QStringLiteral("SELECT \"DuifJaar\", \"DuifOrgan\", \"DuifRing\", \"Geslacht\" FROM data"));
    while (st.Step())
        geslacht_.insert(DuifSleutel({int(st.Int64(0)), Tekst(st, 1), Tekst(st, 2)}), Tekst(st, 3));
    f->EndRead();
}

// Returns null for an unknown flight. The pointer refers to an entry inside this object, so it
// must not be kept longer than the object.
const WhzbVlucht* WhzbBron::Vlucht(const QDate& datum, const QString& code) const {
    auto it = vluchten_.constFind(VluchtSleutel(datum, code));
    return it == vluchten_.cend() ? nullptr : &*it;
}

// The return value tells whether the bird is known at all, since a known bird may have an empty
// sex. When it is false, `geslacht` is left untouched.
bool WhzbBron::Geslacht(const WhzbSleutel& s, QString* geslacht) const {
    auto it = geslacht_.constFind(DuifSleutel(s));
    if (it == geslacht_.cend()) return false;
    if (geslacht) *geslacht = *it;
    return true;
}

// Reads the bird's results of all years; BerekenDuif picks out the season. IS also matches NULL
// with NULL, where = would find nothing.
WhzbDuifPrestaties WhzbBron::ResultatenVan(const WhzbSleutel& s) const {
    auto uit = LeesResultaten(map_, QStringLiteral("\"DuifJaar\" IS ?1 AND \"DuifOrgan\" IS ?2 AND \"DuifRing\" IS ?3"),
                              {qint64(s.jaar), Slot(s.organ), Slot(s.ring)}, false);
    // A bird without results still comes back under the asked key, with an empty list; front() may
    // not be called on an empty vector.
    if (uit.empty()) return {s, {}};
    return uit.front();
}

// Dates in ISO form sort as text in calendar order, so the bounds 2012-01-01 and 2012-12-31, both
// included, cover the season 2012.
std::vector<WhzbDuifPrestaties> WhzbBron::ResultatenVanSeizoen(int seizoen) const {
    return LeesResultaten(map_, QStringLiteral("\"Vluchtdatum\" >= ?1 AND \"Vluchtdatum\" <= ?2"),
                          {QDate(seizoen, 1, 1).toString(Qt::ISODate), QDate(seizoen, 12, 31).toString(Qt::ISODate)}, true);
}

// Scores one bird. A bird missing from the bird table gets no rows, but BesteResultaten still runs
// on the empty list, so the totals are filled in by the same route.
WhzbDuifUitkomst BerekenDuif(const WhzbBron& bron, int seizoen, const WhzbNiveaus& niv, const WhzbCodeTabel& tabel,
                             const WhzbDuifPrestaties& duif) {
    WhzbDuifUitkomst u;
    u.gevonden = bron.Geslacht(duif.sleutel, &u.geslacht);
    if (u.gevonden) {
        // Stands in for the counts of an unknown flight, so that KiesNiveau can still choose a
        // level.
        const std::array<int, 17> geen{};
        for (const WhzbPrestatie& p : duif.prestaties) {
            const WhzbVlucht* v = bron.Vlucht(p.datum, p.code);
            const int n = KiesNiveau(seizoen, p.code, niv, v ? v->aantal : geen, tabel);
            // Levels run from 1 to 16 and slot 0 of the 17 is unused. Anything outside means no
            // level applies, and it must be dropped before n is used as an index.
            if (n < 1 || n > 16) continue;
            // The year test matters for results from ResultatenVan, which spans all years. Only
            // the chosen level counts: with n = 3 a blank Prijs(3) drops the result, even if
            // Prijs(4) is filled.
            if (!p.datum.isValid() || p.datum.year() != seizoen || p.prijsLeeg[size_t(n)]) continue;
            WhzbRij r;
            r.duifJaar = duif.sleutel.jaar;
            r.duifOrgan = duif.sleutel.organ;
            r.duifRing = duif.sleutel.ring;
            r.datum = p.datum;
            r.code = p.code;
            r.prijs = p.prijs[size_t(n)];
            if (v) {
                r.losplaats = v->losplaats;
                r.afstand = v->afstand;
                // Prize and count must come from the same level n, otherwise the score would set a
                // place against the wrong number of birds.
                r.aantal = v->aantal[size_t(n)];
                r.aantalLeeg = v->aantalLeeg[size_t(n)];
            } else {
                // Without a flight the count is unknown; the flag makes SchrijfWhzbDat store NULL
                // instead of a number.
                r.aantalLeeg = true;
            }
            const WhzbWaarde w =
                BerekenRegel(seizoen, tabel, {duif.sleutel.jaar, r.datum, r.code, r.afstand, r.prijs, r.aantal}, u.geslacht);
            r.punten = w.punten;
            r.cat = w.cat;
            r.cat12Gezet = w.cat12Gezet;
            u.rijen.push_back(std::move(r));
        }
    }
    // Puts the rows in date and code order before the totals are made; rows equal in both keep the
    // order they were read in.
    std::stable_sort(u.rijen.begin(), u.rijen.end(), [](const WhzbRij& a, const WhzbRij& b) {
        return a.datum != b.datum ? a.datum < b.datum : a.code < b.code;
    });
    u.totalen = BesteResultaten(seizoen, u.rijen);
    return u;
}

// For a single bird: fetches its results from the table first. The season run uses the other
// overload, which saves a query per bird.
WhzbDuifUitkomst BerekenDuif(const WhzbBron& bron, int seizoen, const WhzbNiveaus& niv, const WhzbCodeTabel& tabel,
                             const WhzbSleutel& duif) {
    return BerekenDuif(bron, seizoen, niv, tabel, bron.ResultatenVan(duif));
}

// Each category's totals are texts at fixed places: 1 prize, 2 WHZB points, 3 distance, 4
// kilometre points, 5 category total, 6 a mark. The mark counts as met as soon as it is not empty,
// whatever it says.
WhzbTotRij TotRijVan(const WhzbSleutel& s, const QString& geslacht, const WhzbTotalen& t) {
    WhzbTotRij r;
    r.sleutel = s;
    r.geslacht = geslacht;
    for (int n = 1; n <= 12; ++n) {
        const auto& k = t[size_t(n)];
        r.prijs[size_t(n)] = core::TextToInt(k[1]);
        r.whzbPnt[size_t(n)] = core::TextToInt(k[2]);
        r.afstand[size_t(n)] = core::TextToInt(k[3]);
        r.kmPnt[size_t(n)] = core::TextToInt(k[4]);
        r.cat[size_t(n)] = core::TextToInt(k[5]);
        r.voldoet[size_t(n)] = !k[6].isEmpty();
    }
    return r;
}

// Gives one row per bird with a result in the season, also when the bird is unknown or none of its
// results count. `laatste` ends up with the outcome of the last bird and stays untouched when
// there are no birds.
std::vector<WhzbTotRij> BerekenSeizoen(const WhzbBron& bron, int seizoen, const WhzbNiveaus& niv,
                                       const WhzbCodeTabel& tabel, WhzbDuifUitkomst* laatste,
                                       const std::function<void(int, const QString&)>& voortgang) {
    std::vector<WhzbTotRij> uit;
    const std::vector<WhzbDuifPrestaties> duiven = bron.ResultatenVanSeizoen(seizoen);
    uit.reserve(duiven.size());
    int gelezen = 0;
    for (const WhzbDuifPrestaties& d : duiven) {
        // Progress counts results, not birds, and is reported before the bird is worked out: birds
        // with 5 and 3 results report 5 and then 8.
        gelezen += int(d.prestaties.size());
        if (voortgang)
            voortgang(gelezen, core::RingToText(d.sleutel.organ, QString::number(d.sleutel.jaar), d.sleutel.ring));
        WhzbDuifUitkomst u = BerekenDuif(bron, seizoen, niv, tabel, d);
        uit.push_back(TotRijVan(d.sleutel, u.geslacht, u.totalen));
        // This moves the outcome away, so it has to come after TotRijVan has used it.
        if (laatste) *laatste = std::move(u);
    }
    return uit;
}

namespace {

// The table in the folder, made anew when it is missing or of another layout.
std::shared_ptr<db::TableFile> WerkTabel(const QString& map, const db::TableDef& def) {
    // The layout is judged by the name of the last field and the number of fields: Cat(12) and 23
    // for WHZBDat.db, KmPnt12 and 76 for WHZBTot.db.
    try {
        if (db::TableFile::Exists(map, def.fileName) &&
            db::TableFile::FieldExists(map, def.fileName, def.fields.back().name)) {
            auto f = db::TableFile::Open(map, def.fileName);
            if (f->Def().fields.size() == def.fields.size()) return f;
        }
    } catch (const std::exception&) {
        // A damaged work table is made anew below.
    }
    db::TableFile::Create(map, def);
    return db::TableFile::Open(map, def.fileName);
}

// Replaces the whole content of a work table. `rijen` inserts the new rows and gets the column
// names in the order of the definition, so its values must follow that order. An empty set of rows
// leaves an empty table.
void Vul(const QString& map, const db::TableDef& def, const std::function<void(db::TableFile&, const QStringList&)>& rijen) {
    auto f = WerkTabel(map, def);
    QStringList kolommen;
    for (const auto& v : def.fields) kolommen << v.name;
    f->Begin();
    try {
        // The indexes other than the key are made again after the fill: one
        // sort per index instead of an index update per row. The key stays,
        // so a doubled key is still refused at its row. All in the one
        // transaction: a fill that stops leaves table and indexes as they were.
        std::vector<std::pair<QString, QString>> indexen;
        {
            // The CREATE texts must be saved before the drop, which removes them from
            // sqlite_master. Indexes SQLite makes itself for a key have no sql text and cannot be
            // dropped, hence the NULL test. The block ends the statement first, because SQLite
            // refuses to drop an index while a read is still open.
            db::Stmt st = f->Read(QStringLiteral("SELECT name, sql FROM sqlite_master WHERE type = 'index' AND "
                                                 "tbl_name = 'data' AND sql IS NOT NULL AND sql NOT LIKE 'CREATE UNIQUE %'"));
            while (st.Step()) indexen.emplace_back(st.Column(0).toString(), st.Column(1).toString());
        }
        for (const auto& [naam, sql] : indexen) f->Exec(QStringLiteral("DROP INDEX ") + db::QuoteIdent(naam));
        f->DeleteAll();
        rijen(*f, kolommen);
        for (const auto& [naam, sql] : indexen) f->Exec(sql);
        f->Commit();
    } catch (...) {
        // Brings back the old rows together with the dropped indexes, then passes the error on to
        // the caller.
        f->Rollback();
        throw;
    }
}

}  // namespace

// The code is written twice, for Vluchtcode and for Vluchtsoort, and the release place is cut to
// its field width of 20. Two rows with the same bird, date and code make the whole write fail,
// leaving the old content in place.
void SchrijfWhzbDat(const QString& map, const std::vector<WhzbRij>& rijen) {
    Vul(map, WhzbDatDef(), [&rijen](db::TableFile& f, const QStringList& kolommen) {
        for (const WhzbRij& r : rijen) {
            QVariantList v = {qint64(r.duifJaar), r.duifOrgan, r.duifRing, r.datum.toString(Qt::ISODate), r.code, r.code,
                              r.losplaats.left(20), r.afstand, qint64(r.prijs),
                              r.aantalLeeg ? QVariant() : QVariant(qint64(r.aantal)), double(r.punten)};
            // Cat(12) becomes NULL when it was not set, which keeps "no value" apart from a score
            // of 0.
            for (int n = 1; n <= 12; ++n) v << (n == 12 && !r.cat12Gezet ? QVariant() : QVariant(r.cat[size_t(n)]));
            f.Insert(kolommen, v);
        }
    });
}

void SchrijfWhzbTot(const QString& map, const std::vector<WhzbTotRij>& rijen) {
    Vul(map, WhzbTotDef(), [&rijen](db::TableFile& f, const QStringList& kolommen) {
        for (const WhzbTotRij& r : rijen) {
            QVariantList v = {qint64(r.sleutel.jaar), r.sleutel.organ, r.sleutel.ring, r.geslacht.left(1)};
            // One loop per group, in the order of WhzbTotDef: Cat1 is value 5, Voldoet1 value 17,
            // Afstand1 value 29, Prijs1 value 41, WhzbPnt1 value 53 and KmPnt1 value 65. Merging
            // the loops would put values in the wrong columns.
            for (int n = 1; n <= 12; ++n) v << qint64(r.cat[size_t(n)]);
            for (int n = 1; n <= 12; ++n) v << (r.voldoet[size_t(n)] ? QStringLiteral("+") : QStringLiteral("-"));
            for (int n = 1; n <= 12; ++n) v << r.afstand[size_t(n)];
            for (int n = 1; n <= 12; ++n) v << qint64(r.prijs[size_t(n)]);
            for (int n = 1; n <= 12; ++n) v << qint64(r.whzbPnt[size_t(n)]);
            for (int n = 1; n <= 12; ++n) v << qint64(r.kmPnt[size_t(n)]);
            f.Insert(kolommen, v);
        }
    });
}

// Goes straight to Create, without the check in WerkTabel that keeps a table whose layout fits.
void MaakWhzbTot(const QString& map) { db::TableFile::Create(map, WhzbTotDef()); }

}  // namespace competitions
