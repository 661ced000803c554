/*
 * Checks a fixed-width text record at two levels: the generic reading and overwriting of character
 * ranges, and the named fields laid over it. Positions count from 1, and a write past the end
 * lengthens the text. The field tests build on this: each setter pads its value to the field
 * width, and the getter reads that same range back with its padding. The sort key is then composed
 * from two of those fields.
 */
#include <gtest/gtest.h>

#include "overview/Bestpresrec.h"

namespace {

TEST(AlgemeenRec, ReadsFieldsAndOverwritesInPlace) {
    TAlgemeenRec r(QStringLiteral("abcdef"));
    EXPECT_EQ(r.GetVeld(2, 3), QStringLiteral("bcd"));
    EXPECT_EQ(r.GetVeld(0, 2), QStringLiteral("ab"));   // below 1 counts as 1
    EXPECT_EQ(r.GetVeld(5, 10), QStringLiteral("ef"));  // what exists
    EXPECT_EQ(r.GetVeld(7, 1), QString());              // past the end
    EXPECT_EQ(r.GetVeld(1, 0), QString());
    r.Overschrijf(QStringLiteral("XY"), 3);
    EXPECT_EQ(r.Tekst(), QStringLiteral("abXYef"));
    // Position 9 lies beyond the six characters present, so positions 7 and 8 are filled with
    // blanks before the Z lands.
    r.Overschrijf(QStringLiteral("Z"), 9);
    EXPECT_EQ(r.Tekst(), QStringLiteral("abXYef  Z"));
    // With false the value is right-aligned and filled with zeros: "7" in width 3 becomes "007"
    // over positions 1 to 3.
    r.SetVeld(false, QStringLiteral("7"), 3, 1);
    EXPECT_EQ(r.Tekst(), QStringLiteral("007Yef  Z"));
    r.SetVeld(true, QStringLiteral("12345"), 2, 1);  // a longer value is written whole
    EXPECT_EQ(r.Tekst(), QStringLiteral("12345f  Z"));
}

TEST(BestPresRec, DefaultIsSeventySixBlanksAndThreeNo) {
    TBestPresRec r;
    EXPECT_EQ(r.Tekst(), QString(76, u' ') + QStringLiteral("NNN"));
    // The default record is 79 long and this field starts at 100, so positions 80 to 99 must be
    // blank-filled: 79 + 20 + 3 = 102.
    r.SetGetekende(QStringLiteral("7"));
    EXPECT_EQ(r.Tekst(), QString(76, u' ') + QStringLiteral("NNN") + QString(20, u' ') + QStringLiteral("007"));
    EXPECT_EQ(r.Tekst().size(), 102);
}

// Each field at its place and with its padding, written into a full record.
TEST(BestPresRec, SeventeenFieldsAtTheirPositions) {
    // One row drives one setter and getter pair through member pointers; opgeslagen is the value
    // after padding, which both the getter and the raw text must show.
    struct Geval {
        const char* naam;
        void (TBestPresRec::*zet)(const QString&);
        QString (TBestPresRec::*lees)() const;
        const char* waarde;
        int positie, lengte;
        const char* opgeslagen;
    };
    const Geval gevallen[] = {
        {"Vluchtcode", &TBestPresRec::SetVluchtcode, &TBestPresRec::GetVluchtcode, "A1", 1, 3, "A1 "},
        {"Vluchtdatum", &TBestPresRec::SetVluchtdatum, &TBestPresRec::GetVluchtdatum, "05/06/2005", 4, 10, "05/06/2005"},
        {"Losplaats", &TBestPresRec::SetLosplaats, &TBestPresRec::GetLosplaats, "Noyon", 14, 30,
         "Noyon                         "},
        {"Prijs", &TBestPresRec::SetPrijs, &TBestPresRec::GetPrijs, "42", 44, 4, "0042"},
        {"AantalDuiven", &TBestPresRec::SetAantalDuiven, &TBestPresRec::GetAantalDuiven, "120", 48, 5, "00120"},
        {"DuifOrgan", &TBestPresRec::SetDuifOrgan, &TBestPresRec::GetDuifOrgan, "NL", 53, 5, "NL   "},
        {"DuifJaar", &TBestPresRec::SetDuifJaar, &TBestPresRec::GetDuifJaar, "2005", 58, 4, "2005"},
        {"DuifRing", &TBestPresRec::SetDuifRing, &TBestPresRec::GetDuifRing, "4711", 62, 7, "4711   "},
        {"Niveau", &TBestPresRec::SetNiveau, &TBestPresRec::GetNiveau, "Afdeling", 69, 8, "Afdeling"},
        {"ZelfdeVader", &TBestPresRec::SetZelfdeVader, &TBestPresRec::GetZelfdeVader, "J", 77, 1, "J"},
        {"ZelfdeMoeder", &TBestPresRec::SetZelfdeMoeder, &TBestPresRec::GetZelfdeMoeder, "J", 78, 1, "J"},
        {"Kind", &TBestPresRec::SetKind, &TBestPresRec::GetKind, "J", 79, 1, "J"},
        {"Geslacht", &TBestPresRec::SetGeslacht, &TBestPresRec::GetGeslacht, "V", 80, 1, "V"},
        {"Windrichting", &TBestPresRec::SetWindrichting, &TBestPresRec::GetWindrichting, "ZW", 81, 3, "ZW "},
        {"Afstand", &TBestPresRec::SetAfstand, &TBestPresRec::GetAfstand, "312,456", 84, 8, "312,456 "},
        {"Snelheid", &TBestPresRec::SetSnelheid, &TBestPresRec::GetSnelheid, "1234,5", 92, 8, "1234,5  "},
        {"Getekende", &TBestPresRec::SetGetekende, &TBestPresRec::GetGetekende, "3", 100, 3, "003"},
    };
    int totaal = 0;
    for (const Geval& g : gevallen) {
        SCOPED_TRACE(g.naam);
        TBestPresRec r;
        // Without this the record would stay at 79 characters for the fields before position 80,
        // and the length check below would fail.
        r.SetGetekende(QStringLiteral("0"));  // full length first
        (r.*g.zet)(QString::fromLatin1(g.waarde));
        EXPECT_EQ((r.*g.lees)(), QString::fromLatin1(g.opgeslagen));
        // Fields count from 1 but mid() from 0, hence the minus one.
        EXPECT_EQ(r.Tekst().mid(g.positie - 1, g.lengte), QString::fromLatin1(g.opgeslagen));
        EXPECT_EQ(r.Tekst().size(), 102);
        totaal += g.lengte;
    }
    EXPECT_EQ(totaal, 102);  // every character of 1..102 belongs to one field
}

// The key is compared as text, which follows numeric order only because both parts have a fixed
// width. Subtracting the bird count from 99999 makes a larger field sort earlier within the same
// place.
TEST(BestPresRec, SortKeyPutsBestPlaceAndMostBirdsFirst) {
    auto sleutel = [](const char* prijs, const char* aantal) {
        TBestPresRec r;
        r.SetPrijs(QString::fromLatin1(prijs));
        r.SetAantalDuiven(QString::fromLatin1(aantal));
        return r.SorteerSleutel();
    };
    // 0003 + (99999 - 00120 = 99879); 0003 + (99999 - 00095 = 99904).
    EXPECT_EQ(sleutel("3", "120"), QStringLiteral("000399879"));
    EXPECT_EQ(sleutel("3", "95"), QStringLiteral("000399904"));
    EXPECT_LT(sleutel("3", "120"), sleutel("3", "95"));
    EXPECT_LT(sleutel("2", "5"), sleutel("3", "120"));
}

TEST(BestPresRec, ShortRecordReadsWhatExists) {
    // Eight characters: the date field starts at 4 and would run to 13, so only the five from 4 to
    // 8 come back, without padding.
    TBestPresRec r(QStringLiteral("A1 05/06"));
    EXPECT_EQ(r.GetVluchtdatum(), QStringLiteral("05/06"));
    EXPECT_EQ(r.GetGetekende(), QString());
}

}  // namespace
