// The opener of a file from a folder others can write: whatever lies under
// the name, it answers at once; it reads a regular file only, never through
// a link unless asked (and then still only a regular file at the end), and
// never more than its reader's bound.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include "platform/fs/PlainFile.h"
#include "testsupport/TempFolder.h"

namespace {

enum class Wat { Bestand, Fifo, Socket, Map, KoppelingNaarBestand, KoppelingNaarFifo, Groot, Niets };

// Lays the thing under `naam` in the folder; a link leads to a file or FIFO
// beside it.
bool Leg(const testsupport::TempFolder& map, const char* naam, Wat wat) {
    const QByteArray pad = QFile::encodeName(map.File(naam));
    switch (wat) {
        case Wat::Bestand: map.Write(naam, "inhoud"); return true;
        case Wat::Fifo: return ::mkfifo(pad.constData(), 0600) == 0;
        case Wat::Socket: {
            const int s = ::socket(AF_UNIX, SOCK_STREAM, 0);
            sockaddr_un adres{};
            adres.sun_family = AF_UNIX;
            if (size_t(pad.size()) >= sizeof adres.sun_path) return false;
            std::memcpy(adres.sun_path, pad.constData(), size_t(pad.size()));
            const bool ok = ::bind(s, reinterpret_cast<sockaddr*>(&adres), sizeof adres) == 0;
            ::close(s);
            return ok;
        }
        case Wat::Map: return QDir().mkdir(map.File(naam));
        case Wat::KoppelingNaarBestand:
            map.Write("doel", "inhoud");
            return ::symlink("doel", pad.constData()) == 0;
        case Wat::KoppelingNaarFifo:
            return ::mkfifo(QFile::encodeName(map.File("fifo")).constData(), 0600) == 0 && ::symlink("fifo", pad.constData()) == 0;
        case Wat::Groot: {
            QFile f(map.File(naam));
            return f.open(QIODevice::WriteOnly) && f.resize(qint64(64) << 30);
        }
        case Wat::Niets: return true;
    }
    return false;
}

}  // namespace

