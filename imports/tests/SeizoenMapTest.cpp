// Where the season file comes from: finding the member's file in a folder,
// copying it into "Tmp" and unpacking a zip archive there safely, and the
// form's choices in "PresDisk.cfg".

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <stdexcept>

#include "imports/SeizoenMap.h"
#include "imports/tests/ImportFixture.h"

using namespace imports;

namespace {

// Follows a member's file on its way from a source folder into "Tmp". Bron writes files, or
// archives built in memory by Zip, into the "stick" folder; HaalVanMap fetches and unpacks them
// for the member number below, and Inhoud lists what arrived. Failures of HaalVanMap arrive as
// std::runtime_error, which Fout turns into text to compare. The remaining tests call the clean-up
// of "Tmp", the size-limited file reader and the settings file directly, in the same kind of
// temporary start folder.
const QString kLid = "21441234";

// Bitwise CRC-32 as the zip format uses it: low bit first, starting from all ones and inverted at
// the end. The text 123456789 gives CBF43926, no data gives 0.
quint32 Crc32(const QByteArray& data) {
    quint32 crc = 0xFFFFFFFFu;
    for (char c : data) {
        // Without the cast a signed char of 0x80 or above would be sign-extended and disturb the
        // upper 24 bits.
        crc ^= quint8(c);
        // 0u - 1u is all ones and 0u - 0u is zero, so the polynomial is mixed in just when the bit
        // shifted out is 1.
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// Appends the low bytes of v, least significant first: 0x04034b50 in 4 bytes becomes 50 4B 03 04,
// the "PK" that opens a local header.
void Le(QByteArray& b, quint32 v, int bytes) {
    for (int i = 0; i < bytes; ++i) b.append(char((v >> (8 * i)) & 0xFF));
}

// A zip archive of stored members, written by the format's layout: a local
// header and the data per member, then the central directory and its end.
QByteArray Zip(const std::vector<std::pair<QByteArray, QByteArray>>& leden) {
    QByteArray uit, centraal;
    for (const auto& [naam, data] : leden) {
        // Offset of this member's local header, taken before anything is appended; the central
        // directory entry points back to it.
        const quint32 plek = quint32(uit.size());
        const quint32 crc = Crc32(data);
        Le(uit, 0x04034b50, 4);
        Le(uit, 20, 2);
        Le(uit, 0, 2);
        Le(uit, 0, 2);  // stored
        Le(uit, 0, 4);  // time and date
        Le(uit, crc, 4);
        Le(uit, quint32(data.size()), 4);
        Le(uit, quint32(data.size()), 4);
        Le(uit, quint32(naam.size()), 2);
        Le(uit, 0, 2);
        uit += naam + data;
        Le(centraal, 0x02014b50, 4);
        Le(centraal, 20, 2);
        Le(centraal, 20, 2);
        Le(centraal, 0, 2);
        Le(centraal, 0, 2);
        Le(centraal, 0, 4);
        Le(centraal, crc, 4);
        Le(centraal, quint32(data.size()), 4);
        Le(centraal, quint32(data.size()), 4);
        Le(centraal, quint32(naam.size()), 2);
        Le(centraal, 0, 2);
        // No comment, first disk, no internal or external attributes; the zeros must keep these
        // widths, or the offset after them shifts.
        Le(centraal, 0, 2);
        Le(centraal, 0, 2);
        Le(centraal, 0, 2);
        Le(centraal, 0, 4);
        Le(centraal, plek, 4);
        centraal += naam;
    }
    // The directory starts where the members end, so this is read before centraal is added.
    const quint32 begin = quint32(uit.size());
    uit += centraal;
    Le(uit, 0x06054b50, 4);
    Le(uit, 0, 4);
    Le(uit, quint32(leden.size()), 2);
    Le(uit, quint32(leden.size()), 2);
    Le(uit, quint32(centraal.size()), 4);
    Le(uit, begin, 4);
    Le(uit, 0, 2);
    return uit;
}

// Gives the message of the runtime_error that werk throws, or an empty string when it throws
// nothing; other exception types pass through.
QString Fout(const std::function<void()>& werk) {
    try {
        werk();
    } catch (const std::runtime_error& e) {
        return QString::fromUtf8(e.what());
    }
    return {};
}

QStringList Inhoud(const QString& map) { return QDir(map).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name); }

}  // namespace

struct SeizoenMapTest : ::testing::Test {
    testsupport::TempFolder start;
    QString bron = start.File("stick");
    QString tmp = start.File("Tmp");
    void SetUp() override { QDir().mkpath(bron); }
    void Bron(const QString& naam, const QByteArray& inhoud) const { start.Write("stick/" + naam, inhoud); }
};

TEST_F(SeizoenMapTest, TheZipComesFirstAndOnlyTheMembersSeasonFilesAreUnpacked) {
    Bron(kLid + ".zip", Zip({{(kLid + ".PR9").toLatin1(), "negen"}, {"leesmij.txt", "x"}}));
    Bron(kLid + ".PR8", "acht");
    HaalVanMap(bron, tmp, kLid);
    EXPECT_EQ(Inhoud(tmp), (QStringList{kLid + ".PR9", kLid + ".zip"}));
    QFile f(tmp + "/" + kLid + ".PR9");
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), "negen");
}

