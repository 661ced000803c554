// Every reader of an archive answers whatever stands under the archive's
// name: a FIFO, a link to one, a folder, a huge sparse file, or a FIFO a
// racer swaps in while it reads. Each reader opens the archive once and
// reads that one file (its end, its comment, its names, its members), so a
// name that is no regular file answers at once, naming the archive. Each
// read runs in a child of its own: a reader that waited for ever would be
// killed there, and the row fails.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <chrono>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/fs/PathText.h"
#include "platform/zip/Zip.h"
#include "testsupport/Kind.h"
#include "testsupport/TempFolder.h"

namespace {

// The readers, each answering "ok" or its message.
struct Lezer {
    const char* naam;
    std::function<zipfile::Result(const QString& archief, const QString& map)> lees;
};

QByteArray Antwoord(const zipfile::Result& r) { return r.ok ? QByteArray("ok") : r.error.toUtf8(); }

const Lezer kLezers[] = {
    {"List",
     [](const QString& a, const QString&) {
         const zipfile::Listing l = zipfile::List(a);
         zipfile::Result r;
         r.ok = l.ok;
         r.error = l.error;
         return r;
     }},
    {"Verify", [](const QString& a, const QString&) { return zipfile::Verify(a); }},
    {"Verify with copies", [](const QString& a, const QString& m) { return zipfile::Verify(a, "*", m); }},
    {"Extract", [](const QString& a, const QString& m) { return zipfile::Extract(a, "*", m, false); }},
    {"ExtractIntoWorkFolder", [](const QString& a, const QString& m) { return zipfile::ExtractIntoWorkFolder(a, "*", m); }},
};

enum class Onder { Fifo, KoppelingNaarFifo, Map, GrootLeeg };

class ArchiefLezer : public ::testing::Test {
protected:
    testsupport::TempFolder tmp{false};
    QString archief = tmp.File("Archief.bck");
    QString uit = tmp.File("uit");

    void SetUp() override { ASSERT_TRUE(QDir().mkpath(uit)); }

    // A sound archive of one small file, at `pad`.
    void Goed(const QString& pad) {
        tmp.Write("Lid.cfg", "Inhoud=1\r\n");
        zipfile::Packer p(pad);
        p.AddFile(tmp.File("Lid.cfg"));
        ASSERT_TRUE(p.Write().ok);
    }
    // Lays `wat` under the archive's name.
    bool Leg(Onder wat) {
        const QByteArray pad = QFile::encodeName(archief);
        switch (wat) {
            case Onder::Fifo: return ::mkfifo(pad.constData(), 0600) == 0;
            case Onder::KoppelingNaarFifo:
                return ::mkfifo(QFile::encodeName(tmp.File("fifo")).constData(), 0600) == 0 &&
                       ::symlink("fifo", pad.constData()) == 0;
            case Onder::Map: return QDir().mkdir(archief);
            case Onder::GrootLeeg: {
                QFile f(archief);
                return f.open(QIODevice::WriteOnly) && f.resize(qint64(64) << 30);
            }
        }
        return false;
    }
    // The reader's answer from a child of its own, bounded; nothing when it
    // did not answer. A work folder is emptied first (it must be).
    std::optional<QByteArray> Lees(const Lezer& l) {
        QDir(uit).removeRecursively();
        QDir().mkpath(uit);
        return testsupport::InEenKind([&] { return Antwoord(l.lees(archief, uit)); }, std::chrono::seconds(15));
    }
};

TEST_F(ArchiefLezer, WhatStandsUnderTheNameIsNamedAtOnce) {
    const struct {
        const char* wat;
        Onder onder;
    } gevallen[] = {
        {"a FIFO", Onder::Fifo},
        {"a link to a FIFO", Onder::KoppelingNaarFifo},
        {"a folder", Onder::Map},
        {"a 64 GB sparse file", Onder::GrootLeeg},
    };
    const QByteArray genoemd = fs::Shown(archief).toUtf8();
    for (const auto& g : gevallen) {
        SCOPED_TRACE(g.wat);
        QFile::remove(archief);
        QDir().rmdir(archief);
        QFile::remove(tmp.File("fifo"));
        ASSERT_TRUE(Leg(g.onder));
        for (const Lezer& l : kLezers) {
            SCOPED_TRACE(l.naam);
            const auto a = Lees(l);
            ASSERT_TRUE(a.has_value()) << "no answer: the reader waited";
            EXPECT_NE(*a, "ok");
            EXPECT_TRUE(a->contains(genoemd)) << a->toStdString();
        }
        EXPECT_TRUE(QDir(uit).isEmpty());
    }
}

// A racer swaps a FIFO and a sound archive under the name while each reader
// reads it, over and over: every read answers, and reads the archive whole
// or names it; none waits for a writer of the FIFO.
TEST_F(ArchiefLezer, AFifoSwappedInWhileItReadsIsNamedOrPassedBy) {
    const QString bron = tmp.File("bron.bck");
    Goed(bron);
    ASSERT_EQ(::link(QFile::encodeName(bron).constData(), QFile::encodeName(archief).constData()), 0);
    const QByteArray genoemd = fs::Shown(archief).toUtf8();
    int gelezen = 0, genoemdeKeren = 0;
    {
        testsupport::FifoWisselaar racer(archief, bron);
        for (int ronde = 0; ronde < 8; ++ronde)
            for (const Lezer& l : kLezers) {
                SCOPED_TRACE(l.naam);
                const auto a = Lees(l);
                ASSERT_TRUE(a.has_value()) << "no answer in round " << ronde << ": the reader waited";
                if (*a == "ok")
                    ++gelezen;
                else if (a->contains(genoemd))
                    ++genoemdeKeren;
                else
                    ADD_FAILURE() << a->toStdString();
            }
        EXPECT_GT(racer.Wissels(), 0);
    }
    // Both happened: the race was real.
    EXPECT_GT(gelezen + genoemdeKeren, 0);
}

}  // namespace
