// The notice of the automatic backup at closing is on the screen, painted,
// before the backup holds the event loop: offscreen, and on an X display
// (Xvfb) under a window manager (openbox), which exposes a new window a
// moment after it is shown. A helper process shows the notice there and
// compares the screen with the notice's own painting.

#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include "testsupport/TempFolder.h"

namespace {

// The helper's verdict among what else is said on the same output (the
// window manager says things of its own there): empty until it came.
QString Oordeel(const QByteArray& uitvoer) {
    for (const QByteArray& regel : uitvoer.split('\n'))
        if (regel.startsWith("melding: ") && uitvoer.contains(regel + '\n')) return QString::fromUtf8(regel.mid(9)).trimmed();
    return {};
}

// Ends a process this test started, and waits for it.
void Stop(QProcess& p) {
    if (p.state() == QProcess::NotRunning) return;
    p.terminate();
    if (!p.waitForFinished(10000)) {
        p.kill();
        p.waitForFinished(10000);
    }
}

// An X server (Xvfb) on a free display of the size given, with a window
// manager (openbox) that starts `eerste` once it manages the display.
class Beeldscherm {
public:
    Beeldscherm(const testsupport::TempFolder& thuis, const QString& grootte, const QString& eerste,
                const QStringList& extra = {}) {
        const QString xvfb = QStandardPaths::findExecutable("Xvfb"), openbox = QStandardPaths::findExecutable("openbox");
        if (xvfb.isEmpty() || openbox.isEmpty()) {
            fout = "Xvfb or openbox is not installed (scripts/install-deps)";
            return;
        }
        x_.start(xvfb, {"-displayfd", "1", "-screen", "0", grootte, "-nolisten", "tcp"});
        QByteArray nummer;
        while (!nummer.contains('\n') && x_.waitForReadyRead(30000)) nummer += x_.readAllStandardOutput();
        if (!nummer.contains('\n')) {
            fout = "Xvfb gave no display";
            return;
        }
        omgeving = QProcessEnvironment::systemEnvironment();
        omgeving.insert("DISPLAY", ":" + QString::fromLatin1(nummer.trimmed()));
        omgeving.insert("QT_QPA_PLATFORM", "xcb");
        omgeving.insert("HOME", thuis.Path());
        omgeving.insert("XDG_CONFIG_HOME", thuis.File("config"));
        omgeving.insert("XDG_CACHE_HOME", thuis.File("cache"));
        for (const QString& e : extra) omgeving.insert(e.section('=', 0, 0), e.section('=', 1));
        wm_.setProcessEnvironment(omgeving);
        wm_.start(openbox, {"--sm-disable", "--startup", eerste});
    }
    ~Beeldscherm() {
        Stop(wm_);
        Stop(x_);
    }
    // Waits (a minute at most) until the first program's verdict came.
    QString Uitspraak() {
        while (Oordeel(gezegd_).isEmpty() && wm_.waitForReadyRead(60000)) gezegd_ += wm_.readAllStandardOutput();
        return Oordeel(gezegd_);
    }
    // Runs another program on the display; its exit code (-1 when it did not end).
    int Voer(const QString& programma, const QStringList& args) {
        QProcess p;
        p.setProcessEnvironment(omgeving);
        p.start(programma, args);
        return p.waitForFinished(60000) && p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    }

    QString fout;
    QProcessEnvironment omgeving;

private:
    QProcess x_, wm_;
    QByteArray gezegd_;
};

// The first line that comes through the pipe, within the time; "" when none.
QByteArray LeesRegel(const QString& pijp, int ms) {
    const int fd = ::open(QFile::encodeName(pijp).constData(), O_RDONLY | O_NONBLOCK);
    if (fd < 0) return {};
    QByteArray regel;
    const QDeadlineTimer uiterlijk(ms);
    while (!regel.contains('\n') && !uiterlijk.hasExpired()) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, int(std::max<qint64>(1, uiterlijk.remainingTime()))) <= 0) continue;
        char buf[256];
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n > 0) regel.append(buf, n);
    }
    ::close(fd);
    return regel.contains('\n') ? regel.left(regel.indexOf('\n')) : QByteArray();
}

// Writes a line into the pipe as soon as its reader has it open, within the time.
bool SchrijfRegel(const QString& pijp, const QByteArray& regel, int ms) {
    const QDeadlineTimer uiterlijk(ms);
    int fd = -1;
    while ((fd = ::open(QFile::encodeName(pijp).constData(), O_WRONLY | O_NONBLOCK)) < 0 && errno == ENXIO &&
           !uiterlijk.hasExpired())
        ::usleep(10000);
    if (fd < 0) return false;
    const bool ok = ::write(fd, regel.constData(), size_t(regel.size())) == regel.size();
    ::close(fd);
    return ok;
}

// How many points of `deel` of the screen differ from the picture (of its size).
qint64 Verschil(const QImage& scherm, const QRect& deel, const QImage& beeld) {
    qint64 anders = 0;
    for (int y = 0; y < beeld.height(); ++y)
        for (int x = 0; x < beeld.width(); ++x)
            if (scherm.pixel(deel.x() + x, deel.y() + y) != beeld.pixel(x, y)) ++anders;
    return anders;
}

}  // namespace

