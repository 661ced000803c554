// Opening a table beside another program's writer that commits every 1-2
// ms. The writer lets go of the file for a moment between its commits; an
// open waits for such a moment as long as the busy time says, once: all it
// reads (the file's declaration, its rows, the first record) is read under
// one lock. Its speed is measured by bench/busy_open_bench.
#include "platform/db/Connection.h"
#include "platform/db/testing/LockHolder.h"
#include "platform/db/testing/DbTesting.h"
#include "platform/db/tests/DbFixture.h"

namespace {

struct BesideABusyWriter : DbFixture {
    void TearDown() override { db::SetBusyTimeout(5000); }
};

}  // namespace

// Ten birds, and one the writer takes out and puts back in each commit: an
// open sees the eleven, each of the opens, and the writer commits anew
// before each. The busy time is a second, a fifth of the program's own.
TEST_F(BesideABusyWriter, EveryOpenGoesThroughAndReadsOneState) {
    {
        auto ds = OpenBirds();
        for (int i = 0; i < 10; ++i) Add(*ds, 2020, "NL", QString::number(1000000 + i), "Vogel " + QString::number(i));
        Add(*ds, 2020, "NL", "0000001", "Een");
    }
    db::testing::StreamingWriter writer(folder.File("Birds.db"),
                                        "DELETE FROM data WHERE Ring = '0000001'; "
                                        "INSERT INTO data (Jaar, Organ, Ring, Naam) VALUES (2020, 'NL', '0000001', 'Een')",
                                        1);
    ASSERT_TRUE(writer.Writes());
    db::SetBusyTimeout(1000);
    int opened = 0;
    for (int i = 0; i < 40; ++i) {
        SCOPED_TRACE(i);
        ASSERT_TRUE(writer.NextCommit()) << "the writer goes on committing between the opens";
        const QString refused = db::testing::Refusal([&] {
            auto ds = OpenBirds();
            EXPECT_EQ(ds->RecordCount(), 11);
            ++opened;
        });
        EXPECT_EQ(refused.toStdString(), "");
        db::TableFile::EndReads();
    }
    EXPECT_EQ(opened, 40);
    // Its first commit, and one before each open; none failed.
    EXPECT_GE(writer.Stop(), 1 + 40);
}
