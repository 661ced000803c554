/*
 * Checks the functions behind the forms directly on the tables, without any window. The first
 * fixture holds four addresses with different roles for the selections, the search and the address
 * list. The second holds six birds placed around the edges of the year 2005 for the sales
 * selection, its total and its text list. The functions leave their result partly in the table
 * itself, as a filter, a current record or filled rows, so a test looks there as well as at the
 * return value, and the order of calls within a test matters.
 */
#include <gtest/gtest.h>

#include "contacts/Adressen.h"
#include "contacts/Verkopen.h"
#include "core/tests/DataModuleFixture.h"
#include "platform/db/Dataset.h"
#include "platform/text/FormatSettings.h"

namespace {

struct Adresboek : DataModuleFixture {
    void SetUp() override {
        DataModuleFixture::SetUp();
        Open({&dm->tbAdressen});
        // Bakker is both buyer and seller and De Wit has no role at all, so overlapping roles and
        // the remaining group are both covered.
        struct A { const char *naam, *plaats, *tel; bool koper, verkoper, kweker; } rijen[] = {
            {"Alders", "Utrecht", "030-1234", true, false, false},
            {"Bakker", "Ede", "0318-55", true, true, false},
            {"Claes", "Gent", "09-777", false, false, true},
            {"De Wit", "Utrecht", "", false, false, false},
        };
        for (const A& a : rijen)
            Put(dm->tbAdressen, {{"Naam", a.naam},
                                 {"Plaats", a.plaats},
                                 {"Tel", a.tel},
                                 {"Koper", a.koper ? "True" : "False"},
                                 {"Verkoper", a.verkoper ? "True" : "False"},
                                 {"Kweker", a.kweker ? "True" : "False"}});
    }
    // Reads the names through the filter in force, so the result shows what the current selection
    // lets through.
    QStringList Namen() { return Column(dm->tbAdressen, "Naam"); }
};

}  // namespace

TEST_F(Adresboek, SelectionsByRole) {
    using namespace contacts;
    struct Case { int soort; QStringList namen; } cases[] = {
        {Kopers, {"Alders", "Bakker"}}, {Verkopers, {"Bakker"}}, {Kwekers, {"Claes"}}, {Overige, {"De Wit"}},
        {Alle, {"Alders", "Bakker", "Claes", "De Wit"}},
    };
    for (const Case& c : cases) {
        // Each call replaces the selection before it instead of narrowing it: Claes appears right
        // after the sellers were selected, though he isn't one.
        SetSelectie(dm->tbAdressen, c.soort);
        EXPECT_EQ(Namen(), c.namen) << c.soort;
    }
    // The personen of the overview follow the selection in force.
    SetSelectie(dm->tbAdressen, Overige);
    // Just De Wit is visible under this selection, and he is no buyer, so no name is left.
    EXPECT_TRUE(Personen(dm->tbAdressen, Verkocht).isEmpty());
    SetSelectie(dm->tbAdressen, Alle);
    // Sold birds go to buyers and bought birds come from sellers; Bakker has both roles and is in
    // both lists.
    EXPECT_EQ(Personen(dm->tbAdressen, Verkocht), (QStringList{"Alders", "Bakker"}));
    EXPECT_EQ(Personen(dm->tbAdressen, Gekocht), QStringList{"Bakker"});
}

TEST_F(Adresboek, SearchOverEveryFieldFromTheFirstOrTheNext) {
    db::Dataset& a = dm->tbAdressen;
    // Gives the name of the record the search stopped at, or "-" when it found nothing. The
    // position stays in the table, so each call starts where the one before it ended.
    auto zoek = [&](const QString& t, bool volgende) {
        return contacts::ZoekAdres(a, t, volgende) ? a.FieldByName("Naam").AsString() : QStringLiteral("-");
    };
    // Capital letters make no difference: "utrecht" finds the town "Utrecht".
    EXPECT_EQ(zoek("utrecht", false), "Alders");
    // The next search skips the current address even though it matches.
    EXPECT_EQ(zoek("utrecht", true), "De Wit");
    // De Wit is the last address, and the search doesn't start again at the top by itself.
    EXPECT_EQ(zoek("utrecht", true), "-");
    EXPECT_EQ(a.FieldByName("Naam").AsString(), "Alders");  // back on the first
    // Part of a field is enough: "777" is found in the telephone number 09-777.
    EXPECT_EQ(zoek("777", false), "Claes");
    EXPECT_EQ(zoek("zzz", false), "-");
    // Only the addresses of the selection are searched.
    contacts::SetSelectie(a, contacts::Kopers);
    // Gent is the town of Claes, a breeder who isn't a buyer and is therefore hidden by the
    // selection.
    EXPECT_EQ(zoek("gent", false), "-");
}

