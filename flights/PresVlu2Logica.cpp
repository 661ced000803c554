#include "flights/PresVlu2Logica.h"

#include "core/EditionType.h"
#include "core/Hulpfuncties.h"
#include "core/Schema.h"
#include "core/Unit3.h"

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

    if (ps.Active() && !vl.IsEmpty()) {
        for (ps.First(); !ps.Eof(); ps.Next()) {
            std::array<int, core::kNiveaus> prijs{};
            for (int n = 1; n <= core::kNiveaus; ++n) prijs[size_t(n - 1)] = ps.FieldByName(Niv("Prijs", n)).AsInteger();
            pk.Insert();
            pk.FieldByName("KlasseringsPerc").SetAsFloat(KlasseringsPerc(aantal, prijs));
            for (const char* veld : {"DuifOrgan", "DuifJaar", "DuifRing", "KloktijdUur", "KloktijdMin", "KloktijdSec", "Duifnaam",
                                     "Geslacht", "Snelheid", "Opmerking", "Getekende"})
                pk.FieldByName(veld).SetValue(ps.FieldByName(veld).Value());
            const QDate klok = ps.FieldByName("KloktijdDatum").AsDate();
            const QDate vlucht = ps.FieldByName("Vluchtdatum").AsDate();
            pk.FieldByName("KloktijdDatum").SetAsDate(!klok.isValid() || klok < vlucht ? LateKlokdatum() : klok);
            for (int n = 1; n <= core::kNiveaus; ++n)
                for (const char* veld : {"Prijs", "Punten", "PresPunten", "PuntenExtra"})
                    pk.FieldByName(Niv(veld, n)).SetValue(ps.FieldByName(Niv(veld, n)).Value());
            pk.Post();
        }
    }
    int nr = 0;
    for (pk.First(); !pk.Eof(); pk.Next()) {
        pk.Edit();
        pk.FieldByName("Volgnummer").SetAsInteger(++nr);
        pk.Post();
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
