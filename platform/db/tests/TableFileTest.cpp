#include <QFile>
#include <QFileInfo>

#include "platform/fs/Replace.h"
#include "testsupport/Beperkingen.h"

#include "DbFixture.h"

TEST_F(DbFixture, BadTableFilesFailWithAMessageNamingTheFileAndStayUntouched) {
    struct Case { const char* name; QByteArray content; int code; } cases[] = {
        {"Garbage.db", QByteArray("this is not a table at all, just some text that is long enough") .repeated(20), db::NotATable},
        {"Empty.db", QByteArray(), db::NotATable},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        folder.Write(c.name, c.content);
        db::Dataset ds;
        ds.SetDatabaseName(folder.Path());
        ds.SetTableName(c.name);
        try {
            ds.Open();
            ADD_FAILURE() << "opened";
        } catch (const db::DbError& e) {
            EXPECT_EQ(e.Code(), c.code);
            EXPECT_TRUE(e.Message().contains(c.name)) << e.Message().toStdString();
        }
        QFile f(folder.File(c.name));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), c.content);
    }
    db::Dataset missing;
    missing.SetDatabaseName(folder.Path());
    missing.SetTableName("Missing.db");
    try {
        missing.Open();
        FAIL();
    } catch (const db::DbError& e) {
        EXPECT_EQ(e.Code(), db::TableNotFound);
        EXPECT_TRUE(e.Message().contains("Missing.db"));
    }
    EXPECT_FALSE(QFile::exists(folder.File("Missing.db")));
}

TEST_F(DbFixture, DamagedTableFailsCleanlyOnReadOrOpen) {
    {
        auto ds = OpenBirds();
        for (int i = 0; i < 300; ++i) Add(*ds, 2000 + i % 20, "NL", QString::number(i), QString(18, 'x'));
    }
    QFile f(folder.File("Birds.db"));
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    const qint64 size = f.size();
    f.seek(size / 2);
    f.write(QByteArray(4096, '\xA5'));
    f.close();
    try {
        auto ds = OpenBirds();
        int n = 0;
        for (ds->First(); !ds->Eof(); ds->Next()) ++n;
        (void)n;
    } catch (const db::DbError& e) {
        EXPECT_TRUE(e.Message().contains("Birds.db")) << e.Message().toStdString();
    }
}

TEST_F(DbFixture, CreateEmptyRenameAndFieldExists) {
    {
        auto ds = OpenBirds();
        Add(*ds, 2021, "NL", "1");
        EXPECT_THROW(db::TableFile::Create(folder.Path(), BirdDef()), db::DbError);  // in use
    }
    EXPECT_TRUE(db::TableFile::FieldExists(folder.Path(), "BIRDS.db", "naam"));
    EXPECT_FALSE(db::TableFile::FieldExists(folder.Path(), "Birds.db", "Extra2"));
    db::TableFile::Empty(folder.Path(), "Birds.db");
    EXPECT_EQ(OpenBirds()->RecordCount(), 0);
    db::TableFile::Rename(folder.Path(), "Birds.db", "~Birds.db");
    EXPECT_FALSE(db::TableFile::Exists(folder.Path(), "Birds.db"));
    EXPECT_TRUE(db::TableFile::Exists(folder.Path(), "~birds.db"));
}

