// The reader of the older editions' Paradox tables: fields and values as
// pxlib's writer stored them, blank versus zero, memos in the record and in
// the ".mb" file, the code page, tables of many blocks, and damaged files.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "core/tests/QStringPrint.h"
#include "legacy/tests/ParadoxSchrijver.h"
#include "platform/db/Paradox.h"

using db::ParadoxType;

namespace {

QByteArray Lees(const QString& pad) {
    QFile f(pad);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    return f.readAll();
}

}  // namespace

TEST(ParadoxLezen, FieldsAndValuesWithBlankApartFromZero) {
    QTemporaryDir map;
    const QString pad = map.filePath("Duiven.db");
    const QString lang = QString("Lange opmerking ").repeated(300);  // far beyond the record's part
    SchrijfParadox(pad,
                   {{"DuifJaar", pxfShort, 2}, {"DuifRing", pxfAlpha, 7}, {"Aantal", pxfLong, 4}, {"Bedrag", pxfNumber, 8},
                    {"Datum", pxfDate, 4}, {"Koper", pxfLogical, 1}, {"Opmerkingen", pxfMemoBLOb, 20}},
                   {{1999, QString::fromUtf8("René"), 123456, 12.5, QDate(2001, 2, 3), true, "kort"},
                    {0, "0000001", 0, 0.0, QDate(1, 1, 1), false, lang},
                    {-5, QVariant(), -70000, -2.25, QVariant(), QVariant(), QVariant()}});
    const db::ParadoxTable t = db::ReadParadoxFile(pad, text::CodePage::Cp1250);
    ASSERT_EQ(t.fields.size(), 7u);
    EXPECT_EQ(t.fields[0].name, "DuifJaar");
    EXPECT_EQ(t.fields[0].type, ParadoxType::Short);
    EXPECT_EQ(t.fields[6].type, ParadoxType::Memo);
    EXPECT_EQ(t.FieldIndex("duifring"), 1);
    EXPECT_EQ(t.FieldIndex("Opmerking1"), -1);
    EXPECT_TRUE(t.codePageFromHeader);
    EXPECT_EQ(t.codePage, text::CodePage::Cp1252);
    ASSERT_EQ(t.records.size(), 3u);
    const auto& a = t.records[0];
    EXPECT_EQ(a[0], QVariant(1999));
    EXPECT_EQ(a[1].toString(), QString::fromUtf8("René"));
    EXPECT_EQ(a[2], QVariant(123456));
    EXPECT_EQ(a[3].toDouble(), 12.5);
    EXPECT_EQ(a[4].toDate(), QDate(2001, 2, 3));
    EXPECT_EQ(a[5], QVariant(true));
    EXPECT_EQ(a[6].toString(), "kort");
    const auto& b = t.records[1];  // zeros are values, not blanks
    EXPECT_EQ(b[0], QVariant(0));
    EXPECT_EQ(b[2], QVariant(0));
    EXPECT_FALSE(b[3].isNull());
    EXPECT_EQ(b[3].toDouble(), 0.0);
    EXPECT_EQ(b[4].toDate(), QDate(1, 1, 1));
    EXPECT_EQ(b[5], QVariant(false));
    EXPECT_EQ(b[6].toString(), lang);
    const auto& c = t.records[2];
    EXPECT_EQ(c[0], QVariant(-5));
    EXPECT_EQ(c[2], QVariant(-70000));
    EXPECT_EQ(c[3].toDouble(), -2.25);
    for (int i : {1, 4, 5, 6}) EXPECT_TRUE(c[size_t(i)].isNull()) << i;
    EXPECT_EQ(t.damagedMemos, 0);
}

