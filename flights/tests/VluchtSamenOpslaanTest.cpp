/*
 * Checks that deleting or renaming a flight changes the flights table and the results table
 * together or not at all. The fixture fills both with a fixed state, Voer runs one operation on
 * flight 14-05-2022 A, and Toestand turns both files into one text to compare with kVoor or Na.
 * One test lets another program read either file; the other kills a child process during the
 * commit. Every case counts on starting from kVoor.
 */
#include <gtest/gtest.h>

#include <QMap>

#include "core/tests/DataModuleFixture.h"
#include "core/tests/QStringPrint.h"
#include "flights/VluOndLogica.h"
#include "platform/db/Dataset.h"
#include "platform/db/TableFile.h"
#include "platform/db/testing/DbTesting.h"

using namespace flights;
using db::testing::CrashPoint;
using db::testing::OtherProgram;

namespace {

// Deleting and renaming a flight write two table files, "VLUCHTEN.db" and
// "PRESTATS.DB"; whatever happens, both keep the same state.
struct VluchtSamenOpslaan : DataModuleFixture {
    // The count also stands as x30 in kVoor and Na, so a change here has to be made there too.
    static constexpr int kUitslagen = 30;
    QString vluchten, prestats;

    void SetUp() override {
        DataModuleFixture::SetUp();
        db::TableFile::SetBusyTimeout(150);
        OpenTables();
        Put(dm->tbVluchten, {{"Vluchtdatum", "14-05-2022"}, {"Vluchtcode", "A"}});
        Put(dm->tbVluchten, {{"Vluchtdatum", "21-05-2022"}, {"Vluchtcode", "A"}});
        for (int i = 0; i < kUitslagen; ++i) Uitslag(QString::number(100 + i), "14-05-2022");
        Uitslag("7", "21-05-2022");
        vluchten = dm->tbVluchten.FilePath();
        prestats = dm->tbPrest.FilePath();
    }
    void TearDown() override {
        // The timeout is set for the class, not for one table, so the short one would otherwise
        // carry over into later tests.
        db::TableFile::SetBusyTimeout(5000);
        DataModuleFixture::TearDown();
    }
    void OpenTables() { Open({&dm->tbVluchten, &dm->tbPrestats, &dm->tbPrest}); }
    void Uitslag(const QString& ring, const char* datum) {
        Put(dm->tbPrest, {{"DuifJaar", "2021"}, {"DuifOrgan", "NL"}, {"DuifRing", ring}, {"Vluchtdatum", datum}, {"Vluchtcode", "A"}});
    }

