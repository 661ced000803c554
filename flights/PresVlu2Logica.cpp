#include "flights/PresVlu2Logica.h"

#include "core/EditionType.h"
#include "core/Hulpfuncties.h"
#include "core/Schema.h"
#include "core/Unit3.h"
#include "platform/db/Dataset.h"
#include "platform/db/Query.h"
#include "platform/db/Reader.h"
#include "platform/db/TableFile.h"

#include <algorithm>
#include <bitset>
#include <deque>
#include <map>
#include <numeric>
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

// The fields copied unchanged from the result, by the same name.
QStringList KopieVelden() {
    QStringList v = {"DuifOrgan", "DuifJaar", "DuifRing", "KloktijdUur", "KloktijdMin", "KloktijdSec", "Snelheid",
                     "Opmerking", "Getekende"};
    for (int n = 1; n <= core::kNiveaus; ++n)
        for (const char* veld : {"Prijs", "Punten", "PresPunten", "PuntenExtra"}) v << Niv(veld, n);
    return v;
}

// The columns of the placing table that are filled: the copied fields, then
// name, sex, placing percentage, clock date and order number.
constexpr size_t kKolommen = 9 + 4 * size_t(core::kNiveaus) + 5;

// One row of the placing table before it is written: its key in typed form
// (for the sort) and its values in storage form. Most columns of a result
// are empty (a flight has prizes at a level or two of the sixteen), so a row
// keeps only the values it has, in column order, with a mark per column that
// has one: about a fifth of the room of a value for every column.
struct KlasRij {
    double perc = 0;
    QDate klok;
    std::array<std::optional<qint64>, 4> tijdJaar;  // hour, minute, second, year
    QString organ, ring;
    std::bitset<kKolommen> gezet;
    QVariantList waarden;
};

// Gathers the values of one row, column after column, into a list used
// again for every row; the row then gets a list of just its own values.
struct RijVuller {
    QVariantList waarden;
    std::bitset<kKolommen> gezet;
    size_t kolom = 0;

    void Voeg(QVariant v) {
        if (v.isValid()) {
            gezet.set(kolom);
            waarden << std::move(v);
        }
        ++kolom;
    }
    void Geef(KlasRij& r) {
        Q_ASSERT(kolom == kKolommen);
        r.gezet = gezet;
        r.waarden = QVariantList(waarden.cbegin(), waarden.cend());
        waarden.clear();
        gezet.reset();
        kolom = 0;
    }
};