TEST_F(SeizoenMapTest, AFileNamedInAnotherCaseIsFoundAndOlderKindsAreCopiedOnly) {
    Bron(kLid.toLower() + ".pr7", "zeven");
    HaalVanMap(bron, tmp, kLid);
    // The number is all digits, so the case differs in the extension alone; the copy gets the
    // upper-case form.
    EXPECT_EQ(Inhoud(tmp), QStringList{kLid + ".PR7"});
    EXPECT_FALSE(HeeftSeizoenBestand(bron, kLid));
    // An empty file is enough: presence is tested, not content.
    Bron(kLid + ".pr9", "");
    EXPECT_TRUE(HeeftSeizoenBestand(bron, kLid));
}

TEST_F(SeizoenMapTest, MissingAndHostileFilesGiveTheirMessageAndWriteNothingOutsideTmp) {
    EXPECT_EQ(Fout([&] { HaalVanMap(bron, tmp, kLid); }), "Prestatiebestand niet gevonden");
    EXPECT_EQ(Fout([&] { HaalVanMap(bron, tmp, ""); }), "Prestatiebestand niet gevonden");

    struct Geval {
        const char* naam;
        QByteArray zip;
    };
    const QByteArray lid = kLid.toLatin1();
    for (const Geval& g : {
             Geval{"parent folder", Zip({{"../" + lid + ".PR9", "kwaad"}})},
             Geval{"subfolder", Zip({{"sub/" + lid + ".PR9", "kwaad"}})},
             Geval{"absolute", Zip({{(start.Path() + "/" + kLid + ".PR9").toLatin1(), "kwaad"}})},
             Geval{"not the member's", Zip({{"anders.PR9", "x"}})},
             Geval{"damaged", QByteArray("PK\x03\x04 kapot")},
             Geval{"empty", QByteArray()},
         }) {
        // Starts each case without the previous case's "Tmp", so the listing below shows this
        // archive's work alone.
        QDir(tmp).removeRecursively();
        Bron(kLid + ".zip", g.zip);
        EXPECT_EQ(Fout([&] { HaalVanMap(bron, tmp, kLid); }), "Fout bij uitpakken bestand") << g.naam;
        EXPECT_EQ(Inhoud(tmp), QStringList{kLid + ".zip"}) << g.naam;
        // The first and third archive name a path directly in start; an unpacked file would appear
        // in this listing.
        EXPECT_EQ(Inhoud(start.Path()), (QStringList{"Tmp", "stick"})) << g.naam;
    }
}

TEST_F(SeizoenMapTest, OldCopiesAreRemovedAndOneThatStaysIsNamed) {
    start.Write("Tmp/" + kLid + ".PR9", "oud");
    start.Write("Tmp/" + kLid.toLower() + ".zip", "oud");
    start.Write("Tmp/ander.PR9", "blijft");
    QStringList nietWeg;
    RuimTmpOp(tmp, kLid, SeizoenExtensies(), [&](const QString& p) { nietWeg << p; });
    EXPECT_EQ(Inhoud(tmp), QStringList{"ander.PR9"});
    EXPECT_TRUE(nietWeg.isEmpty());
}

TEST_F(SeizoenMapTest, TooLargeAFileIsNotRead) {
    QByteArray inhoud;
    QString fout;
    EXPECT_FALSE(LeesBestand(start.File("geen"), inhoud, &fout));
    EXPECT_EQ(fout, "Bestand niet gevonden");
    EXPECT_FALSE(LeesBestand(bron, inhoud, &fout));  // a folder
    QFile groot(start.File("groot.PR9"));
    ASSERT_TRUE(groot.open(QIODevice::WriteOnly));
    // Grows the file to one byte over the limit without building that content in memory.
    ASSERT_TRUE(groot.resize(kMaxBestand + 1));
    groot.close();
    EXPECT_FALSE(LeesBestand(groot.fileName(), inhoud, &fout));
    EXPECT_TRUE(fout.contains("te groot"));
}

TEST_F(SeizoenMapTest, PresDiskCfgSkipsWhatItCannotUseAndComesBackAsWritten) {
    start.Write("PresDisk.cfg",
                ";commentaar\r\nDRIVE=/media/stick\r\nniv1=3\r\nNiv2=x\r\nniv3=17\r\nzonder is\r\nniv17=1\r\nNIV16=16\r\nonbekend=1\r\n");
    const PresDiskCfg cfg = LeesPresDiskCfg(start.File("PresDisk.cfg"), text::CodePage::Cp1252);
    EXPECT_TRUE(cfg.bestaat);
    EXPECT_EQ(cfg.map, "/media/stick");
    EXPECT_EQ(cfg.niveaus[1], 3);
    EXPECT_EQ(cfg.niveaus[2], 0);   // not a number: the line is passed over
    EXPECT_EQ(cfg.niveaus[3], -1);  // beyond the list: no choice
    EXPECT_EQ(cfg.niveaus[16], 16);

    ASSERT_TRUE(SchrijfPresDiskCfg(start.File("PresDisk.cfg"), cfg, text::CodePage::Cp1252));
    QFile f(start.File("PresDisk.cfg"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray tekst = f.readAll();
    EXPECT_TRUE(tekst.startsWith("Drive=/media/stick\r\nNiv1=3\r\nNiv2=0\r\nNiv3=-1\r\n"));
    // One Drive line and Niv1 to Niv16: the comment, unknown names and niv17 are not written back.
    EXPECT_EQ(tekst.count("\r\n"), 17);
    const PresDiskCfg terug = LeesPresDiskCfg(start.File("PresDisk.cfg"), text::CodePage::Cp1252);
    EXPECT_EQ(terug.niveaus, cfg.niveaus);
    EXPECT_FALSE(LeesPresDiskCfg(start.File("geen.cfg"), text::CodePage::Cp1252).bestaat);
}
