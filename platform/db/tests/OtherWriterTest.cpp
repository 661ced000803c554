// Another program writing to a table file this one has open, as another
// workstation on a shared data location does: an edit starts from what the
// file holds, and a post neither overwrites nor loses unseen what the other
// wrote since the edit began.
#include <functional>
#include <optional>

#include <QHash>
#include <QScopeGuard>

#include "platform/db/Reader.h"
#include "platform/db/Transaction.h"
#include "platform/db/testing/DbTesting.h"
#include "platform/db/tests/DbFixture.h"

namespace {

using db::Dataset;
using db::testing::Refusal;
using db::testing::Rows;
using db::testing::RunSql;

QString ChangedElsewhere(const QString& file) {
    return QStringLiteral("Record is gewijzigd of verwijderd door een ander programma of werkstation (%1); de wijziging is "
                          "niet opgeslagen. Annuleer haar, bekijk het record zoals het nu is en voer de wijziging zo nodig "
                          "opnieuw in")
        .arg(file);
}

const QString kChanged = ChangedElsewhere("Birds.db");


struct OtherWriter : DbFixture {
    std::unique_ptr<Dataset> ds;
    QString path;

    // A new file with rows 1 to 5 of 2020, named after their number, in an
    // index that the other program's changes leave in the same order.
    void Reset() {
        ds.reset();
        db::TableFile::Create(folder.Path(), BirdDef());
        ds = OpenBirds("OpDad");
        const char* names[] = {"een", "twee", "drie", "vier", "vijf"};
        for (int i = 0; i < 5; ++i) Add(*ds, 2020, "NL", QString::number(i + 1), names[i]);
        path = ds->FilePath();
    }
    QString Row4() const { return Rows(path, "SELECT Jaar, Naam, Notities FROM data WHERE Ring='4'"); }
    // A second table beside it, of the same layout, for a transaction over several files.
    std::unique_ptr<Dataset> OpenNests() {
        db::TableDef nests = BirdDef();
        nests.fileName = "Nests.db";
        db::TableFile::Create(folder.Path(), nests);
        auto ds = std::make_unique<Dataset>("tbNests");
        ds->SetDatabaseName(folder.Path());
        ds->SetTableName(nests.fileName);
        ds->Open();
        return ds;
    }
    QString Text(const char* field) const { return ds->FieldByName(field).AsString(); }
    void OnRing4() { ASSERT_TRUE(ds->Locate("Ring", {"4"})); }
};

TEST_F(OtherWriter, AnEditStartsFromWhatTheFileHoldsAfterAnotherProgramWrote) {
    struct Case {
        const char* name;
        std::function<void(Dataset&)> move;  // from the second row to the fourth
        bool inTransaction;
    };
    const Case cases[] = {
        {"MoveBy", [](Dataset& d) { d.MoveBy(2); }, false},
        {"SetRecNo, as a grid's click", [](Dataset& d) { d.SetRecNo(4); }, false},
        {"MoveBy in a transaction begun after the other's write", [](Dataset& d) { d.MoveBy(2); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Reset();
        ds->First();
        ds->Next();  // reads the rows after it ahead
        // Outside the key: the record stays the one shown (another key makes it another record).
        RunSql(path, "UPDATE data SET Kleur=7, Naam='ANDER' WHERE Ring='4'");
        std::optional<db::Transaction> tx;
        if (c.inTransaction) tx.emplace(std::initializer_list<Dataset*>{ds.get()});
        c.move(*ds);
        ASSERT_EQ(Text("Ring"), "4");
        ds->Edit();
        EXPECT_EQ(ds->FieldByName("Kleur").AsInteger(), 7);
        EXPECT_EQ(Text("Naam"), "ANDER");
        ds->FieldByName("Notities").SetAsString("memo");
        ds->Post();
        if (tx) tx->Commit();
        // Both the other program's change and this edit are in the file.
        EXPECT_EQ(Row4(), "2020|ANDER|memo");
        EXPECT_EQ(Rows(path, "SELECT Kleur FROM data WHERE Ring='4'"), "7");
    }
}

TEST_F(OtherWriter, APostRefusesARowAnotherProgramChangedOrDeletedSinceTheEdit) {
    struct Case {
        const char* name;
        const char* sql;  // what the other program does between Edit and Post
        bool refused;
        const char* row4After;  // Jaar|Naam|Notities
    };
    const Case cases[] = {
        {"changes the row", "UPDATE data SET Naam='ANDER' WHERE Ring='4'", true, "2020|ANDER|"},
        {"deletes the row", "DELETE FROM data WHERE Ring='4'", true, ""},
        {"changes another row", "UPDATE data SET Naam='ANDER' WHERE Ring='5'", false, "2020|vier|memo"},
        {"writes the row's own values again", "UPDATE data SET Naam='vier' WHERE Ring='4'", false, "2020|vier|memo"},
    };
    for (const Case& c : cases) {
        for (const bool inTransaction : {false, true}) {
            SCOPED_TRACE(QStringLiteral("%1%2").arg(c.name, inTransaction ? " (posted in a transaction)" : "").toStdString());
            Reset();
            QStringList told;
            ds->OnPostError = [&told](Dataset&, const db::DbError& e, db::DataAction&) { told << e.Message(); };
            OnRing4();
            ds->Edit();
            ds->FieldByName("Notities").SetAsString("memo");
            RunSql(path, c.sql);
            std::optional<db::Transaction> tx;
            if (inTransaction) tx.emplace(std::initializer_list<Dataset*>{ds.get()});
            if (!c.refused) {
                ds->Post();
                if (tx) tx->Commit();
                EXPECT_EQ(Row4(), c.row4After);
                continue;
            }
            try {
                ds->Post();
                ADD_FAILURE() << "posted";
            } catch (const db::DbError& e) {
                EXPECT_EQ(e.Message(), kChanged);
            }
            EXPECT_EQ(told, QStringList{kChanged});
            // The edit stays on screen with what was typed; nothing was written.
            EXPECT_EQ(ds->State(), db::DsState::Edit);
            EXPECT_EQ(Text("Notities"), "memo");
            if (tx) tx->Commit();
            EXPECT_EQ(Row4(), c.row4After);
            ds->Cancel();
            if (*c.row4After == 0) continue;
            // Edited again, the record shows the other's change and takes the memo.
            OnRing4();
            ds->Edit();
            EXPECT_EQ(Text("Naam"), "ANDER");
            ds->FieldByName("Notities").SetAsString("memo");
            ds->Post();
            EXPECT_EQ(Row4(), "2020|ANDER|memo");
        }
    }
}

TEST_F(OtherWriter, AnEditOfARowAnotherProcessDeletedIsRefusedNotLost) {
    // Deleted after the row was read ahead, before the edit: the edit is refused.
    Reset();
    ds->First();
    ds->Next();
    ASSERT_EQ(db::testing::RunSqlInOtherProcess(path, "DELETE FROM data WHERE Ring='4'"), "");
    ds->MoveBy(2);
    try {
        ds->Edit();
        ADD_FAILURE() << "edits ring " << Text("Ring").toStdString();
    } catch (const db::DbError& e) {
        EXPECT_EQ(e.Message(), kChanged);
    }
    EXPECT_EQ(ds->State(), db::DsState::Browse);
    // Deleted between Edit and Post: refused, with the edit kept.
    Reset();
    OnRing4();
    ds->Edit();
    ds->FieldByName("Notities").SetAsString("memo");
    ASSERT_EQ(db::testing::RunSqlInOtherProcess(path, "DELETE FROM data WHERE Ring='4'"), "");
    try {
        ds->Post();
        ADD_FAILURE() << "posted";
    } catch (const db::DbError& e) {
        EXPECT_EQ(e.Message(), kChanged);
    }
    EXPECT_EQ(ds->State(), db::DsState::Edit);
    EXPECT_EQ(Text("Notities"), "memo");
    EXPECT_EQ(db::testing::RowCount(path), 4);
}

// Only another program's change counts against an edit: one this program
// made through another cursor is its own, also when another program wrote
// elsewhere in the file meanwhile.
TEST_F(OtherWriter, AChangeThroughAnotherCursorOfThisProgramDoesNotRefuseThePost) {
    struct Case {
        const char* name;
        std::function<void(Dataset&)> change;  // through the other cursor, on row 4
    };
    const Case cases[] = {
        {"a post",
         [](Dataset& d) {
             ASSERT_TRUE(d.Locate("Ring", {"4"}));
             d.Edit();
             d.FieldByName("Naam").SetAsString("Eigen");
             d.Post();
         }},
        {"a set-wise change",
         [](Dataset& d) {
             ASSERT_TRUE(d.Locate("Ring", {"4"}));
             db::testing::RowWriter::UpdateRows(*d.File(), {d.GetBookmark()}, {"Naam"}, {QString("Eigen")});
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Reset();
        auto other = OpenBirds();
        OnRing4();
        ds->Edit();
        ds->FieldByName("Notities").SetAsString("memo");
        c.change(*other);
        RunSql(path, "UPDATE data SET Naam='ANDER' WHERE Ring='5'");
        ds->Post();
        EXPECT_EQ(Rows(path, "SELECT Notities FROM data WHERE Ring='4'"), "memo");
        EXPECT_EQ(Rows(path, "SELECT Naam FROM data WHERE Ring='5'"), "ANDER");
    }
}

// A cursor over an empty file that another program then fills stands on
// the first record after a refresh, no longer at the end.
TEST_F(OtherWriter, ARefreshAfterAnotherProgramFilledAnEmptyFileStandsOnItsFirstRecord) {
    ds = OpenBirds();
    ASSERT_TRUE(ds->Eof());
    RunSql(ds->FilePath(), "INSERT INTO data (Jaar, Organ, Ring) VALUES (2021, 'NL', '2'), (2021, 'NL', '1')");
    ds->Refresh();
    EXPECT_EQ(Text("Ring"), "1");
    EXPECT_TRUE(ds->Bof());
    EXPECT_FALSE(ds->Eof());
    ds->Next();
    EXPECT_EQ(Text("Ring"), "2");
    EXPECT_FALSE(ds->Eof());
}

// Another workstation saves the row an edit holds in the moment after this
// program committed a transaction over several files (through other
// cursors, on other rows): the post does not write back what the edit read
// over the other's save. A save of another row in that moment refuses nothing.
TEST_F(OtherWriter, ASaveByAnotherProgramJustAfterATransactionOverSeveralFilesIsNotOverwritten) {
    struct Case {
        const char* name;
        const char* sql;  // the other program's save, right after the commit (none: it saves nothing)
        bool refused;
        const char* row3After;  // Naam|Notities
        const char* names1And5After;
    };
    const Case cases[] = {
        {"saves the row being edited", "UPDATE data SET Naam='B' WHERE Ring='3'", true, "B|", "A\nvijf"},
        {"saves another row", "UPDATE data SET Naam='B' WHERE Ring='5'", false, "drie|memo", "A\nB"},
        {"saves nothing", nullptr, false, "drie|memo", "A\nvijf"},
    };
    const auto stop = qScopeGuard([] { db::AttachedFiles::ObserveCommit({}); });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Reset();
        auto birds = OpenBirds();
        auto nests = OpenNests();
        ASSERT_TRUE(ds->Locate("Ring", {"3"}));
        ds->Edit();
        ds->FieldByName("Notities").SetAsString("memo");
        QString said = QStringLiteral("no commit seen");
        db::AttachedFiles::ObserveCommit([&] { said = c.sql ? db::testing::RunSqlInOtherProcess(path, c.sql) : QString(); });
        const uint64_t otherWrites = ds->File()->OtherWrites();
        {
            db::Transaction tx({birds.get(), nests.get()});
            ASSERT_TRUE(birds->Locate("Ring", {"1"}));
            birds->Edit();
            birds->FieldByName("Naam").SetAsString("A");
            birds->Post();
            Add(*nests, 2020, "NL", "9");
            tx.Commit();
        }
        db::AttachedFiles::ObserveCommit({});
        ASSERT_EQ(said, "");
        EXPECT_EQ(Refusal([&] { ds->Post(); }), c.refused ? kChanged : QString());
        EXPECT_EQ(Rows(path, "SELECT Naam, Notities FROM data WHERE Ring='3'"), c.row3After);
        EXPECT_EQ(Rows(path, "SELECT Naam FROM data WHERE Ring IN ('1', '5') ORDER BY Ring"), c.names1And5After);
        // This program's own commit is not taken for another program's write.
        if (!c.sql) {
            EXPECT_EQ(ds->File()->OtherWrites(), otherWrites);
        }
        if (ds->Editing()) ds->Cancel();
    }
}

// This workstation shows the record with the highest rowid; another one
// deletes it and adds a record that takes its rowid, or changes it. A
// record is the same record only while its key is the one shown (in a table
// without a primary key, while its values are the ones shown): Edit and
// Delete act on that record alone, and otherwise refuse and change nothing.
TEST_F(OtherWriter, EditAndDeleteActOnlyOnTheRecordShown) {
    struct Case {
        const char* name;
        const char* sql;  // what the other program does while ring 5 is shown
        bool keyed;
        bool refused;
    };
    const char* const swap =
        "DELETE FROM data WHERE Ring='5'; INSERT INTO data (Jaar, Organ, Ring, Naam) VALUES (2020, 'NL', '77', 'ander');";
    const Case cases[] = {
        {"deletes it and adds another that takes its rowid", swap, true, true},
        {"gives it another key", "UPDATE data SET Ring='77' WHERE Ring='5'", true, true},
        {"changes it outside its key", "UPDATE data SET Naam='ander' WHERE Ring='5'", true, false},
        {"deletes it and adds another that takes its rowid, in a table without key", swap, false, true},
        {"changes a value, in a table without key", "UPDATE data SET Naam='ander' WHERE Ring='5'", false, true},
        {"changes another record, in a table without key", "UPDATE data SET Naam='ander' WHERE Ring='4'", false, false},
    };
    enum class Act { Edit, Delete };
    for (const Case& c : cases) {
        for (const Act act : {Act::Edit, Act::Delete}) {
            SCOPED_TRACE(QStringLiteral("%1, then %2").arg(c.name, act == Act::Edit ? "Edit" : "Delete").toStdString());
            ds.reset();
            db::TableDef def = BirdDef();
            def.fileName = c.keyed ? "Birds.db" : "Los.db";
            if (!c.keyed) def.primaryKey.clear();
            db::TableFile::Create(folder.Path(), def);
            ds = std::make_unique<Dataset>("tbShown");
            ds->SetDatabaseName(folder.Path());
            ds->SetTableName(def.fileName);
            ds->Open();
            const char* names[] = {"een", "twee", "drie", "vier", "vijf"};
            for (int i = 0; i < 5; ++i) Add(*ds, 2020, "NL", QString::number(i + 1), names[i]);
            path = ds->FilePath();
            ASSERT_TRUE(ds->Locate("Ring", {"5"}));
            ASSERT_EQ(Rows(path, "SELECT rowid FROM data WHERE Ring='5'"), "5");

            ASSERT_EQ(db::testing::RunSqlInOtherProcess(path, c.sql), "");
            if (c.sql == swap) {
                ASSERT_EQ(Rows(path, "SELECT rowid FROM data WHERE Ring='77'"), "5");
            }
            const char* all = "SELECT rowid, Ring, Naam, Notities FROM data ORDER BY rowid";
            const QString before = Rows(path, all);
            if (act == Act::Edit) {
                const QString said = Refusal([&] { ds->Edit(); });
                if (c.refused) {
                    EXPECT_EQ(said, ChangedElsewhere(def.fileName));
                    EXPECT_EQ(ds->State(), db::DsState::Browse);
                    EXPECT_EQ(Text("Ring"), "5");  // still the record shown
                    EXPECT_EQ(Text("Naam"), "vijf");
                } else {
                    const QString naam = Rows(path, "SELECT Naam FROM data WHERE rowid=5");
                    EXPECT_EQ(said, "");
                    EXPECT_EQ(Text("Ring"), "5");
                    EXPECT_EQ(Text("Naam"), naam);  // as the file holds it now
                    ds->FieldByName("Notities").SetAsString("memo");
                    ds->Post();
                    EXPECT_EQ(Rows(path, "SELECT Naam, Notities FROM data WHERE rowid=5"), naam + "|memo");
                    continue;
                }
            } else {
                const QString said = Refusal([&] { ds->Delete(); });
                if (!c.refused) {
                    EXPECT_EQ(said, "");
                    EXPECT_EQ(Rows(path, "SELECT count(*) FROM data WHERE Ring='5'"), "0");
                    EXPECT_EQ(db::testing::RowCount(path), 4);
                    continue;
                }
                EXPECT_EQ(said, ChangedElsewhere(def.fileName));
            }
            EXPECT_EQ(Rows(path, all), before);
        }
    }
}

// A cursor of this program changes the row another cursor edits, in a
// transaction that is rolled back (over this file alone, or over several):
// the row is as it was, and another program's write elsewhere in the file
// then does not refuse the edit's post.
TEST_F(OtherWriter, AChangeRolledBackInThisProgramDoesNotRefuseAnEditOfTheSameRow) {
    for (const bool severalFiles : {false, true}) {
        SCOPED_TRACE(severalFiles ? "over several files" : "over one file");
        Reset();
        auto other = OpenBirds();
        auto nests = OpenNests();
        OnRing4();
        ds->Edit();
        ds->FieldByName("Notities").SetAsString("memo");
        const uint64_t otherWrites = ds->File()->OtherWrites();
        {
            std::optional<db::Transaction> tx;
            if (severalFiles) tx.emplace(std::initializer_list<Dataset*>{other.get(), nests.get()});
            else tx.emplace(std::initializer_list<Dataset*>{other.get()});
            ASSERT_TRUE(other->Locate("Ring", {"4"}));
            other->Edit();
            other->FieldByName("Naam").SetAsString("Y");
            other->Post();
            if (severalFiles) Add(*nests, 2020, "NL", "9");
        }  // rolled back
        ASSERT_EQ(Row4(), "2020|vier|");
        // This program's own rollback is not taken for another program's write.
        ds->File()->Sync();
        EXPECT_EQ(ds->File()->OtherWrites(), otherWrites);
        RunSql(path, "UPDATE data SET Naam='ANDER' WHERE Ring='5'");
        EXPECT_EQ(Refusal([&] { ds->Post(); }), "");
        EXPECT_EQ(Row4(), "2020|vier|memo");
    }
}

// An edit begun inside a transaction, from values the transaction had
// written: after the rollback the file never held them, and the post would
// write them back unseen. It is refused, and the row stays as it was.
TEST_F(OtherWriter, AnEditBegunFromValuesARollbackTookAwayIsRefused) {
    Reset();
    auto other = OpenBirds();
    {
        db::Transaction tx({other.get()});
        ASSERT_TRUE(other->Locate("Ring", {"4"}));
        other->Edit();
        other->FieldByName("Naam").SetAsString("Y");
        other->Post();
        OnRing4();
        ds->Edit();
        EXPECT_EQ(Text("Naam"), "Y");
        ds->FieldByName("Notities").SetAsString("memo");
    }  // rolled back
    EXPECT_EQ(Refusal([&] { ds->Post(); }), "Record is gewijzigd in dit programma (Birds.db)");
    EXPECT_EQ(Row4(), "2020|vier|");
}

// A record that another cursor of this program deleted: the refusal says so,
// and blames no other user, also when another program wrote elsewhere since.
TEST_F(OtherWriter, ARecordDeletedInThisProgramIsNotBlamedOnAnotherUser) {
    const QString deletedHere = QStringLiteral("Record is verwijderd in dit programma (Birds.db)");
    enum class Act { Post, Edit, Delete };
    const std::pair<const char*, Act> acts[] = {{"the post of an edit begun before", Act::Post},
                                                {"an edit", Act::Edit},
                                                {"a delete", Act::Delete}};
    for (const auto& [name, act] : acts) {
        for (const bool otherWrote : {false, true}) {
            SCOPED_TRACE(QStringLiteral("%1%2").arg(name, otherWrote ? ", another program wrote elsewhere" : "").toStdString());
            Reset();
            auto other = OpenBirds();
            OnRing4();
            if (act == Act::Post) {
                ds->Edit();
                ds->FieldByName("Notities").SetAsString("memo");
            }
            ASSERT_TRUE(other->Locate("Ring", {"4"}));
            other->Delete();
            if (otherWrote) RunSql(path, "UPDATE data SET Naam='ANDER' WHERE Ring='5'");
            const QString said = Refusal([&] {
                if (act == Act::Post) ds->Post();
                else if (act == Act::Edit) ds->Edit();
                else ds->Delete();
            });
            EXPECT_EQ(said, deletedHere);
            EXPECT_EQ(db::testing::RowCount(path), 4);
            if (ds->Editing()) ds->Cancel();
        }
    }
}

}  // namespace

// A walk reads rows 2 and 4 and writes their loft after: another program's
// write in between leaves a row it changed or replaced as that program left
// it, and only that row; a change of a field the walk did not read, or of
// another row, keeps no row from being written. The same whether the walk
// reads the rows forward (a RecordReader: the file's own bytes are kept of
// each row) or through the cursor (its fields' values are kept). The rows
// not written are named by their key as read, one in the singular, several
// in the plural, in the layer's words for another program.
TEST_F(OtherWriter, AWriteOfManyRowsLeavesEachRowAnotherProgramChangedSinceTheWalkReadIt) {
    const QString kOne = QStringLiteral(
        "Record is gewijzigd of verwijderd door een ander programma of werkstation en niet bijgewerkt (Birds.db): %1. "
        "Bekijk het zoals het nu is en voer de wijziging zo nodig opnieuw in");
    const QString kSeveral = QStringLiteral(
        "%1 records zijn gewijzigd of verwijderd door een ander programma of werkstation en niet bijgewerkt (Birds.db): %2. "
        "Bekijk ze zoals ze nu zijn en voer de wijziging zo nodig opnieuw in");
    struct Case {
        const char* name;
        QStringList fields;  // compared, beside the key
        const char* sql;     // run by another process between the walk and the write; nullptr: none
        const char* notWritten;  // the rings of the rows left unwritten
        const char* row4;        // Jaar|Naam|Notities of row 4 after
        QString message;         // for the rows left
    };
    const Case cases[] = {
        {"no other write", {"Naam", "Dad"}, nullptr, "", "2020|vier|", {}},
        {"a field read changed", {"Naam", "Dad"}, "UPDATE data SET Naam='anders' WHERE Ring='4'", "4", "2020|anders|",
         kOne.arg("2020 NL 4")},
        {"a field not read changed", {"Naam", "Dad"}, "UPDATE data SET Notities='memo' WHERE Ring='4'", "", "2020|vier|memo", {}},
        {"another row changed", {"Naam", "Dad"}, "UPDATE data SET Naam='anders' WHERE Ring='5'", "", "2020|vier|", {}},
        {"the row deleted", {"Naam", "Dad"}, "DELETE FROM data WHERE Ring='4'", "4", "", kOne.arg("2020 NL 4")},
        {"the row deleted and another in its rowid", {"Naam", "Dad"},
         "DELETE FROM data WHERE Ring='4'; INSERT INTO data (rowid, Jaar, Organ, Ring, Naam) VALUES (4, 2021, 'NL', '4', 'vier')",
         "4", "2021|vier|", kOne.arg("2020 NL 4")},
        {"both rows changed", {"Naam", "Dad"}, "UPDATE data SET Naam='anders' WHERE Ring IN ('2', '4')", "2,4", "2020|anders|",
         kSeveral.arg("2", "2020 NL 2, 2020 NL 4")},
        {"every field compared, the same values written again", {},
         "UPDATE data SET Naam=Naam, Bedrag=Bedrag, Datum=Datum, Vlag=Vlag, Kleur=Kleur WHERE Ring='4'", "", "2020|vier|", {}},
        {"every field compared, a number changed", {}, "UPDATE data SET Bedrag=2.5 WHERE Ring='4'", "4", "2020|vier|",
         kOne.arg("2020 NL 4")},
    };
    for (const bool forward : {true, false}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (forward ? ", read forward" : ", read through the cursor"));
            Reset();
            std::optional<db::testing::WriteBeforeRowWrites> other;
            if (c.sql) other.emplace(path, c.sql);
            db::RowWrites writes(*ds, c.fields);
            QHash<QString, qint64> rowids;
            const auto look = [&](qint64 rowid) {
                const QString ring = Text("Ring");
                rowids[ring] = rowid;
                if (ring == "2" || ring == "4") writes.Add(rowid, {"Dad"}, {QString("XY")});
            };
            if (forward) {
                db::RecordReader rows(*ds, writes.Fields());
                while (rows.Next()) look(rows.Bookmark());
            } else {
                for (ds->First(); !ds->Eof(); ds->Next()) look(ds->GetBookmark());
            }
            ASSERT_EQ(rowids.value("4"), 4);
            const std::vector<qint64> changed = writes.Write();
            if (other) {
                ASSERT_TRUE(other->Ran());
                EXPECT_EQ(other->Said(), "");
            }
            std::vector<qint64> expected;
            for (const QString& ring : QString(c.notWritten).split(',', Qt::SkipEmptyParts)) expected.push_back(rowids.value(ring));
            EXPECT_EQ(changed, expected);
            EXPECT_EQ(Row4(), c.row4);
            QStringList written = {"2", "4"};
            for (const QString& ring : QString(c.notWritten).split(',', Qt::SkipEmptyParts)) written.removeAll(ring);
            EXPECT_EQ(Rows(path, "SELECT Ring FROM data WHERE Dad='XY' ORDER BY Ring"), written.join('\n'));
            if (!changed.empty()) {
                EXPECT_EQ(writes.ChangedError(changed).Message(), c.message);
            }
        }
    }
}

// The rows left unwritten are named as the table's owner names its rows
// (its namer is found by the file name in any case); where the namer says
// nothing (it asks for a field outside the key), by the key as read.
TEST_F(OtherWriter, RowsLeftUnwrittenAreNamedAsTheTablesOwnerNamesThem) {
    const QString kOne = QStringLiteral(
        "Record is gewijzigd of verwijderd door een ander programma of werkstation en niet bijgewerkt (Birds.db): %1. "
        "Bekijk het zoals het nu is en voer de wijziging zo nodig opnieuw in");
    struct Case {
        const char* name;
        db::RowNamer namer;
        const char* named;
    } cases[] = {
        {"by organ, year and ring", [](const auto& v) { return v("Organ").toString() + "-" + v("Jaar").toString() + "-" + v("Ring").toString(); },
         "NL-2020-4"},
        {"by a field outside the key", [](const auto& v) { return v("Naam").toString(); }, "2020 NL 4"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Reset();
        db::SetRowNamer("BIRDS.DB", c.namer);
        db::testing::WriteBeforeRowWrites other(path, "UPDATE data SET Naam='anders' WHERE Ring='4'");
        db::RowWrites writes(*ds, {"Naam"});
        for (ds->First(); !ds->Eof(); ds->Next())
            if (Text("Ring") == "4") writes.Add(ds->GetBookmark(), {"Naam"}, {QString("mijn")});
        const std::vector<qint64> changed = writes.Write();
        ASSERT_EQ(changed.size(), 1u);
        EXPECT_EQ(writes.ChangedError(changed).Message().toStdString(), kOne.arg(c.named).toStdString());
        db::SetRowNamer("Birds.db", {});
    }
}

// A row that writes a field the walk does not compare would write over
// another program's change of that field unseen: refused when it is given,
// and nothing of it is kept. A field compared (named, of the key, or all
// fields) is taken, in any spelling.
TEST_F(OtherWriter, AWriteOfManyRowsRefusesARowThatWritesAFieldItDoesNotCompare) {
    const QString kRefused = QStringLiteral(
        "Veld %1 van Birds.db wordt geschreven zonder dat het is vergeleken: de wijziging van een ander programma of "
        "werkstation zou ongezien worden overschreven");
    struct Case {
        const char* name;
        QStringList fields;   // compared
        QStringList columns;  // written
        QString refusal;      // "": taken
    };
    const Case cases[] = {
        {"a field not compared", {"Naam"}, {"Dad"}, kRefused.arg("Dad")},
        {"one compared, one not", {"Naam"}, {"Naam", "Notities"}, kRefused.arg("Notities")},
        {"a compared field", {"Naam"}, {"Naam"}, {}},
        {"a compared field in another spelling", {"Naam"}, {"NAAM"}, {}},
        {"a field of the key", {"Naam"}, {"Ring"}, {}},
        {"every field compared", {}, {"Dad", "Notities"}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Reset();
        db::RowWrites writes(*ds, c.fields);
        OnRing4();
        QVariantList values;
        for (const QString& column : c.columns) values << (column == "Ring" ? QString("44") : QString("XY"));
        EXPECT_EQ(Refusal([&] { writes.Add(ds->GetBookmark(), c.columns, values); }), c.refusal);
        EXPECT_EQ(writes.Count(), c.refusal.isEmpty() ? 1 : 0);
        EXPECT_TRUE(writes.Write().empty());
        EXPECT_EQ(db::testing::RowCount(path), 5);
        EXPECT_EQ(Rows(path, "SELECT count(*) FROM data WHERE Ring='4' AND Naam='vier' AND ifnull(Dad, '')=''"), c.refusal.isEmpty() ? "0" : "1");
    }
}
