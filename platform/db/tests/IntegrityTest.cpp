#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <sqlite3.h>
#include <cstdio>
#include <memory>
#include <sys/stat.h>

#include "platform/db/Errors.h"
#include "platform/db/Integrity.h"
#include "platform/db/SchemaJudge.h"
#include "platform/db/TableFile.h"
#include "platform/db/WriteHold.h"
#include "platform/fs/ContentDigest.h"
#include "platform/db/testing/DbTesting.h"
#include "platform/db/testing/LockHolder.h"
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
        const char* reason;  // part of the reason
    } cases[] = {
        {"whole", [] {}, true, ""},
        {"a damaged page", [&] { Damage(birds, 4096, 64); }, false, ""},
        {"no table", [&] { folder.Write("Birds.db", QByteArray("Ring;Naam\r\n").repeated(500)); }, false, "geen SQLite-bestand"},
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

// The full check of a held table run later checks the very file that was
// held: opened while it is held and run once another file has taken its
// name and the hold has gone (a restore swaps before the judge of the
// tables it replaced has ended), a damaged file is found damaged and a
// sound one sound, and its digest is that of the bytes held, whatever now
// has the name. Stopped, a check ends not ok.
TEST_F(Integrity, ALaterCheckChecksTheFileThatWasHeldWhateverTookItsNameSince) {
    const QString gaaf = folder.File("Gaaf.db"), kapot = folder.File("Kapot.db");
    ASSERT_TRUE(QFile::copy(birds, gaaf));
    ASSERT_TRUE(QFile::copy(birds, kapot));
    Damage(kapot, 4096, 64);
    ASSERT_FALSE(db::IntegrityCheck(kapot).ok);
    for (const bool heldDamaged : {true, false}) {
        SCOPED_TRACE(heldDamaged ? "a damaged file held, a sound one after" : "a sound file held, a damaged one after");
        const QString held = folder.File("Held.db");
        QFile::remove(held);
        ASSERT_TRUE(QFile::copy(heldDamaged ? kapot : gaaf, held));
        fs::ContentDigest digest;
        const QByteArray bytes = testsupport::ReadFile(held);
        digest.Add(bytes.constData(), bytes.size());
        const QByteArray heldDigest = digest.Result();
        auto hold = std::make_unique<db::TableWriteHold>(held);
        ASSERT_TRUE(hold->Holds()) << hold->Error().toStdString();
        db::LaterCheck later(*hold);
        const QString after = folder.File("After.db");
        QFile::remove(after);
        ASSERT_TRUE(QFile::copy(heldDamaged ? gaaf : kapot, after));
        ASSERT_EQ(::rename(QFile::encodeName(after).constData(), QFile::encodeName(held).constData()), 0);
        hold.reset();
        EXPECT_EQ(later.Run().ok, !heldDamaged);
        EXPECT_EQ(later.Digest(), heldDigest);
        EXPECT_EQ(db::IntegrityCheck(held).ok, heldDamaged) << "the name now names the other file";
    }
    db::TableWriteHold hold(gaaf);
    ASSERT_TRUE(hold.Holds());
    db::LaterCheck stopped(hold);
    stopped.Stop();
    EXPECT_FALSE(stopped.Run().ok);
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

    // What the header alone refuses, and what it takes as the engine takes
    // it. Offsets: 16 the page size, 18 and 19 the write and read versions
    // (2 = WAL), 24 the change counter, 28 the page count, 92 the change
    // counter the page count was kept for. The engine counts the pages by
    // the header where 24 and 92 agree (and the count is not 0), else by the
    // file's size, a part page at the end as a page (what it lacks read as
    // zeros: whether that page is sound is for the engine's check to say);
    // it reads nothing past the pages it counts, and refuses a count past
    // the file's end, its last page included.
    const auto with = [&](int at, QByteArray bytes) { return QByteArray(whole).replace(at, bytes.size(), bytes); };
    const qint64 pages = whole.size() / 4096;
    const QByteArray pastTheFile = with(28, QByteArray("\0\0\1\0", 4));  // 256 pages
    const struct {
        const char* what;
        QByteArray bytes;
        qint64 size;
        db::TableHead::Verdict verdict;
    } cases[] = {
        {"WAL", with(18, QByteArray("\2\2", 2)), whole.size(), db::TableHead::Journal},
        {"a page size that is no power of two", with(16, QByteArray("\x11\x11", 2)), whole.size(), db::TableHead::Damaged},
        {"a page count past the file", pastTheFile, whole.size(), db::TableHead::Damaged},
        {"its last page cut short", whole, whole.size() - 1, db::TableHead::Good},
        {"its last page gone", whole, whole.size() - 4096, db::TableHead::Damaged},
        {"a page past its pages", whole, whole.size() + 4096, db::TableHead::Good},
        {"part of a page past its pages", whole, whole.size() + 10, db::TableHead::Good},
        // Counted by the size: the same pages, or one made of a part page.
        {"a page count of 0", with(28, QByteArray("\0\0\0\0", 4)), whole.size(), db::TableHead::Good},
        {"a page count no longer kept", with(92, QByteArray("\0\0\0\0", 4)), whole.size(), db::TableHead::Good},
        {"a page count past the file, not kept",
         QByteArray(pastTheFile).replace(92, 4, QByteArray("\0\0\0\0", 4)), whole.size(), db::TableHead::Good},
        {"part of a page past the pages, the count not kept", with(92, QByteArray("\0\0\0\0", 4)), whole.size() + 10,
         db::TableHead::Good},
        {"not SQLite", QByteArray(whole.size(), '\0'), whole.size(), db::TableHead::Damaged},
        {"too short", whole.left(60), 60, db::TableHead::Damaged},
    };
    ASSERT_LT(pages, 256);
    for (const auto& c : cases)
        EXPECT_EQ(db::JudgeTableHead(c.bytes, c.size, &def).verdict, c.verdict) << c.what;

    // A first page that points past what is at hand: more is asked for
    // while the page it names is out of reach, and the whole file is refused.
    const QByteArray crafted = db::testing::InteriorFirstPage(8 * 4096, 8, 5);
    EXPECT_EQ(db::JudgeTableHead(QByteArrayView(crafted).first(4096), crafted.size(), &def).verdict, db::TableHead::More);
    EXPECT_EQ(db::JudgeTableHead(crafted, crafted.size(), &def).verdict, db::TableHead::Damaged);
    // One that points past the end of the file its header describes is
    // refused at once.
    const QByteArray far = db::testing::InteriorFirstPage(8 * 4096, 8, 3000);
    EXPECT_EQ(db::JudgeTableHead(QByteArrayView(far).first(4096), far.size(), &def).verdict, db::TableHead::Damaged);
    EXPECT_EQ(db::JudgeTableHead(far, far.size(), &def).verdict, db::TableHead::Damaged);
}

// A tool added 300 indexes: their statements lie between the pages of
// their roots, all through the file. While the schema reaches past what is
// at hand, the statements at hand already outnumber what the program makes
// for the table (the table, the two of its declaration, the two of the
// statistics, its primary index and its three others: 9), and the head
// says so, to be judged
// whole; the whole file names the indexes. A schema out of reach with
// nothing at hand stays a request for more.
TEST(TableHead, ASchemaFullOfAnotherMakersStatementsIsLeftToTheWholeFile) {
    testsupport::TempFolder folder;
    const db::TableDef def = BirdDef();
    db::TableFile::Create(folder.Path(), def);
    QByteArray sql = "BEGIN;";
    for (int i = 0; i < 300; ++i) sql += "CREATE INDEX extra" + QByteArray::number(i) + " ON data (Ring);";
    db::testing::RunSql(folder.File(def.fileName), (sql + "COMMIT").constData());
    QFile f(folder.File(def.fileName));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray whole = f.readAll();
    const qint64 pages = whole.size() / 4096;
    ASSERT_GT(pages, 300);  // a root page for each index
    const db::TableHead all = db::JudgeTableHead(whole, whole.size(), &def);
    EXPECT_EQ(all.verdict, db::TableHead::Foreign);
    EXPECT_TRUE(all.reason.startsWith("een extra index (extra0), een extra index (extra1)")) << all.reason.toStdString();
    EXPECT_TRUE(all.reason.endsWith(" en nog 295 extra indexen")) << all.reason.toStdString();
    // Half the file: half the statements at hand, the rest beyond.
    const qsizetype half = qsizetype(pages / 2) * 4096;
    EXPECT_EQ(db::JudgeTableHead(QByteArrayView(whole).first(half), whole.size(), &def).verdict, db::TableHead::Beyond);
    // Every prefix: never Good; once the last statement is at hand, the
    // same words as the whole file.
    for (qsizetype n = 4096; n < whole.size(); n += 16 * 4096) {
        const db::TableHead head = db::JudgeTableHead(QByteArrayView(whole).first(n), whole.size(), &def);
        EXPECT_TRUE(head.verdict == db::TableHead::More || head.verdict == db::TableHead::Beyond ||
                    (head.verdict == db::TableHead::Foreign && head.reason == all.reason))
            << n << head.reason.toStdString();
    }
    // No statement at hand: page 1 points at a page out of reach.
    const QByteArray crafted = db::testing::InteriorFirstPage(4096 * 4096, 4096, 3000);
    EXPECT_EQ(db::JudgeTableHead(QByteArrayView(crafted).first(1024 * 4096), crafted.size(), &def).verdict, db::TableHead::More);
}

namespace {

QByteArray Bytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A number of SQLite's file header: four bytes, big-endian.
quint32 Be32(const QByteArray& b, int at) {
    quint32 v = 0;
    for (int i = 0; i < 4; ++i) v = (v << 8) | uchar(b[at + i]);
    return v;
}

// What the layer says when it opens the file: "" when it opens.
QString OpenRefusal(const QString& folder, const QString& name, int* code = nullptr) {
    try {
        db::TableFile::Open(folder, name);
    } catch (const db::DbError& e) {
        if (code) *code = e.Code();
        return e.Message();
    }
    return {};
}

// Every judge of the birds' table in the folder: against the declaration
// and the one the file carries, by its bytes as unpacked, and the layer's
// opening. Each names `reason`, or takes the file when it is "".
void ExpectJudged(const QString& folder, const db::TableDef& def, const char* reason) {
    const QString path = QDir(folder).filePath("Birds.db");
    const QByteArray whole = Bytes(path);
    const db::TableHead head = db::JudgeTableHead(whole, whole.size(), &def);
    const QString refused = OpenRefusal(folder, "Birds.db");
    for (const QString& found : {db::ForeignSchema(path, &def), db::ForeignSchema(path, nullptr), head.reason, refused}) {
        if (*reason) {
            EXPECT_TRUE(found.contains(QString::fromUtf8(reason))) << found.toStdString();
        } else {
            EXPECT_EQ(found, "");
        }
        EXPECT_LT(found.size(), 400);
    }
    EXPECT_EQ(head.verdict, *reason ? db::TableHead::Foreign : db::TableHead::Good);
}

// A table the engine reads whole is judged as sound by its first bytes and
// whole, and opened by the layer.
void ExpectTakenAsTheEngineReadsIt(const testsupport::TempFolder& folder, const QString& path, const db::TableDef& def) {
    const QByteArray whole = Bytes(path);
    const db::TableHead head = db::JudgeTableHead(whole, whole.size(), &def);
    EXPECT_EQ(head.verdict, db::TableHead::Good) << head.reason.toStdString();
    const db::TableHead first =
        db::JudgeTableHead(QByteArrayView(whole).first(std::min<qsizetype>(4 * 4096, whole.size())), whole.size(), &def);
    EXPECT_TRUE(first.verdict == db::TableHead::Good || first.verdict == db::TableHead::More) << first.reason.toStdString();
    EXPECT_EQ(db::JudgeTableFile(path, std::span<const db::TableDef>(&def, 1), db::IntegrityCheck(path)).kind,
              db::TableVerdict::Good);
    EXPECT_EQ(OpenRefusal(folder.Path(), QFileInfo(path).fileName()), "");
}

}  // namespace

// Tables SQLite reads whole that are longer than their header's page
// count, made by the engine's own shell: one it grew a block of 1 MiB at a
// time (its chunk size) as it added rows, and one an SQLite older than
// 3.7.0 added rows to after a newer one wrote it (its header still counts
// the pages the newer one left, kept for a change counter that is no longer
// the file's). Each is judged as the engine reads it, by its first bytes and
// whole, and opened and read by the layer.
TEST(TableHead, ATableLongerThanItsHeadersPageCountIsTakenAsTheEngineReadsIt) {
    testsupport::TempFolder folder;
    const db::TableDef def = BirdDef();
    const QString rows = QStringLiteral(
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 300) "
        "INSERT INTO data (Jaar, Organ, Ring, Naam) SELECT 2024, 'NL', printf('%07d', i), 'Vogel ' || i FROM n");
    const QString grown = folder.File("Grown.db"), older = folder.File("Older.db");
    for (const QString& path : {grown, older}) {
        db::TableDef d = def;
        d.fileName = QFileInfo(path).fileName();
        db::TableFile::Create(folder.Path(), d);
    }
    ASSERT_EQ(db::testing::RunSqlInOtherProcess(grown, QStringList{".filectrl chunk_size 1048576", rows}), "");
    const QByteArray newer = Bytes(older).left(100);
    ASSERT_EQ(db::testing::RunSqlInOtherProcess(older, rows), "");
    db::testing::KeepHeaderCountsOf(older, newer);

    for (const QString& path : {grown, older}) {
        SCOPED_TRACE(path.toStdString());
        const QByteArray whole = Bytes(path);
        const qint64 counted = db::testing::Rows(path, "PRAGMA page_count").toLongLong();
        ASSERT_GT(whole.size(), qint64(Be32(whole, 28)) * 4096) << "longer than its header's page count";
        ASSERT_EQ(db::testing::RunSqlInOtherProcess(path, "PRAGMA integrity_check"), "ok");
        if (path == grown) {
            EXPECT_EQ(whole.size(), 1 << 20);
            EXPECT_LT(counted * 4096, whole.size());
        } else {
            EXPECT_NE(Be32(whole, 24), Be32(whole, 92));
            EXPECT_EQ(counted * 4096, whole.size());
        }
        ExpectTakenAsTheEngineReadsIt(folder, path, def);
        EXPECT_EQ(db::testing::RowCount(path), 300);
    }
    db::TableFile::EndReads();
}

