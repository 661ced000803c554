// The notice of the automatic backup at closing is on the screen, painted,
// before the backup holds the event loop: offscreen, and on an X display
// (Xvfb) under a window manager (openbox), which exposes a new window a
// moment after it is shown. A helper process shows the notice there and
// compares the screen with the notice's own painting.

#include <gtest/gtest.h>

#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>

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

}  // namespace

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
