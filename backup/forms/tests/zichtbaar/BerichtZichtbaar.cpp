// The notice of the closing backup on the X display the program is started
// on (with a window manager there), and the tools a test needs beside it.
//
// Without arguments: shows the notice and then holds the event loop as a
// backup that holds it would. What the screen shows at that moment stays on
// it until the backup ends. Says "melding: zichtbaar" and exits 0 when the
// screen shows the notice as the notice paints itself; else says what it
// saw, on a line that begins "melding: " too, and exits 1.
//
// "--afsluiten max|1200x800": a main window (maximized, or of that size)
// and over it the closing backup as the program runs it, through the
// backup's services: the notice, then the automatic backup of a loft in a
// start folder of its own. Once the backup is under way it writes the
// notice's place on the screen ("x y w h") into the pipe "bezig" of the
// folder in VUDA_HANDDRUK, and the backup goes on when a line comes through
// the pipe "verder" there. The notice's own painting goes to "bericht.png"
// in that folder. Says "melding: klaar" when the backup has ended and the
// notice is gone.
//
// "--bedek x y w h": a black window of another program over that part of the
// screen, on it until the screen shows it, then gone again.
//
// "--lees file.png": the whole screen, as the X server holds it, into the file.

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QMainWindow>
#include <QPixmap>
#include <QScreen>
#include <QTemporaryDir>
#include <QTextStream>
#include <QThread>
#include <QWindow>

#include <fcntl.h>
#include <unistd.h>

#include <atomic>

#include "backup/forms/Bericht.h"
#include "backup/forms/BackupStart.h"
#include "core/Diensten.h"
#include "core/Schema.h"
#include "platform/fs/Replace.h"

