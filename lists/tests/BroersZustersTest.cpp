/*
 * Checks the text that sets a bird's brothers and sisters under one another with their results.
 * The relation word is tested alone first, from sex and a full-or-half flag. Then a small pigeon
 * table is filled and one bird is made current, because the text is built around the table's
 * current bird. Results come in through a callback, so the test itself decides which bird has
 * none, and a second callback collects the keys of the birds met.
 */
#include <gtest/gtest.h>

#include "lists/BroersZusters.h"
#include "lists/tests/LijstFixture.h"

TEST(BroersZusters, Relation) {
    EXPECT_EQ(lists::Verwantschap("M", true), "Broer");
    EXPECT_EQ(lists::Verwantschap("V", true), "Zuster");
    EXPECT_EQ(lists::Verwantschap("", true), "Broer/Zuster");
    EXPECT_EQ(lists::Verwantschap("M", false), "1/2-Broer");
    EXPECT_EQ(lists::Verwantschap("x", false), "1/2-Broer/Zuster");
}

TEST_F(LijstFixture, BrothersAndSistersWithTheirResults) {
    Duif({.ring = "1", .geslacht = "M", .vader = "V1", .moeder = "M1"});
    Duif({.ring = "2", .geslacht = "M", .naam = "Broertje", .vader = "V1", .moeder = "M1"});
    Duif({.ring = "3", .geslacht = "V", .vader = "V1", .moeder = "M2"});
    Duif({.ring = "4", .geslacht = "M", .vader = "V2", .moeder = "M1"});
    Duif({.ring = "5", .vader = "V1", .moeder = "M1"});
    // No sex is filled in, so the heading has to name both words: Broer/Zuster.
    Duif({.ring = "6", .geslacht = "V", .vader = "V1", .moeder = "M1"});  // without results
    Duif({.ring = "7", .geslacht = "V"});
    Duif({.jaar = 2022, .ring = "8", .vader = "V1"});  // a father of another year
    ASSERT_TRUE(dm->tbDuiven.FindKey({2023, "NL", "1"}));
    QStringList gevraagd;
    const auto beste = [&gevraagd](const QString& organ, int jaar, const QString& ring) {
        // The callback gets the year in full, 2023, where the text shows 23.
        gevraagd << organ + "-" + QString::number(jaar) + "-" + ring;
        return ring == "6" ? QString() : "beste " + ring;
    };
    QList<QVariantList> gezien;
    const QString tekst = lists::BroersZustersTekst(dm->tbDuiven, beste, [&gezien](const QVariantList& k) { gezien << k; });
    EXPECT_EQ(tekst, "NL-23-1\nPrestaties broers en zusters\n\n"
                     "Broer:\nNL-23-2\nBroertje\nbeste 2\n\n"
                     "1/2-Zuster:\nNL-23-3\nbeste 3\n\n"
                     "1/2-Broer:\nNL-23-4\nbeste 4\n\n"
                     "Broer/Zuster:\nNL-23-5\nbeste 5\n\n");
    // Ring 1 is the current bird itself, ring 7 has no parents and ring 8 matches only in the
    // father's ring, so none of them is asked for.
    EXPECT_EQ(gevraagd, QStringList({"NL-2023-2", "NL-2023-3", "NL-2023-4", "NL-2023-5", "NL-2023-6"}));
    // Five keys against four blocks of text: a key is reported even where an empty result leaves
    // the block out.
    EXPECT_EQ(gezien.size(), 5);
    EXPECT_EQ(gezien.front(), QVariantList({2023, "NL", "2"}));
    // The current bird stays where it was.
    EXPECT_EQ(dm->tbDuiven.FieldByName("DuifRing").AsString(), "1");
    // A bird without parents has no brothers or sisters.
    ASSERT_TRUE(dm->tbDuiven.FindKey({2023, "NL", "7"}));
    EXPECT_EQ(lists::BroersZustersTekst(dm->tbDuiven, beste), "NL-23-7\nPrestaties broers en zusters\n\n");
}