// A text that repeats from row to row (an organisation, a sex, a clock
// date) is kept once: a row takes the text of the row before when it reads
// the same, and the reader's own text is then free for the next row.
struct Herhaling {
    QString vorige;
    void Deel(QString& s) {
        if (s.isNull() == vorige.isNull() && s == vorige) s = vorige;
        else vorige = s;
    }
    void Deel(QVariant& v) {
        if (v.typeId() == QMetaType::QString) Deel(*static_cast<QString*>(v.data()));
    }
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

std::optional<qint64> Getal(const db::Field& f) {
    const QVariant& v = f.Value();
    if (v.isNull() || !v.isValid()) return std::nullopt;
    return v.toLongLong();
}

using DuifSleutel = VluchtDuif;

// The name and sex of every bird with a result in the flight, from the
// pigeon file, in one read: sorted by bird, each bird once (the join gives
// them in that order as a rule).
struct DuifNaam {
    DuifSleutel duif;
    QString naam, geslacht;
};
// In blocks, so the list grows without copying what it holds.
using DuifNamen = std::deque<DuifNaam>;

DuifNamen NamenVanVlucht(const QString& map, const QVariant& datum, const QVariant& code) {
    db::Query q;
    q.SetDatabaseName(map);
    q.SetTables({{"p", "PRESTATS.DB"}, {"d", "Duiven.db"}});
    q.SetResultFields({db::IntField("DuifJaar"), db::TextField("DuifOrgan", 5), db::TextField("DuifRing", 7),
                       db::TextField("Duifnaam", 20), db::TextField("Geslacht", 1)});
    q.SetSql(QStringLiteral("SELECT d.\"DuifJaar\", d.\"DuifOrgan\", d.\"DuifRing\", d.\"Duifnaam\", d.\"Geslacht\" "
                            "FROM {p} p JOIN {d} d ON d.\"DuifJaar\" IS p.\"DuifJaar\" AND d.\"DuifOrgan\" IS p.\"DuifOrgan\" "
                            "AND d.\"DuifRing\" IS p.\"DuifRing\" WHERE p.\"Vluchtdatum\" IS ?1 AND p.\"Vluchtcode\" IS ?2"));
    q.SetParams({datum, code});
    DuifNamen namen;
    db::RecordReader rijen(q);
    const db::Field& jaar = q.FieldByName(QStringLiteral("DuifJaar"));
    const db::Field& organ = q.FieldByName(QStringLiteral("DuifOrgan"));
    const db::Field& ring = q.FieldByName(QStringLiteral("DuifRing"));
    const db::Field& naam = q.FieldByName(QStringLiteral("Duifnaam"));
    const db::Field& geslacht = q.FieldByName(QStringLiteral("Geslacht"));
    Herhaling organen, geslachten;
    while (rijen.Next()) {
        DuifNaam n{DuifSleutel{Getal(jaar).value_or(-1), organ.AsString(), ring.AsString()}, naam.AsString(),
                   geslacht.AsString()};
        organen.Deel(std::get<1>(n.duif));
        geslachten.Deel(n.geslacht);
        namen.push_back(std::move(n));
    }
    // A bird read twice keeps its first reading.
    auto opDuif = [](const DuifNaam& a, const DuifNaam& b) { return a.duif < b.duif; };
    if (!std::is_sorted(namen.begin(), namen.end(), opDuif)) std::stable_sort(namen.begin(), namen.end(), opDuif);
    namen.erase(std::unique(namen.begin(), namen.end(), [](const DuifNaam& a, const DuifNaam& b) { return a.duif == b.duif; }),
                namen.end());
    return namen;
}

const DuifNaam* ZoekNaam(const DuifNamen& namen, const DuifSleutel& duif) {
    const auto it = std::lower_bound(namen.begin(), namen.end(), duif,
                                     [](const DuifNaam& n, const DuifSleutel& d) { return n.duif < d; });
    return it != namen.end() && it->duif == duif ? &*it : nullptr;
}

}  // namespace

