/*
 * Makes a new pigeon record from an existing one in a fixed order: settle the key, look for a bird
 * that already has it, take the source values, then insert and post. The values are held in memory
 * before the insert opens, so nothing copied depends on the record being built. When the table
 * raises an error during filling or posting, a record still pending is cancelled before control
 * returns.
 */
#include "pigeons/CopieDuif.h"

#include <QVariant>
#include <vector>

#include "core/Hulpfuncties.h"
#include "platform/db/Dataset.h"

namespace pigeons {

const QStringList& CopieVelden() {
    static const QStringList velden = [] {
        QStringList v = {QStringLiteral("Duifnaam"), QStringLiteral("Geslacht"), QStringLiteral("Land"),
                         QStringLiteral("Fokker"), QStringLiteral("Kleur"), QStringLiteral("Ras"),
                         QStringLiteral("Opmerkingen")};
        for (int i = 1; i <= 10; ++i) v << QStringLiteral("Duifcode%1").arg(i);
        v << QStringLiteral("VaderOrgan") << QStringLiteral("VaderJaar") << QStringLiteral("VaderRing")
          << QStringLiteral("MoederOrgan") << QStringLiteral("MoederJaar") << QStringLiteral("MoederRing")
          << QStringLiteral("Baknr") << QStringLiteral("Dad") << QStringLiteral("KleurVoorgrond")
          << QStringLiteral("KleurAchtergrond") << QStringLiteral("Handelswaarde");
        return v;
    }();
    return velden;
}

CopieUitkomst KopieerDuif(db::Dataset& bron, db::Dataset& doel, const QString& jaar, const QString& organ,
                          const QString& ring) {
    doel.CheckBrowseMode();
    // The year field decides what a typed year is: a text that is no number
    // fails here, before anything is looked up or stored.
    const QVariant sleutelJaar = jaar.trimmed().isEmpty() ? QVariant() : doel.FieldByName(QStringLiteral("DuifJaar")).Convert(jaar);
    // An empty year gives a null key and skips the lookup; whether such a bird is accepted is then
    // left to the post.
    if (!sleutelJaar.isNull() &&
        doel.Locate(QStringLiteral("DuifJaar;DuifOrgan;DuifRing"), {sleutelJaar, organ, ring}))
        return CopieUitkomst::Bestaat;

    // A closed or empty source is no error: each copied value becomes null and the new bird gets
    // only its key and short ring.
    const bool bronLeeg = !bron.Active() || bron.IsEmpty();
    std::vector<QVariant> waarden;
    for (const QString& veld : CopieVelden())
        waarden.push_back(bronLeeg ? QVariant() : bron.FieldByName(veld).Value());

    doel.Insert();
    try {
        doel.FieldByName(QStringLiteral("DuifOrgan")).SetAsString(organ);
        doel.FieldByName(QStringLiteral("DuifJaar")).SetAsString(jaar);
        doel.FieldByName(QStringLiteral("DuifRing")).SetAsString(ring);
        doel.FieldByName(QStringLiteral("DuifRingKort")).SetAsString(core::MakeDuifRingKort(ring));
        // The order of the list ties the two loops together: waarden[i] was read from
        // CopieVelden()[i].
        for (int i = 0; i < CopieVelden().size(); ++i) doel.FieldByName(CopieVelden()[i]).SetValue(waarden[size_t(i)]);
        doel.Post();
    } catch (const db::AbortError&) {
        if (doel.State() != db::DsState::Browse) doel.Cancel();
        return CopieUitkomst::Geweigerd;
    } catch (...) {
        if (doel.State() != db::DsState::Browse) doel.Cancel();
        throw;
    }
    // The state decides, not the mere return of Post: a record still open counts as refused.
    return doel.State() == db::DsState::Browse ? CopieUitkomst::Gekopieerd : CopieUitkomst::Geweigerd;
}

}  // namespace pigeons