// The program closes with a backup under way, a main window (maximized, or
// smaller) under its notice, on an X display with a window manager, the
// screen read from outside. Another program's window passes over the notice
// while the backup runs: once it is gone, the notice shows its words again
// while the backup goes on. (A loop held by the backup could not draw it
// again: a black box stood there until the backup ended.)
TEST(AutomatischeBeveiligingMelding, StaysOnTheScreenOverTheMainWindowForTheWholeBackup) {
    for (const char* hoofdvenster : {"max", "1200x800"}) {
        SCOPED_TRACE(hoofdvenster);
        testsupport::TempFolder thuis(false), handdruk(false);
        for (const char* pijp : {"bezig", "verder"}) ASSERT_EQ(::mkfifo(QFile::encodeName(handdruk.File(pijp)).constData(), 0600), 0);
        Beeldscherm scherm(thuis, "1600x1000x24",
                           QStringLiteral("%1 --afsluiten %2").arg(QStringLiteral(BERICHT_ZICHTBAAR), hoofdvenster),
                           {"VUDA_HANDDRUK=" + handdruk.Path()});
        ASSERT_TRUE(scherm.fout.isEmpty()) << scherm.fout.toStdString();

        // The backup is under way: the notice's place on the screen.
        const QList<QByteArray> plaats = LeesRegel(handdruk.File("bezig"), 60000).split(' ');
        ASSERT_EQ(plaats.size(), 4) << scherm.Uitspraak().toStdString();
        const QRect bericht(plaats[0].toInt(), plaats[1].toInt(), plaats[2].toInt(), plaats[3].toInt());
        const QImage zelf = QImage(handdruk.File("bericht.png")).convertToFormat(QImage::Format_RGB32);
        ASSERT_EQ(zelf.size(), bericht.size());

        // Another program's window over the notice, and gone again.
        EXPECT_EQ(scherm.Voer(BERICHT_ZICHTBAAR, {"--bedek", QString::number(bericht.x()), QString::number(bericht.y()),
                                                 QString::number(bericht.width()), QString::number(bericht.height())}),
                  0);
        // The screen, read until it shows the notice as the notice paints
        // itself (the window manager may draw a shadow over an edge pixel or
        // two), while the backup still waits; the bound only ends a notice
        // that never paints itself again, on a machine however busy.
        const qint64 alle = qint64(zelf.width()) * zelf.height();
        qint64 anders = alle;
        const QDeadlineTimer uiterlijk(120000);
        while (anders * 100 > alle && !uiterlijk.hasExpired()) {
            ASSERT_EQ(scherm.Voer(BERICHT_ZICHTBAAR, {"--lees", handdruk.File("scherm.png")}), 0);
            anders = Verschil(QImage(handdruk.File("scherm.png")).convertToFormat(QImage::Format_RGB32), bericht, zelf);
        }
        if (const QString map = qEnvironmentVariable("VUDA_SCHERMAFDRUK"); !map.isEmpty())
            QFile::copy(handdruk.File("scherm.png"), map + "/fmBericht-afsluiten-" + hoofdvenster + ".png");
        EXPECT_LE(anders * 100, alle) << anders << " of " << alle << " points of the notice differ";

        ASSERT_TRUE(SchrijfRegel(handdruk.File("verder"), "verder\n", 30000));
        EXPECT_EQ(scherm.Uitspraak().toStdString(), "klaar gemaakt");
    }
}

TEST(AutomatischeBeveiligingMelding, IsPaintedOnTheScreenBeforeTheBackupHoldsTheLoop) {
    QProcessEnvironment omgeving = QProcessEnvironment::systemEnvironment();
    {
        SCOPED_TRACE("offscreen");
        QProcess helper;
        omgeving.insert("QT_QPA_PLATFORM", "offscreen");
        helper.setProcessEnvironment(omgeving);
        helper.start(BERICHT_ZICHTBAAR, {});
        ASSERT_TRUE(helper.waitForFinished(60000));
        EXPECT_EQ(Oordeel(helper.readAllStandardOutput()).toStdString(), "zichtbaar");
        EXPECT_EQ(helper.exitCode(), 0);
    }

    SCOPED_TRACE("X under a window manager");
    const QString xvfb = QStandardPaths::findExecutable("Xvfb"), openbox = QStandardPaths::findExecutable("openbox");
    ASSERT_FALSE(xvfb.isEmpty()) << "Xvfb is not installed (scripts/install-deps)";
    ASSERT_FALSE(openbox.isEmpty()) << "openbox is not installed (scripts/install-deps)";
    testsupport::TempFolder thuis(false);

    // The X server takes a free display and says its number when it is ready.
    QProcess x;
    x.start(xvfb, {"-displayfd", "1", "-screen", "0", "1024x768x24", "-nolisten", "tcp"});
    QByteArray nummer;
    while (!nummer.contains('\n') && x.waitForReadyRead(30000)) nummer += x.readAllStandardOutput();
    ASSERT_TRUE(nummer.contains('\n')) << "Xvfb gave no display";

    // The window manager starts the helper once it manages the display.
    QProcess wm;
    omgeving.insert("DISPLAY", ":" + QString::fromLatin1(nummer.trimmed()));
    omgeving.insert("QT_QPA_PLATFORM", "xcb");
    omgeving.insert("HOME", thuis.Path());
    omgeving.insert("XDG_CONFIG_HOME", thuis.File("config"));
    omgeving.insert("XDG_CACHE_HOME", thuis.File("cache"));
    wm.setProcessEnvironment(omgeving);
    wm.start(openbox, {"--sm-disable", "--startup", QStringLiteral(BERICHT_ZICHTBAAR)});
    QByteArray gezegd;
    while (Oordeel(gezegd).isEmpty() && wm.waitForReadyRead(60000)) gezegd += wm.readAllStandardOutput();
    Stop(wm);
    Stop(x);
    EXPECT_EQ(Oordeel(gezegd).toStdString(), "zichtbaar") << gezegd.toStdString();
}
