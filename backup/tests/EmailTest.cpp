/*
 * Compares the archive path and the mail message built for an e-mail backup with literal expected
 * values, one table of cases for the path and two calls for the message.
 */
#include <gtest/gtest.h>

#include "backup/Email.h"

TEST(EmailBackup, TheArchiveIsNamedAfterEditionMemberAndOwnerAndStaysInTheStartFolder) {
    struct Geval {
        Edition editie;
        const char* lid;
        const char* eigenaar;
        const char* naam;
    };
    // None and BE share the bare V9 prefix. An empty member number keeps its separator, hence the
    // two underscores in V9FR__Müller.
    const Geval gevallen[] = {
        {Edition::NL, "4711", "Vez Iv Ivazev ", "/start/V9NL_4711_Vez_Iv_Ivazev.bck"},
        {Edition::None, "4711", "Jan", "/start/V9_4711_Jan.bck"},
        {Edition::BE, "4711", "Jan", "/start/V9_4711_Jan.bck"},
        {Edition::BENL, "1", "Jan", "/start/V9BN_1_Jan.bck"},
        {Edition::BEFR, "1", "Jan", "/start/V9BF_1_Jan.bck"},
        {Edition::DE, "1", "Jan", "/start/V9DU_1_Jan.bck"},
        {Edition::SK, "1", "Jan", "/start/V9SK_1_Jan.bck"},
        // Only letters, digits and "_": no way out of the start folder.
        {Edition::NL, "../12", "../../etc/ Jan.  de  Vries\\", "/start/V9NL_12_etc_Jan__de__Vries.bck"},
        {Edition::FR, "", "Müller", "/start/V9FR__Müller.bck"},
    };
    // The expected names are UTF-8 bytes, so fromUtf8 keeps the ü of Müller intact.
    for (const Geval& g : gevallen)
        EXPECT_EQ(backup::EmailArchiefNaam("/start", g.editie, g.lid, g.eigenaar), QString::fromUtf8(g.naam)) << g.naam;
    // Trailing spaces go, and each inner space becomes its own underscore: two before c give two.
    EXPECT_EQ(backup::NaamZonderSpaties("a b  c   "), "a_b__c");
}

TEST(EmailBackup, TheMessageAsksWhetherToAddToTheDatabase) {
    const mail::Message ja = backup::BeveiligingsBericht("b@example.org", true, "/start/V9NL_1_Jan.bck");
    EXPECT_EQ(ja.to, QStringList{"b@example.org"});
    EXPECT_EQ(ja.subject, "Online backup Veldrinax");
    EXPECT_EQ(ja.body, "Add to database: Yes");
    EXPECT_EQ(ja.attachments, QStringList{"/start/V9NL_1_Jan.bck"});
    // Only the body depends on the flag here, so the attachment path can be a dummy.
    EXPECT_EQ(backup::BeveiligingsBericht("b@example.org", false, "x").body, "Add to database: No");
}
