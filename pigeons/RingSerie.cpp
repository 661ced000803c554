/*
 * Makes a run of pigeon records from a start and an end ring. AnalyseerStartRing splits the start
 * ring, ControleerEindRing checks the end against that split and yields the last number, and
 * VoegRingSerieToe writes the birds, building each ring with SerieRing. The caller must check
 * geldig and the end ring first, because the writing step tests neither.
 */
#include "pigeons/RingSerie.h"

#include "core/Hulpfuncties.h"
#include "platform/db/Dataset.h"

#include <optional>

namespace pigeons {

namespace {

bool IsCijfer(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

}  // namespace

StartRing AnalyseerStartRing(const QString& ring) {
    StartRing s;
    // Walks back over the trailing digits: "98-0012" gives prefix "98-", 4 digits and number 12.
    // With fewer than two digits nummer stays 0 and geldig false, though prefix and cijfers are
    // filled.
    int i = int(ring.size());
    while (i > 0 && IsCijfer(ring[i - 1])) --i;
    s.prefix = ring.left(i);
    s.cijfers = int(ring.size()) - i;
    if (s.cijfers < 2) return s;
    s.nummer = ring.mid(i).toLongLong();
    s.geldig = true;
    return s;
}

EindRingFout ControleerEindRing(const StartRing& start, const QString& startRing, const QString& eindRing,
                                qint64& eindNummer) {
    // Equal prefix and equal length together mean that both numbers have the same digit count, so
    // the padding in SerieRing fits the whole series.
    if (eindRing.left(int(start.prefix.size())) != start.prefix || eindRing.size() != startRing.size())
        return EindRingFout::AnderPrefix;
    const QString deel = eindRing.mid(int(start.prefix.size()));
    if (!core::IsAllDigits(deel)) return EindRingFout::GeenNummer;
    eindNummer = deel.toLongLong();
    if (eindNummer < start.nummer) return EindRingFout::Kleiner;
    // Both ends count: 1 to 200 is allowed, 1 to 201 is too large.
    if (eindNummer - start.nummer + 1 > kMaxSerie) return EindRingFout::TeGroot;
    return EindRingFout::Geen;
}

QString EindRingMelding(EindRingFout fout) {
    switch (fout) {
        case EindRingFout::Geen: return {};
        case EindRingFout::AnderPrefix:
        case EindRingFout::GeenNummer: return QStringLiteral("Ongeldig eind ringnummer");
        case EindRingFout::Kleiner: return QStringLiteral("Eindringnummer is kleiner dan startringnummer");
        case EindRingFout::TeGroot: return QStringLiteral("Serie is groter dan 200 duiven!");
    }
    return {};
}

QString SerieRing(const StartRing& start, qint64 nummer) {
    // Number 12 with four digits becomes "0012".
    return start.prefix + QString::number(nummer).rightJustified(start.cijfers, QLatin1Char('0'));
}

int VoegRingSerieToe(db::Dataset& duiven, const SerieWaarden& w, const StartRing& start, qint64 eind,
                     const std::function<void(const QString&)>& voortgang) {
    duiven.CheckBrowseMode();
    // The key search below passes year, organisation and ring, so the cursor must stand on the
    // index with the empty name; it stays there afterwards.
    if (!duiven.IndexName().isEmpty()) duiven.SetIndexName(QString());
    // The year as the field stores it: one it cannot hold becomes 1900.
    QString jaar = w.jaar.trimmed();
    bool getal = false;
    const int waarde = jaar.toInt(&getal);
    if (!jaar.isEmpty() && (!getal || waarde < -32768 || waarde > 32767)) jaar = QStringLiteral("1900");
    int toegevoegd = 0;
    // Held in an optional so that the catch block can end the transaction before Refresh, not only
    // when the function returns.
    std::optional<db::Transaction> tx(std::in_place, std::initializer_list<db::Dataset*>{&duiven});
    try {
        for (qint64 nummer = start.nummer; nummer <= eind; ++nummer) {
            const QString ring = SerieRing(start, nummer);
            // Without a year no search is done, and each ring goes to the table as a new row.
            if (!jaar.isEmpty() && duiven.FindKey({jaar.toInt(), w.organ, ring})) continue;

            duiven.Insert();
            try {
                duiven.FieldByName(QStringLiteral("DuifJaar")).SetAsString(jaar);
            } catch (const std::exception&) {
                // The replaced year stays in force, so later numbers are searched and stored with
                // 1900 as well.
                jaar = QStringLiteral("1900");
                duiven.FieldByName(QStringLiteral("DuifJaar")).SetAsString(jaar);
            }
            duiven.FieldByName(QStringLiteral("DuifOrgan")).SetAsString(w.organ);
            duiven.FieldByName(QStringLiteral("DuifRing")).SetAsString(ring);
            duiven.FieldByName(QStringLiteral("DuifRingKort")).SetAsString(core::MakeDuifRingKort(ring));
            duiven.FieldByName(QStringLiteral("Land")).SetAsString(w.land);
            duiven.FieldByName(QStringLiteral("Fokker")).SetAsString(w.fokker);
            duiven.FieldByName(QStringLiteral("Duifcode1")).SetAsString(w.duifcode.left(1));
            // Runs inside the try block, so an exception from the callback undoes the series too.
            if (voortgang) voortgang(core::RingToText(w.organ, w.jaar, ring));
            duiven.Post();
            // A rule that refuses the row cancels it without an error.
            if (duiven.State() != db::DsState::Browse) throw SerieFout();
            ++toegevoegd;
        }
        tx->Commit();
    } catch (...) {
        // A row still being inserted is dropped before the rollback.
        if (duiven.Editing()) duiven.Cancel();
        tx.reset();  // rolls back before the cursor reads again
        duiven.Refresh();
        throw SerieFout();
    }
    duiven.Refresh();
    return toegevoegd;
}

}  // namespace pigeons
