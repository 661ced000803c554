// Members whose bytes a source gives while the archive is written: read
// once each, one source open at a time (the packer opens it when it comes
// to its member and closes it before the next), and a source that fails
// fails the archive with its own message.
#include <gtest/gtest.h>

#include <QFile>

#include <memory>
#include <vector>

#include "platform/fs/Replace.h"
#include "platform/zip/Zip.h"
#include "testsupport/TempFolder.h"

namespace {

// What the sources did, in order: "open A", "close A", ...
struct Log {
    QStringList steps;
    // The sources open at this moment, and the highest that number has been: it stays 1 as long as
    // each is closed before the next opens.
    int open = 0, mostOpen = 0;
};

// A source that serves bytes from memory and logs its opening and closing. `failure` picks the
// call that fails, "open" or "read"; left out, neither does.
class Counted : public zipfile::MemberSource {
public:
    Counted(Log& log, QString name, QByteArray bytes, QString failure = {})
        : log_(log), name_(std::move(name)), bytes_(std::move(bytes)), failure_(std::move(failure)) {}
    // Gives the member's size, or -1 with the reason in `why`. The step is logged before the
    // failure check, so a refused opening still shows in the log.
    qint64 Open(QString* why) override {
        log_.steps << "open " + name_;
        if (failure_ == "open") {
            *why = "cannot open " + name_;
            return -1;
        }
        // Counted only past the failure check: a refused opening leaves nothing for Close to
        // balance.
        log_.mostOpen = std::max(log_.mostOpen, ++log_.open);
        at_ = 0;
        return bytes_.size();
    }
    qint64 Read(char* into, qint64 n, QString* why) override {
        // The first piece still goes out, so the failure comes when part of the member has been
        // handed over: for B.db, after at most 1000 of its 300000 bytes.
        if (failure_ == "read" && at_ > 0) {
            *why = "cannot read " + name_;
            return -1;
        }
        // Small pieces: the packer asks until it has all.
        n = std::min<qint64>({n, bytes_.size() - at_, 1000});
        // With all bytes given, n is 0: nothing is copied and the 0 returned marks the end.
        std::memcpy(into, bytes_.constData() + at_, size_t(n));
        at_ += n;
        return n;
    }
    void Close() override {
        log_.steps << "close " + name_;
        --log_.open;
    }
    QDateTime Modified() const override { return QDateTime(QDate(2024, 5, 1), QTime(12, 0)); }

private:
    // Held by reference, so the log must outlive the source; the tests declare it before the
    // packer.
    Log& log_;
    QString name_;
    QByteArray bytes_;
    QString failure_;
    qint64 at_ = 0;
};

// The pattern repeats only every 251 bytes, which does not divide the 1000 of a piece, so
// neighbouring full pieces differ and a mix-up shows.
QByteArray Bytes(int n, char seed) {
    QByteArray b(n, '\0');
    for (int i = 0; i < n; ++i) b[i] = char(seed + (i * 7) % 251);
    return b;
}

}  // namespace

TEST(MemberSources, EachIsReadOnceWhenItsMemberIsWrittenAndClosedBeforeTheNext) {
    testsupport::TempFolder folder(false);
    folder.Write("Settings.cfg", "a file beside them");
    const QString archive = folder.File("Pluvak9.bck");
    Log log;
    const QByteArray a = Bytes(300000, 'a'), b = Bytes(5, 'b');
    zipfile::Packer packer(archive);
    packer.AddSource(std::make_shared<Counted>(log, "A.db", a), "A.db");
    packer.AddFile(folder.File("Settings.cfg"));
    packer.AddSource(std::make_shared<Counted>(log, "B.db", b), "B.db");
    packer.AddSource(std::make_shared<Counted>(log, "Leeg.db", QByteArray()), "Leeg.db");
    EXPECT_TRUE(log.steps.isEmpty());  // nothing is read until the archive is written
    const zipfile::Result r = packer.Write();
    ASSERT_TRUE(r.ok) << r.error.toStdString();

    // Settings.cfg comes from disk, not from a source, so it leaves no step here.
    EXPECT_EQ(log.steps, QStringList({"open A.db", "close A.db", "open B.db", "close B.db", "open Leeg.db", "close Leeg.db"}));
    EXPECT_EQ(log.mostOpen, 1);
    EXPECT_EQ(r.names, QStringList({"A.db", "Settings.cfg", "B.db", "Leeg.db"}));
    testsupport::TempFolder out(false);
    ASSERT_TRUE(zipfile::Extract(archive, "*", out.Path()));
    EXPECT_EQ(testsupport::ReadFile(out.File("A.db")), a);
    EXPECT_EQ(testsupport::ReadFile(out.File("B.db")), b);
    EXPECT_EQ(testsupport::ReadFile(out.File("Leeg.db")), QByteArray());
    for (const zipfile::Member& m : zipfile::List(archive).members)
        if (m.name.endsWith(".db")) {
            EXPECT_EQ(m.modified, QDateTime(QDate(2024, 5, 1), QTime(12, 0))) << m.name.toStdString();
        }
}

TEST(MemberSources, ASourceThatFailsFailsTheArchiveWithItsMessageAndLeavesNone) {
    for (const char* failure : {"open", "read"}) {
        SCOPED_TRACE(failure);
        testsupport::TempFolder folder(false);
        const QString archive = folder.File("Pluvak9.bck");
        folder.Write("Pluvak9.bck", "an earlier archive");
        Log log;
        zipfile::Packer packer(archive);
        packer.AddSource(std::make_shared<Counted>(log, "A.db", Bytes(5000, 'a')), "A.db");
        // The failing source stands in the middle: A.db is finished before it, and C.db must not
        // be reached.
        packer.AddSource(std::make_shared<Counted>(log, "B.db", Bytes(300000, 'b'), failure), "B.db");
        packer.AddSource(std::make_shared<Counted>(log, "C.db", Bytes(10, 'c')), "C.db");
        const zipfile::Result r = packer.Write();
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.error, QString("Archief %1 is niet gemaakt: cannot %2 B.db").arg(archive, failure));
        EXPECT_EQ(r.member, "B.db");
        EXPECT_EQ(r.fault, zipfile::Fault::Write);
        // A "read" failure needs B.db closed, or this is 1; an "open" failure needs it left alone,
        // or this is -1.
        EXPECT_EQ(log.open, 0);  // every source opened is closed
        EXPECT_FALSE(log.steps.contains("open C.db"));
        EXPECT_EQ(testsupport::ReadFile(archive), "an earlier archive");
    }
}
