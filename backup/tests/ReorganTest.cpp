/*
 * Runs the rebuild and the clean-up of a loft's tables against real table files in a temporary
 * folder. A fixture makes the tables anew for each test, so the damage and rows of one test never
 * reach the other. Rows go in through one helper and come back as plain text through another, and
 * the backup calls in between get only the folder's path. Both tests compare what is left in the
 * tables with what was put in, and also check what the calls report.
 */
#include <gtest/gtest.h>

#include <QDate>

#include "backup/Reorgan.h"
#include "backup/tests/HokVuller.h"
#include "core/Schema.h"
#include "platform/db/TableFile.h"
#include "platform/db/testing/DbTesting.h"
#include "testsupport/TempFolder.h"

namespace {

using backuptest::Rijen;

struct Indexeren : ::testing::Test {
    testsupport::TempFolder start;
    void SetUp() override {
        core::CreateTables(start.Path(), core::TabelPlaats::DataLocatie);
        core::CreateTables(start.Path(), core::TabelPlaats::Startmap);
    }
    // Values pair with columns by position; an empty QVariant stands for a field without a value.
    // The table is opened anew for each row and let go on return.
    void Voeg(const QString& tabel, const QStringList& kolommen, const QVariantList& waarden) {
        auto t = db::TableFile::Open(start.Path(), tabel);
        t->Insert(kolommen, waarden);
    }
    // One text per row in rowid order, so expected lists follow the order of insertion and a
    // removed row simply drops out. A null reads as <leeg>, which keeps it apart from an empty
    // text.
    QStringList Kolom(const QString& tabel, const QString& veld) {
        QStringList uit;
        auto t = db::TableFile::Open(start.Path(), tabel);
        db::Stmt st = t->Read(QStringLiteral("SELECT ") + db::QuoteIdent(veld) + QStringLiteral(" FROM data ORDER BY rowid"));
        while (st.Step()) uit << (st.IsNull(0) ? QStringLiteral("<leeg>") : st.Column(0).toString());
        return uit;
    }
};

}  // namespace

TEST_F(Indexeren, EveryTableIsRebuiltAndStaysWhole) {
    backuptest::VulHok(start.Path(), 200, 2000, 1);
    // Taken before the rebuild, since it must leave the rows themselves as they were.
    const QStringList duiven = Rijen(start.Path(), "Duiven.db");
    EXPECT_TRUE(backup::IndexeerTabellen(start.Path(), {}).isEmpty());
    EXPECT_EQ(Rijen(start.Path(), "Duiven.db"), duiven);
    for (const QString& t : core::TabelNamen(core::TabelPlaats::DataLocatie))
        EXPECT_EQ(db::testing::IntegrityCheck(start.File(t)), "ok") << t.toStdString();

    // A damaged table is named with the engine's words and left as it is.
    QFile f(start.File("PRESTATS.DB"));
    // ReadWrite keeps the rest of the table; WriteOnly alone would cut the file to nothing first.
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    f.seek(4096);
    f.write(QByteArray(300, '\x5a'));
    // Closing flushes the buffered bytes, so both the copy taken next and the rebuild see the
    // damage.
    f.close();
    const QByteArray voor = [&] { QFile g(start.File("PRESTATS.DB")); g.open(QIODevice::ReadOnly); return g.readAll(); }();
    const QStringList mislukt = backup::IndexeerTabellen(start.Path(), {});
    // One message: the damaged table does not make the others fail.
    ASSERT_EQ(mislukt.size(), 1);
    EXPECT_TRUE(mislukt[0].startsWith(start.File("PRESTATS.DB") + ": ")) << mislukt[0].toStdString();
    QFile g(start.File("PRESTATS.DB"));
    ASSERT_TRUE(g.open(QIODevice::ReadOnly));
    EXPECT_EQ(g.readAll(), voor);
}

