/*
 * Reindexes the table files from a dialog with one button, in two stages. The click closes the
 * tables and rebuilds them in one blocking call, then starts a one-second timer; its timeout
 * cleans up, opens the tables again, reports and ends the dialog with accept(). The stages share
 * the override cursor, which the first sets and the second takes off, so a rebuild needs its
 * clean-up to follow.
 */
#include "backup/forms/Reorgan.h"

#include <QApplication>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QTimer>
#include <QVBoxLayout>

#include "backup/Reorgan.h"
#include "core/Hulpfuncties.h"
#include "core/Melding.h"
#include "core/Unit3.h"
#include "core/forms/Help.h"
#include "core/forms/hoofmenu.h"
#include "backup/forms/StartMap.h"
#include "platform/shell/Shell.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Vorm.h"

TfmReorganiseren::TfmReorganiseren(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("fmReorganiseren"));
    setWindowTitle(QStringLiteral("Indexeren bestanden"));
    bbStartReorganiseren = ui::Knop(this, QStringLiteral("bbStartReorganiseren"), QStringLiteral("Start indexeren bestanden"));
    bbStartReorganiseren->setDefault(true);
    bbHelp = ui::Knop(this, QStringLiteral("bbHelp"), QStringLiteral("&Help"));
    bbHelp->setVisible(false);
    StatusBar1 = ui::Named<QStatusBar>(this, QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);
    Timer1 = ui::Named<QTimer>(this, QStringLiteral("Timer1"));
    Timer1->setInterval(1000);
    Timer1->setSingleShot(true);
    auto* knoppen = new QHBoxLayout;
    knoppen->addStretch();
    knoppen->addWidget(bbStartReorganiseren);
    knoppen->addWidget(bbHelp);
    knoppen->addStretch();
    auto* form = new QVBoxLayout(this);
    form->addStretch();
    form->addLayout(knoppen);
    form->addStretch();
    form->addWidget(StatusBar1);
    setMinimumSize(ui::Breedte(300, this), 120);
    core::KoppelHelp(this, 1640);
    connect(bbStartReorganiseren, &QPushButton::clicked, this, [this] { ui::Guard([this] { bbStartReorganiserenClick(); }); });
    connect(Timer1, &QTimer::timeout, this, [this] { ui::Guard([this] { Timer1Timer(); }); });
}

void TfmReorganiseren::showEvent(QShowEvent* e) {
    Timer1->stop();
    Status(QString());
    if (const QScreen* scherm = QGuiApplication::primaryScreen()) {
        // The size hint can be smaller than the minimum, so the larger of the two is centred. On
        // an available area of 1920 by 1040 at (0, 0), a 300 by 120 dialog lands at (810, 460).
        QRect r(QPoint(0, 0), sizeHint().expandedTo(minimumSize()));
        r.moveCenter(scherm->availableGeometry().center());
        move(r.topLeft());
    }
    QDialog::showEvent(e);
}

void TfmReorganiseren::Status(const QString& tekst) {
    StatusBar1->showMessage(tekst);
    // Drawn without waiting for the event loop, to which the clean-up returns only when it is
    // done.
    StatusBar1->repaint();
}

void TfmReorganiseren::bbStartReorganiserenClick() {
    bbStartReorganiseren->setEnabled(false);
    // Lets the disabled button be drawn before the rebuild blocks the loop; mouse and key input
    // stays queued.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    StartRebuild();
    repaint();
    Timer1->start();
}

void TfmReorganiseren::StartRebuild() {
    // The hourglass stays until the clean-up has ended.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    backup::NaarStartMap();
    if (core::DM) {
        core::CloseAllTables();
        core::RecreateDuifSel();
    }
    const QString data = backup::DataLocatie();
    const QStringList mislukt = backup::IndexeerTabellen(backup::StartMap(), data);
    // Failures only warn: the caller still starts the timer, so clean-up and reopening follow.
    if (!mislukt.isEmpty())
        core::ToonWaarschuwing((mislukt.size() == 1 ? QStringLiteral("Deze tabel kon niet worden geindexeerd:")
                                                    : QStringLiteral("Deze tabellen konden niet worden geindexeerd:")) +
                               QStringLiteral("\r") + mislukt.join(u'\r') + QStringLiteral("\r\r") +
                               QStringLiteral("Zet een beveiliging terug om de gegevens te herstellen."));
}

void TfmReorganiseren::Timer1Timer() {
    // Cancels a shot still pending when this is called directly, so the clean-up does not run
    // twice.
    Timer1->stop();
    Opschonen();
}

void TfmReorganiseren::Opschonen() {
    // The destructor takes the hourglass off on every way out, an exception included; normally
    // that is after accept().
    struct Cursor {
        ~Cursor() { QApplication::restoreOverrideCursor(); }
    } cursor;
    const QString data = backup::DataLocatie();
    // The clean-up gets a real folder in place of an empty location.
    backup::Opschonen(data.isEmpty() ? backup::StartMap() : data, [this](const QString& t) { Status(t); });
    if (core::DM) core::OpenAllTables(data);
    Status(QStringLiteral("Indexeren voltooid"));
    core::ShowMessage(QStringLiteral("Indexeren voltooid"));
    bbStartReorganiseren->setEnabled(true);
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    accept();
}