// A sound table whose file ends inside its last page: the engine counts a
// part page at the end as a page, and reads what is missing of it as
// zeros. Made by the engine's own shell: a row whose notes run on to an
// overflow page, the last page of the file, of which only the first bytes
// are used; the zeros after them cut off.
TEST(TableHead, ATableWhoseFileEndsInsideItsLastPageIsTakenAsTheEngineReadsIt) {
    testsupport::TempFolder folder;
    const db::TableDef def = BirdDef();
    db::TableFile::Create(folder.Path(), def);
    const QString path = folder.File(def.fileName);
    const int notes = 4200;  // more than a 4096-byte page holds of a row
    ASSERT_EQ(db::testing::RunSqlInOtherProcess(
                  path, QStringLiteral("INSERT INTO data (Jaar, Organ, Ring, Notities) VALUES (2024, 'NL', '0000001', "
                                       "printf('%.*c', %1, 'n'))")
                            .arg(notes)),
              "");
    const QByteArray whole = Bytes(path);
    ASSERT_EQ(whole.size() % 4096, 0);
    qsizetype used = whole.size();
    while (used > 0 && whole[used - 1] == '\0') --used;
    const qsizetype cut = whole.size() - used;
    ASSERT_GT(cut, 0);
    ASSERT_LT(cut, 4096) << "the last page holds some of the notes";
    ASSERT_TRUE(QFile::resize(path, used));
    ASSERT_NE(used % 4096, 0);
    ASSERT_EQ(db::testing::RunSqlInOtherProcess(path, "PRAGMA integrity_check"), "ok");
    ASSERT_EQ(db::testing::Rows(path, "SELECT length(Notities) FROM data"), QString::number(notes));
    ASSERT_EQ(qint64(Be32(whole, 28)), (used + 4095) / 4096) << "the header counts the part page";

    ExpectTakenAsTheEngineReadsIt(folder, path, def);
    EXPECT_EQ(db::testing::RowCount(path), 1);
    db::TableFile::EndReads();
}

