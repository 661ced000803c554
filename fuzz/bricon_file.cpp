// Fuzz target: the Bricon clock file: the block reader, both sorted lists
// (strictly ascending, so each record once), the season, and every pigeon
// record's accessors, nomination and whether its ring fits the key.

#include "fuzz/FuzzSupport.h"
#include "imports/BriconImport.h"

using namespace imports;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    TBriconFile f;
    f.LeesInhoud(fuzzsupport::Bytes(data, size));
    FUZZ_CHECK(f.Seizoen() == u"0000" || f.Seizoen().startsWith(QStringLiteral("20")));
    for (const QStringList* lijst : {&f.Duiven(), &f.Timers()})
        for (int i = 1; i < lijst->size(); ++i) FUZZ_CHECK(BriconVergelijk((*lijst)[i - 1], (*lijst)[i]) < 0);
    for (const QString& t : f.Timers()) FUZZ_CHECK(TBriconVluchtRecord(t).AantalVelden() >= 1);
    for (const QString& tekst : f.Duiven()) {
        const TBriconDuifRecord r(tekst);
        FUZZ_CHECK(r.AantalVelden() >= 1 && r.AantalVelden() <= TCsvRec::kMaxVelden);
        FUZZ_CHECK(r.Jaar().size() <= 2 && r.KlokJaar().size() <= 4 && r.KlokSeconde().size() <= 2);
        FUZZ_CHECK(r.Geslacht().isEmpty() || r.Geslacht() == u"M" || r.Geslacht() == u"V");
        FUZZ_CHECK(r.FedBandDeel(0).isEmpty() && r.FedBandDeel(6).isEmpty());
        (void)r.Land();
        // A ring that went on past the seven characters kept is never taken
        // as a key: the import refuses every ring that does not fit.
        FUZZ_CHECK(!r.RingAfgekapt() || r.Ring().size() == 7);
        const bool past = r.Organ().size() <= kOrganBreedte && r.Ring().size() <= kRingBreedte && !r.RingAfgekapt();
        FUZZ_CHECK(SleutelTeLang({r.Organ(), 0, r.Ring()}, r.RingAfgekapt()).isEmpty() == past);
        const QString positie = Nominatie(r, {true, true, true, true});
        FUZZ_CHECK(positie != u"0");
    }
    return 0;
}
