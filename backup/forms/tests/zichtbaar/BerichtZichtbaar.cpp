// Shows the notice of the closing backup on the X display it is started on
// (with a window manager there), and then holds the event loop as the
// backup does. What the screen shows at that moment stays on it until the
// backup ends. Says "melding: zichtbaar" and exits 0 when the screen shows
// the notice as the notice paints itself; else says what it saw, on a line
// that begins "melding: " too, and exits 1.

#include <QApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QTextStream>

#include "backup/forms/Bericht.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QTextStream uit(stdout);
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
