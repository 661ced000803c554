#include "core/Settings.h"

#include "platform/db/testing/OrdinaryUser.h"
#include "testsupport/Proces.h"
#include "testsupport/TempFolder.h"

#include <gtest/gtest.h>

#include <QHash>

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QSet>

#include <chrono>
#include <optional>
#include <unistd.h>

namespace {

class SettingsTest : public testing::Test {
protected:
    // A store over "Settings.cfg" in the test's start folder, with the file
    // holding the given bytes (none: no file).
    std::unique_ptr<TSettingsFile> Open(const QByteArray* content = nullptr,
                                        text::CodePage codePage = text::CodePage::Cp1252) {
        if (content) folder.Write("Settings.cfg", *content);
        auto settings = std::make_unique<TSettingsFile>("Settings.cfg", Edition::NL, codePage, 2026);
        settings->SetMessageFunction([this](const QString& m) { messages.append(m); });
        return settings;
    }
    std::unique_ptr<TSettingsFile> OpenWith(const QByteArray& content,
                                            text::CodePage codePage = text::CodePage::Cp1252) {
        return Open(&content, codePage);
    }
    QByteArray FileBytes() const {
        QFile f(folder.File("Settings.cfg"));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
    QList<QByteArray> FileLines() const {
        QList<QByteArray> lines = FileBytes().split('\n');
        lines.removeLast();
        for (QByteArray& l : lines) l.chop(1);  // the CR
        return lines;
    }
    static int CountKey(const TSettingsFile& s, const QString& key) {
        int n = 0;
        for (const QString& line : s.Lines())
            if (line.startsWith(key + u'=')) ++n;
        return n;
    }

    testsupport::TempFolder folder;
    QStringList messages;
};

TEST_F(SettingsTest, TypedReadsOfStoredValues) {
    auto s = OpenWith(
        "i1=007\r\ni2=-5\r\ni3=12a\r\ni4=1.5\r\ni5=\r\ni6=99999999999\r\ni7=+3\r\ni8=12  \r\n"
        "b1=true\r\nb2=yes\r\nb3=\r\nb4=1\r\nb5=01\r\n"
        "t1=a=b\r\nt2=  lead and trail  \r\n");
    const struct {
        const char* key;
        int integer;
    } integers[] = {{"i1", 7}, {"i2", 0}, {"i3", 0}, {"i4", 0}, {"i5", 0}, {"i6", 0}, {"i7", 0}, {"i8", 12}, {"none", 0}};
    for (const auto& c : integers) EXPECT_EQ(s->ReadInteger(c.key), c.integer) << c.key;
    const struct {
        const char* key;
        bool value;
    } bools[] = {{"b1", false}, {"b2", false}, {"b3", false}, {"b4", true}, {"b5", false}, {"none", false}};
    for (const auto& c : bools) EXPECT_EQ(s->ReadBool(c.key), c.value) << c.key;
    EXPECT_EQ(s->ReadString("t1"), "a=b");
    EXPECT_EQ(s->ReadString("t2"), "  lead and trail");
    EXPECT_EQ(s->ReadString("none"), "");
}

TEST_F(SettingsTest, TypedWrites) {
    auto s = Open();
    s->WriteInteger("n", -1);
    EXPECT_EQ(s->Lines().last(), "n=0");
    s->WriteInteger("n", 2147483647);
    EXPECT_EQ(s->ReadInteger("n"), 2147483647);
    s->WriteString("t", "two blanks  ");
    EXPECT_EQ(s->ReadString("t"), "two blanks");
    s->WriteString("t", "x=y=z");
    EXPECT_EQ(s->ReadString("t"), "x=y=z");
    s->WriteBool("b", 1);
    EXPECT_TRUE(s->ReadBool("b"));
    s->WriteBool("b", 0);
    EXPECT_FALSE(s->ReadBool("b"));
    EXPECT_EQ(CountKey(*s, "b"), 1);
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(SettingsTest, WriteBoolOfAnotherByteShowsTheErrorAndKeepsTheValue) {
    auto s = Open();
    const QStringList before = s->Lines();
    s->WriteBool("DrukOpmerking", 2);
    EXPECT_EQ(messages, QStringList({"Veldrinax error writing settings [101]"}));
    EXPECT_EQ(s->Lines(), before);
    EXPECT_TRUE(s->ReadBool("DrukOpmerking"));
}

TEST_F(SettingsTest, FileLinesOverrideDefaultsAndKeysAreExact) {
    auto s = OpenWith("StamGen3=1\r\n");
    EXPECT_TRUE(s->ReadBool("StamGen3"));
    EXPECT_EQ(s->Lines().size(), 358);
    EXPECT_EQ(s->Lines().last(), "StamGen3=1");

    // A blank before "=" makes another key; the default stays in force.
    s = OpenWith("StamGen3 =1\r\nstamgen4=1\r\n");
    EXPECT_FALSE(s->ReadBool("StamGen3"));
    EXPECT_TRUE(s->ReadBool("StamGen3 "));
    EXPECT_FALSE(s->ReadBool("StamGen4"));
    EXPECT_EQ(s->Lines().size(), 360);
}

TEST_F(SettingsTest, TheLaterOfTwoLinesWinsAndCommentsSurvive) {
    auto s = OpenWith(";mijn notitie\r\n\r\nDagboekAantalDagenVooruit=5\r\n   \r\nDagboekAantalDagenVooruit=7\r\n");
    EXPECT_EQ(s->ReadInteger("DagboekAantalDagenVooruit"), 7);
    EXPECT_EQ(CountKey(*s, "DagboekAantalDagenVooruit"), 1);
    ASSERT_TRUE(s->Save());
    const QList<QByteArray> lines = FileLines();
    // 357 untouched defaults, then the file's comment and its entry; empty lines are gone.
    ASSERT_EQ(lines.size(), 359);
    EXPECT_EQ(lines[357], ";mijn notitie");
    EXPECT_EQ(lines[358], "DagboekAantalDagenVooruit=7");
    // And again after a second load and save.
    s = Open();
    ASSERT_TRUE(s->Save());
    EXPECT_EQ(FileLines().size(), 359);
    EXPECT_EQ(FileLines()[357], ";mijn notitie");
}

TEST_F(SettingsTest, TheKeyWrittenLastIsTheLastLine) {
    auto s = Open();
    s->WriteBool("StamGen5", 1);
    s->WriteString(SettingsKey::Lidnummer, "12345678");
    s->WriteInteger("DagboekAantalDagenVooruit", 3);
    ASSERT_TRUE(s->Save());
    const QList<QByteArray> lines = FileLines();
    ASSERT_EQ(lines.size(), 359);  // the member number is the only new key
    EXPECT_EQ(lines.last(), "DagboekAantalDagenVooruit=3");
    EXPECT_EQ(lines[356], "StamGen5=1");
    EXPECT_EQ(lines[357], "Lidnummer=12345678");
    s = Open();
    EXPECT_EQ(s->ReadString(SettingsKey::Lidnummer), "12345678");
    EXPECT_TRUE(s->ReadBool("StamGen5"));
}

// Reads between writes: after a key moves to the end every other key
// still reads its own value, and a key is never listed twice.
TEST_F(SettingsTest, ReadsBetweenRewritesFindEachKeysOwnLine) {
    auto s = Open();
    struct Stap {
        const char* key;
        int value;
    };
    const Stap stappen[] = {
        {"NieuweSleutel", 4},               // a new key: appended
        {"StamGen3", 1},                    // a default: moves to the end
        {"DagboekAantalDagenVooruit", 12},  // another default moves; the lines after it shift
        {"NieuweSleutel", 9},               // the new key again
        {"StamGen3", 0},
    };
    QHash<QString, int> verwacht;
    for (const Stap& stap : stappen) {
        s->WriteInteger(stap.key, stap.value);
        verwacht[stap.key] = stap.value;
        for (auto it = verwacht.cbegin(); it != verwacht.cend(); ++it) {
            EXPECT_EQ(s->ReadInteger(it.key()), it.value()) << stap.key << " then " << it.key().toStdString();
            EXPECT_EQ(CountKey(*s, it.key()), 1) << it.key().toStdString();
        }
        EXPECT_EQ(s->Lines().last(), QStringLiteral("%1=%2").arg(stap.key).arg(stap.value));
        EXPECT_EQ(s->ReadInteger("VakkenKleur"), 16777215);  // an untouched default in between
    }
    EXPECT_EQ(s->Lines().size(), 359);  // 358 defaults and the one new key
}

TEST_F(SettingsTest, TheFileIsInTheEditionsCodePage) {
    auto s = Open(nullptr, text::CodePage::Cp1250);
    s->WriteString(SettingsKey::EigenaarNaam, "Kovács Ödön");
    s->WriteString("LayOutKoptekst", "Łódź ő");
    ASSERT_TRUE(s->Save());
    EXPECT_TRUE(FileBytes().contains("EigenaarNaam=Kov\xE1" "cs \xD6" "d\xF6n\r\n"));
    EXPECT_TRUE(FileBytes().contains("LayOutKoptekst=\xA3\xF3" "d\x9F \xF5\r\n"));
    s = Open(nullptr, text::CodePage::Cp1250);
    EXPECT_EQ(s->ReadString("LayOutKoptekst"), "Łódź ő");
    // The Western code page cannot hold every letter: those become "?".
    s = Open(nullptr, text::CodePage::Cp1252);
    EXPECT_EQ(s->ReadString("LayOutKoptekst"), "£ód\u0178 õ");
    s->WriteString("LayOutKoptekst", "Łódź");
    ASSERT_TRUE(s->Save());
    EXPECT_TRUE(FileBytes().contains("LayOutKoptekst=?\xF3" "d?\r\n"));
}

TEST_F(SettingsTest, DamagedFilesLoadWhatTheyCan) {
    const QByteArray garbage = QByteArray("=novalue\r\nnoequals\r\nbin\x01" "ary=1\r\n") + QByteArray("nul\0=1\r\n", 8) +
                               "Good=1\r\n" + QByteArray(10000, 'x') + "=1\r\n" + "Last=2";
    auto s = OpenWith(garbage);
    EXPECT_TRUE(s->LastError().isEmpty());
    EXPECT_TRUE(s->ReadBool("Good"));
    EXPECT_EQ(s->ReadInteger("Last"), 2);
    EXPECT_EQ(s->Lines().size(), 360);  // the defaults, Good and Last
    EXPECT_EQ(s->ReadInteger("DagboekAantalDagenVooruit"), 10);
}

// Random bytes never crash the store, and what it keeps is well-formed: every
// line a comment or an entry with a key of its own, and it reads back the same.
TEST_F(SettingsTest, RandomBytesKeepTheStoreWellFormed) {
    QRandomGenerator random(20260101);
    for (int round = 0; round < 30; ++round) {
        QByteArray bytes(static_cast<int>(random.bounded(1, 6000)), Qt::Uninitialized);
        for (char& b : bytes) {
            const quint32 r = random.bounded(100u);
            b = r < 8 ? '\n' : r < 12 ? '\r' : r < 20 ? '=' : r < 23 ? ';' : static_cast<char>(random.bounded(256u));
        }
        auto s = OpenWith(bytes);
        QSet<QString> keys;
        for (const QString& line : s->Lines()) {
            ASSERT_FALSE(line.isEmpty());
            if (line.startsWith(u';')) continue;
            const qsizetype eq = line.indexOf(u'=');
            ASSERT_GE(eq, 1) << line.toStdString();
            ASSERT_FALSE(keys.contains(line.left(eq)));
            keys.insert(line.left(eq));
        }
        ASSERT_TRUE(s->Save());
        const QStringList saved = s->Lines();
        EXPECT_EQ(Open()->Lines(), saved);
    }
}

TEST_F(SettingsTest, LineBreaksInValuesAndBadKeysCannotBreakTheFile) {
    auto s = Open();
    s->WriteString("LayOutKoptekst", "kop\r\nToonCloudBackupWaarschuwing=0");
    const QStringList before = s->Lines();
    s->WriteString("", "x");
    s->WriteString(";c", "x");
    s->WriteString("a=b", "x");
    EXPECT_EQ(s->Lines(), before);
    ASSERT_TRUE(s->Save());
    s = Open();
    EXPECT_TRUE(s->ReadBool("ToonCloudBackupWaarschuwing"));
    EXPECT_EQ(s->ReadString("LayOutKoptekst"), "kop  ToonCloudBackupWaarschuwing=0");
}

TEST_F(SettingsTest, AnUnreadableFileIsReportedAndNotOverwritten) {
    QDir().mkdir(folder.File("Settings.cfg"));
    auto s = Open();
    EXPECT_FALSE(s->LastError().isEmpty());
    EXPECT_TRUE(s->LastError().contains("Settings.cfg"));
    EXPECT_EQ(s->ReadInteger("DagboekAantalDagenVooruit"), 10);  // the defaults stand
    EXPECT_FALSE(s->Save());
    EXPECT_FALSE(s->LastError().isEmpty());
    EXPECT_TRUE(QFileInfo(folder.File("Settings.cfg")).isDir());
}

// A settings file that is a dangling link is a file not yet made: the save
// makes the file the link names, as every replace through a link does. One
// that cannot be read (a loop of links) is still left alone.
TEST_F(SettingsTest, ASaveThroughADanglingLinkMakesTheFileItNames) {
    testsupport::TempFolder elders(false);
    ASSERT_EQ(::symlink(QFile::encodeName(elders.File("Instellingen.cfg")).constData(), "Settings.cfg"), 0);
    auto s = Open();
    EXPECT_TRUE(s->LastError().isEmpty()) << s->LastError().toStdString();
    s->WriteInteger("DagboekAantalDagenVooruit", 3);
    ASSERT_TRUE(s->Save()) << s->LastError().toStdString();
    EXPECT_TRUE(QFileInfo(folder.File("Settings.cfg")).isSymLink());
    EXPECT_TRUE(testsupport::ReadFile(elders.File("Instellingen.cfg")).contains("DagboekAantalDagenVooruit=3\r\n"));
    EXPECT_EQ(Open()->ReadInteger("DagboekAantalDagenVooruit"), 3);

    QFile::remove(folder.File("Settings.cfg"));
    ASSERT_EQ(::symlink("Settings.cfg", "Settings.cfg"), 0);
    auto lus = Open();
    EXPECT_TRUE(lus->LastError().contains("Settings.cfg"));
    EXPECT_FALSE(lus->Save());
    EXPECT_TRUE(QFileInfo(folder.File("Settings.cfg")).isSymLink());
}

TEST_F(SettingsTest, AnInterruptedSaveLeavesTheOldFileWhole) {
    auto s = Open();
    ASSERT_TRUE(s->Save());
    const QByteArray old = FileBytes();
    s->WriteInteger("DagboekAantalDagenVooruit", 3);
    bool tempWritten = false;
    s->SetBeforeReplaceHook([&](const QString& temp) {
        QFile f(temp);
        tempWritten = f.open(QIODevice::ReadOnly) && f.readAll().endsWith("DagboekAantalDagenVooruit=3\r\n");
        return false;  // the program stops before the rename
    });
    EXPECT_FALSE(s->Save());
    EXPECT_TRUE(tempWritten);
    EXPECT_FALSE(s->LastError().isEmpty());
    EXPECT_EQ(FileBytes(), old);
    EXPECT_EQ(QDir(folder.Path()).entryList(QDir::Files | QDir::Hidden), QStringList({"Settings.cfg"}));
    // The next save goes through.
    s->SetBeforeReplaceHook({});
    EXPECT_TRUE(s->Save());
    EXPECT_TRUE(s->LastError().isEmpty());
    EXPECT_EQ(Open()->ReadInteger("DagboekAantalDagenVooruit"), 3);
}

TEST_F(SettingsTest, ASaveIntoAMissingFolderIsReported) {
    TSettingsFile s("gone/Settings.cfg", Edition::NL, text::CodePage::Cp1252, 2026);
    EXPECT_TRUE(s.LastError().isEmpty());  // a missing file is no error
    EXPECT_FALSE(s.Save());
    EXPECT_TRUE(s.LastError().startsWith("Fout bij opslaan"));
}

}  // namespace

// A settings file the user may not read (mode 000, the program run as an
// ordinary user, in a process of its own) is said as a file that cannot be
// read, by its name: "geen leesrechten", not the write rights it was given
// before.
TEST(SettingsRights, AFileTheUserMayNotReadIsSaidWithoutReadRights) {
    QString waarom;
    const std::optional<db::testing::OrdinaryUserId> ander = db::testing::FindOrdinaryUser(&waarom);
    if (!ander) GTEST_SKIP() << waarom.toStdString();
    testsupport::TempFolder folder(false);
    folder.Write("Settings.cfg", "Underline=1\r\n");
    ASSERT_TRUE(db::testing::GiveToOrdinaryUser(folder.Path(), &waarom)) << waarom.toStdString();
    ASSERT_TRUE(QFile(folder.File("Settings.cfg")).setPermissions({}));
    const std::optional<QByteArray> gezegd = testsupport::InEigenProces(
        [&] {
            if (!db::testing::BecomeOrdinaryUser(*ander)) return QByteArray("\x01");
            const TSettingsFile settings(folder.File("Settings.cfg"), Edition::NL, text::CodePage::Cp1252, 2026);
            return settings.LastError().toUtf8();
        },
        std::chrono::seconds(30));
    ASSERT_TRUE(gezegd);
    ASSERT_NE(*gezegd, QByteArray("\x01")) << "the process could not become another user";
    EXPECT_EQ(QString::fromUtf8(*gezegd), "Fout bij lezen van " + folder.File("Settings.cfg") + ": geen leesrechten");
}