TEST_F(Adresboek, TheListHoldsTheAddressesOfTheSelection) {
    contacts::SetSelectie(dm->tbAdressen, contacts::Kopers);
    const QStringList regels = contacts::AdressenLijstTekst(dm->tbAdressen, "Adressen", "Kopers");
    // Seven lines: two headings, a blank one, the column titles, one line below them and the two
    // buyers.
    ASSERT_EQ(regels.size(), 7);
    EXPECT_EQ(regels[0], "Adressen");
    EXPECT_EQ(regels[1], "Kopers");
    EXPECT_EQ(regels[2], " ");
    // Five columns of 20, 20, 10, 20 and 20 characters, each followed by a blank.
    EXPECT_EQ(regels[3], QStringLiteral("Naam").leftJustified(21) + QStringLiteral("Adres").leftJustified(21) +
                             QStringLiteral("Postcode").leftJustified(11) + QStringLiteral("Woonplaats").leftJustified(21) +
                             QStringLiteral("Tel.").leftJustified(21));
    // Alders has no street or postcode, yet both columns keep their full width of 21 and 11
    // blanks, so the town still stands under its title.
    EXPECT_EQ(regels[5], QStringLiteral("Alders").leftJustified(21) + QString(21, ' ') + QString(11, ' ') +
                             QStringLiteral("Utrecht").leftJustified(21) + QStringLiteral("030-1234").leftJustified(21));
    EXPECT_TRUE(regels[6].startsWith("Bakker"));
}

namespace {

struct Verkopen : DataModuleFixture {
    void SetUp() override {
        DataModuleFixture::SetUp();
        Open({&dm->tbDuiven, &dm->tbVerkSel});
        // Each row tries one edge of the range, or a missing person, amount or date.
        struct D { const char *ring, *aan, *datum, *bedrag; } duiven[] = {
            {"0000001", "Bakker", "01-01-2005", "100000"},       // on the start date
            {"0000002", "Bakker", "31-12-2005", "12345678.9"},   // on the end date
            {"0000003", "Alders", "15-06-2005", "0.1"},
            {"0000004", "", "16-06-2005", ""},                   // no person, no amount
            {"0000005", "Bakker", "02-01-2006", "5"},            // after the range
            {"0000006", "Bakker", "", "7"},                      // not sold
        };
        for (const D& d : duiven)
            Put(dm->tbDuiven, {{"DuifJaar", "2004"},
                               {"DuifOrgan", "NL"},
                               {"DuifRing", d.ring},
                               {"Land", "NL"},
                               {"Geslacht", "-"},
                               {"VerkochtAan", d.aan},
                               {"Verkoopdatum", d.datum},
                               {"Verkoopbedrag", d.bedrag}});
    }
    // Fixes the range to the whole of 2005 and the side to sold, so a test varies the person
    // alone. Each call also fills tbVerkSel afresh for the checks that follow.
    contacts::VerkoopSelectie Selectie(bool alle, const QString& persoon) {
        return contacts::StartSelectie(dm->tbDuiven, dm->tbVerkSel, contacts::Verkocht, alle, persoon, QDate(2005, 1, 1),
                                       QDate(2005, 12, 31));
    }
};

}  // namespace

