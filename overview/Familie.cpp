/*
 * Builds the text report of the results of one bird or of its close relatives. FamilieRapport
 * looks up the subject and its parents, collects relatives through the indexes on father and
 * mother, and passes them to Verzamel one by one, or to VerzamelAlle together when there are many.
 * Both walk the results and leave the test of each level to VoegToe, which adds what qualifies to
 * one shared std::set of strings. Such a string is a sort key followed by the record's text, so
 * the set does the sorting and drops identical lines. At the end the key is cut off and
 * RapportRegel lays out the rest in columns.
 */
#include "overview/Familie.h"

#include <QHash>
#include <memory>
#include <optional>
#include <set>
#include <vector>

#include "core/Hulpfuncties.h"
#include "overview/Bestpresrec.h"
#include "platform/db/Dataset.h"
#include "platform/db/Reader.h"
#include "platform/text/FormatSettings.h"
#include "reports/RapportHulp.h"
#include "reports/ResultatenWandeling.h"

namespace overview {

namespace {

using reports::ZonderSlotspaties;

// LeesOuders fills this by position, so the two years must stay ahead of the four texts, and the
// father's texts ahead of the mother's.
struct Ouders {
    int vJaar = 0, mJaar = 0;
    QString vOrgan, vRing, mOrgan, mRing;
};

// Cuts as well as pads: the result has exactly w characters, so a long text cannot push later
// columns out of line.
QString Links(const QString& t, int w) { return t.left(w).leftJustified(w, u' '); }
// A text that is too long loses its end, not its beginning: "123456" at width 4 becomes "1234".
QString Rechts(const QString& t, int w) { return t.left(w).rightJustified(w, u' '); }

// "0012" becomes "12", but "0000" becomes empty; a caller that wants to show a zero has to put it
// back, as RapportRegel does for its last column.
QString ZonderVoorloopnullen(const QString& t) {
    int i = 0;
    while (i < t.size() && t.at(i) == u'0') ++i;
    return t.mid(i);
}

// The order of the tests decides: a child that also shares a parent with the subject is called a
// child. Two shared parents make a full sibling, one a half sibling. With no flag set, as for the
// subject's own results, the column stays blank.
QString VerwantWoord(const TBestPresRec& r) {
    const QString g = r.GetGeslacht();
    auto woord = [&g](const QString& algemeen, const QString& zoon, const QString& dochter) {
        // A sex other than "M" or "V", or an empty one, gets the neutral word.
        return g == QLatin1String("M") ? zoon : g == QLatin1String("V") ? dochter : algemeen;
    };
    const bool v = r.GetZelfdeVader() == QLatin1String("J"), m = r.GetZelfdeMoeder() == QLatin1String("J");
    if (r.GetKind() == QLatin1String("J")) return woord(QStringLiteral("Kind"), QStringLiteral("Zoon"), QStringLiteral("Dochter"));
    if (v && m) return woord(QStringLiteral("Broer/Zuster"), QStringLiteral("Broer"), QStringLiteral("Zuster"));
    if (v || m) return woord(QStringLiteral("1/2-Broer/Zuster"), QStringLiteral("1/2-Broer"), QStringLiteral("1/2-Zuster"));
    return QString();
}

// Makes a line of 120 characters when every field fills its width. The widths belong to the column
// heads in FamilieRapport, so a change here needs the same change there. No blank is put between
// the ring of 18 and the relation word; the padding of the ring separates them.
QString RapportRegel(const TBestPresRec& r) {
    return Links(r.GetVluchtdatum(), 10) + u' ' + Links(r.GetVluchtcode(), 3) + u' ' + Links(r.GetLosplaats(), 20) + u' ' +
           Rechts(ZonderVoorloopnullen(r.GetPrijs()), 4) + u'/' + Rechts(ZonderVoorloopnullen(r.GetAantalDuiven()), 5) + u' ' +
           Links(core::RingToText(r.GetDuifOrgan(), r.GetDuifJaar(), r.GetDuifRing()), 18) + Links(VerwantWoord(r), 20) + u' ' +
           Links(r.GetNiveau(), 8) + u' ' + Links(r.GetWindrichting(), 3) + u' ' + Rechts(r.GetSnelheid(), 8) + u' ' +
           Rechts(ZonderSlotspaties(r.GetAfstand()), 8) + u' ' +
           Rechts(ZonderVoorloopnullen(r.GetGetekende()).isEmpty() ? QStringLiteral("0") : ZonderVoorloopnullen(r.GetGetekende()), 3);
}

// The fields of a result the family lines are made of.
const QStringList& GelezenVelden() {
    // Built on the first call and shared after that. ResultaatVelden looks up these same names, so
    // a field added there has to be added here too, or the walk is not asked for it.
    static const QStringList velden = [] {
        QStringList v = {QStringLiteral("Vluchtdatum"), QStringLiteral("Vluchtcode"), QStringLiteral("Getekende"),
                         QStringLiteral("Snelheid")};
        for (int i = 1; i <= 16; ++i) v << reports::Niv("Prijs", i);
        return v;
    }();
    return velden;
}

// A relative whose results count, with how it is related.
struct Verwant {
    FamilieSleutel sleutel;
    QString geslacht;
    // vader and moeder say that this parent is shared with the subject, kind that the subject is
    // itself a parent of the bird. All three stay false for the subject.
    bool vader = false, moeder = false, kind = false;
};

// The fields of a walk over the results, found once per walk.
struct ResultaatVelden {
    // Holds references and pointers to the fields of the walk's cursor, so it must not outlive the
    // walk it was made from.
    explicit ResultaatVelden(db::Dataset& r)
        : datum(r.FieldByName("Vluchtdatum")), code(r.FieldByName("Vluchtcode")), getekende(r.FieldByName("Getekende")),
          snelheid(r.FieldByName("Snelheid")) {
        // Slot 0 stays null, which lets the level number serve as the index.
        for (int i = 1; i <= 16; ++i) prijs[size_t(i)] = &r.FieldByName(reports::Niv("Prijs", i));
    }
    db::Field &datum, &code, &getekende, &snelheid;
    std::array<db::Field*, 17> prijs{};
};

// Adds the qualifying lines of the result the walk is on, of the bird `duif`.
void VoegToe(std::set<QString>& lijst, const ResultaatVelden& r, reports::VluchtenOpslag& vluchten, const Verwant& duif,
             const FamilieKeuze& k) {
    const QDate datum = r.datum.AsDate();
    const QString code = r.code.AsString();
    // When the flight is not found, every count below is taken as 0 and the loop adds nothing;
    // beyond that test v is therefore never null.
    const reports::VluchtGegevens* v = vluchten.Zoek(datum, code);
    std::optional<TBestPresRec> basis;  // what the lines of this result share, made for the first
    for (int i = 1; i <= 16; ++i) {
        const int n = v ? v->aantal[size_t(i)] : 0;
        // The test on 0 stands apart from minMee, because a minimum of 0 would otherwise let
        // through a level without birds.
        if (!k.niveaus[size_t(i)] || n == 0 || n < k.minMee) continue;
        const int p = r.prijs[size_t(i)]->AsInteger();
        // With a ratio of 4 and 100 birds, place 25 passes (4 x 25 = 100) and place 26 does not
        // (104). A ratio of 0 lets every place through. The product is taken in 64 bits so that
        // large numbers cannot overflow.
        if (p == 0 || qint64(k.minVerhouding) * p > n) continue;
        // Made at the first level that qualifies, so a result that fails at every level costs no
        // formatting.
        if (!basis) {
            TBestPresRec& rec = basis.emplace();
            const QChar sep = text::GetFormatSettings().dateSeparator;
            rec.SetVluchtcode(code);
            rec.SetLosplaats(v->losplaats.left(20));
            rec.SetVluchtdatum(datum.isValid() ? datum.toString(QStringLiteral("dd") + sep + QStringLiteral("MM") + sep +
                                                               QStringLiteral("yyyy"))
                                               : QString());
            rec.SetDuifOrgan(duif.sleutel.organ);
            rec.SetDuifJaar(QString::number(duif.sleutel.jaar));
            rec.SetDuifRing(duif.sleutel.ring);
            rec.SetGeslacht(duif.geslacht);
            rec.SetGetekende(QString::number(r.getekende.AsInteger()));
            if (duif.vader) rec.SetZelfdeVader(QStringLiteral("J"));
            if (duif.moeder) rec.SetZelfdeMoeder(QStringLiteral("J"));
            if (duif.kind) rec.SetKind(QStringLiteral("J"));
            rec.SetWindrichting(v->windrichting.left(3));
            QString afstand;
            if (v->afstand != 0) {
                if (k.engels) {
                    // The four decimals are yards, not a fraction of a mile, so the separator is
                    // replaced by a colon: a text ending in 12.0345 then ends in 12:0345.
                    const QString t = reports::Vast(v->afstand, 8, 4);
                    afstand = t.left(t.size() - 5) + u':' + t.right(4);
                } else {
                    afstand = reports::Vast(v->afstand, 8, 3);
                }
            }
            rec.SetAfstand(afstand);
            const double snelheid = r.snelheid.AsFloat();
            rec.SetSnelheid(snelheid == 0 ? QString() : reports::Vast(snelheid, 8, 3));
        }
        // A fresh copy per level keeps the level name, place and count of one line out of the
        // next.
        TBestPresRec rec = *basis;
        rec.SetNiveau(k.namen[size_t(i)]);
        rec.SetPrijs(QString::number(p));
        rec.SetAantalDuiven(QString::number(n));
        // The key must come first, since the set compares whole strings from the left.
        // FamilieRapport drops it again with mid(9), so a key of another length would damage every
        // line.
        lijst.insert(rec.SorteerSleutel() + rec.Tekst());
    }
}

// Used on the table of birds as well as on the results; both name the three parts of the key
// alike.
db::Filter DuifFilter(const FamilieSleutel& d) {
    return db::Filter::Eq(QStringLiteral("DuifJaar"), d.jaar) && db::Filter::Eq(QStringLiteral("DuifOrgan"), d.organ) &&
           db::Filter::Eq(QStringLiteral("DuifRing"), d.ring);
}

// Collects the qualifying lines of one bird: its results by key.
void Verzamel(std::set<QString>& lijst, db::Dataset& prest, reports::VluchtenOpslag& vluchten, const Verwant& duif,
              const FamilieKeuze& k) {
    reports::ResultatenWandeling w(prest, DuifFilter(duif.sleutel), GelezenVelden());
    // Bound once to the walk's cursor; each step of the walk then shows its values through the
    // same fields.
    const ResultaatVelden velden(w.Rijen());
    while (w.Volgende()) VoegToe(lijst, velden, vluchten, duif, k);
}

// Up to this many relatives their results are read by key, bird by bird;
// more are picked out of one read of the results of their years.
constexpr qsizetype kPerDuif = 256;

// Collects the qualifying lines of many birds in one read of the results.
void VerzamelAlle(std::set<QString>& lijst, db::Dataset& prest, reports::VluchtenOpslag& vluchten,
                  const std::vector<Verwant>& duiven, const FamilieKeuze& k) {
    // Points into duiven, so that vector must not change while the map is in use.
    QHash<QString, const Verwant*> opSleutel;
    // A set, so that a year shared by many birds is in the filter once.
    std::set<int> jaren;
    // The bars keep the parts apart: without them organ "1" with ring "23" and organ "12" with
    // ring "3" would give the same key.
    const auto sleutel = [](int jaar, const QString& organ, const QString& ring) {
        return QString::number(jaar) + u'|' + organ + u'|' + ring;
    };
    for (const Verwant& d : duiven) {
        opSleutel.insert(sleutel(d.sleutel.jaar, d.sleutel.organ, d.sleutel.ring), &d);
        jaren.insert(d.sleutel.jaar);
    }
    QVariantList jaarLijst;
    for (int j : jaren) jaarLijst << j;
    // A copy, because the list behind GelezenVelden is shared and must not gain the three key
    // fields.
    QStringList velden = GelezenVelden();
    velden << QStringLiteral("DuifJaar") << QStringLiteral("DuifOrgan") << QStringLiteral("DuifRing");
    reports::ResultatenWandeling w(prest, db::Filter::In(QStringLiteral("DuifJaar"), jaarLijst), velden);
    db::Dataset& r = w.Rijen();
    db::Field& jaar = r.FieldByName("DuifJaar");
    db::Field& organ = r.FieldByName("DuifOrgan");
    db::Field& ring = r.FieldByName("DuifRing");
    const ResultaatVelden resultaat(r);
    while (w.Volgende()) {
        // The same rows the read by key gives: the stored text as it is.
        if (jaar.IsNull()) continue;
        // The filter is on years alone, so the walk also meets birds that are no relatives; for
        // those the lookup gives null.
        const Verwant* d = opSleutel.value(sleutel(jaar.AsInteger(), organ.AsString(), ring.AsString()));
        if (d) VoegToe(lijst, resultaat, vluchten, *d, k);
    }
}

// The order is a contract: DuifRij addresses these fields by position, 0 to 2 for the bird, 3 for
// the sex, 4 to 6 for the father and 7 to 9 for the mother.
const QStringList& DuifVelden() {
    static const QStringList velden = {QStringLiteral("DuifJaar"),   QStringLiteral("DuifOrgan"),   QStringLiteral("DuifRing"),
                                       QStringLiteral("Geslacht"),   QStringLiteral("VaderJaar"),   QStringLiteral("VaderOrgan"),
                                       QStringLiteral("VaderRing"),  QStringLiteral("MoederJaar"),  QStringLiteral("MoederOrgan"),
                                       QStringLiteral("MoederRing")};
    return velden;
}

// A bird being read: its fields in the order of DuifVelden(), found once per read.
struct DuifRij {
    explicit DuifRij(db::Dataset& d) {
        for (size_t i = 0; i < veld.size(); ++i) veld[i] = &d.FieldByName(DuifVelden()[qsizetype(i)]);
    }
    // Trailing blanks are taken off here so that keys and parents can be compared with a plain ==.
    QString Tekst(size_t i) const { return ZonderSlotspaties(veld[i]->AsString()); }
    FamilieSleutel Sleutel() const { return {veld[0]->AsInteger(), Tekst(1), Tekst(2)}; }
    QString Geslacht() const { return veld[3]->AsString(); }
    Ouders LeesOuders() const { return {veld[4]->AsInteger(), veld[7]->AsInteger(), Tekst(5), Tekst(6), Tekst(8), Tekst(9)}; }
    // The size must equal the number of names in DuifVelden.
    std::array<db::Field*, 10> veld{};
};

// Reads the birds that pass `filter` through the index named (the key's when
// empty), without moving any cursor of the data module.
template <class Elk>
void LeesDuiven(db::Dataset& duiven, const QString& index, const db::Filter& filter, Elk&& elk) {
    db::Dataset d(QStringLiteral("tbFamilie"));
    d.SetDatabaseName(duiven.DatabaseName());
    d.SetTableName(duiven.TableName());
    d.SetIndexName(index);
    d.SetFilter(filter);
    d.SetFiltered(true);
    d.SetReadOnly(true);
    db::RecordReader lezer(d, DuifVelden());
    // One object serves all rows and shows the row the reader is on, so a callback has to copy
    // whatever it wants to keep.
    const DuifRij rij(d);
    while (lezer.Next()) elk(rij, lezer.Bookmark());
}

// The birds whose father (or mother) is the bird given, through the index on
// that parent: a blank year or organ also finds the rows that hold none.
db::Filter OuderFilter(const QString& ouder, int jaar, const QString& organ, const QString& ring) {
    // The parent's word is the start of the field names: "Vader" gives VaderJaar, VaderOrgan and
    // VaderRing.
    const QString jv = ouder + QStringLiteral("Jaar"), ov = ouder + QStringLiteral("Organ");
    db::Filter j = db::Filter::Eq(jv, jaar), o = db::Filter::Eq(ov, organ);
    if (jaar == 0) j = j || db::Filter::Blank(jv);
    if (ZonderSlotspaties(organ).isEmpty()) o = o || db::Filter::Blank(ov);
    return j && o && db::Filter::Eq(ouder + QStringLiteral("Ring"), ring);
}

}  // namespace

int MinVerhouding(double minPerc) {
    // Also keeps the division below from a zero or negative divisor.
    if (minPerc >= 100) return 0;
    // 75 percent gives 100 / 25 + 0.5 = 4.5, so 4; 0 percent gives 1, which accepts every place up
    // to the number of birds.
    return int(100.0 / (100.0 - minPerc) + 0.5);
}

// The subject's own row is read first because it supplies the parents by which siblings are found.
// With an empty ring, or a bird that is not in the table, nothing is collected and the report
// consists of its head lines.
QStringList FamilieRapport(db::Dataset& duiven, db::Dataset& prest, db::Dataset& vluchten, const FamilieSleutel& s,
                           int modus, const FamilieKeuze& keuze) {
    const QString ringTekst = core::RingToText(s.organ, s.jaar ? QString::number(s.jaar) : QString(), s.ring);
    std::set<QString> lijst;
    reports::VluchtenOpslag vluchtOpslag(vluchten);
    Ouders ouders;

    std::optional<Verwant> subject;
    if (!s.ring.isEmpty()) {
        LeesDuiven(duiven, QString(), DuifFilter(s), [&](const DuifRij& d, qint64) {
            // The first row found is kept; later ones must not replace the parents that go with
            // it.
            if (subject) return;
            subject = Verwant{d.Sleutel(), d.Geslacht()};
            ouders = d.LeesOuders();
        });
    }
    if (subject && modus == 0) {
        Verzamel(lijst, prest, vluchtOpslag, *subject, keuze);
    } else if (subject) {
        // The candidates by the indexes on father and mother: the children of
        // the subject and the birds that share a parent with it.
        std::vector<Verwant> verwanten;
        // Rows already judged, by bookmark. A full sibling turns up through the father and again
        // through the mother, and would otherwise be listed as two relatives.
        std::set<qint64> gezien;
        const auto bekijk = [&](const DuifRij& d, qint64 rij) {
            if (!gezien.insert(rij).second) return;
            Verwant v{d.Sleutel(), d.Geslacht()};
            const FamilieSleutel& r = v.sleutel;
            // The subject shares both parents with itself, so the sibling reads find it too.
            if (r.jaar == s.jaar && r.organ == s.organ && r.ring == s.ring) return;
            const Ouders o = d.LeesOuders();
            // An empty ring means the parent is unknown. Without that test two birds with no
            // recorded father would pass for half siblings.
            v.vader = !o.vRing.isEmpty() && o.vOrgan == ouders.vOrgan && o.vJaar == ouders.vJaar && o.vRing == ouders.vRing;
            v.moeder = !o.mRing.isEmpty() && o.mOrgan == ouders.mOrgan && o.mJaar == ouders.mJaar && o.mRing == ouders.mRing;
            // Either side counts, so the subject's own sex need not be known; for the same reason
            // the children are read through both indexes.
            v.kind = (!o.vRing.isEmpty() && o.vOrgan == s.organ && o.vJaar == s.jaar && o.vRing == s.ring) ||
                     (!o.mRing.isEmpty() && o.mOrgan == s.organ && o.mJaar == s.jaar && o.mRing == s.ring);
            if (v.vader || v.moeder || v.kind) verwanten.push_back(std::move(v));
        };
        const QString opVader = QStringLiteral("OpVader"), opMoeder = QStringLiteral("OpMoeder");
        LeesDuiven(duiven, opVader, OuderFilter(QStringLiteral("Vader"), s.jaar, s.organ, s.ring), bekijk);
        LeesDuiven(duiven, opMoeder, OuderFilter(QStringLiteral("Moeder"), s.jaar, s.organ, s.ring), bekijk);
        // An unknown parent leads to no siblings, and a filter on an empty ring would fetch birds
        // that merely lack one too.
        if (!ouders.vRing.isEmpty())
            LeesDuiven(duiven, opVader, OuderFilter(QStringLiteral("Vader"), ouders.vJaar, ouders.vOrgan, ouders.vRing), bekijk);
        if (!ouders.mRing.isEmpty())
            LeesDuiven(duiven, opMoeder, OuderFilter(QStringLiteral("Moeder"), ouders.mJaar, ouders.mOrgan, ouders.mRing), bekijk);
        // Both ways fill the same sorted set, so the choice affects the speed and not the order of
        // the lines.
        if (qsizetype(verwanten.size()) <= kPerDuif) {
            for (const Verwant& v : verwanten) Verzamel(lijst, prest, vluchtOpslag, v, keuze);
        } else {
            VerzamelAlle(lijst, prest, vluchtOpslag, verwanten, keuze);
        }
    }

    QStringList uit;
    if (modus == 1) {
        uit << QStringLiteral("*) Prestaties naaste familie ") + ringTekst << QString()
            << QStringLiteral("Datum      Vlu Losplaats           Prijs   Mee       Ringnummer  Verwantschap         Niveau Wind  "
                              "Snelheid  Afstand Get");
    } else {
        uit << QStringLiteral("*) Prestaties van duif ") + ringTekst << QString()
            << QStringLiteral("Datum      Vlu Losplaats           Prijs   Mee       Ringnummer                       Niveau Wind  "
                              "Snelheid  Afstand Get");
    }
    uit << QString();
    // Walks the set in ascending key order; mid(9) leaves the record's text, from which the record
    // is rebuilt.
    for (const QString& t : lijst) uit << RapportRegel(TBestPresRec(t.mid(9)));
    return uit;
}

}  // namespace overview