TEST_F(Indexeren, TheCleanUpRemovesRowsWithoutDatesAndTheEmptyBirdWithItsResults) {
    const QDate dag(2024, 5, 4);
    const QStringList pr = {"DuifJaar", "DuifOrgan", "DuifRing", "Vluchtdatum", "Vluchtcode"};
    Voeg("PRESTATS.DB", pr, {qint64(2022), "NL", "1234567", dag, "A"});
    Voeg("PRESTATS.DB", pr, {qint64(2022), "NL", "1234567", QVariant(), "B"});   // no date
    Voeg("PRESTATS.DB", pr, {QVariant(), "", "", dag, "C"});                     // of the empty bird
    Voeg("PRESTATS.DB", pr, {QVariant(), "", "", dag.addDays(7), "C"});          // of the empty bird
    Voeg("VLUCHTEN.db", {"Vluchtdatum", "Vluchtcode"}, {dag, "A"});
    Voeg("VLUCHTEN.db", {"Vluchtdatum", "Vluchtcode"}, {QVariant(), "B"});
    // Only the first of these three pages is expected to stay.
    const QStringList pg = {"DuifJaar", "DuifOrgan", "DuifRing", "DagboekDatum", "DagVolgnummer"};
    Voeg("DiaryPg.DB", pg, {qint64(2022), "NL", "1234567", dag, qint64(1)});
    Voeg("DiaryPg.DB", pg, {qint64(2022), "NL", "1234567", dag, qint64(0)});        // number 0
    Voeg("DiaryPg.DB", pg, {qint64(2022), "NL", "7654321", QDate(1899, 12, 31), qint64(1)});
    const QStringList di = {"DagboekDatum", "DagVolgnummer", "Status"};
    Voeg("Diary.DB", di, {dag, qint64(1), qint64(-1)});
    Voeg("Diary.DB", di, {dag, qint64(2), QVariant()});
    Voeg("Diary.DB", di, {dag, qint64(3), qint64(1)});
    Voeg("Diary.DB", di, {QDate(1899, 12, 31), qint64(1), qint64(1)});
    const QStringList du = {"DuifJaar", "DuifOrgan", "DuifRing", "DuifRingKort"};
    Voeg("Duiven.db", du, {qint64(2022), "NL", "123456", ""});
    Voeg("Duiven.db", du, {qint64(2022), "NL", "12345A", "45A"});
    Voeg("Duiven.db", du, {qint64(2022), "NL", "", ""});
    Voeg("Duiven.db", du, {qint64(2022), "NL", "7777777", "777"});
    Voeg("Duiven.db", du, {QVariant(), "", "", ""});

    QStringList statussen;
    const backup::Opschoning o = backup::Opschonen(start.Path(), [&](const QString& s) { statussen << s; });
    EXPECT_EQ(Kolom("PRESTATS.DB", "Vluchtcode"), QStringList{"A"});
    EXPECT_EQ(Kolom("VLUCHTEN.db", "Vluchtcode"), QStringList{"A"});
    EXPECT_EQ(Kolom("DiaryPg.DB", "DuifRing"), QStringList{"1234567"});
    EXPECT_EQ(Kolom("Diary.DB", "Status"), (QStringList{"0", "0", "1"}));
    // Five birds go in and four stay. Ring 123456 gets its last three digits, 456; 12345A, whose
    // ending 45A is not all digits, gets 000; 7777777 keeps 777.
    EXPECT_EQ(Kolom("Duiven.db", "DuifRingKort"), (QStringList{"456", "000", "", "777"}));
    EXPECT_EQ(o.prestatiesZonderDatum, 1);
    EXPECT_EQ(o.legeDuiven, 1);
    EXPECT_EQ(o.legeDuifPrestaties, 2);
    // Compared as one list, so the order and number of the messages count too.
    EXPECT_EQ(statussen, (QStringList{"Verwijderen prestaties zonder datum ...", "", "Verwijderen vluchten zonder datum", "",
                                      "Duiven", ""}));
}