TEST_F(Verkopen, TotalsInExactCentsOverTheRangeBothEndsIncluded) {
    text::FormatSettings fs = text::GetFormatSettings();
    fs.decimalSeparator = u',';
    text::SetFormatSettings(fs);
    // 100000.00 + 12345678.90 + 0.10 + 0 = 12445679.00
    const auto alle = Selectie(true, {});
    // The first four birds count, including the one without person or amount; the fifth was sold
    // after the range and the sixth has no sale date.
    EXPECT_EQ(alle.aantal, 4);
    // Whole cents keep the sum exact: 12345678.9 is counted as 1234567890 and 0.1 as 10.
    EXPECT_EQ(alle.centen, 10000000LL + 1234567890LL + 10LL);
    EXPECT_EQ(contacts::BedragTekst(alle.centen), "12445679,00");
    // The full ring number joins DuifOrgan, the last two digits of the year and the ring: NL, 2004
    // and 0000001 give NL-04-0000001.
    EXPECT_EQ(Column(dm->tbVerkSel, "DuifRingTot"), (QStringList{"NL-04-0000001", "NL-04-0000002", "NL-04-0000003", "NL-04-0000004"}));
    // One person, compared exactly.
    const auto bakker = Selectie(false, "Bakker");
    // Birds 1 and 2, sold on the first and the last day of the range; his other two fall outside
    // it.
    EXPECT_EQ(bakker.aantal, 2);
    EXPECT_EQ(contacts::BedragTekst(bakker.centen), "12445678,90");
    // Unlike the address search, this comparison does tell capitals apart.
    EXPECT_EQ(Selectie(false, "bakker").aantal, 0);
    const auto niemand = Selectie(false, "Niemand");
    EXPECT_EQ(niemand.aantal, 0);
    EXPECT_EQ(contacts::BedragTekst(niemand.centen), "0,00");
    // A small negative amount is the awkward one: -5 divided by 100 in whole numbers is 0, which
    // has no sign, so the minus must be added separately.
    EXPECT_EQ(contacts::BedragTekst(-5), "-0,05");
}

TEST_F(Verkopen, TheTextListShowsRowsAndTheFooter) {
    // The text shows amounts with the separator from these settings, so it is fixed before the
    // list is made.
    text::FormatSettings fs = text::GetFormatSettings();
    fs.decimalSeparator = u',';
    text::SetFormatSettings(fs);
    const auto bakker = Selectie(false, "Bakker");
    const QStringList r = contacts::VerkopenTekst(dm->tbVerkSel, contacts::Verkocht, "01-01-2005", "31-12-2005", bakker);
    // Nine lines: title, range, a line between, column titles, another line, two birds, one more
    // line and the footer.
    ASSERT_EQ(r.size(), 9);
    EXPECT_EQ(r[0], "Overzicht verkochte duiven");
    EXPECT_EQ(r[1], "van 01-01-2005 t/m 31-12-2005");
    EXPECT_TRUE(r[3].startsWith(QStringLiteral("Ringnummer").leftJustified(20) + QStringLiteral("Duifnaam").leftJustified(21) +
                                QStringLiteral("Verkocht aan").leftJustified(21) + "Datum    Bedrag      Ordernr    O"));
    // The ring of 13 characters gets the country in front; a sex "-" shows as a blank.
    EXPECT_EQ(r[5].left(20), QStringLiteral("NL  NL-04-0000001  ").leftJustified(20));
    // The name starts at 41, after 20 characters for the ring and 21 for the bird's name.
    EXPECT_EQ(r[5].mid(41, 21), QStringLiteral("Bakker").leftJustified(21));
    // Amounts right-aligned in 11 characters: the largest is never cut.
    EXPECT_EQ(r[5].mid(62, 20), "01-01-05   100000,00");
    // The date takes 8 characters, then a blank, then 11 for the amount, together 20 from position
    // 62. 12345678,90 fills its 11 places exactly.
    EXPECT_EQ(r[6].mid(62, 20), "31-12-05 12345678,90");
    // The count and the amount come from the selection result passed in, with 12 blanks between
    // the two parts.
    EXPECT_EQ(r[8], "Aantal duiven: 2" + QString(12, ' ') + "Totaal bedrag: 12445678,90");
}
