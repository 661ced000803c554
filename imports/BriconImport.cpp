/*
 * Turns the pigeon records of a read clock file into bird and result writes for a list of chosen
 * flights. The records are parsed once, then gone through twice per slot: the first pass writes
 * nominations and clock times for records of that slot's flight, the second offers the birds
 * alone. One ImportRun collects the writes and refusals of all slots. Two sets live across the
 * slots as well: one stops weiger from passing on a record number again, the other spares the
 * second pass birds already written complete.
 */
#include "imports/BriconImport.h"

#include <limits>
#include <QSet>
#include <set>

#include "imports/Velden.h"

namespace imports {

namespace {

// The bird of a record, or the reason it has none (a ring that does not
// fit the key is refused, never cut).
bool RecordDuif(const TBriconDuifRecord& rec, DuifVelden& d, QString& reden) {
    d.sleutel.organ = rec.Organ();
    d.sleutel.ring = rec.Ring();
    if (!LeesRingJaar(rec.Jaar(), d.sleutel.jaar)) {
        reden = QStringLiteral("Ongeldig ringjaar");
        return false;
    }
    if (!d.sleutel.Geldig()) {
        reden = QStringLiteral("Geen ringnummer");
        return false;
    }
    reden = SleutelTeLang(d.sleutel, rec.RingAfgekapt());
    if (!reden.isEmpty()) return false;
    const QString geslacht = rec.Geslacht().toUpper();
    if (geslacht == u"M" || geslacht == u"V") d.geslacht = geslacht;
    if (!rec.Land().isEmpty()) d.land = rec.Land();
    d.aanvullen = true;
    return true;
}

// The nomination and, for evaluation "1", the clock of a nominated record.
bool RecordPrestatie(const TBriconDuifRecord& rec, const QString& positie, PrestatieVelden& p, QString& reden) {
    const Geheel g = LeesGeheel(positie);
    // The value must fit 16 bits although the field is an int: 40000 is refused, a negative number
    // down to -32768 passes.
    if (!g.IsOk() || g.waarde < std::numeric_limits<qint16>::min() || g.waarde > std::numeric_limits<qint16>::max()) {
        reden = QStringLiteral("Ongeldige positie");
        return false;
    }
    p.getekende = int(g.waarde);
    // With another evaluation the nomination alone is the result; the clock fields are not looked
    // at, so a malformed time does not refuse such a record.
    if (rec.Evaluatie() != u"1") return true;
    const std::optional<Kloktijd> tijd = MaakKloktijd(rec.KlokUur(), rec.KlokMinuut(), rec.KlokSeconde());
    if (!tijd) {
        reden = QStringLiteral("Ongeldige kloktijd");
        return false;
    }
    const std::optional<QDate> datum = MaakDatum(rec.KlokDag(), rec.KlokMaand(), rec.KlokJaar());
    if (!datum) {
        reden = QStringLiteral("Ongeldige klokdatum");
        return false;
    }
    // Set after both time and date have parsed, so a clock time does not go out without its date.
    p.klokTijd = std::array<int, 3>{tijd->uur, tijd->minuut, tijd->seconde};
    p.klokDatum = *datum;
    return true;
}

}  // namespace

QString Nominatie(const TBriconDuifRecord& rec, const std::array<bool, 4>& categorie) {
    const QString posities[4] = {rec.Positie1(), rec.Positie2(), rec.Positie3(), rec.Positie4()};
    QString uit;
    // There is no break, so a later category replaces an earlier one: positions "3", "0", "7" and
    // empty with all four checked give "7", and "3" when the third is unchecked.
    for (int i = 0; i < 4; ++i)
        if (categorie[size_t(i)] && !posities[i].isEmpty() && posities[i] != u"0") uit = posities[i];
    return uit;
}

ImportVerslag ImporteerBricon(const TBriconFile& bestand, const std::vector<BriconSlot>& vakken, ImportTabellen& tabellen,
                              const Voortgang& voortgang) {
    const QStringList& lijst = bestand.Duiven();
    std::vector<TBriconDuifRecord> records;
    records.reserve(size_t(lijst.size()));
    for (const QString& tekst : lijst) records.emplace_back(tekst);

    ImportRun run(tabellen);
    run.Geweigerd().ZetEenheid(QStringLiteral("record"), QStringLiteral("records"));
    // A record is reported once, however many vakken meet it.
    std::set<int> gemeld;
    // A bad ring fails again in each pass that reads it, so with two slots one record could
    // otherwise be counted four times.
    auto weiger = [&](int nummer, const QString& reden) {
        if (gemeld.insert(nummer).second) run.Weiger(nummer, reden);
    };
    for (size_t i = 0; i < records.size(); ++i)
        if (records[i].TeVeelVelden()) run.Weiger(int(i) + 1, TeVeelVeldenTekst());

    // A bird written once in this run is as the file has it; its later
    // records change nothing more.
    QSet<QString> klaar;
    auto schrijf = [&](int nummer, const RecordWerk& werk) {
        run.Schrijf(nummer, werk);
        // Needs werk.duif to be set; both passes fill it before they call this.
        const DuifVelden& d = *werk.duif;
        // A bird without a sex or country stays out of the set, so that a later record can still
        // supply it.
        if (d.geslacht && d.land) klaar.insert(QString::number(d.sleutel.jaar) + u'|' + d.sleutel.organ + u'|' + d.sleutel.ring);
    };
    // Two passes per slot: 3 slots and 100 records make 600 steps.
    const int totaal = int(vakken.size() * records.size() * 2);
    int stap = 0;
    for (const BriconSlot& slot : vakken) {
        const bool vluchtBestaat = run.Schrijver().VluchtBestaat(slot.datum, slot.code);
        for (size_t i = 0; i < records.size() && vluchtBestaat; ++i) {
            if (voortgang) voortgang(++stap, totaal);
            const TBriconDuifRecord& rec = records[i];
            const QString positie = Nominatie(rec, slot.categorie);
            // Not a refusal: the record belongs to another flight or has no nomination here, and
            // its bird still comes up in the second pass.
            if (rec.VluchtID() != slot.vluchtId || positie.isEmpty()) continue;
            RecordWerk werk;
            DuifVelden d;
            PrestatieVelden p;
            QString reden;
            if (!RecordDuif(rec, d, reden) || !RecordPrestatie(rec, positie, p, reden)) {
                weiger(int(i) + 1, reden);
                continue;
            }
            p.duif = d.sleutel;
            p.datum = slot.datum;
            p.code = slot.code;
            werk.duif = d;
            werk.prestatie = p;
            schrijf(int(i) + 1, werk);
        }
        // The first pass did not run, so its steps are added at once and the progress still ends
        // at totaal.
        if (!vluchtBestaat) stap += int(records.size());
        // No test on the flight here: birds of other flights in the file are offered too, even
        // when the slot's own flight does not exist.
        for (size_t i = 0; i < records.size(); ++i) {
            if (voortgang) voortgang(++stap, totaal);
            RecordWerk werk;
            DuifVelden d;
            QString reden;
            if (!RecordDuif(records[i], d, reden)) {
                weiger(int(i) + 1, reden);
                continue;
            }
            if (klaar.contains(QString::number(d.sleutel.jaar) + u'|' + d.sleutel.organ + u'|' + d.sleutel.ring)) continue;
            werk.duif = d;
            schrijf(int(i) + 1, werk);
        }
    }
    return run.Einde();
}

}  // namespace imports