    // The flights, then per flight key the number of results, read afresh.
    static QString Sleutel(db::Dataset& ds) {
        return ds.FieldByName("Vluchtdatum").AsDate().toString("dd-MM-yyyy") + ' ' + ds.FieldByName("Vluchtcode").AsString();
    }
    // Opens datasets of its own by file path, so it also works while dm is reset. Results are
    // counted by their own flight key, whether or not that flight still exists: a half-done delete
    // would read "21-05-2022 A, 14-05-2022 A x30, 21-05-2022 A x1". QMap sorts the keys, which
    // keeps the text stable.
    QString Toestand() {
        db::Dataset vl, pr;
        vl.SetTableName(vluchten);
        pr.SetTableName(prestats);
        vl.Open();
        pr.Open();
        QStringList uit;
        for (vl.First(); !vl.Eof(); vl.Next()) uit << Sleutel(vl);
        QMap<QString, int> perVlucht;
        for (pr.First(); !pr.Eof(); pr.Next()) ++perVlucht[Sleutel(pr)];
        for (auto it = perVlucht.begin(); it != perVlucht.end(); ++it) uit << QStringLiteral("%1 x%2").arg(it.key()).arg(it.value());
        return uit.join(", ");
    }
    void Heel() {
        EXPECT_EQ(db::testing::IntegrityCheck(vluchten), "ok");
        EXPECT_EQ(db::testing::IntegrityCheck(prestats), "ok");
    }
};

enum class Bewerking { Verwijderen, Hernoemen };

void Voer(Bewerking b) {
    if (b == Bewerking::Verwijderen) {
        // VerwijderVlucht takes no key, so the flights table has to stand on the flight first. A
        // failed ASSERT leaves only Voer; the calling test goes on.
        ASSERT_TRUE(core::DM->tbVluchten.FindKey({QDate(2022, 5, 14), "A"}));
        VerwijderVlucht();
    } else {
        ASSERT_EQ(HernoemVluchtcode(QDate(2022, 5, 14), "A", "B"), HernoemUitkomst::Gelukt);
    }
}

const QString kVoor = "14-05-2022 A, 21-05-2022 A, 14-05-2022 A x30, 21-05-2022 A x1";
QString Na(Bewerking b) {
    return b == Bewerking::Verwijderen ? "21-05-2022 A, 21-05-2022 A x1"
                                       : "14-05-2022 B, 21-05-2022 A, 14-05-2022 B x30, 21-05-2022 A x1";
}

TEST_F(VluchtSamenOpslaan, AnotherProgramReadingEitherFileLeavesBothUntouched) {
    ASSERT_EQ(Toestand(), kVoor);
    // Deleting goes first because only its effect is put back below; after the rename the flight
    // stays B, so no further operation can follow.
    for (Bewerking b : {Bewerking::Verwijderen, Bewerking::Hernoemen}) {
        for (const QString* gelezen : {&vluchten, &prestats}) {
            SCOPED_TRACE(QStringLiteral("%1, reader on %2").arg(int(b)).arg(*gelezen).toStdString());
            {
                // The inner scope ends the reader before Toestand and the next attempt open the
                // files.
                OtherProgram ander(*gelezen, OtherProgram::Reading);
                try {
                    Voer(b);
                    ADD_FAILURE() << "saved while another program reads";
                } catch (const db::DbError& e) {
                    EXPECT_EQ(e.Code(), db::LockError);
                    // Comparing the whole message also proves that the error names the file being
                    // read, not the other one.
                    EXPECT_EQ(e.Message(), "Tabel is vergrendeld door een ander programma of werkstation: " + *gelezen);
                }
            }
            EXPECT_EQ(Toestand(), kVoor);
            Heel();
        }
        // Once the other program is done, the same operation goes through whole.
        Voer(b);
        EXPECT_EQ(Toestand(), Na(b));
        Heel();
        // Back to the starting state for the next operation.
        if (b == Bewerking::Verwijderen) {
            Put(dm->tbVluchten, {{"Vluchtdatum", "14-05-2022"}, {"Vluchtcode", "A"}});
            for (int i = 0; i < kUitslagen; ++i) Uitslag(QString::number(100 + i), "14-05-2022");
            ASSERT_EQ(Toestand(), kVoor);
        }
    }
}

// The program is killed during the commit: the next open rolls both files
// back, or, past the commit point, finds both saved; never one of the two.
TEST_F(VluchtSamenOpslaan, KilledDuringTheCommitLeavesBothFilesTogether) {
    // punt and n together pick the moment: TableSynced with n = 2 is the second file reaching the
    // disk. The removal of the first journal lies past the commit point, so only that case expects
    // the new state.
    struct Geval { const char* naam; CrashPoint punt; int n; bool opgeslagen; } gevallen[] = {
        {"right after the first file's pages are on disk", CrashPoint::TableSynced, 1, false},
        {"right after both files' pages are on disk", CrashPoint::TableSynced, 2, false},
        {"right after the first journal is removed", CrashPoint::JournalDeleted, 1, true},
    };
    dm.reset();  // a child must not share the parent's open connections
    for (Bewerking b : {Bewerking::Verwijderen, Bewerking::Hernoemen}) {
        for (const auto& g : gevallen) {
            SCOPED_TRACE(QStringLiteral("%1: %2").arg(int(b)).arg(g.naam).toStdString());
            const QString start = Toestand();
            ASSERT_EQ(start, kVoor);
            // The child makes its own data module, and its changes to dm and core::DM do not reach
            // the parent. If the crash point is never met, the child ends with 0 instead of
            // kCrashExitCode.
            EXPECT_EXIT(
                {
                    db::testing::ExitAt(g.punt, g.n);
                    dm = std::make_unique<core::TDM>();
                    core::DM = dm.get();
                    OpenTables();
                    Voer(b);
                    _exit(0);
                },
                ::testing::ExitedWithCode(db::testing::kCrashExitCode), "");
            Heel();
            EXPECT_EQ(Toestand(), g.opgeslagen ? Na(b) : kVoor);
            // A case that rolled back is at kVoor already and needs no undoing.
            if (g.opgeslagen) {  // undo, so every case starts from the same files
                dm = std::make_unique<core::TDM>();
                core::DM = dm.get();
                OpenTables();
                if (b == Bewerking::Verwijderen) {
                    Put(dm->tbVluchten, {{"Vluchtdatum", "14-05-2022"}, {"Vluchtcode", "A"}});
                    for (int i = 0; i < kUitslagen; ++i) Uitslag(QString::number(100 + i), "14-05-2022");
                } else {
                    ASSERT_EQ(HernoemVluchtcode(QDate(2022, 5, 14), "B", "A"), HernoemUitkomst::Gelukt);
                }
                // Closed again, because the next case starts another child.
                dm.reset();
            }
        }
    }
}

}  // namespace
