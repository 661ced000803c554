#include "flights/PresVlu2Logica.h"

#include "core/EditionType.h"
#include "core/Hulpfuncties.h"
#include "core/Schema.h"
#include "core/Unit3.h"
#include "platform/db/Dataset.h"
#include "platform/db/Query.h"
#include "platform/db/TableFile.h"

#include <algorithm>
#include <map>
#include <tuple>
#include <optional>
#include <vector>

namespace flights {

namespace {

QString Niv(const char* veld, int n) { return QStringLiteral("%1(%2)").arg(QLatin1String(veld)).arg(n); }

bool MetCoefficient(Edition e) { return IsBelgian(e) || e == Edition::FR; }

}  // namespace

QString PresPuntenVeld(Edition e, int niveau) { return Niv(MetCoefficient(e) ? "PuntenExtra" : "PresPunten", niveau); }

QString PresPuntenTitel(Edition e) {
    return IsBelgian(e) ? QStringLiteral("Coëff.") : QStringLiteral("Prestatie punten");
}

double KlasseringsPerc(const std::array<int, core::kNiveaus>& aantal, const std::array<int, core::kNiveaus>& prijs) {
    float beste = 0;
    for (size_t l = 0; l < core::kNiveaus; ++l) {
        const int n = aantal[l], p = prijs[l];
        if (n == 0 || p == 0) continue;
        const float v = 100.0f - float(p) * 100.0f / float(n);
        if (v > beste) beste = v;
    }
    return double(100.0f - beste);
}

namespace {

// One row of the placing table before it is written: its key in typed form
// (for the sort) and its values in storage form, by column.
struct KlasRij {
    double perc = 0;
    QDate klok;
    std::array<std::optional<qint64>, 4> tijdJaar;  // hour, minute, second, year
    QString organ, ring;
    QVariantList waarden;
};

// The order of the table's key: an empty field before any value.
bool VoorIn(const KlasRij& a, const KlasRij& b) {
    if (a.perc != b.perc) return a.perc < b.perc;
    if (a.klok != b.klok) return a.klok < b.klok;
    for (size_t i = 0; i < a.tijdJaar.size(); ++i)
        if (a.tijdJaar[i] != b.tijdJaar[i]) return a.tijdJaar[i] < b.tijdJaar[i];  // nullopt first
    if (const int c = QString::compare(a.organ, b.organ, Qt::CaseSensitive)) return c < 0;
    return QString::compare(a.ring, b.ring, Qt::CaseSensitive) < 0;
}

// The fields copied unchanged from the result, by the same name.
QStringList KopieVelden() {
    QStringList v = {"DuifOrgan", "DuifJaar", "DuifRing", "KloktijdUur", "KloktijdMin", "KloktijdSec", "Snelheid",
                     "Opmerking", "Getekende"};
    for (int n = 1; n <= core::kNiveaus; ++n)
        for (const char* veld : {"Prijs", "Punten", "PresPunten", "PuntenExtra"}) v << Niv(veld, n);
    return v;
}

std::optional<qint64> Getal(const db::Field& f) {
    const QVariant& v = f.Value();
    if (v.isNull() || !v.isValid()) return std::nullopt;
    return v.toLongLong();
}

using DuifSleutel = VluchtDuif;

// The name and sex of every bird with a result in the flight, from the
// pigeon file, in one read.
std::map<DuifSleutel, std::pair<QString, QString>> NamenVanVlucht(const QString& map, const QVariant& datum,
                                                                   const QVariant& code) {
    db::Query q;
    q.SetDatabaseName(map);
    q.SetTables({{"p", "PRESTATS.DB"}, {"d", "Duiven.db"}});
    q.SetResultFields({db::IntField("DuifJaar"), db::TextField("DuifOrgan", 5), db::TextField("DuifRing", 7),
                       db::TextField("Duifnaam", 20), db::TextField("Geslacht", 1)});
    q.SetSql(QStringLiteral("SELECT d.\"DuifJaar\", d.\"DuifOrgan\", d.\"DuifRing\", d.\"Duifnaam\", d.\"Geslacht\" "
                            "FROM {p} p JOIN {d} d ON d.\"DuifJaar\" IS p.\"DuifJaar\" AND d.\"DuifOrgan\" IS p.\"DuifOrgan\" "
                            "AND d.\"DuifRing\" IS p.\"DuifRing\" WHERE p.\"Vluchtdatum\" IS ?1 AND p.\"Vluchtcode\" IS ?2"));
    q.SetParams({datum, code});
    q.Open();
    std::map<DuifSleutel, std::pair<QString, QString>> namen;
    const db::Field& jaar = q.FieldByName(QStringLiteral("DuifJaar"));
    const db::Field& organ = q.FieldByName(QStringLiteral("DuifOrgan"));
    const db::Field& ring = q.FieldByName(QStringLiteral("DuifRing"));
    const db::Field& naam = q.FieldByName(QStringLiteral("Duifnaam"));
    const db::Field& geslacht = q.FieldByName(QStringLiteral("Geslacht"));
    for (q.First(); !q.Eof(); q.Next())
        namen.emplace(DuifSleutel{Getal(jaar).value_or(-1), organ.AsString(), ring.AsString()},
                      std::pair{naam.AsString(), geslacht.AsString()});
    return namen;
}

}  // namespace

std::map<VluchtDuif, std::pair<QString, QString>> NamenVanVlucht(const QString& map, const QDate& datum, const QString& code) {
    return NamenVanVlucht(map, db::ToStorage(db::FieldType::Date, datum), db::ToStorage(db::FieldType::Text, code));
}

void VulKlassering() {
    core::TDM& dm = *core::DM;
    db::Dataset& ps = dm.tbPrestats;
    db::Dataset& pk = dm.tbPresKlas;
    db::Dataset& vl = dm.tbVluchten;
    dm.dsPrestats.SetEnabled(false);
    dm.dsPresKlas.SetEnabled(false);
    struct Herstel {
        core::TDM& dm;
        ~Herstel() {
            dm.dsPrestats.SetEnabled(true);
            dm.dsPresKlas.SetEnabled(true);
        }
    } herstel{dm};

    pk.Close();
    core::CreateTable(pk.DatabaseName(), QStringLiteral("PresKlas.DB"));
    pk.Open();

    std::array<int, core::kNiveaus> aantal{};
    for (int n = 1; n <= core::kNiveaus; ++n) aantal[size_t(n - 1)] = vl.IsEmpty() ? 0 : vl.FieldByName(Niv("AantalDuiven", n)).AsInteger();

    // The results of the flight are read through a cursor of our own on the
    // results file (the same rows as the flight's results view, without its
    // lookups per row), sorted in memory and written with their place
    // numbers in one transaction.
    const QStringList kopie = KopieVelden();
    QStringList kolommen = kopie;
    kolommen << QStringLiteral("Duifnaam") << QStringLiteral("Geslacht") << QStringLiteral("KlasseringsPerc")
             << QStringLiteral("KloktijdDatum") << QStringLiteral("Volgnummer");
    std::vector<db::FieldType> typen;
    for (const QString& k : kolommen) typen.push_back(pk.FieldByName(k).DataType());
    std::vector<KlasRij> rijen;
    std::vector<bool> gebruikt(size_t(kolommen.size()), false);
    if (ps.Active() && !vl.IsEmpty()) {
        const QVariant datum = vl.FieldByName(QStringLiteral("Vluchtdatum")).Value();
        const QVariant code = vl.FieldByName(QStringLiteral("Vluchtcode")).Value();
        db::Dataset res;
        res.SetDatabaseName(ps.DatabaseName());
        res.SetTableName(ps.TableName());
        res.SetIndexName(ps.IndexName());
        res.SetFilter(db::Filter::Eq(QStringLiteral("Vluchtdatum"), datum) && db::Filter::Eq(QStringLiteral("Vluchtcode"), code));
        res.SetFiltered(true);
        res.Open();
        const auto namen = NamenVanVlucht(ps.DatabaseName(), db::ToStorage(db::FieldType::Date, datum),
                                          db::ToStorage(db::FieldType::Text, code));

        std::vector<const db::Field*> bron;
        for (const QString& k : kopie) bron.push_back(&res.FieldByName(k));
        std::array<const db::Field*, core::kNiveaus> prijsVeld{};
        for (int n = 1; n <= core::kNiveaus; ++n) prijsVeld[size_t(n - 1)] = &res.FieldByName(Niv("Prijs", n));
        const db::Field& klokVeld = res.FieldByName(QStringLiteral("KloktijdDatum"));
        const db::Field& vluchtVeld = res.FieldByName(QStringLiteral("Vluchtdatum"));
        const std::array<const db::Field*, 4> tijdJaar = {&res.FieldByName(QStringLiteral("KloktijdUur")),
                                                          &res.FieldByName(QStringLiteral("KloktijdMin")),
                                                          &res.FieldByName(QStringLiteral("KloktijdSec")),
                                                          &res.FieldByName(QStringLiteral("DuifJaar"))};
        const db::Field& organ = res.FieldByName(QStringLiteral("DuifOrgan"));
        const db::Field& ring = res.FieldByName(QStringLiteral("DuifRing"));
        for (res.First(); !res.Eof(); res.Next()) {
            std::array<int, core::kNiveaus> prijs{};
            for (size_t n = 0; n < size_t(core::kNiveaus); ++n) prijs[n] = prijsVeld[n]->AsInteger();
            KlasRij r;
            r.perc = KlasseringsPerc(aantal, prijs);
            const QDate klok = klokVeld.AsDate();
            r.klok = !klok.isValid() || klok < vluchtVeld.AsDate() ? LateKlokdatum() : klok;
            for (size_t i = 0; i < tijdJaar.size(); ++i) r.tijdJaar[i] = Getal(*tijdJaar[i]);
            r.organ = organ.AsString();
            r.ring = ring.AsString();
            r.waarden.reserve(kolommen.size());
            for (size_t i = 0; i < bron.size(); ++i) r.waarden << db::ToStorage(typen[i], bron[i]->Value());
            const auto naam = namen.find(DuifSleutel{r.tijdJaar[3].value_or(-1), r.organ, r.ring});
            r.waarden << (naam != namen.end() ? naam->second.first : QString())
                      << (naam != namen.end() ? naam->second.second : QString()) << r.perc
                      << db::ToStorage(db::FieldType::Date, r.klok) << QVariant();
            for (size_t i = 0; i < gebruikt.size(); ++i)
                if (!r.waarden[qsizetype(i)].isNull()) gebruikt[i] = true;
            rijen.push_back(std::move(r));
        }
    }
    std::stable_sort(rijen.begin(), rijen.end(), VoorIn);
    if (!rijen.empty()) {
        // Only the columns that hold a value in some row are written; the
        // others stay empty, as they would be.
        gebruikt.back() = true;
        QStringList teSchrijven;
        for (size_t i = 0; i < gebruikt.size(); ++i)
            if (gebruikt[i]) teSchrijven << kolommen[qsizetype(i)];
        QVariantList waarden;
        db::Transaction tx({&pk});
        qint64 nr = 0;
        for (const KlasRij& r : rijen) {
            waarden.clear();
            for (size_t i = 0; i + 1 < gebruikt.size(); ++i)
                if (gebruikt[i]) waarden << r.waarden[qsizetype(i)];
            waarden << ++nr;
            pk.File()->Insert(teSchrijven, waarden);
        }
        tx.Commit();
        pk.Refresh();
    }
    pk.First();
    if (ps.Active()) ps.First();
}

QString ZetJaarTekst(const QString& tekst) {
    if (tekst.isEmpty()) return {};
    const QString jaar = core::NormalizeJaar(tekst);
    return core::IsAllDigits(jaar) && !jaar.isEmpty() ? jaar : core::GetHuidigJaar();
}

void ZetJaarFilter(const QString& jaarTekst) {
    db::Dataset& vl = core::DM->tbVluchten;
    if (jaarTekst.isEmpty()) {
        vl.SetFiltered(false);
        return;
    }
    core::DM->SetFilterJaar(jaarTekst.toInt());
    vl.SetFiltered(true);
}

db::Filter PrestatieFilter(bool datum, const QDate& start, const QDate& eind, bool getekend, int aantal) {
    std::vector<db::Filter> delen;
    if (datum) {
        delen.push_back(db::Filter::Ge("Vluchtdatum", start));
        delen.push_back(db::Filter::Le("Vluchtdatum", eind));
    }
    if (getekend) {
        delen.push_back(db::Filter::Gt("Getekende", 0));
        delen.push_back(db::Filter::Le("Getekende", aantal));
    }
    if (delen.empty()) return {};
    return db::Filter::All(std::move(delen));
}

}  // namespace flights
