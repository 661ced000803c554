#include "overview/Familie.h"

#include <memory>
#include <set>

#include "core/Hulpfuncties.h"
#include "overview/Bestpresrec.h"
#include "platform/db/Dataset.h"
#include "platform/text/FormatSettings.h"
#include "reports/RapportHulp.h"
#include "reports/ResultatenWandeling.h"

namespace overview {

namespace {

using reports::ZonderSlotspaties;

struct Ouders {
    int vJaar = 0, mJaar = 0;
    QString vOrgan, vRing, mOrgan, mRing;
};

Ouders LeesOuders(db::Dataset& d) {
    Ouders o;
    o.vJaar = d.FieldByName("VaderJaar").AsInteger();
    o.vOrgan = ZonderSlotspaties(d.FieldByName("VaderOrgan").AsString());
    o.vRing = ZonderSlotspaties(d.FieldByName("VaderRing").AsString());
    o.mJaar = d.FieldByName("MoederJaar").AsInteger();
    o.mOrgan = ZonderSlotspaties(d.FieldByName("MoederOrgan").AsString());
    o.mRing = ZonderSlotspaties(d.FieldByName("MoederRing").AsString());
    return o;
}

QString Links(const QString& t, int w) { return t.left(w).leftJustified(w, u' '); }
QString Rechts(const QString& t, int w) { return t.left(w).rightJustified(w, u' '); }

QString ZonderVoorloopnullen(const QString& t) {
    int i = 0;
    while (i < t.size() && t.at(i) == u'0') ++i;
    return t.mid(i);
}

QString VerwantWoord(const TBestPresRec& r) {
    const QString g = r.GetGeslacht();
    auto woord = [&g](const QString& algemeen, const QString& zoon, const QString& dochter) {
        return g == QLatin1String("M") ? zoon : g == QLatin1String("V") ? dochter : algemeen;
    };
    const bool v = r.GetZelfdeVader() == QLatin1String("J"), m = r.GetZelfdeMoeder() == QLatin1String("J");
    if (r.GetKind() == QLatin1String("J")) return woord(QStringLiteral("Kind"), QStringLiteral("Zoon"), QStringLiteral("Dochter"));
    if (v && m) return woord(QStringLiteral("Broer/Zuster"), QStringLiteral("Broer"), QStringLiteral("Zuster"));
    if (v || m) return woord(QStringLiteral("1/2-Broer/Zuster"), QStringLiteral("1/2-Broer"), QStringLiteral("1/2-Zuster"));
    return QString();
}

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
    static const QStringList velden = [] {
        QStringList v = {QStringLiteral("Vluchtdatum"), QStringLiteral("Vluchtcode"), QStringLiteral("Getekende"),
                         QStringLiteral("Snelheid")};
        for (int i = 1; i <= 16; ++i) v << reports::Niv("Prijs", i);
        return v;
    }();
    return velden;
}

// Collects the qualifying lines of one bird.
void Verzamel(std::set<QString>& lijst, db::Dataset& prest, reports::VluchtenOpslag& vluchten, const FamilieSleutel& duif,
              const QString& geslacht, bool vader, bool moeder, bool kind, const FamilieKeuze& k) {
    reports::ResultatenWandeling w(prest, db::Filter::Eq(QStringLiteral("DuifJaar"), duif.jaar) &&
                                              db::Filter::Eq(QStringLiteral("DuifOrgan"), duif.organ) &&
                                              db::Filter::Eq(QStringLiteral("DuifRing"), duif.ring),
                                   GelezenVelden());
    db::Dataset& r = w.Rijen();
    const QChar sep = text::GetFormatSettings().dateSeparator;
    while (w.Volgende()) {
        const QDate datum = r.FieldByName("Vluchtdatum").AsDate();
        const QString code = r.FieldByName("Vluchtcode").AsString();
        const reports::VluchtGegevens* v = vluchten.Zoek(datum, code);
        for (int i = 1; i <= 16; ++i) {
            const int n = v ? v->aantal[size_t(i)] : 0;
            const int p = r.FieldByName(reports::Niv("Prijs", i)).AsInteger();
            if (!k.niveaus[size_t(i)] || n == 0 || n < k.minMee || p == 0 || qint64(k.minVerhouding) * p > n) continue;
            TBestPresRec rec;
            rec.SetVluchtcode(code);
            rec.SetLosplaats(v->losplaats.left(20));
            rec.SetVluchtdatum(datum.isValid() ? datum.toString(QStringLiteral("dd") + sep + QStringLiteral("MM") + sep +
                                                               QStringLiteral("yyyy"))
                                               : QString());
            rec.SetNiveau(k.namen[size_t(i)]);
            rec.SetDuifOrgan(duif.organ);
            rec.SetDuifJaar(QString::number(duif.jaar));
            rec.SetDuifRing(duif.ring);
            rec.SetGeslacht(geslacht);
            rec.SetGetekende(QString::number(r.FieldByName("Getekende").AsInteger()));
            rec.SetPrijs(QString::number(p));
            rec.SetAantalDuiven(QString::number(n));
            if (vader) rec.SetZelfdeVader(QStringLiteral("J"));
            if (moeder) rec.SetZelfdeMoeder(QStringLiteral("J"));
            if (kind) rec.SetKind(QStringLiteral("J"));
            rec.SetWindrichting(v->windrichting.left(3));
            QString afstand;
            if (v->afstand != 0) {
                if (k.engels) {
                    const QString t = reports::Vast(v->afstand, 8, 4);
                    afstand = t.left(t.size() - 5) + u':' + t.right(4);
                } else {
                    afstand = reports::Vast(v->afstand, 8, 3);
                }
            }
            rec.SetAfstand(afstand);
            const double snelheid = r.FieldByName("Snelheid").AsFloat();
            rec.SetSnelheid(snelheid == 0 ? QString() : reports::Vast(snelheid, 8, 3));
            lijst.insert(rec.SorteerSleutel() + rec.Tekst());
        }
    }
}

}  // namespace

