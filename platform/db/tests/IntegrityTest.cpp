#include <gtest/gtest.h>

#include <QFile>
#include <sys/stat.h>

#include "platform/db/Integrity.h"
#include "platform/db/tests/DbFixture.h"
#include "testsupport/Beperkingen.h"

namespace {

// Overwrites part of a file with a pattern that is no b-tree page.
void Damage(const QString& path, qint64 at, int count) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_GT(f.size(), at + count);
    f.seek(at);
    f.write(QByteArray(count, '\x5a'));
}

struct Integrity : DbFixture {
    QString birds;
    void SetUp() override {
        DbFixture::SetUp();
        auto ds = OpenBirds();
        for (int i = 0; i < 10; ++i) Add(*ds, 2020, "NL", QString::number(1000000 + i), "Vogel " + QString::number(i));
        ds->Close();
        birds = folder.File("Birds.db");
    }
};

}  // namespace

TEST_F(Integrity, TheEngineSaysWhetherATableFileIsWhole) {
    // The first 100 bytes are the file header; SQLite's pages are 4096
    // bytes, so the second page starts at 4096.
    struct Case {
        const char* what;
        std::function<void()> make;
        bool ok;
        const char* reason;  // part of the engine's words
    } cases[] = {
        {"whole", [] {}, true, ""},
        {"a damaged page", [&] { Damage(birds, 4096, 64); }, false, ""},
        {"no table", [&] { folder.Write("Birds.db", QByteArray("Ring;Naam\r\n").repeated(500)); }, false, "not a database"},
        {"missing", [&] { QFile::remove(birds); }, false, "niet gevonden"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.make();
        const db::IntegrityResult r = db::QuickCheck(birds);
        EXPECT_EQ(r.ok, c.ok) << r.reason.toStdString();
        if (!c.ok) {
            EXPECT_FALSE(r.reason.isEmpty());
            EXPECT_TRUE(r.reason.contains(c.reason)) << r.reason.toStdString();
        }
    }
    EXPECT_FALSE(QFile::exists(birds)) << "the check never makes a file";
}

TEST_F(Integrity, AFileOrFolderThatCannotBeWrittenIsSaid) {
    QString reason;
    EXPECT_FALSE(db::IsReadOnly(birds, &reason)) << reason.toStdString();
    EXPECT_TRUE(reason.isEmpty());
    {
        testsupport::ReadOnlyFolder locked(folder.Path());
        EXPECT_TRUE(db::IsReadOnly(birds, &reason));
        EXPECT_TRUE(reason.contains("map")) << reason.toStdString();
    }
    testsupport::TempFolder other(false);
    ASSERT_EQ(::chmod(QFile::encodeName(birds).constData(), 0444), 0);
    {
        testsupport::ReadOnlyFolder noRights(other.Path());  // gives up root's rights over file modes
        EXPECT_TRUE(db::IsReadOnly(birds, &reason));
        EXPECT_TRUE(reason.contains("bestand")) << reason.toStdString();
    }
}

TEST(TableHead, ATableIsJudgedByItsFirstPagesAndAsksForMoreOnlyWhileItsSchemaIsOutOfReach) {
    // A table whose description does not fit on its first page: 120 fields
    // of long names make the statement that creates it longer than a page
    // (4096 bytes), so its schema runs on into later pages.
    testsupport::TempFolder folder;
    db::TableDef def = BirdDef();
    def.fileName = "Wide.db";
    for (int i = 0; i < 120; ++i) def.fields.push_back(db::TextField(QStringLiteral("EenLangeVeldnaamNummer%1").arg(i), 10));
    db::TableFile::Create(folder.Path(), def);
    QFile f(folder.File("Wide.db"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray whole = f.readAll();
    ASSERT_EQ(whole.size() % 4096, 0);
    ASSERT_GE(whole.size(), 3 * 4096);

    // Every prefix of whole pages: More or Good, never a refusal; Good once
    // the schema is at hand, and with the whole file certainly.
    bool good = false;
    for (qsizetype n = 4096; n <= whole.size(); n += 4096) {
        const db::TableHead head = db::JudgeTableHead(QByteArrayView(whole).first(n), whole.size(), &def);
        ASSERT_TRUE(head.verdict == db::TableHead::More || head.verdict == db::TableHead::Good) << n << head.reason.toStdString();
        if (good) {
            EXPECT_EQ(head.verdict, db::TableHead::Good) << n;
        }
        good = head.verdict == db::TableHead::Good;
    }
    EXPECT_TRUE(good);
    EXPECT_EQ(db::JudgeTableHead(QByteArrayView(whole).first(4096), whole.size(), &def).verdict, db::TableHead::More);
    EXPECT_EQ(db::JudgeTableHead(QByteArrayView(whole).first(50), whole.size(), &def).verdict, db::TableHead::More);

    // What the header alone refuses. Offsets: 16 the page size, 18 and 19
    // the write and read versions (2 = WAL), 28 the page count.
    const auto with = [&](int at, QByteArray bytes) { return QByteArray(whole).replace(at, bytes.size(), bytes); };
    const struct {
        const char* what;
        QByteArray bytes;
        qint64 size;
        db::TableHead::Verdict verdict;
    } cases[] = {
        {"WAL", with(18, QByteArray("\2\2", 2)), whole.size(), db::TableHead::Foreign},
        {"a page size that is no power of two", with(16, QByteArray("\x11\x11", 2)), whole.size(), db::TableHead::Damaged},
        {"longer than its pages", whole, whole.size() + 4096, db::TableHead::Damaged},
        {"a page count past the file", with(28, QByteArray("\0\0\1\0", 4)), whole.size(), db::TableHead::Damaged},
        {"not SQLite", QByteArray(whole.size(), '\0'), whole.size(), db::TableHead::Damaged},
        {"too short", whole.left(60), 60, db::TableHead::Damaged},
    };
    for (const auto& c : cases)
        EXPECT_EQ(db::JudgeTableHead(c.bytes, c.size, &def).verdict, c.verdict) << c.what;
}