TEST_F(Integrity, ATableWhoseStatementsDifferFromWhatItsDeclarationMakesIsRefusedSayingWhat) {
    // Each case changes the statement that made the table or an index by
    // hand; the declaration (the catalogue's, here the fixture's, and the
    // one the file carries) stays as it was. The layer makes text columns
    // as TEXT NOT NULL DEFAULT '', whole numbers as INTEGER, and the
    // primary index UNIQUE on Jaar, Organ, Ring without a collation.
    const db::TableDef def = BirdDef();
    const QByteArray made = Bytes(birds);
    const struct {
        const char* what;
        const char* object;
        const char* from;
        const char* to;
        const char* reason;  // "" when the file is taken
    } cases[] = {
        {"as made", "data", "CREATE", "CREATE", ""},
        {"the same SQL spelt otherwise", "data", "\"Naam\" TEXT NOT NULL DEFAULT ''", "naam  text not null default ''", ""},
        {"a text column declared a number", "data", "\"Ring\" TEXT NOT NULL DEFAULT ''", "\"Ring\" INTEGER",
         "kolom Ring is INTEGER in plaats van TEXT NOT NULL DEFAULT ''"},
        {"a conflict clause", "data", "\"Naam\" TEXT NOT NULL DEFAULT ''", "\"Naam\" TEXT NOT NULL ON CONFLICT REPLACE DEFAULT ''",
         "kolom Naam is TEXT NOT NULL ON CONFLICT REPLACE DEFAULT '' in plaats van TEXT NOT NULL DEFAULT ''"},
        {"a default of its own", "data", "\"Kleur\" INTEGER", "\"Kleur\" INTEGER DEFAULT 7",
         "kolom Kleur is INTEGER DEFAULT 7 in plaats van INTEGER"},
        {"a collation on a column", "data", "\"Dad\" TEXT NOT NULL DEFAULT ''", "\"Dad\" TEXT NOT NULL DEFAULT '' COLLATE NOCASE",
         "kolom Dad is TEXT NOT NULL DEFAULT '' COLLATE NOCASE"},
        {"a check of its own", "data", "\"Kleur\" INTEGER)", "\"Kleur\" INTEGER, CHECK (Kleur <> 3))",
         "een regel in de tabel (CHECK (Kleur <> 3))"},
        {"a column the declaration does not know, not of our kinds", "data", "\"Kleur\" INTEGER)",
         "\"Kleur\" INTEGER, Extra INTEGER NOT NULL DEFAULT 0)", "een extra kolom Extra INTEGER NOT NULL DEFAULT 0"},
        {"strict types", "data", "\"Kleur\" INTEGER)", "\"Kleur\" INTEGER) STRICT", "tabelopties (STRICT)"},
        // A quoted word is a name, never a keyword: both columns below may
        // hold NULL, and take no default.
        {"keywords quoted as names", "data", "\"Ring\" TEXT NOT NULL DEFAULT ''", "\"Ring\" \"TEXT\" \"NOT\" \"NULL\" \"DEFAULT\" ''",
         "kolom Ring is"},
        {"a keyword in brackets", "data", "\"Ring\" TEXT NOT NULL DEFAULT ''", "\"Ring\" TEXT [NOT] NULL DEFAULT ''", "kolom Ring is"},
        // The engine folds ASCII letters only: the Kelvin sign (U+212A) is
        // no K, so this column is not Kleur. Two sides that look alike are
        // shown by the code points where they differ.
        {"a name alike but for a letter beyond ASCII", "data", "\"Kleur\" INTEGER", "\"\u212Aleur\" INTEGER",
         "kolom Kleur heet \"\u212Aleur\" (U+212A in plaats van U+006B)"},
        // A no-break space (U+00A0) is no white space to the engine: "TEXT
        // NOT" with one between is a single name, and the column may hold NULL.
        {"a no-break space in the type", "data", "\"Naam\" TEXT NOT NULL DEFAULT ''", "\"Naam\" TEXT\u00a0NOT NULL DEFAULT ''",
         "in plaats van TEXT NOT NULL DEFAULT '' (U+00A0 in plaats van U+0020)"},
        {"the primary index without UNIQUE", "vx_primary", "CREATE UNIQUE INDEX", "CREATE INDEX", "index vx_primary zonder UNIQUE"},
        {"the primary index case-insensitive", "vx_primary", "\"Organ\"", "\"Organ\" COLLATE NOCASE",
         "index vx_primary op (\"Jaar\", \"Organ\" COLLATE NOCASE, \"Ring\") in plaats van (\"Jaar\", \"Organ\", \"Ring\")"},
        {"a named index in the other direction", "vx_ix_OpDad", "\"Dad\"", "\"Dad\" DESC", "index vx_ix_OpDad op"},
        {"a unique index the declaration does not make unique", "vx_ix_OpDad", "CREATE INDEX", "CREATE UNIQUE INDEX",
         "index vx_ix_OpDad met UNIQUE"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        folder.Write("Birds.db", made);
        db::testing::RewriteSchema(birds, c.object, c.from, c.to);
        // The layer opens it only when it is as its declaration makes it.
        ExpectJudged(folder.Path(), def, c.reason);
    }

    // The same table written anew by the engine's rebuild is still ours.
    folder.Write("Birds.db", made);
    ASSERT_TRUE(db::Reindex(birds).ok);
    EXPECT_EQ(db::ForeignSchema(birds, &def), "");

    // Fields named like the words of a rule are columns all the same.
    db::TableDef words;
    words.fileName = "Woorden.db";
    words.fields = {db::TextField("Check", 5), db::TextField("Unique", 5), db::IntField("Primary")};
    words.primaryKey = {"Check"};
    db::TableFile::Create(folder.Path(), words);
    EXPECT_EQ(db::ForeignSchema(folder.File("Woorden.db"), &words), "");
    EXPECT_NO_THROW(db::TableFile::Open(folder.Path(), "Woorden.db"));
}

TEST_F(Integrity, SchemaRowsNoProgramMakesAreRefusedWithAReasonAndNeverCrashTheJudge) {
    // Each case changes the file behind the layer's back, through a raw
    // connection of the engine; the rows stay. `reason` is "" where the
    // file stays a table of ours.
    const db::TableDef def = BirdDef();
    const QByteArray made = Bytes(birds);
    const QString primaryRoot = db::testing::Rows(birds, "SELECT rootpage FROM sqlite_master WHERE name = 'vx_primary'");
    const QByteArray secondPrimary =
        "PRAGMA writable_schema=ON; INSERT INTO sqlite_master VALUES ('index', 'VX_PRIMARY', 'data', " + primaryRoot.toUtf8() +
        ", NULL)";
    // A thousand indexes no declaration gives: the reason names the first
    // five and counts the other 995.
    QByteArray many = "BEGIN;";
    for (int i = 0; i < 1000; ++i) many += "CREATE INDEX extra" + QByteArray::number(i) + " ON data (Naam);";
    many += "COMMIT";
    const struct {
        const char* what;
        QByteArray sql;
        const char* reason;
    } cases[] = {
        {"a second row for the primary index, without SQL", secondPrimary, "een index zonder eigen SQL (VX_PRIMARY)"},
        {"a column named rowid", "ALTER TABLE data ADD COLUMN rowid INTEGER", "een kolom rowid (de naam van het rijnummer)"},
        {"a column named oid", "ALTER TABLE data ADD COLUMN \"OID\" TEXT", "een kolom \"OID\" (de naam van het rijnummer)"},
        {"a column named _rowid_", "ALTER TABLE data ADD COLUMN _rowid_ REAL", "een kolom _rowid_ (de naam van het rijnummer)"},
        {"the engine's statistics (ANALYZE)", "ANALYZE", ""},
        {"the engine's statistics (PRAGMA optimize)", "PRAGMA optimize=0x10002", ""},
        {"a thousand extra indexes", many, "een extra index (extra3), een extra index (extra4) en nog 995 extra indexen"},
        // The statistics tables as an engine built with sqlite_stat4 makes
        // them, and each with SQL no engine makes.
        {"the engine's fuller statistics", "PRAGMA writable_schema=ON; CREATE TABLE sqlite_stat4(tbl,idx,neq,nlt,ndlt,sample)", ""},
        {"statistics with a column of their own", "PRAGMA writable_schema=ON; CREATE TABLE sqlite_stat1(tbl,idx,stat,wis)",
         "een afwijkende tabel sqlite_stat1"},
        {"statistics with a rule", "PRAGMA writable_schema=ON; CREATE TABLE sqlite_stat4(tbl,idx,neq,nlt,ndlt,sample CHECK (0))",
         "een afwijkende tabel sqlite_stat4"},
        // The table of the rows under another name: what the file holds
        // instead, and its indexes where they now hang.
        {"the table data renamed", "ALTER TABLE data RENAME TO rijen",
         "de tabel data ontbreekt, een extra tabel (rijen), indexen vx_primary, vx_ix_OpRingAflopend, vx_ix_OpNaam, "
         "vx_ix_OpDad horen bij tabel rijen in plaats van data"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        folder.Write("Birds.db", made);
        db::testing::RunSql(birds, c.sql.constData());
        ExpectJudged(folder.Path(), def, c.reason);
    }
}

TEST_F(Integrity, OpenNamesTheCauseOfATableItCannotTake) {
    // A field of the file's own declaration without its column.
    db::testing::RunSql(birds, "ALTER TABLE data DROP COLUMN Kleur");
    int code = 0;
    const QString refused = OpenRefusal(folder.Path(), "Birds.db", &code);
    EXPECT_EQ(code, db::TableCorrupt);
    EXPECT_TRUE(refused.contains("Kleur")) << refused.toStdString();
    EXPECT_TRUE(refused.contains("eigen beschrijving")) << refused.toStdString();
}

TEST_F(Integrity, ATableAnotherWorkstationHoldsIsReportedAsALockWhenItIsOpened) {
    // Another process has begun an exclusive transaction on the file: the
    // opening waits its time and then says the table is locked, naming it;
    // never that it is no valid table.
    db::TableFile::SetBusyTimeout(100);
    {
        db::testing::LockingProcess other(birds);
        ASSERT_TRUE(other.Holds());
        int code = 0;
        const QString refused = OpenRefusal(folder.Path(), "Birds.db", &code);
        EXPECT_EQ(code, db::LockError) << refused.toStdString();
        EXPECT_TRUE(refused.contains("vergrendeld")) << refused.toStdString();
        EXPECT_TRUE(refused.contains("Birds.db")) << refused.toStdString();
        EXPECT_FALSE(refused.contains("Geen geldige tabel")) << refused.toStdString();
    }
    {
        // The judge on a connection opened before the lock came: the
        // schema it cannot read for the lock is no unreadable schema.
        sqlite3* conn = nullptr;
        ASSERT_EQ(sqlite3_open_v2(QFile::encodeName(birds).constData(), &conn, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
        db::ConfigureConnection(conn);
        db::testing::LockingProcess other(birds);
        ASSERT_TRUE(other.Holds());
        const QString found = db::SchemaProblems(conn, BirdDef());
        EXPECT_TRUE(found.contains("vergrendeld")) << found.toStdString();
        sqlite3_close(conn);
    }
    db::TableFile::SetBusyTimeout(5000);
    EXPECT_EQ(OpenRefusal(folder.Path(), "Birds.db"), "");
}

namespace {

// 40,000 birds, more than 4 MiB of rows and indexes.
void FillBirds(const QString& path) {
    db::testing::RunSql(path,
                        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 40000) "
                        "INSERT INTO data (Jaar, Organ, Ring, Naam, Dad, Notities) "
                        "SELECT 2000 + i % 20, 'NL', printf('%07d', i), printf('Vogel %d', i), '', "
                        "printf('%0100d', i) FROM n");
}

}  // namespace

// ANALYZE of a full table writes the engine's statistics (sqlite_stat1) at
// the end of the file; loading the schema also loads them. The judge of the
// first bytes takes the table without them, wherever they lie.
TEST(TableHead, AnAnalysedTableIsTakenWhereverItsStatisticsLie) {
    testsupport::TempFolder folder;
    const db::TableDef def = BirdDef();
    db::TableFile::Create(folder.Path(), def);
    const QString birds = folder.File("Birds.db");
    FillBirds(birds);
    db::testing::RunSql(birds, "ANALYZE");
    const QByteArray whole = Bytes(birds);
    const qint64 shown = 4LL << 20;
    ASSERT_GT(whole.size(), shown);
    // The statistics' first page lies past the bytes shown.
    const qint64 root = db::testing::Rows(birds, "SELECT rootpage FROM sqlite_master WHERE name = 'sqlite_stat1'").toLongLong();
    ASSERT_GT((root - 1) * 4096, shown);

    const db::TableHead head = db::JudgeTableHead(QByteArrayView(whole).first(shown), whole.size(), &def);
    EXPECT_EQ(head.verdict, db::TableHead::Good) << head.reason.toStdString();
    EXPECT_EQ(db::JudgeTableHead(whole, whole.size(), &def).verdict, db::TableHead::Good);
    // Tables the schema needs still must be at hand: without its own
    // declaration's pages, the file's first page alone asks for more.
    EXPECT_EQ(db::JudgeTableHead(QByteArrayView(whole).first(4096), whole.size(), nullptr).verdict, db::TableHead::More);
}

TEST(TableHead, ATableReloadedThroughTheEnginesDumpIsJudgedByItsSchemaAlone) {
    // A table of more than 4 MiB written out by the engine's shell (.dump)
    // and read into a new file, as a common repair does: the statements
    // come in the order of the dump, the rows of `data` first and the
    // indexes last, so the indexes' first pages lie past the first 4 MiB
    // that the restore shows the judge.
    testsupport::TempFolder folder;
    const db::TableDef def = BirdDef();
    db::TableFile::Create(folder.Path(), def);
    const QString path = folder.File("Birds.db");
    FillBirds(path);
    QProcess shell;
    shell.start("bash", {"-c", "sqlite3 \"$0\" .dump | sqlite3 \"$1\"", path, folder.File("Herladen.db")});
    ASSERT_TRUE(shell.waitForFinished(60000));
    ASSERT_EQ(shell.exitCode(), 0) << shell.readAllStandardError().toStdString();
    const QByteArray whole = Bytes(folder.File("Herladen.db"));
    constexpr qsizetype kShown = qsizetype(4) << 20;
    ASSERT_GT(whole.size(), kShown);
    const int rootOfPrimary =
        db::testing::Rows(folder.File("Herladen.db"), "SELECT rootpage FROM sqlite_master WHERE name = 'vx_primary'").toInt();
    ASSERT_GT(qint64(rootOfPrimary) * 4096, kShown) << "the dump should put the index past the first 4 MiB";
    const db::TableHead head = db::JudgeTableHead(QByteArrayView(whole).first(kShown), whole.size(), &def);
    EXPECT_EQ(head.verdict, db::TableHead::Good) << head.reason.toStdString();
    EXPECT_EQ(db::JudgeTableHead(whole, whole.size(), &def).verdict, db::TableHead::Good);
    EXPECT_EQ(db::ForeignSchema(folder.File("Herladen.db"), &def), "");
}

TEST(TableHead, ATableWhosePagesAfterItsSchemaAreEmptyIsRefusedByItsHead) {
    // A sound header and first page (the schema), followed by pages of zeros
    // where the schema places the first pages of `data` and its indexes: the
    // engine refuses such a file only once it reads those pages, so the
    // judge must look at them while they are at hand, before the rest of a
    // large file is unpacked.
    testsupport::TempFolder folder;
    const db::TableDef def = BirdDef();
    db::TableFile::Create(folder.Path(), def);
    const QByteArray whole = Bytes(folder.File("Birds.db"));
    ASSERT_GT(whole.size(), 4096);
    ASSERT_EQ(db::JudgeTableHead(whole, whole.size(), &def).verdict, db::TableHead::Good);
    const int rootOfData = db::testing::Rows(folder.File("Birds.db"), "SELECT rootpage FROM sqlite_master WHERE name = 'data'").toInt();
    ASSERT_GT(rootOfData, 1);

    // Every page after the first made zero, the size kept: the whole file,
    // and its head with the rest still to come.
    const QByteArray zeros = whole.left(4096) + QByteArray(whole.size() - 4096, '\0');
    const db::TableHead all = db::JudgeTableHead(zeros, zeros.size(), &def);
    EXPECT_EQ(all.verdict, db::TableHead::Damaged) << all.reason.toStdString();
    EXPECT_TRUE(all.reason.contains("geen deel van een tabel")) << all.reason.toStdString();
    // The same first page in a file that claims many more pages of zeros
    // (page count at offset 28): refused by its first pages alone.
    constexpr quint32 kPages = 4096;
    QByteArray big = zeros.left(2 * 4096);
    for (int i = 0; i < 4; ++i) big[28 + i] = char((kPages >> (24 - 8 * i)) & 0xff);
    const db::TableHead head = db::JudgeTableHead(big, qint64(kPages) * 4096, &def);
    EXPECT_EQ(head.verdict, db::TableHead::Damaged) << head.reason.toStdString();

    // Only the page of `data` made zero: still refused by it.
    QByteArray one = whole;
    one.replace(qsizetype(rootOfData - 1) * 4096, 4096, QByteArray(4096, '\0'));
    EXPECT_EQ(db::JudgeTableHead(one, one.size(), &def).verdict, db::TableHead::Damaged);
}

// A failure of the engine reads the same from a check of a table as from
// every other message of the table layer: one table of its words.
TEST(EngineCauses, TheCheckAndTheLayerWordEachFailureOfTheEngineAlike) {
    const int codes[] = {SQLITE_PERM,          SQLITE_BUSY,     SQLITE_BUSY_SNAPSHOT,   SQLITE_LOCKED,  SQLITE_NOMEM,
                         SQLITE_READONLY,      SQLITE_IOERR,    SQLITE_IOERR_READ,      SQLITE_IOERR_SHORT_READ,
                         SQLITE_CORRUPT,       SQLITE_FULL,     SQLITE_CANTOPEN,        SQLITE_CANTOPEN_ISDIR,
                         SQLITE_TOOBIG,        SQLITE_CONSTRAINT, SQLITE_AUTH,          SQLITE_NOTADB};
    for (const int rc : codes) {
        SCOPED_TRACE(rc);
        const std::string said = db::EngineFailureText(rc, {}).toStdString();
        EXPECT_NE(said.rfind("databasefout", 0), 0u) << said;
        EXPECT_EQ(db::CheckReason(rc, {}).toStdString(), said);
        EXPECT_EQ(db::CheckReason(rc, {"row 3 missing from index vx_primary"}).toStdString(), said)
            << "the engine's failure goes first";
    }
    // A few of them, as the rest of the program words them.
    EXPECT_EQ(db::CheckReason(SQLITE_IOERR_READ, {}).toStdString(), "de schijf gaf een lees- of schrijffout");
    EXPECT_EQ(db::CheckReason(SQLITE_FULL, {}).toStdString(), "de schijf is vol");
    EXPECT_EQ(db::CheckReason(SQLITE_BUSY, {}), db::LockCause());
    // Where the engine says no more than that the check failed, the check's findings speak.
    EXPECT_EQ(db::CheckReason(SQLITE_OK, {"row 3 missing from index vx_primary"}).toStdString(),
              "beschadigd: de index vx_primary klopt niet met de rijen");
    EXPECT_EQ(db::CheckReason(SQLITE_ERROR, {}).toStdString(), "beschadigd (de controle gaf geen antwoord)");
}
