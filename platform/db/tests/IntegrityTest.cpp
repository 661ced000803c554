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
