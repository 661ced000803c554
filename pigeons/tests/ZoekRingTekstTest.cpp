#include <memory>

#include "core/tests/DataModuleFixture.h"
#include "core/tests/QStringPrint.h"
#include "pigeons/ZoekRingTekst.h"
#include "platform/db/TableFile.h"
#include "platform/db/Connection.h"
#include "platform/db/RowEdit.h"
#include "platform/db/testing/LockHolder.h"
#include "platform/db/testing/DbTesting.h"

namespace {

class TekstZoeken : public DataModuleFixture {
protected:
    void SetUp() override {
        DataModuleFixture::SetUp();
        Open({&dm->tbDuiven, &dm->tbZoekRing});
        Bird(2019, "NL", "1000101", "Blauwe Jan", "Jansen", "");
        Bird(2020, "NL", "1000202", "Rode", "Pietersen", "eerste jaar snel");
        Bird(2021, "BE", "2000303", "Ζεύς", "Janssens", "");
        Bird(2021, "NL", "1000404", "Witpen", "De Vries", "");
        dm->tbZoekRing.Refresh();
    }
    void Bird(int jaar, const char* organ, const char* ring, const QString& naam, const QString& fokker,
              const QString& notities) {
        Put(dm->tbDuiven, {{"DuifJaar", QString::number(jaar)}, {"DuifOrgan", organ}, {"DuifRing", ring},
                           {"Duifnaam", naam}, {"Fokker", fokker}, {"Notities", notities}});
    }
    // The rings whose stored mark is "J", read through a cursor of its own.
    QStringList Gemarkeerd() {
        db::Dataset check;
        check.SetTableName("Duiven.db");
        check.Open();
        QStringList out;
        for (check.First(); !check.Eof(); check.Next())
            if (check.FieldByName("Selectie").AsString() == "J") out << check.FieldByName("DuifRing").AsString();
        return out;
    }
    // Searches; `writes` counts the rows written to the file, `nietBijgewerkt`
    // names the birds left as another workstation left them.
    int Zoek(const QString& tekst) {
        const auto voor = dm->tbZoekRing.File()->Generation();
        const pigeons::Bijgewerkt n = pigeons::MarkeerZoektekst(dm->tbZoekRing, tekst);
        writes = int(dm->tbZoekRing.File()->Generation() - voor);
        nietBijgewerkt = n.nietBijgewerkt;
        return n.aantal;
    }

    int writes = 0;
    QString nietBijgewerkt;
};

}  // namespace

TEST_F(TekstZoeken, MarksMatchesInAnyFieldAndLetterCaseAndWritesOnlyChangedMarks) {
    // Name, breeder, notes, the ring text (calculated) and the codes text all count.
    EXPECT_EQ(Zoek("ja"), 3);
    EXPECT_EQ(Gemarkeerd(), QStringList({"1000101", "1000202", "2000303"}));
    EXPECT_EQ(writes, 3);
    EXPECT_EQ(Zoek("be-21"), 1);  // ring text "BE-21-2000303"
    EXPECT_EQ(Gemarkeerd(), QStringList({"2000303"}));
    EXPECT_EQ(writes, 2) << "two marks cleared, one kept";
    EXPECT_EQ(Zoek("ζεύς"), 1);
    EXPECT_EQ(Zoek("ΖΕΎΣ"), 1);
    EXPECT_EQ(Gemarkeerd(), QStringList({"2000303"}));
    EXPECT_EQ(writes, 0) << "the same bird again: nothing to write";
}

TEST_F(TekstZoeken, TheMarkItselfIsNotSearched) {
    EXPECT_EQ(Zoek("Witpen"), 1);
    EXPECT_EQ(Zoek("J"), 3) << "Jan, the notes 'jaar', Janssens; not the marked Witpen";
    EXPECT_FALSE(Gemarkeerd().contains("1000404"));
}

TEST_F(TekstZoeken, EmptyTextClearsEveryMark) {
    Zoek("n");
    ASSERT_FALSE(Gemarkeerd().isEmpty());
    EXPECT_EQ(Zoek(""), 0);
    EXPECT_TRUE(Gemarkeerd().isEmpty());
}

