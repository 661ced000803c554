/*
 * Works out texts and decisions for the pigeon form from plain values and datasets. Parents are
 * looked up by organisation, year and ring, and the sex warning and own-parent refusal return an
 * empty string when there is no objection. DuifcodeLijst keeps two parallel lists, which Vul has
 * to fill before Index and Waarde can translate between codes and item positions. An address takes
 * two steps: LeesAdresVelden copies the fields out of the dataset, then AdresTekst lays them out.
 */
#include "pigeons/StamOnd2Regels.h"

#include "core/Hulpfuncties.h"
#include "platform/db/Dataset.h"

namespace pigeons {

bool IsOrganSlotLand(const QString& land) {
    static const QStringList codes = {"NL", "NLD", "B", "BEL", "BLG"};
    return codes.contains(land.toUpper());
}

bool IsRingCompleet(const QString& jaar, const QString& ring) {
    return !jaar.trimmed().isEmpty() && !ring.trimmed().isEmpty();
}

OuderGegevens ZoekOuder(const QString& organ, const QString& jaar, const QString& ring, bool toonRas) {
    OuderGegevens uit;
    // Both lookups share one try block, and the handler replaces the whole result, so a country
    // set by the first call cannot remain beside "Onbekend" when the second one throws.
    try {
        QString geslacht;
        uit.land = core::GetDuifGeslachtLand(organ, jaar, ring, geslacht);
        uit.label = toonRas ? core::GetDuifRas(organ, jaar, ring) : core::GetDuifnaam(organ, jaar, ring);
    } catch (const db::ConversionError&) {
        // A year the key cannot take while it is being typed: no such bird.
        uit = {QString(), QStringLiteral("Onbekend")};
    }
    return uit;
}

QString OuderGeslachtWaarschuwing(bool vader, const QString& organ, const QString& jaar, const QString& ring) {
    QString geslacht;
    try {
        core::GetDuifGeslachtLand(organ, jaar, ring, geslacht);
    } catch (const db::ConversionError&) {
        return {};
    }
    // This is the sex that does not fit: "V" (hen) for a father, "M" (cock) for a mother. Any
    // other value, an empty one included, gives no warning.
    const QString fout = vader ? QStringLiteral("V") : QStringLiteral("M");
    if (geslacht != fout) return {};
    return core::RingToText(organ, jaar, ring) + QStringLiteral("\n\n") +
           (vader ? QStringLiteral("Deze duif is een duivin!") : QStringLiteral("Deze duif is een doffer!"));
}

QString EigenOuderWeigering(bool vader, const RingDelen& duif, const RingDelen& ouder) {
    // Without this test, a new bird with no ring yet would match a parent whose ring is also
    // blank.
    if (duif.ring.trimmed().isEmpty()) return {};
    // Years compare as numbers ("2020" and "02020" are one year).
    const auto zelfdeJaar = [](const QString& a, const QString& b) {
        bool okA = false, okB = false;
        const int ja = a.trimmed().toInt(&okA), jb = b.trimmed().toInt(&okB);
        // Numbers are compared only when both years parse. An empty year and "0" therefore go
        // through the text comparison and differ.
        return okA && okB ? ja == jb : a.trimmed() == b.trimmed();
    };
    if (duif.organ.trimmed() != ouder.organ.trimmed() || duif.ring.trimmed() != ouder.ring.trimmed() ||
        !zelfdeJaar(duif.jaar, ouder.jaar))
        return {};
    return core::RingToText(ouder.organ.trimmed(), ouder.jaar.trimmed(), ouder.ring.trimmed()) + QStringLiteral("\n\n") +
           (vader ? QStringLiteral("Een duif kan niet zijn eigen vader zijn!")
                  : QStringLiteral("Een duif kan niet zijn eigen moeder zijn!"));
}

void DuifcodeLijst::Vul(db::Dataset& tbDuifCods) {
    // Assigning both lists drops the items of an earlier call. The two fixed entries must stay at
    // kLeeg and kNieuw, and every later append has to go to both lists to keep the positions
    // equal.
    items_ = {QStringLiteral(" "), QStringLiteral("<Nieuw>")};
    waarden_ = {QStringLiteral(" "), QStringLiteral("+")};
    tbDuifCods.CheckBrowseMode();
    const db::ControlsDisabledGuard stil(tbDuifCods);
    for (tbDuifCods.First(); !tbDuifCods.Eof(); tbDuifCods.Next()) {
        const QString code = tbDuifCods.FieldByName("DuifCode").AsString();
        items_ << code + QStringLiteral(" - ") + tbDuifCods.FieldByName("Omschrijving").AsString();
        waarden_ << code;
    }
    tbDuifCods.First();
}

int DuifcodeLijst::Index(const QString& code) const {
    if (code.trimmed().isEmpty()) return kLeeg;
    // Starting at 2 skips the two fixed entries, so "+" is not taken for a listed code. With codes
    // "A" and "B" in the table, "B" gives 3, and Waarde(3) gives "B" back.
    for (int i = 2; i < waarden_.size(); ++i)
        if (waarden_[i] == code) return i;
    return kLeeg;
}

QString DuifcodeLijst::Waarde(int index) const {
    // An index of -1, which a Qt combo box reports when nothing is selected, gives an empty value
    // here.
    if (index < 0 || index >= waarden_.size()) return {};
    const QString& w = waarden_[index];
    return w == QLatin1String(" ") ? QString() : w;
}

AdresVelden LeesAdresVelden(const db::Dataset& ds) {
    auto v = [&ds](const char* naam) {
        // FindField is used with a null test, so a dataset that lacks one of these fields yields
        // an empty string for it.
        db::Field* f = ds.FindField(naam);
        return f ? f->AsString() : QString();
    };
    // The order must follow the members of AdresVelden; all are QString, so a swap would still
    // compile.
    return {v("Adres"), v("Postcode"), v("Plaats"), v("City"), v("Land"),
            v("Tel"),   v("Fax"),      v("Mobiel"), v("Email")};
}

QString AdresTekst(const AdresVelden& a, bool engels) {
    QStringList regels;
    auto regel = [&regels](const QString& prefix, const QString& waarde) {
        if (!waarde.isEmpty()) regels << prefix + waarde;
    };
    regel({}, a.adres);
    if (engels) {
        regel({}, a.plaats);
        if (!a.city.isEmpty() || !a.postcode.isEmpty()) regels << a.city + ' ' + a.postcode;
    } else {
        if (!a.postcode.isEmpty() || !a.plaats.isEmpty()) regels << a.postcode + QStringLiteral("  ") + a.plaats;
        // Added directly because regel would drop an empty line. Postcode "1234 AB" and plaats
        // "Ede" give "1234 AB  Ede" and then a blank line; with all fields empty, this line break
        // is the whole text.
        regels << QString();
    }
    regel({}, a.land);
    regel(QStringLiteral("Tel.: "), a.tel);
    regel(QStringLiteral("Fax.: "), a.fax);
    regel(QStringLiteral("Mobiel: "), a.mobiel);
    regel(QStringLiteral("Email: "), a.email);
    QString uit;
    for (const QString& r : regels) uit += r + QLatin1Char('\n');
    return uit;
}

DatumDelen DelenVanDatum(const QDate& datum) {
    if (core::IsNulDatum(datum) || !datum.isValid()) return {};
    // The numbers are padded with zeros: 5 March 2024 becomes "05", "03" and "2024".
    return {QStringLiteral("%1").arg(datum.day(), 2, 10, QChar('0')), QStringLiteral("%1").arg(datum.month(), 2, 10, QChar('0')),
            QStringLiteral("%1").arg(datum.year(), 4, 10, QChar('0'))};
}

}  // namespace pigeons
