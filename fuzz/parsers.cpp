// Fuzz target: the parsers of typed and imported values: dates from their
// three parts, years, rings, coordinates, whole and decimal numbers. The
// input is split at line breaks into the parts.

#include "core/Hulpfuncties.h"
#include "core/Melding.h"
#include "fuzz/FuzzSupport.h"
#include "platform/text/Format.h"

#include <cmath>

namespace {

// The warnings of the date parser go nowhere.
class Stil : public core::Meldingen {
public:
    int MessageBox(const QString&, const QString&, core::Icoon, int) override { return core::mrOk; }
    void ShowMessage(const QString&) override {}
};

}  // namespace

using namespace core;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Stil stil;
    static bool installed = (core::SetMeldingen(&stil), true);
    (void)installed;

    const QStringList parts = QString::fromUtf8(fuzzsupport::Bytes(data, size)).split(u'\n');
    auto part = [&](qsizetype i) { return i < parts.size() ? parts[i] : QString(); };
    const QString a = part(0), b = part(1), c = part(2);

    // Dates: the text and the date agree.
    const QDate datum = DatumPanelToDate(a, b, c);
    const QString datumTekst = DatumPanelToText(a, b, c);
    if (datum.isNull()) FUZZ_CHECK(datumTekst.isEmpty());
    else if (datum == OngeldigeDatum()) FUZZ_CHECK(datumTekst == u"-1");
    else FUZZ_CHECK(datumTekst == datum.toString(u"dd-MM-yyyy"));
    (void)TijdToText(a, b, c);

    // Years and rings.
    const QString jaar = NormalizeJaar(a);
    FUZZ_CHECK(jaar.isEmpty() || IsAllDigits(jaar));
    (void)NextJaarText(a);
    (void)PrevJaarText(a);
    (void)RingToText(a, b, c);
    (void)RingToPrintText(a, b, c, part(3), part(4));
    const QString kort = MakeDuifRingKort(a);
    FUZZ_CHECK(kort.isEmpty() || (kort.size() == 3 && IsAllDigits(kort)));

    // Coordinates.
    const double radialen = CoordToRadians(a);
    FUZZ_CHECK(std::isfinite(radialen));
    (void)CoordToText(b, a);

    // Numbers.
    try {
        (void)TextToInt(a);
    } catch (const ConvertError&) {
    }
    try {
        (void)DigitsToInt(a);
    } catch (const ConvertError&) {
    }
    const QString zonderNullen = StripLeadingZeros(a);
    FUZZ_CHECK(!zonderNullen.isEmpty());
    double getal = 0;
    if (text::TryStrToFloat(a, &getal) && std::isfinite(getal)) {
        double terug = 0;
        FUZZ_CHECK(text::TryStrToFloat(text::FloatToStr(getal), &terug));
    }
    (void)UnscrambleText(a);
    return 0;
}