int MinVerhouding(double minPerc) {
    if (minPerc >= 100) return 0;
    return int(100.0 / (100.0 - minPerc) + 0.5);
}

QStringList FamilieRapport(db::Dataset& duiven, db::Dataset& prest, db::Dataset& vluchten, const FamilieSleutel& s,
                           int modus, const FamilieKeuze& keuze) {
    const QString ringTekst = core::RingToText(s.organ, s.jaar ? QString::number(s.jaar) : QString(), s.ring);
    std::set<QString> lijst;
    reports::VluchtenOpslag vluchtOpslag(vluchten);
    Ouders ouders;
    bool subjectGevonden = false;

    db::Dataset cursor(QStringLiteral("tbFamilie"));
    cursor.SetDatabaseName(duiven.DatabaseName());
    cursor.SetTableName(duiven.TableName());
    cursor.SetReadOnly(true);
    cursor.Open();
    if (!s.ring.isEmpty() && cursor.FindKey({s.jaar, s.organ, s.ring})) {
        ouders = LeesOuders(cursor);
        subjectGevonden = true;
    }
    if (subjectGevonden) {
        for (cursor.First(); !cursor.Eof(); cursor.Next()) {
            FamilieSleutel r{cursor.FieldByName("DuifJaar").AsInteger(), ZonderSlotspaties(cursor.FieldByName("DuifOrgan").AsString()),
                             ZonderSlotspaties(cursor.FieldByName("DuifRing").AsString())};
            const bool zelf = r.jaar == s.jaar && r.organ == s.organ && r.ring == s.ring;
            const QString geslacht = cursor.FieldByName("Geslacht").AsString();
            if (modus == 0) {
                if (zelf) Verzamel(lijst, prest, vluchtOpslag, r, geslacht, false, false, false, keuze);
                continue;
            }
            if (zelf) continue;
            const Ouders o = LeesOuders(cursor);
            const bool vader = !o.vRing.isEmpty() && o.vOrgan == ouders.vOrgan && o.vJaar == ouders.vJaar && o.vRing == ouders.vRing;
            const bool moeder = !o.mRing.isEmpty() && o.mOrgan == ouders.mOrgan && o.mJaar == ouders.mJaar && o.mRing == ouders.mRing;
            const bool kind = (!o.vRing.isEmpty() && o.vOrgan == s.organ && o.vJaar == s.jaar && o.vRing == s.ring) ||
                              (!o.mRing.isEmpty() && o.mOrgan == s.organ && o.mJaar == s.jaar && o.mRing == s.ring);
            if (vader || moeder || kind) Verzamel(lijst, prest, vluchtOpslag, r, geslacht, vader, moeder, kind, keuze);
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
    for (const QString& t : lijst) uit << RapportRegel(TBestPresRec(t.mid(9)));
    return uit;
}

}  // namespace overview
