/*
 * Builds the text on a bird's siblings in one walk over the pigeon file. The parents of the
 * current bird give a coarse filter on ring alone; each row it lets through is then compared on
 * the parents' whole keys. A sibling is reported to `opSibling` first, then its results are asked,
 * and only one with results adds to the text. Without a current bird or a known parent, the text
 * ends after its heading.
 */
#include "lists/BroersZusters.h"

#include "core/Hulpfuncties.h"
#include "lists/DfSel.h"
#include "platform/db/Dataset.h"

namespace lists {

QString Verwantschap(const QString& geslacht, bool volle) {
    const QString soort = geslacht == QStringLiteral("M")   ? QStringLiteral("Broer")
                          : geslacht == QStringLiteral("V") ? QStringLiteral("Zuster")
                                                            : QStringLiteral("Broer") + QStringLiteral("/") + QStringLiteral("Zuster");
    return volle ? soort : QStringLiteral("1/2-") + soort;
}

namespace {

// A parent's key as text. The ring alone decides whether the parent is known.
struct Ouder {
    QString organ, jaar, ring;
    bool Bekend() const { return !ring.isEmpty(); }
    bool operator==(const Ouder& o) const { return organ == o.organ && jaar == o.jaar && ring == o.ring; }
};

// `wie` is the front part of the field names: "Vader" reads VaderOrgan, VaderJaar and VaderRing.
Ouder LeesOuder(db::Dataset& d, const QString& wie) {
    return {d.FieldByName(wie + QStringLiteral("Organ")).AsString(), d.FieldByName(wie + QStringLiteral("Jaar")).AsString(),
            d.FieldByName(wie + QStringLiteral("Ring")).AsString()};
}

// Compares the ring only, so a parent with the same ring but another year passes here and is
// turned down by the key comparison in the walk.
db::Filter OuderFilter(const QString& wie, db::Dataset& duif) {
    return db::Filter::Eq(wie + QStringLiteral("Ring"), duif.FieldByName(wie + QStringLiteral("Ring")).AsString());
}

}  // namespace

QString BroersZustersTekst(db::Dataset& duif, const BestePrestatiesFn& bestePrestaties,
                           const std::function<void(const QVariantList&)>& opSibling) {
    const bool er = duif.Active() && !duif.IsEmpty();
    auto veld = [](db::Dataset& d, const char* n) { return d.FieldByName(QLatin1String(n)).AsString(); };
    const QString organ = er ? veld(duif, "DuifOrgan") : QString();
    const QString jaar = er ? veld(duif, "DuifJaar") : QString();
    const QString ring = er ? veld(duif, "DuifRing") : QString();
    QString tekst = core::RingToText(organ, jaar, ring) + QStringLiteral("\n") + QStringLiteral("Prestaties broers en zusters") +
                    QStringLiteral("\n\n");
    if (!er) return tekst;
    const Ouder vader = LeesOuder(duif, QStringLiteral("Vader"));
    const Ouder moeder = LeesOuder(duif, QStringLiteral("Moeder"));
    std::vector<db::Filter> delen;
    if (vader.Bekend()) delen.push_back(OuderFilter(QStringLiteral("Vader"), duif));
    if (moeder.Bekend()) delen.push_back(OuderFilter(QStringLiteral("Moeder"), duif));
    if (delen.empty()) return tekst;

    // The filter narrows the walk to birds with one of the parents' rings; the
    // whole keys compare here.
    auto cursor = EigenCursor(duif, QString(), db::Filter::Any(delen));
    db::Dataset& d = *cursor;
    for (d.First(); !d.Eof(); d.Next()) {
        const QString o = veld(d, "DuifOrgan"), j = veld(d, "DuifJaar"), r = veld(d, "DuifRing");
        // The bird shares its own parents and so passes the filter; it must not be listed as its
        // own sibling.
        if (o == organ && j == jaar && r == ring) continue;
        // Without the Bekend test, two birds that both lack a father would compare as having the
        // same one.
        const bool zelfdeVader = vader.Bekend() && LeesOuder(d, QStringLiteral("Vader")) == vader;
        const bool zelfdeMoeder = moeder.Bekend() && LeesOuder(d, QStringLiteral("Moeder")) == moeder;
        if (!zelfdeVader && !zelfdeMoeder) continue;
        // Also called for siblings that get no lines below because they have no results.
        if (opSibling) opSibling(d.FieldValues(QStringLiteral("DuifJaar;DuifOrgan;DuifRing")));
        const QString beste = bestePrestaties ? bestePrestaties(o, d.FieldByName(QStringLiteral("DuifJaar")).AsInteger(), r) : QString();
        if (beste.isEmpty()) continue;
        // Both parents must be known and equal for a full sibling: with the same father and no
        // mother recorded for either bird, a cock becomes "1/2-Broer".
        tekst += Verwantschap(veld(d, "Geslacht"), zelfdeVader && zelfdeMoeder) + QStringLiteral(":") + QStringLiteral("\n");
        tekst += core::RingToText(o, j, r) + QStringLiteral("\n");
        const QString naam = veld(d, "Duifnaam");
        if (!naam.isEmpty()) tekst += naam + QStringLiteral("\n");
        // The first line end closes the results, the second makes the empty line between siblings.
        tekst += beste + QStringLiteral("\n\n");
    }
    return tekst;
}

}  // namespace lists
