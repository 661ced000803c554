/*
 * Checks, without a server or files, the functions that read the service's text replies. ScanReply
 * turns the lines of a reply, with the request kind and the edition, into a code; MeldingVoorCode
 * turns such a code into a caption and a text, or into no message. The date and version helpers
 * take their value from one line, and IsNieuwer compares two versions. In the tables 0 stands for
 * success and -1 for a reply in which nothing was recognised, and neither gives a message. The
 * tests share no state, so their order is free.
 */
#include <gtest/gtest.h>

#include "online/ReplyInterpreter.h"

using online::ScanReply;

namespace {

// One row: the reply lines, the request kind and the edition go in, the code must come out. The
// name is printed when the row fails.
struct Geval {
    const char* naam;
    QStringList regels;
    int kind;
    Edition editie;
    int code;
};

}  // namespace

// Every marker, the order of the tests within a line, the first line that
// sets a code, the backup-list and version lines, and nothing matched.
TEST(ReplyInterpreter, ScanTable) {
    // Within a line the order of the tests decides, not the position: "UPL-2 UPL-1A" gives 1010.
    // Between lines the earlier one decides: "UPL-2" before a success line gives 2000. A marker
    // that contains a shorter one has to be tried first, or "UPL-1C" would already match "UPL-1"
    // and give 1000 instead of 1030.
    const Geval gevallen[] = {
        {"UPL-1A", {"x UPL-1A y"}, 1, Edition::NL, 1010},
        {"UPL-1C before UPL-1", {"UPL-1C"}, 1, Edition::NL, 1030},
        {"UPL-1", {"UPL-1"}, 1, Edition::NL, 1000},
        {"UPL-1A wins over UPL-2 in one line", {"UPL-2 UPL-1A"}, 1, Edition::NL, 1010},
        {"pigeons success", {"Toevoegen duifrecords gelukt!"}, 1, Edition::NL, 0},
        {"UPL-2A", {"UPL-2A"}, 2, Edition::NL, 2010},
        {"UPL-2C", {"UPL-2C"}, 2, Edition::NL, 2030},
        {"UPL-2", {"UPL-2"}, 2, Edition::NL, 2000},
        {"first recognised line wins", {"UPL-2", "Toevoegen duifrecords gelukt!"}, 1, Edition::NL, 2000},
        {"UPL-3A", {"UPL-3A"}, 3, Edition::NL, 3010},
        {"UPL-3", {"UPL-3"}, 3, Edition::NL, 3000},
        {"photos success", {"Foto's uploaden gelukt"}, 3, Edition::NL, 0},
        {"UPL-4A", {"UPL-4A"}, 4, Edition::NL, 4010},
        {"UPL-4B", {"UPL-4B"}, 4, Edition::NL, 4020},
        {"UPL-4C", {"UPL-4C"}, 4, Edition::NL, 4030},
        {"UPL-4D", {"UPL-4D"}, 4, Edition::NL, 4040},
        {"UPL-4E is UPL-4D", {"UPL-4E"}, 4, Edition::NL, 4040},
        {"UPL-4", {"UPL-4"}, 4, Edition::NL, 4000},
        {"UPL-5A", {"UPL-5A"}, 5, Edition::NL, 5010},
        {"UPL-5B", {"UPL-5B"}, 5, Edition::NL, 5020},
        {"UPL-5", {"UPL-5"}, 5, Edition::NL, 5000},
        {"UPL_6A", {"UPL_6A"}, 11, Edition::NL, 6015},
        {"NAW success", {"NAW uploaden gelukt"}, 5, Edition::NL, 0},
        {"BCK success", {"BCK uploaden gelukt"}, 11, Edition::NL, 0},
        {"PBDatum", {"PBDatum     14-12-2026 10:20:30"}, 6, Edition::NL, 6000},
        {"ID and Datum in a backup list", {"ID=7 Datum=1-1-2026"}, 12, Edition::NL, 6010},
        {"ID and Datum elsewhere pass", {"ID=7 Datum=1-1-2026", "UPL-3"}, 3, Edition::NL, 3000},
        {"version line of the edition", {"KVVERSIE NLD 09.30"}, 7, Edition::NL, 7000},
        {"version line of another edition", {"KVVERSIE DEU 09.30"}, 7, Edition::NL, -1},
        {"Spanish: no version line, scan goes on", {"KVVERSIE", "NAW uploaden gelukt"}, 7, Edition::SP, 0},
        {"a program file", {"MZ\x90"}, 8, Edition::NL, 7030},
        {"MZ later in the line", {"xMZ"}, 8, Edition::NL, -1},
        {"nothing", {"<html>fout</html>", ""}, 1, Edition::NL, -1},
        {"empty reply", {}, 1, Edition::NL, -1},
        {"lower case is not a marker", {"upl-1a"}, 1, Edition::NL, -1},
    };
    for (const Geval& g : gevallen) EXPECT_EQ(ScanReply(g.regels, g.kind, g.editie).code, g.code) << g.naam;
}