// A table made anew or renamed over another one takes its place in one
// step: the table it replaces is there until the new one is whole on the
// disk, and a new spelling of a table's own name keeps the table.
TEST_F(DbFixture, ATableIsReplacedInOneStepAndARenameToAnotherSpellingKeepsIt) {
    {
        auto ds = OpenBirds();
        Add(*ds, 2021, "NL", "1");
    }
    const QString birds = folder.File("Birds.db");
    const auto rowsOf = [&](const QString& name) {
        db::Dataset ds;
        ds.SetDatabaseName(folder.Path());
        ds.SetTableName(name);
        ds.Open();
        return ds.RecordCount();
    };
    // Made anew: the old table, with its bird, is still there when the new
    // bytes are synced just before the rename.
    QStringList seen;
    fs::ObserveSyncs([&](const QString& path) {
        seen << QFileInfo(path).fileName() + (QFile::exists(birds) ? " beside Birds.db" : " alone");
    });
    db::TableFile::Create(folder.Path(), BirdDef());
    fs::ObserveSyncs({});
    // The first file synced is the new table, under a work name of its own.
    const QString built = seen.value(0).section(' ', 0, 0);
    EXPECT_TRUE(db::TableFile::CreateWorkName().Recognises(built, "Birds.db")) << built.toStdString();
    EXPECT_EQ(seen.value(0).section(' ', 1), "beside Birds.db");
    EXPECT_EQ(rowsOf("Birds.db"), 0);

    // Renamed over another table.
    db::TableDef other = BirdDef();
    other.fileName = "Other.db";
    db::TableFile::Create(folder.Path(), other);
    {
        auto ds = OpenBirds();
        Add(*ds, 2022, "NL", "2");
    }
    db::TableFile::Rename(folder.Path(), "Birds.db", "Other.db");
    EXPECT_FALSE(QFile::exists(birds));
    EXPECT_EQ(rowsOf("Other.db"), 1);

    // Another spelling of its own name.
    db::TableFile::Rename(folder.Path(), "Other.db", "OTHER.db");
    EXPECT_EQ(QDir(folder.Path()).entryList(QDir::Files), QStringList{"OTHER.db"});
    EXPECT_EQ(rowsOf("OTHER.db"), 1);
}

// Texts go to the file as they were given, whatever their length and
// characters, also when a statement binds many of them, when one is longer
// than the room set aside for a run of binds, and when the same cached
// statement is used again right after with other texts.
TEST_F(DbFixture, BoundTextsArriveWholeInEveryLengthAndAlphabet) {
    db::TableDef def;
    def.fileName = "Teksten.db";
    def.fields = {db::IntField("Nr")};
    for (int i = 1; i <= 60; ++i) def.fields.push_back(db::TextField(QString("T%1").arg(i), 200));
    def.fields.push_back(db::MemoField("Lang", 240));
    def.primaryKey = {"Nr"};
    db::TableFile::Create(folder.Path(), def);
    auto file = db::TableFile::Open(folder.Path(), "Teksten.db");

    auto row = [](int nr) {
        QStringList columns{"Nr"};
        QVariantList values{qint64(nr)};
        for (int i = 1; i <= 60; ++i) {
            columns << QString("T%1").arg(i);
            // 60 x 150 characters: more than one run of room; every third not plain ASCII.
            const QString base = i % 3 ? QString(150, QChar('a' + (i + nr) % 26)) : QString::fromUtf8("Łódź Αθήνα ").repeated(13);
            values << (i == 7 ? QString() : base.left(150 - i));
        }
        columns << "Lang";
        values << QString(10000 + nr, QChar('x'));
        return std::pair{columns, values};
    };
    for (int nr = 1; nr <= 3; ++nr) {
        const auto [columns, values] = row(nr);
        file->Insert(columns, values);
    }
    db::Dataset t("t");
    t.SetDatabaseName(folder.Path());
    t.SetTableName("Teksten.db");
    t.Open();
    int n = 0;
    for (t.First(); !t.Eof(); t.Next(), ++n) {
        const int nr = t.FieldByName("Nr").AsInteger();
        const auto [columns, values] = row(nr);
        for (qsizetype c = 1; c < columns.size(); ++c)
            EXPECT_EQ(t.FieldByName(columns[c]).AsString(), values[c].toString()) << nr << " " << columns[c].toStdString();
    }
    EXPECT_EQ(n, 3);
}

// A table that cannot be made (the disk fills up while it is written) is
// refused in Dutch, naming the table, and leaves nothing under its name.
TEST_F(DbFixture, ATableThatCannotBeMadeIsRefusedInDutch) {
    db::TableDef def = BirdDef();
    def.fileName = "Vol.db";
    QString message;
    {
        testsupport::DiskFull full(2048);  // less than the first pages of any table
        try {
            db::TableFile::Create(folder.Path(), def);
        } catch (const db::DbError& e) {
            message = e.Message();
        }
    }
    EXPECT_TRUE(message.startsWith("Tabel " + folder.File("Vol.db") + " kan niet gemaakt worden: ")) << message.toStdString();
    for (const char* english : {"disk", "error", "database", "full"})
        EXPECT_FALSE(message.contains(english, Qt::CaseInsensitive)) << message.toStdString();
    EXPECT_FALSE(QFile::exists(folder.File("Vol.db")));
}