TEST_F(TekstZoeken, HostileTextsAreValuesAndOnlyMarksAreWritten) {
    db::Dataset before;
    before.SetTableName("Duiven.db");
    before.Open();
    auto snapshot = [&] {
        QStringList rows;
        before.Refresh();
        for (before.First(); !before.Eof(); before.Next()) {
            QStringList v;
            for (int i = 0; i < before.FieldCount(); ++i)
                if (before.FieldAt(i).FieldName() != "Selectie") v << before.FieldAt(i).AsString();
            rows << v.join('|');
        }
        return rows;
    };
    const QStringList was = snapshot();
    for (const QString& t : {QString("'"), QString("%"), QString("_"), QString("*"), QString("' OR ''='"),
                             QString(1000, QChar(u'é')), QString("漢字")})
        EXPECT_EQ(Zoek(t), 0) << qPrintable(t);
    EXPECT_EQ(snapshot(), was);
    EXPECT_EQ(dm->tbZoekRing.RecordCount(), 4);
}

TEST_F(TekstZoeken, AFailingWriteLeavesEveryMarkAsItWas) {
    Zoek("Witpen");
    // Another workstation takes the table just as the marks are to be
    // written, and keeps it past the wait: nothing of the write may stay.
    const int busy = db::BusyTimeout();
    db::SetBusyTimeout(200);
    std::unique_ptr<db::testing::LockingProcess> ander;
    db::RowWrites::ObserveWrite([&] {
        if (!ander) ander = std::make_unique<db::testing::LockingProcess>(db::TableFile::ResolvePath({}, "Duiven.db"));
    });
    EXPECT_THROW(Zoek("e"), db::DbError);
    db::RowWrites::ObserveWrite({});
    db::SetBusyTimeout(busy);
    ASSERT_TRUE(ander && ander->Holds());
    ander.reset();
    EXPECT_EQ(dm->tbZoekRing.State(), db::DsState::Browse);
    EXPECT_EQ(Gemarkeerd(), QStringList({"1000404"}));
}

TEST_F(TekstZoeken, PrintListHoldsEachBirdOnce) {
    dm->tbZoekRing.First();
    dm->tbZoekRing.Next();
    EXPECT_TRUE(pigeons::VoegToeAanPrintList(dm->tbZoekRing, dm->tbPrintList));
    EXPECT_FALSE(pigeons::VoegToeAanPrintList(dm->tbZoekRing, dm->tbPrintList));
    dm->tbZoekRing.Next();
    EXPECT_TRUE(pigeons::VoegToeAanPrintList(dm->tbZoekRing, dm->tbPrintList));
    db::Dataset check;
    check.SetTableName("~PrtList.db");
    check.Open();
    EXPECT_EQ(Column(check, "DuifRing"), QStringList({"1000202", "2000303"}));
    EXPECT_EQ(Column(check, "DuifJaar"), QStringList({"2020", "2021"}));
}

// A bird without a ring (left by an old import) is never written, and does
// not stop the search of the birds after it.
TEST_F(TekstZoeken, ABirdWithoutRingKeepsItsMarkAndTheSearchGoesOn) {
    db::TableFile::Open({}, "Duiven.db")
        ->Insert({"DuifJaar", "DuifOrgan", "DuifRing", "Duifnaam"}, {qint64(2020), "NL", "", "Jan zonder ring"});
    dm->tbZoekRing.Refresh();
    EXPECT_EQ(Zoek("jan"), 3);
    EXPECT_EQ(Gemarkeerd(), QStringList({"1000101", "2000303"}));
    EXPECT_EQ(writes, 2);
}