TEST(ParadoxLezen, TextIsReadInTheHeadersCodePageOrElseInTheFallback) {
    struct Geval {
        int kop;                 // code page named in the header (0: none)
        text::CodePage geschreven;  // the code page the text bytes are in
        text::CodePage terugval;    // the edition's code page
        const char* tekst;
        text::CodePage verwacht;
    } gevallen[] = {
        {1250, text::CodePage::Cp1250, text::CodePage::Cp1252, "Kőbányai Ödön", text::CodePage::Cp1250},
        // DOS Central European tables of the Polish and Slovak editions, also
        // where the edition's own code page is the Windows one.
        {852, text::CodePage::Cp852, text::CodePage::Cp1250, "Łódź Śląsk Kőbányai", text::CodePage::Cp852},
        {852, text::CodePage::Cp852, text::CodePage::Cp1252, "Žilina Čadca", text::CodePage::Cp852},
        {850, text::CodePage::Cp850, text::CodePage::Cp1250, "Liège Müller", text::CodePage::Cp850},
        {0, text::CodePage::Cp1250, text::CodePage::Cp1250, "Kőbányai Ödön", text::CodePage::Cp1250},
        // The other Windows code pages the program carries, named in the header.
        {1251, text::CodePage::Cp1251, text::CodePage::Cp1252, "Москва Київ", text::CodePage::Cp1251},
        {1253, text::CodePage::Cp1253, text::CodePage::Cp1252, "Αθήνα", text::CodePage::Cp1253},
        {1254, text::CodePage::Cp1254, text::CodePage::Cp1252, "İstanbul Şişli", text::CodePage::Cp1254},
        {1257, text::CodePage::Cp1257, text::CodePage::Cp1252, "Rīga Šiauliai", text::CodePage::Cp1257},
    };
    for (const Geval& g : gevallen) {
        const QString tekst = QString::fromUtf8(g.tekst);
        SCOPED_TRACE(testing::Message() << g.kop << " " << g.tekst);
        QTemporaryDir map;
        SchrijfParadox(map.filePath("a.db"), {{"Naam", pxfAlpha, 30}}, {{tekst}}, g.kop ? g.kop : 1252, g.geschreven);
        QByteArray bytes = Lees(map.filePath("a.db"));
        if (!g.kop) {
            // The writer always names a code page, so it is taken out here.
            bytes[0x6a] = 0;
            bytes[0x6b] = 0;
        }
        const db::ParadoxTable t = db::ReadParadox(bytes, {}, g.terugval, "a.db");
        EXPECT_EQ(t.codePageFromHeader, g.kop != 0);
        EXPECT_EQ(t.codePage, g.verwacht);
        EXPECT_EQ(t.records.at(0).at(0).toString(), tekst);
    }
}

TEST(ParadoxLezen, ATableOfManyBlocksGivesEveryRecordInOrder) {
    QTemporaryDir map;
    std::vector<std::vector<QVariant>> rijen;
    for (int i = 0; i < 3000; ++i) rijen.push_back({i, QString("Ring%1").arg(i)});
    SchrijfParadox(map.filePath("r.db"), {{"Nr", pxfLong, 4}, {"Ring", pxfAlpha, 30}}, rijen);
    const db::ParadoxTable t = db::ReadParadoxFile(map.filePath("r.db"), text::CodePage::Cp1252);
    ASSERT_EQ(t.records.size(), 3000u);
    for (int i = 0; i < 3000; i += 499) {
        EXPECT_EQ(t.records[size_t(i)][0], QVariant(i));
        EXPECT_EQ(t.records[size_t(i)][1].toString(), QString("Ring%1").arg(i));
    }
}

TEST(ParadoxLezen, DamagedTablesGiveAMessageNamingTheFile) {
    QTemporaryDir map;
    const QString pad = map.filePath("Prestats.db");
    std::vector<std::vector<QVariant>> rijen;
    for (int i = 0; i < 200; ++i) rijen.push_back({i, "x", QString("memo %1 ").arg(i).repeated(20)});
    SchrijfParadox(pad, {{"Nr", pxfLong, 4}, {"T", pxfAlpha, 10}, {"M", pxfMemoBLOb, 15}}, rijen);
    const QByteArray goed = Lees(pad);
    const QByteArray mb = Lees(map.filePath("Prestats.mb"));
    ASSERT_GT(goed.size(), 2048);

    auto beschadigd = [&](QByteArray bytes, const char* wat) {
        try {
            db::ReadParadox(bytes, mb, text::CodePage::Cp1252, "Prestats.db");
            ADD_FAILURE() << wat << ": no error";
        } catch (const db::ParadoxError& e) {
            EXPECT_TRUE(e.Message().startsWith("Prestats.db: ")) << wat << ": " << e.Message().toStdString();
        }
    };
    beschadigd(goed.left(40), "cut in the header");
    beschadigd(goed.left(goed.size() - 100), "cut in the last block");
    QByteArray b = goed;
    b[0] = char(b[0] + 1);  // record size no longer the sum of the fields
    beschadigd(b, "record size");
    b = goed;
    b[0x0e] = char(0x7f);  // first block beyond the file
    beschadigd(b, "first block");
    b = goed;
    b[4] = 9;  // not a table file
    beschadigd(b, "file type");
    beschadigd(QByteArray(), "empty");

    // Memos whose ".mb" is gone keep the part the record holds and are counted.
    const db::ParadoxTable t = db::ReadParadox(goed, QByteArray(), text::CodePage::Cp1252, "Prestats.db");
    EXPECT_EQ(t.damagedMemos, 200);
    EXPECT_EQ(t.records[3][2].toString(), "memo ");  // 15 bytes less the 10 of the memo's place
}
