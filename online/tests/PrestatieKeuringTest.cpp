#include <gtest/gtest.h>

#include <QBuffer>

#include "imports/tests/Bestanden.h"
#include "online/PrestatieKeuring.h"
#include "testsupport/TempFolder.h"

using imports::SeizoenSoort;

namespace {

// n records of the kind's size (CR LF at their end), the header "#" at `kop` (-1: none).
QByteArray Records(SeizoenSoort soort, int n, int kop) {
    QStringList records;
    for (int i = 0; i < n; ++i) records << (i == kop ? "# NIVEAUS" : "210612345 record") + QString::number(i);
    return bestanden::Bestand(records, imports::RecordGrootte(soort));
}

}  // namespace

// The header is found wherever it stands, also in a later piece (pieces of
// 256 records) and in a short last piece, as the whole file read at once
// finds it; a file of another member number, or without a header, is refused.
TEST(PrestatieKeuring, TheHeaderIsFoundInAnyPiece) {
    const imports::Sleutel key = *imports::MakeKey("87650123");
    struct Geval {
        SeizoenSoort soort;
        int records;
        int kop;
        bool gevonden;
    } gevallen[] = {
        {SeizoenSoort::PR9, 1, 0, true},      {SeizoenSoort::PR9, 600, 255, true}, {SeizoenSoort::PR9, 600, 256, true},
        {SeizoenSoort::PR9, 600, 599, true},  {SeizoenSoort::PR8, 513, 512, true}, {SeizoenSoort::PR8, 300, 257, true},
        {SeizoenSoort::PR9, 600, -1, false},  {SeizoenSoort::PR8, 0, -1, false},
    };
    for (const Geval& g : gevallen) {
        SCOPED_TRACE(testing::Message() << g.records << " records, header at " << g.kop);
        QByteArray bytes = bestanden::Scramble(Records(g.soort, g.records, g.kop), key);
        const bool heel = !bytes.isEmpty() &&
                          imports::HeaderIndex(imports::LoadRecords(bytes, imports::RecordGrootte(g.soort), key, text::CodePage::Cp1252)) >= 0;
        EXPECT_EQ(heel, g.gevonden);
        QBuffer buffer(&bytes);
        ASSERT_TRUE(buffer.open(QIODevice::ReadOnly));
        EXPECT_EQ(online::HeeftSeizoenKop(buffer, key, g.soort, text::CodePage::Cp1252), g.gevonden);
    }
    testsupport::TempFolder map;
    map.Write("87650123.PR9", bestanden::Scramble(Records(SeizoenSoort::PR9, 300, 280), key));
    QString fout;
    EXPECT_TRUE(online::IsSeizoenBestandVan(map.File("87650123.PR9"), "87650123", SeizoenSoort::PR9, text::CodePage::Cp1252, &fout));
    EXPECT_FALSE(online::IsSeizoenBestandVan(map.File("87650123.PR9"), "11112222", SeizoenSoort::PR9, text::CodePage::Cp1252, &fout));
    EXPECT_EQ(fout, "Het ontvangen bestand is geen prestatiebestand voor lidnummer 11112222");
}