// The search compares what each field shows, in upper case: a letter that
// grows in upper case, a text longer than its field, a text outside ASCII
// before or after the match, a number or date field, and a text that only
// a calculated field holds.
TEST_F(TekstZoeken, MatchesWhatEachFieldShowsInUpperCase) {
    auto duiven = db::TableFile::Open({}, "Duiven.db");
    auto bird = [&](const char* ring, const QString& naam) {
        duiven->Insert({"DuifJaar", "DuifOrgan", "DuifRing", "Duifnaam"}, {qint64(2018), "NL", ring, naam});
    };
    bird("3000001", "Straße");
    bird("3000002", "Strasse");
    // Longer than the name's 20 characters (an old import): shows "Vale duif van het ho".
    bird("3000003", "Vale duif van het hok, witpen");
    bird("3000004", "Vale duif van het hok, één witpen");
    bird("3000007", "Jan Ærø");
    bird("3000008", "Ærø Jan");
    Put(dm->tbDuiven, {{"DuifJaar", "2018"}, {"DuifOrgan", "NL"}, {"DuifRing", "3000005"}, {"Duifcode1", "Q"},
                       {"Duifcode2", "X"}});
    Put(dm->tbDuiven, {{"DuifJaar", "2018"}, {"DuifOrgan", "NL"}, {"DuifRing", "3000006"}, {"Aankoopdatum", "15-03-2017"}});
    dm->tbZoekRing.Refresh();

    struct Case { const char* what; QString tekst; QStringList rings; } cases[] = {
        {"ß and ss are one text in upper case", "STRASSE", {"3000001", "3000002"}},
        {"the search text in upper case too", QString::fromUtf8("straße"), {"3000001", "3000002"}},
        {"ß alone is SS: Straße, Strasse, Janssens", QString::fromUtf8("ß"), {"2000303", "3000001", "3000002"}},
        {"the end of a name that fits its width", "het ho", {"3000003", "3000004"}},
        {"past the width of the name", "het hok", {}},
        {"only the name that shows it whole", "witpen", {"1000404"}},
        {"only the codes side by side (calculated)", "qx", {"3000005"}},
        {"a date as dd-mm-yyyy", "03-2017", {"3000006"}},
        {"a year as a number", "2019", {"1000101"}},
        {"ASCII match before or after other letters", "jan", {"1000101", "2000303", "3000007", "3000008"}},
        {"a search text outside ASCII", QString::fromUtf8("ÆRØ"), {"3000007", "3000008"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Zoek(c.tekst), c.rings.size());
        QStringList gemarkeerd = Gemarkeerd();
        gemarkeerd.sort();
        EXPECT_EQ(gemarkeerd, c.rings);
    }
}

// Another workstation changes a bird between the search's read and its
// write: that bird keeps what the other workstation wrote, and no mark; the
// others are marked, the count is of every bird found, and the message
// names the bird.
TEST_F(TekstZoeken, ABirdAnotherWorkstationChangedMeanwhileIsLeftAndNamed) {
    const QString pad = db::TableFile::ResolvePath({}, "Duiven.db");
    db::testing::WriteBeforeRowWrites ander(pad, "UPDATE data SET Duifnaam='Anders' WHERE DuifRing='1000202'");
    EXPECT_EQ(Zoek("ja"), 3);
    const QString& said = nietBijgewerkt;
    // Named by its ring text: organisation, the year's last two digits, the ring.
    EXPECT_TRUE(said.contains("NL-20-1000202")) << said.toStdString();
    EXPECT_FALSE(said.contains("1000101")) << said.toStdString();
    ASSERT_TRUE(ander.Ran());
    EXPECT_EQ(ander.Said(), "");
    EXPECT_EQ(Gemarkeerd(), QStringList({"1000101", "2000303"}));
    EXPECT_EQ(db::testing::Rows(pad, "SELECT Duifnaam, coalesce(Selectie, '') FROM data WHERE DuifRing='1000202'"), "Anders|");
    EXPECT_EQ(dm->tbZoekRing.State(), db::DsState::Browse);
}

// Another workstation's change of a bird the search does not write is no
// reason to leave the birds it does: each of those is compared and found as read.
TEST_F(TekstZoeken, AnotherWorkstationsChangeOfAnotherBirdLeavesTheMarksWhole) {
    const QString pad = db::TableFile::ResolvePath({}, "Duiven.db");
    db::testing::WriteBeforeRowWrites ander(pad, "UPDATE data SET Duifnaam='Anders' WHERE DuifRing='1000404'");
    EXPECT_EQ(Zoek("jan"), 2);  // Blauwe Jan / Jansen, and Janssens
    EXPECT_EQ(nietBijgewerkt, "");
    ASSERT_TRUE(ander.Ran());
    EXPECT_EQ(ander.Said(), "");
    EXPECT_EQ(Gemarkeerd(), QStringList({"1000101", "2000303"}));
}