TEST(PlainFile, ReadsARegularFileOnlyAndAnswersAtOnceForAnythingElse) {
    const struct {
        const char* wat;
        Wat soort;
        int zonderKoppeling;  // 0: read; else the failure, by name and below a folder
        int metKoppeling;     // the same, links followed
    } gevallen[] = {
        {"a regular file", Wat::Bestand, 0, 0},
        {"a FIFO", Wat::Fifo, ENODEV, ENODEV},
        {"a socket", Wat::Socket, ENXIO, ENXIO},
        {"a folder", Wat::Map, EISDIR, EISDIR},
        {"a link to a file", Wat::KoppelingNaarBestand, ELOOP, 0},
        {"a link to a FIFO", Wat::KoppelingNaarFifo, ELOOP, ENODEV},
        {"nothing", Wat::Niets, ENOENT, ENOENT},
    };
    for (const auto& g : gevallen) {
        SCOPED_TRACE(g.wat);
        testsupport::TempFolder map(false);
        ASSERT_TRUE(Leg(map, "naam", g.soort));
        const int dir = ::open(QFile::encodeName(map.Path()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        ASSERT_GE(dir, 0);
        fs::PlainFile opPad(map.File("naam")), onderMap(dir, "naam"),
            gevolgd(map.File("naam"), fs::PlainFile::Links::Followed);
        ::close(dir);
        const struct {
            fs::PlainFile* f;
            int verwacht;
        } wegen[] = {{&opPad, g.zonderKoppeling}, {&onderMap, g.zonderKoppeling}, {&gevolgd, g.metKoppeling}};
        for (const auto& w : wegen) {
            QByteArray inhoud;
            EXPECT_EQ(w.f->ReadAll(1024, &inhoud), w.verwacht == 0);
            EXPECT_EQ(w.f->Failure(), w.verwacht);
            EXPECT_EQ(inhoud, w.verwacht == 0 ? QByteArray("inhoud") : QByteArray());
        }
    }
}

// A file larger than its reader's bound is not read whole; a part of it is.
TEST(PlainFile, AHugeFileIsReadOnlyAsFarAsAsked) {
    testsupport::TempFolder map(false);
    ASSERT_TRUE(Leg(map, "groot", Wat::Groot));
    fs::PlainFile groot(map.File("groot"));
    QByteArray inhoud;
    EXPECT_FALSE(groot.ReadAll(1 << 20, &inhoud));
    EXPECT_EQ(groot.Failure(), EFBIG);
    EXPECT_TRUE(inhoud.isEmpty());
    EXPECT_EQ(groot.ReadAt(groot.Size() - 16, 64), QByteArray(16, '\0'));
}

// A file read through in pieces, from its start: its bytes as they are,
// and a file over the reader's bound not read at all; what stands under the
// name where there is no regular file said in the words of a message.
TEST(PlainFile, ReadsAFileThroughWithinItsBoundAndSaysWhatStandsUnderTheName) {
    testsupport::TempFolder map(false);
    QByteArray inhoud(3 << 20, '\0');
    for (qsizetype i = 0; i < inhoud.size(); ++i) inhoud[i] = char(i * 7 % 251);
    map.Write("bestand", inhoud);
    {
        fs::PlainFile f(map.File("bestand"));
        QByteArray gelezen;
        EXPECT_TRUE(f.ReadEach(inhoud.size(), [&](const char* b, qint64 n) {
            gelezen.append(b, n);
            return true;
        }));
        EXPECT_EQ(gelezen, inhoud);
        // One byte under its size: not read at all.
        fs::PlainFile g(map.File("bestand"));
        int stukken = 0;
        EXPECT_FALSE(g.ReadEach(inhoud.size() - 1, [&](const char*, qint64) { return ++stukken > 0; }));
        EXPECT_EQ(g.Failure(), EFBIG);
        EXPECT_EQ(stukken, 0);
        EXPECT_EQ(g.FailureText(), "het bestand is te groot");
    }
    ASSERT_TRUE(Leg(map, "groot", Wat::Groot));
    fs::PlainFile groot(map.File("groot"));
    EXPECT_FALSE(groot.ReadEach(qint64(16) << 30, [](const char*, qint64) { return true; }));
    EXPECT_EQ(groot.Failure(), EFBIG);

    const struct {
        Wat soort;
        const char* woorden;
    } gevallen[] = {
        {Wat::Fifo, "geen gewoon bestand"},
        {Wat::Socket, "geen gewoon bestand"},
        {Wat::Map, "een map, geen bestand"},
        {Wat::KoppelingNaarBestand, "een koppeling, die niet wordt gevolgd"},
        {Wat::Niets, "het bestand bestaat niet"},
    };
    for (const auto& g : gevallen) {
        SCOPED_TRACE(g.woorden);
        testsupport::TempFolder m(false);
        ASSERT_TRUE(Leg(m, "naam", g.soort));
        fs::PlainFile f(m.File("naam"));
        EXPECT_FALSE(f.ReadEach(1024, [](const char*, qint64) { return true; }));
        EXPECT_EQ(f.FailureText(), g.woorden);
        EXPECT_EQ(f.Release(), -1);
    }
}

// The descriptor handed over stays open, the file no longer open here.
TEST(PlainFile, TheDescriptorHandedOverIsTheCallersToClose) {
    testsupport::TempFolder map(false);
    map.Write("bestand", "inhoud");
    int fd = -1;
    {
        fs::PlainFile f(map.File("bestand"));
        fd = f.Release();
        EXPECT_FALSE(f.IsOpen());
    }
    ASSERT_GE(fd, 0);
    char b[6];
    EXPECT_EQ(::pread(fd, b, sizeof b, 0), 6);
    EXPECT_EQ(QByteArray(b, 6), "inhoud");
    ::close(fd);
}
