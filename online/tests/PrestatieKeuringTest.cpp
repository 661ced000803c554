#include <gtest/gtest.h>

#include <QBuffer>

#include "imports/tests/Bestanden.h"
#include "online/PrestatieKeuring.h"
#include "testsupport/TempFolder.h"

using imports::SeizoenSoort;

namespace {

// n records of the kind's size (CR LF at their end), the header "#" at `kop`
// (-1: none), a control character in the record at `vreemd` (-1: none).
QByteArray Records(SeizoenSoort soort, int n, int kop, int vreemd) {
    QStringList records;
    for (int i = 0; i < n; ++i)
        records << (i == kop ? "# NIVEAUS" : i == vreemd ? "210612345 rec\x07rd" : "210612345 record") + QString::number(i);
    return bestanden::Bestand(records, imports::RecordGrootte(soort));
}

}  // namespace

// The header is found wherever it stands, and a record that is no text
// record is found wherever it stands, also in a later piece (pieces of 256
// records) and in a short last piece, as the whole file read at once finds
// them; a file of another member number, or without a header, is refused.
TEST(PrestatieKeuring, HeaderAndForeignRecordsAreFoundInAnyPiece) {
    const imports::Sleutel key = *imports::MakeKey("87650123");
    struct Geval {
        SeizoenSoort soort;
        int records;
        int kop;
        int vreemd;
        bool gevonden;
    } gevallen[] = {
        {SeizoenSoort::PR9, 1, 0, -1, true},     {SeizoenSoort::PR9, 600, 255, -1, true}, {SeizoenSoort::PR9, 600, 256, -1, true},
        {SeizoenSoort::PR9, 600, 599, -1, true}, {SeizoenSoort::PR8, 513, 512, -1, true}, {SeizoenSoort::PR8, 300, 257, -1, true},
        {SeizoenSoort::PR9, 600, -1, -1, false}, {SeizoenSoort::PR8, 0, -1, -1, false},
        {SeizoenSoort::PR9, 600, 0, 300, false}, {SeizoenSoort::PR8, 513, 0, 512, false}, {SeizoenSoort::PR9, 600, 0, 255, false},
    };
    for (const Geval& g : gevallen) {
        SCOPED_TRACE(testing::Message() << g.records << " records, header at " << g.kop << ", foreign at " << g.vreemd);
        QByteArray bytes = bestanden::Scramble(Records(g.soort, g.records, g.kop, g.vreemd), key);
        const QStringList records = imports::LoadRecords(bytes, imports::RecordGrootte(g.soort), key, text::CodePage::Cp1252);
        const bool heel = !bytes.isEmpty() && imports::HeaderIndex(records) >= 0 && imports::EersteVreemdRecord(records, g.soort) == 0;
        EXPECT_EQ(heel, g.gevonden);
        QBuffer buffer(&bytes);
        ASSERT_TRUE(buffer.open(QIODevice::ReadOnly));
        EXPECT_EQ(online::IsSeizoenVorm(buffer, key, g.soort, text::CodePage::Cp1252), g.gevonden);
    }
    testsupport::TempFolder map;
    map.Write("87650123.PR9", bestanden::Scramble(Records(SeizoenSoort::PR9, 300, 280, -1), key));
    QString fout;
    EXPECT_TRUE(online::IsSeizoenBestandVan(map.File("87650123.PR9"), "87650123", SeizoenSoort::PR9, text::CodePage::Cp1252, &fout));
    EXPECT_FALSE(online::IsSeizoenBestandVan(map.File("87650123.PR9"), "11112222", SeizoenSoort::PR9, text::CodePage::Cp1252, &fout));
    EXPECT_EQ(fout, "Het ontvangen bestand is geen prestatiebestand voor lidnummer 11112222");
}

// A season file that ends in a blank line or the end-of-file byte ^Z after
// its last record is taken, as the import reads it, also where that end
// stands alone in a piece of its own (after 256 records); any other control
// character there is not. The random replies stay refused (see the
// download's own test).
TEST(PrestatieKeuring, AFileEndingInABlankLineOrAnEndOfFileByteIsTaken) {
    const imports::Sleutel key = *imports::MakeKey("87650123");
    struct Geval {
        const char* naam;
        QByteArray slot;
        bool gevonden;
    } gevallen[] = {
        {"^Z and CR LF", "\x1A\r\n", true},
        {"a blank line", "\r\n", true},
        {"^Z", "\x1A", true},
        {"a blank line and a bell", "\r\n\x07", false},
    };
    for (const Geval& g : gevallen)
        for (SeizoenSoort soort : {SeizoenSoort::PR9, SeizoenSoort::PR8})
            for (int n : {1, 256, 300}) {
                SCOPED_TRACE(testing::Message() << g.naam << " after " << n << " records of " << imports::RecordGrootte(soort));
                QByteArray bytes = bestanden::Scramble(Records(soort, n, 0, -1) + g.slot, key);
                const QStringList records = imports::LoadRecords(bytes, imports::RecordGrootte(soort), key, text::CodePage::Cp1252);
                EXPECT_EQ(imports::EersteVreemdRecord(records, soort) == 0, g.gevonden);
                QBuffer buffer(&bytes);
                ASSERT_TRUE(buffer.open(QIODevice::ReadOnly));
                EXPECT_EQ(online::IsSeizoenVorm(buffer, key, soort, text::CodePage::Cp1252), g.gevonden);
            }
    testsupport::TempFolder map;
    map.Write("87650123.PR9", bestanden::Scramble(Records(SeizoenSoort::PR9, 3, 1, -1) + "\x1A\r\n", key));
    QString fout;
    EXPECT_TRUE(online::IsSeizoenBestandVan(map.File("87650123.PR9"), "87650123", SeizoenSoort::PR9, text::CodePage::Cp1252, &fout))
        << fout.toStdString();
}

// The check keys the file with the member number as the import does, all
// of its 8 characters, a blank among them too.
TEST(PrestatieKeuring, TheFileIsKeyedWithTheMemberNumberAsTheImportKeysIt) {
    const QString lid = "2144123 ";
    const imports::Sleutel key = *imports::MakeKey(lid);
    testsupport::TempFolder map;
    const QByteArray bytes = bestanden::Scramble(Records(SeizoenSoort::PR8, 3, 0, -1), key);
    map.Write("2144123 .PR8", bytes);
    const QStringList records = imports::LoadRecords(bytes, imports::RecordGrootte(SeizoenSoort::PR8), key, text::CodePage::Cp1252);
    ASSERT_TRUE(imports::HeaderIndex(records) == 0 && imports::EersteVreemdRecord(records, SeizoenSoort::PR8) == 0);
    QString fout;
    EXPECT_TRUE(online::IsSeizoenBestandVan(map.File("2144123 .PR8"), lid, SeizoenSoort::PR8, text::CodePage::Cp1252, &fout))
        << fout.toStdString();
}