namespace {

// Turns the event loop until the window is on the screen, ten seconds at most.
bool WachtOpScherm(QWidget& w) {
    const QDeadlineTimer uiterlijk(10000);
    while (!(w.windowHandle() && w.windowHandle()->isExposed()) && !uiterlijk.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    QCoreApplication::processEvents();
    return !uiterlijk.hasExpired();
}

QImage Scherm() { return QGuiApplication::primaryScreen()->grabWindow(0).toImage().convertToFormat(QImage::Format_RGB32); }

int ZonderLus(QTextStream& uit) {
    TfmBericht bericht;
    bericht.Toon(QStringLiteral("Beveiliging gegevens"), QStringLiteral("Automatische beveiliging gegevens"));

    // From here on no event is handled: the screen as the backup leaves it.
    const QImage scherm = bericht.screen()->grabWindow(bericht.winId()).toImage().convertToFormat(QImage::Format_RGB32);
    const QImage zelf = bericht.grab().toImage().convertToFormat(QImage::Format_RGB32);
    if (const QString map = qEnvironmentVariable("VUDA_SCHERMAFDRUK"); !map.isEmpty())
        scherm.save(map + QStringLiteral("/fmBericht-scherm.png"));
    if (scherm.size() != zelf.size()) {
        uit << "melding: op het scherm " << scherm.width() << "x" << scherm.height() << ", de melding " << zelf.width() << "x"
            << zelf.height() << Qt::endl;
        return 1;
    }
    qint64 anders = 0;
    for (int y = 0; y < zelf.height(); ++y)
        for (int x = 0; x < zelf.width(); ++x)
            if (scherm.pixel(x, y) != zelf.pixel(x, y)) ++anders;
    // The window manager may draw a frame's shadow over an edge pixel or two.
    const qint64 alle = qint64(zelf.width()) * zelf.height();
    if (anders * 100 > alle) {
        uit << "melding: " << anders << " van " << alle << " punten anders dan de melding" << Qt::endl;
        return 1;
    }
    uit << "melding: zichtbaar" << Qt::endl;
    return 0;
}

int Afsluiten(QTextStream& uit, const QString& hoofdvenster) {
    const QString handdruk = qEnvironmentVariable("VUDA_HANDDRUK");
    QTemporaryDir startmap;
    if (handdruk.isEmpty() || !startmap.isValid() || !QDir::setCurrent(startmap.path())) {
        uit << "melding: geen handdruk of startmap" << Qt::endl;
        return 1;
    }
    core::CreateTables(startmap.path(), core::TabelPlaats::DataLocatie);
    core::CreateTables(startmap.path(), core::TabelPlaats::Startmap);
    QFile(startmap.filePath(QStringLiteral("Pluvak9.cfg"))).open(QIODevice::WriteOnly);

    QMainWindow hoofd;
    hoofd.setWindowTitle(QStringLiteral("Veldrinax"));
    if (hoofdvenster == QLatin1String("max")) {
        hoofd.showMaximized();
    } else {
        hoofd.resize(1200, 800);
        hoofd.show();
    }
    if (!WachtOpScherm(hoofd)) {
        uit << "melding: het hoofdvenster kwam niet op het scherm" << Qt::endl;
        return 1;
    }
    // The notice goes with the main window, as in the program.
    fmBericht = new TfmBericht(&hoofd);
    backup::InstallDiensten();
    const core::Diensten& d = core::GetDiensten();

    // As the main window's closing does it: the notice, the hourglass, the
    // backup, and the notice closed.
    d.toonBericht(QStringLiteral("Beveiliging gegevens"), QStringLiteral("Automatische beveiliging gegevens"));
    fmBericht->grab().toImage().save(QDir(handdruk).filePath(QStringLiteral("bericht.png")));
    const QRect plaats(fmBericht->mapToGlobal(QPoint(0, 0)), fmBericht->size());
    std::atomic<bool> gewacht{false};
    fs::ObserveSyncs([&](const QString&) {
        if (gewacht.exchange(true)) return;
        const QByteArray regel = QByteArray::number(plaats.x()) + ' ' + QByteArray::number(plaats.y()) + ' ' +
                                 QByteArray::number(plaats.width()) + ' ' + QByteArray::number(plaats.height()) + '\n';
        const int bezig = ::open(QFile::encodeName(QDir(handdruk).filePath(QStringLiteral("bezig"))).constData(), O_WRONLY);
        (void)!::write(bezig, regel.constData(), size_t(regel.size()));
        ::close(bezig);
        const int verder = ::open(QFile::encodeName(QDir(handdruk).filePath(QStringLiteral("verder"))).constData(), O_RDONLY);
        char c = 0;
        while (::read(verder, &c, 1) == 1 && c != '\n') {
        }
        ::close(verder);
    });
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QString fout;
    const bool gemaakt = d.zipBestanden(QStringLiteral("V9261216.bck"), QString(), &fout);
    QApplication::restoreOverrideCursor();
    d.sluitBericht();
    fs::ObserveSyncs({});
    uit << "melding: klaar " << (gemaakt ? "gemaakt" : "niet gemaakt: ") << fout.replace(u'\r', u' ') << Qt::endl;
    return gemaakt && gewacht ? 0 : 1;
}

int Bedek(const QRect& plaats) {
    QWidget zwart(nullptr, Qt::X11BypassWindowManagerHint | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    zwart.setAutoFillBackground(true);
    QPalette p = zwart.palette();
    p.setColor(QPalette::Window, Qt::black);
    zwart.setPalette(p);
    zwart.setGeometry(plaats);
    zwart.show();
    WachtOpScherm(zwart);
    // On until the screen shows it (a machine busy with other tests may take
    // long to draw it: the bound only ends a display that never shows it).
    const QDeadlineTimer uiterlijk(120000);
    while (Scherm().pixel(plaats.center()) != qRgb(0, 0, 0) && !uiterlijk.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    zwart.hide();
    QCoreApplication::processEvents();
    return uiterlijk.hasExpired() ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QTextStream uit(stdout);
    const QStringList args = QCoreApplication::arguments().mid(1);
    if (args.value(0) == QLatin1String("--afsluiten")) return Afsluiten(uit, args.value(1));
    if (args.value(0) == QLatin1String("--bedek") && args.size() == 5)
        return Bedek(QRect(args[1].toInt(), args[2].toInt(), args[3].toInt(), args[4].toInt()));
    if (args.value(0) == QLatin1String("--lees") && args.size() == 2) return Scherm().save(args[1]) ? 0 : 1;
    return ZonderLus(uit);
}