std::map<VluchtDuif, std::pair<QString, QString>> NamenVanVlucht(const QString& map, const QDate& datum, const QString& code) {
    std::map<VluchtDuif, std::pair<QString, QString>> namen;
    for (DuifNaam& n : NamenVanVlucht(map, db::ToStorage(db::FieldType::Date, datum), db::ToStorage(db::FieldType::Text, code)))
        namen.emplace_hint(namen.end(), std::move(n.duif), std::pair{std::move(n.naam), std::move(n.geslacht)});
    return namen;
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

    // The results of the flight are read forward from the results file (the
    // same rows in the same order as the flight's results view, without its
    // lookups per row), sorted in memory and written with their place
    // numbers in one transaction.
    const QStringList kopie = KopieVelden();
    QStringList kolommen = kopie;
    kolommen << QStringLiteral("Duifnaam") << QStringLiteral("Geslacht") << QStringLiteral("KlasseringsPerc")
             << QStringLiteral("KloktijdDatum") << QStringLiteral("Volgnummer");
    Q_ASSERT(size_t(kolommen.size()) == kKolommen);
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
        const auto namen = NamenVanVlucht(ps.DatabaseName(), db::ToStorage(db::FieldType::Date, datum),
                                          db::ToStorage(db::FieldType::Text, code));

        QStringList gelezen = kopie;
        gelezen << QStringLiteral("KloktijdDatum") << QStringLiteral("Vluchtdatum");
        db::RecordReader lezer(res, gelezen);
        // Per copied field: the field, whether an empty one is simply left
        // out of the row (a number or date: no text to carry), and the level
        // whose prize it holds (-1 for none).
        struct Bron {
            const db::Field* veld;
            bool nietsAlsLeeg;
            int prijsNiveau;
        };
        std::vector<Bron> bron;
        for (qsizetype i = 0; i < kopie.size(); ++i) {
            const db::Field& f = res.FieldByName(kopie[i]);
            Bron b{&f, !db::IsTextType(f.DataType()) && !db::IsTextType(typen[size_t(i)]), -1};
            for (int n = 1; n <= core::kNiveaus; ++n)
                if (kopie[i] == Niv("Prijs", n)) b.prijsNiveau = n - 1;
            bron.push_back(b);
        }
        const db::Field& klokVeld = res.FieldByName(QStringLiteral("KloktijdDatum"));
        const db::Field& vluchtVeld = res.FieldByName(QStringLiteral("Vluchtdatum"));
        const std::array<const db::Field*, 4> tijdJaar = {&res.FieldByName(QStringLiteral("KloktijdUur")),
                                                          &res.FieldByName(QStringLiteral("KloktijdMin")),
                                                          &res.FieldByName(QStringLiteral("KloktijdSec")),
                                                          &res.FieldByName(QStringLiteral("DuifJaar"))};
        const db::Field& organ = res.FieldByName(QStringLiteral("DuifOrgan"));
        const db::Field& ring = res.FieldByName(QStringLiteral("DuifRing"));
        rijen.reserve(namen.size());  // as a rule every result is of a bird of the loft
        RijVuller vuller;
        std::vector<Herhaling> herhaling(bron.size());
        Herhaling organen, klokDatums;
        QByteArrayView tekst;
        while (lezer.Next()) {
            // Most of a result's level fields are empty: those are passed
            // over on a look at the stored row, without reading a value.
            std::array<int, core::kNiveaus> prijs{};
            for (size_t i = 0; i < bron.size(); ++i) {
                const Bron& b = bron[i];
                if (b.nietsAlsLeeg && lezer.Look(*b.veld, &tekst) == db::RecordReader::Stored::Blank) {
                    vuller.Voeg(QVariant());
                    continue;
                }
                QVariant v = db::ToStorage(typen[i], b.veld->Value());
                herhaling[i].Deel(v);
                vuller.Voeg(std::move(v));
                if (b.prijsNiveau >= 0) prijs[size_t(b.prijsNiveau)] = b.veld->AsInteger();
            }
            KlasRij r;
            r.perc = KlasseringsPerc(aantal, prijs);
            const QDate klok = klokVeld.AsDate();
            r.klok = !klok.isValid() || klok < vluchtVeld.AsDate() ? LateKlokdatum() : klok;
            for (size_t i = 0; i < tijdJaar.size(); ++i) r.tijdJaar[i] = Getal(*tijdJaar[i]);
            r.organ = organ.AsString();
            organen.Deel(r.organ);
            r.ring = ring.AsString();
            const DuifNaam* naam = ZoekNaam(namen, DuifSleutel{r.tijdJaar[3].value_or(-1), r.organ, r.ring});
            vuller.Voeg(naam ? naam->naam : QString());
            vuller.Voeg(naam ? naam->geslacht : QString());
            vuller.Voeg(r.perc);
            QVariant klokDatum = db::ToStorage(db::FieldType::Date, r.klok);
            klokDatums.Deel(klokDatum);
            vuller.Voeg(std::move(klokDatum));
            vuller.Voeg(QVariant());  // the order number, given when written
            vuller.Geef(r);
            for (qsizetype i = 0, k = 0; i < qsizetype(kKolommen); ++i)
                if (r.gezet[size_t(i)] && !r.waarden[k++].isNull()) gebruikt[size_t(i)] = true;
            rijen.push_back(std::move(r));
        }
    }
    // The rows stay where they are; their order is sorted.
    std::vector<quint32> volgorde(rijen.size());
    std::iota(volgorde.begin(), volgorde.end(), 0u);
    std::stable_sort(volgorde.begin(), volgorde.end(), [&rijen](quint32 a, quint32 b) { return VoorIn(rijen[a], rijen[b]); });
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
        for (const quint32 rij : volgorde) {
            KlasRij& r = rijen[rij];
            waarden.clear();
            for (size_t i = 0, k = 0; i + 1 < gebruikt.size(); ++i) {
                const bool gezet = r.gezet[i];
                if (gebruikt[i]) waarden << (gezet ? r.waarden[qsizetype(k)] : QVariant());
                if (gezet) ++k;
            }
            waarden << ++nr;
            pk.File()->Insert(teSchrijven, waarden);
            r.waarden = QVariantList();  // its room serves what the writing needs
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
