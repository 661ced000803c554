/*
 * Gathers the birds of a breeding year in memory first, then writes them to the work table and
 * reads that table back as text lines. The parents of the year's pairs go in before the birds with
 * a loft, so a bird found both ways keeps one entry whose box comes before its loft. Both sources
 * are walked through cursors of their own, and the work table is not touched until both walks are
 * done. Reading the lines back from the table gives them its key order instead of the order of
 * collection.
 */
#include "lists/Aanwezig.h"

#include <QHash>
#include <vector>

#include "core/Hulpfuncties.h"
#include "core/Schema.h"
#include "lists/DfSel.h"
#include "platform/db/Dataset.h"

namespace lists {

QString AanwezigRegel(const QString& land, const QString& organ, const QString& jaar, const QString& ring,
                      const QString& locatie) {
    const QString leeg;
    const QString blank = QStringLiteral(" ");
    // leftJustified only fills up here, as its truncate argument stays false; that is what lets a
    // long Locatie run on.
    return core::PadRight(leeg, land, 5, blank) + blank + core::PadRight(leeg, organ, 6, blank) +
           core::PadRight(leeg, jaar, 4, blank) + QStringLiteral("-") + core::PadRight(leeg, ring, 7, blank) +
           QStringLiteral("  ") + locatie.leftJustified(20, u' ');
}

namespace {

// The year stays a QVariant so that a null year reaches the work table as null and not as a number
// or text.
struct Aanwezige {
    QVariant jaar;
    QString organ, ring, land, locatie;
};

// The birds by their key, in the order they were first added.
class Verzameling {
public:
    // Adds a bird, or only joins `plaats` to the entry it already has: "A" and then "B" gives
    // "A;B", and a repeated place is repeated too. `land` is called for a new key only, which
    // spares the lookup for a parent that occurs in several pairs.
    void Voegtoe(const QVariant& jaar, const QString& organ, const QString& ring, const QString& plaats,
                 const std::function<QString()>& land) {
        // The separator keeps the parts apart: organ "A" with ring "B1" differs from "AB" with
        // "1". A null year gets "-", so it does not fall together with year 0.
        const QString sleutel = (jaar.isNull() ? QStringLiteral("-") : jaar.toString()) + u'\x1f' + organ + u'\x1f' + ring;
        const auto it = index_.constFind(sleutel);
        if (it != index_.constEnd()) {
            rijen_[size_t(*it)].locatie += QStringLiteral(";") + plaats;
            return;
        }
        // The size before push_back is the position of the new row. Positions stay valid when the
        // vector grows, where pointers would not.
        index_.insert(sleutel, int(rijen_.size()));
        rijen_.push_back({jaar, organ, ring, land(), plaats});
    }
    const std::vector<Aanwezige>& Rijen() const { return rijen_; }

private:
    QHash<QString, int> index_;
    std::vector<Aanwezige> rijen_;
};

}  // namespace

std::optional<QStringList> MaakAanwezigeDuiven(const QString& kweekJaar, db::Dataset& koppels, db::Dataset& duiven,
                                               db::Dataset& dfSel2) {
    if (kweekJaar.size() != 4 || !core::IsAllDigits(kweekJaar)) return std::nullopt;
    // "Ringnummer" and 16 blanks make 26 characters, the width in front of Locatie in
    // AanwezigRegel (5+1+6+4+1+7+2), so the second heading stands above that column.
    QStringList regels = {QStringLiteral("Lijst aanwezige duiven"), QString(),
                          QStringLiteral("Ringnummer") + QString(16, u' ') + QStringLiteral("Koppel of hok"), QString()};

    Verzameling bij;
    // The pairs of the year; the year as text has no leading zero, so "0999" finds none.
    if (QString::number(kweekJaar.toInt()) == kweekJaar) {
        auto paren = EigenCursor(koppels, QString(), db::Filter::Eq(QStringLiteral("Jaar"), kweekJaar.toInt()));
        // A second cursor on the pigeon file, used only to look up the parents' countries.
        auto zoek = EigenCursor(duiven, QString(), db::Filter());
        db::Dataset& k = *paren;
        for (k.First(); !k.Eof(); k.Next()) {
            const QString bak = core::BakMetStreep(k.FieldByName(QStringLiteral("Baknr")).AsString());
            for (const QString& ouder : {QStringLiteral("Vader"), QStringLiteral("Moeder")}) {
                const QString ring = k.FieldByName(ouder + QStringLiteral("Ring")).AsString();
                // A parent without a ring is passed over; the other parent of the pair is still
                // taken.
                if (ring.isEmpty()) continue;
                const QVariant jaar = k.FieldByName(ouder + QStringLiteral("Jaar")).Value();
                const QString organ = k.FieldByName(ouder + QStringLiteral("Organ")).AsString();
                bij.Voegtoe(jaar, organ, ring, bak, [&] {
                    // The parent's country from the pigeon file; empty when it is not there.
                    if (jaar.isNull() || !zoek->FindKey({jaar, organ, ring})) return QString();
                    return zoek->FieldByName(QStringLiteral("Land")).AsString();
                });
            }
        }
    }
    {
        // Every bird with a loft, whatever the loft.
        auto lofts = EigenCursor(duiven, QStringLiteral("OpDad"), db::Filter::NotBlank(QStringLiteral("Dad")));
        db::Dataset& d = *lofts;
        db::Field &dad = d.FieldByName(QStringLiteral("Dad")), &jaar = d.FieldByName(QStringLiteral("DuifJaar")),
                  &organ = d.FieldByName(QStringLiteral("DuifOrgan")), &ring = d.FieldByName(QStringLiteral("DuifRing")),
                  &land = d.FieldByName(QStringLiteral("Land"));
        for (d.First(); !d.Eof(); d.Next()) {
            const QString hok = dad.AsString();
            // A loft of only blanks can pass the NotBlank filter, so it is dropped here.
            if (hok.trimmed().isEmpty()) continue;
            bij.Voegtoe(jaar.Value(), organ.AsString(), ring.AsString(), hok, [&land] { return land.AsString(); });
        }
    }

    dfSel2.Close();
    core::CreateTable(dfSel2.DatabaseName(), dfSel2.TableName());
    dfSel2.Open();
    {
        // Covers the filling and the reading back, so that attached controls do not follow every
        // row.
        db::ControlsDisabledGuard stil(dfSel2);
        db::Transaction tx({&dfSel2});
        for (const Aanwezige& a : bij.Rijen()) {
            dfSel2.Append();
            dfSel2.FieldByName(QStringLiteral("DuifJaar")).SetValue(a.jaar);
            dfSel2.FieldByName(QStringLiteral("DuifOrgan")).SetAsString(a.organ);
            dfSel2.FieldByName(QStringLiteral("DuifRing")).SetAsString(a.ring);
            dfSel2.FieldByName(QStringLiteral("Locatie")).SetAsString(a.locatie);
            dfSel2.FieldByName(QStringLiteral("Land")).SetAsString(a.land);
            dfSel2.Post();
        }
        tx.Commit();
        for (dfSel2.First(); !dfSel2.Eof(); dfSel2.Next()) {
            auto v = [&dfSel2](const char* n) { return dfSel2.FieldByName(QLatin1String(n)).AsString(); };
            regels << AanwezigRegel(v("Land"), v("DuifOrgan"), v("DuifJaar"), v("DuifRing"), v("Locatie"));
        }
        // Leaves the caller's work table on its first row after the read to the end.
        dfSel2.First();
    }
    return regels;
}

}  // namespace lists