// The message per code and language; 4000-4040 only with toonMelding 1.
TEST(ReplyInterpreter, MessagesPerCodeAndLanguage) {
    // A caption of nullptr expects no value at all. A row with a caption and an empty text
    // compares the caption alone.
    struct M {
        int code;
        int kind;
        Edition editie;
        int toon;
        const char* caption;  // nullptr: no message
        QString tekst;        // "" : not checked
    };
    const QString CR = QStringLiteral("\r");
    // The kind counts as well as the code: 4040 gives an empty text for kind 6 and speaks of the
    // update file for kind 8. The two rows with 4020 differ only in toon, and the one with 0
    // expects no message.
    const M gevallen[] = {
        {1010, 1, Edition::NL, 0, "Upload fout (UPL-1A)", "Het toevoegen van de duifrecords aan de database is mislukt" + CR},
        {1010, 14, Edition::DE, 0, "Upload fout (UPL-1A)", "Hinzufügen der Flugsätze zur Datenbank ist fehlgeschlagen" + CR},
        {1010, 15, Edition::EN, 0, "Upload fout (UPL-1A)", "Adding records to the database failed" + CR},
        {1010, 1, Edition::BEFR, 0, "Upload fout (UPL-1A)", "L'ajout de la données à la base a échoué" + CR},
        {2010, 2, Edition::SP, 0, "Upload fout (UPL-2A)", "Adding pigeon records to the database failed" + CR},
        {1030, 1, Edition::NL, 0, "Upload fout (UPL-1C)", "Probleem met ongelijk klantnummer" + CR},
        {3010, 3, Edition::FR, 0, "Upload fout (UPL-3A)", "Aucun champ valide trouvé dans la base de données " + CR},
        {4010, 4, Edition::NL, 1, "Upload fout (UPL-4A)", "Het klantnummer K7 is ongeldig." + CR},
        {4020, 4, Edition::NL, 1, "Upload fout (UPL-4B)", "Het lidnummer: L9is geen geldig NPO-lidnummer" + CR},
        {4020, 4, Edition::NL, 0, nullptr, ""},
        {4040, 6, Edition::NL, 1, "Upload fout (UPL-4D)", ""},
        {4040, 8, Edition::EN, 1, "Upload fout (UPL-4D)", "Update file not found on server" + CR},
        {5000, 5, Edition::NL, 0, "Download error (UPL-5)", ""},
        {5020, 5, Edition::BEFR, 0, "Upload fout (UPL-5B)", "Le numéro de licence: K7 n'est pas valide." + CR},
        {5010, 5, Edition::EN, 0, "Upload fout (UPL-5A)", "Error uploaden address data." + CR},
        {0, 1, Edition::NL, 1, nullptr, ""},
        {-1, 1, Edition::NL, 1, nullptr, ""},
        {6010, 12, Edition::NL, 1, nullptr, ""},
        {7030, 8, Edition::NL, 1, nullptr, ""},
    };
    for (const M& m : gevallen) {
        SCOPED_TRACE(m.code);
        // The two numbers differ so that a text shows which one was filled in: 4010 and 5020 must
        // carry K7, 4020 must carry L9.
        const auto melding = online::MeldingVoorCode(m.code, m.kind, m.editie, "K7", "L9", m.toon);
        // Has to stop the test on a mismatch, because the lines below dereference the value.
        ASSERT_EQ(melding.has_value(), m.caption != nullptr);
        if (!melding) continue;
        EXPECT_EQ(melding->caption, QString::fromUtf8(m.caption));
        // An empty text in the table means unchecked, so the message that really must be empty
        // needs this test of its own.
        if (m.code == 4040 && m.kind == 6) {
            EXPECT_TRUE(melding->tekst.isEmpty());
        }
        if (!m.tekst.isEmpty()) {
            EXPECT_EQ(melding->tekst, m.tekst);
        }
    }
    // The results-file text is Dutch in every edition.
    EXPECT_TRUE(online::MeldingVoorCode(4040, 4, Edition::DE, "K", "87650123", 1)->tekst.startsWith(
        "Er kon geen prestatiebestand worden gevonden voor \rNPO-lidnummer: 87650123\r"));
}

TEST(ReplyInterpreter, DatesAndVersions) {
    // Day, month, year and time from the 13th character on.
    EXPECT_EQ(online::PBDatum("PBDatum     14-12-2026 10:20:30"), "2026-12-14 10:20:30");
    // A line that is too short and a day that is not a number both give an empty string, not part
    // of a date.
    EXPECT_EQ(online::PBDatum("PBDatum"), QString());
    EXPECT_EQ(online::PBDatum("PBDatum     xx-12-2026 10:20:30"), QString());
    // The blanks after the version are dropped.
    EXPECT_EQ(online::VersieUitRegel("KVVERSIE NLD 09.30   "), "09.30");
    // The expectations below are built around this version, so they have to move along when it is
    // raised.
    EXPECT_EQ(online::EigenVersie(), "09.28");
    struct V {
        const char* server;
        bool nieuwer;
    };
    // The parts are compared as numbers: "9.30" equals "09.30" and is newer than 09.28, "09.1" is
    // older because 1 is below 28, and an extra part as in "09.28.1" makes a version newer. Text
    // that is not a version never counts as newer.
    for (const V v : {V{"09.30", true}, V{"9.30", true}, V{"09.28", false}, V{"09.1", false}, V{"10.0", true},
                      V{"09.28.1", true}, V{"abc", false}, V{"", false}, V{"9..5", false}})
        EXPECT_EQ(online::IsNieuwer(v.server, online::EigenVersie()), v.nieuwer) << v.server;
}
