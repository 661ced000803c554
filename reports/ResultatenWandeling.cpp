/*
 * Walks through result rows and finds the flight and the bird that belong to them.
 * ResultatenWandeling reads through a cursor of its own, while the two Zoek methods keep what they
 * looked up, so a flight or bird that returns in later rows costs no second search of the table.
 */
#include "reports/ResultatenWandeling.h"

#include "platform/db/Dataset.h"
#include "platform/db/Reader.h"
#include "reports/RapportHulp.h"

namespace reports {

// Table, index and filter of `prest` are taken over once, here; later changes to them are not
// followed. A filter that is set on `prest` but switched off does not count.
ResultatenWandeling::ResultatenWandeling(db::Dataset& prest, const db::Filter& filter, const QStringList& velden)
    : rijen_(std::make_unique<db::Dataset>(prest.Name() + QStringLiteral("Wandeling"))) {
    rijen_->SetDatabaseName(prest.DatabaseName());
    rijen_->SetTableName(prest.TableName());
    rijen_->SetIndexName(prest.IndexName());
    rijen_->SetFilter(prest.Filtered() ? prest.GetFilter() && filter : filter);
    rijen_->SetFiltered(true);
    rijen_->SetReadOnly(true);
    lezer_ = std::make_unique<db::RecordReader>(*rijen_, velden);
}

ResultatenWandeling::~ResultatenWandeling() = default;

bool ResultatenWandeling::Volgende() { return lezer_->Next(); }

// Gives null when the flight is not found or the table is closed. That null is kept too, so the
// same flight is not searched again, even if the table is opened later. The store owns the result.
const VluchtGegevens* VluchtenOpslag::Zoek(const QDate& datum, const QString& code) {
    const QString c = ZonderSlotspaties(code);
    const std::pair<qint64, QString> sleutel{datum.toJulianDay(), c};
    auto it = gezien_.constFind(sleutel);
    if (it != gezien_.cend()) return it->get();
    std::shared_ptr<VluchtGegevens> v;
    QStringList velden = {QStringLiteral("Afstand"), QStringLiteral("Temperatuur"), QStringLiteral("Windrichting"),
                          QStringLiteral("Losplaats")};
    for (int n = 1; n <= 16; ++n) velden << Niv("AantalDuiven", n);
    if (vluchten_.Active()) {
        const QVariant r = vluchten_.Lookup(QStringLiteral("Vluchtdatum;Vluchtcode"), {datum, c}, velden.join(u';'));
        if (r.isValid()) {
            const QVariantList l = r.toList();
            v = std::make_shared<VluchtGegevens>();
            v->afstand = l.value(0).toDouble();
            v->temperatuur = l.value(1).toInt();
            v->windrichting = ZonderSlotspaties(l.value(2).toString());
            v->losplaats = l.value(3).toString();
            // Four other fields come first in the list, so the counts of levels 1 to 16 stand at
            // places 4 to 19.
            for (int n = 1; n <= 16; ++n) v->aantal[size_t(n)] = l.value(3 + n).toInt();
        }
    }
    gezien_.insert(sleutel, v);
    return v.get();
}

// Successive results of one bird are answered from the last key, without building the text key. As
// with flights, a bird not found is remembered as null.
const DuifGegevens* DuivenOpslag::Zoek(const DuifSleutel& s) {
    if (laatste_ && *laatste_ == s) return laatsteGegevens_;
    laatste_.reset();  // until this bird is known
    const QString sleutel = QString::number(s.jaar) + u'|' + s.organ + u'|' + s.ring;
    auto it = gezien_.constFind(sleutel);
    if (it != gezien_.cend()) {
        laatste_ = s;
        return laatsteGegevens_ = it->get();
    }
    std::shared_ptr<DuifGegevens> d;
    QStringList velden = {QStringLiteral("Geslacht"),   QStringLiteral("Duifnaam"),   QStringLiteral("VaderJaar"),
                          QStringLiteral("VaderOrgan"), QStringLiteral("VaderRing"),  QStringLiteral("MoederJaar"),
                          QStringLiteral("MoederOrgan"), QStringLiteral("MoederRing")};
    for (int n = 1; n <= 10; ++n) velden << QStringLiteral("Duifcode%1").arg(n);
    if (duiven_.Active()) {
        const QVariant r = duiven_.Lookup(QStringLiteral("DuifJaar;DuifOrgan;DuifRing"), {s.jaar, s.organ, s.ring},
                                          velden.join(u';'));
        if (r.isValid()) {
            const QVariantList l = r.toList();
            d = std::make_shared<DuifGegevens>();
            d->geslacht = l.value(0).toString();
            d->naam = l.value(1).toString();
            // A missing year becomes an empty text, which keeps an unknown parent apart from one
            // with year 0.
            const auto jaar = [](const QVariant& v) { return v.isNull() ? QString() : QString::number(v.toInt()); };
            d->vader = {jaar(l.value(2)), ZonderSlotspaties(l.value(3).toString()), ZonderSlotspaties(l.value(4).toString())};
            d->moeder = {jaar(l.value(5)), ZonderSlotspaties(l.value(6).toString()), ZonderSlotspaties(l.value(7).toString())};
            // Eight fields precede the codes: Duifcode1 stands at place 8 and goes to entry 0,
            // Duifcode10 at 17 to entry 9.
            for (int n = 0; n < 10; ++n) d->codes[size_t(n)] = l.value(8 + n).toString();
        }
    }
    gezien_.insert(sleutel, d);
    laatste_ = s;
    return laatsteGegevens_ = d.get();
}

}  // namespace reports
