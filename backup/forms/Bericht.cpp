#include "backup/forms/Bericht.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>

#include "core/forms/hoofmenu.h"

TfmBericht* fmBericht = nullptr;

BerichtOpScherm::BerichtOpScherm(const QString& caption, const QString& tekst) { Toon(caption, tekst); }
BerichtOpScherm::~BerichtOpScherm() { Sluit(); }

void BerichtOpScherm::Toon(const QString& caption, const QString& tekst) {
    // A program started without it makes it at its first use; it then goes
    // with the main window.
    if (!fmBericht) fmBericht = new TfmBericht(fmHoofdScherm);
    fmBericht->Toon(caption, tekst);
}

void BerichtOpScherm::Sluit() {
    if (fmBericht) fmBericht->close();
}

TfmBericht::TfmBericht(QWidget* parent) : QWidget(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
    setObjectName(QStringLiteral("fmBericht"));
    setFixedSize(320, 90);
    auto* kolom = new QVBoxLayout(this);
    kolom->setContentsMargins(16, 16, 16, 16);
    lbAutomatischeBeveiliging = new QLabel(this);
    lbAutomatischeBeveiliging->setObjectName(QStringLiteral("lbAutomatischeBeveiliging"));
    lbAutomatischeBeveiliging->setAlignment(Qt::AlignCenter);
    QFont vet = lbAutomatischeBeveiliging->font();
    vet.setBold(true);
    lbAutomatischeBeveiliging->setFont(vet);
    kolom->addWidget(lbAutomatischeBeveiliging);
}

TfmBericht::~TfmBericht() {
    if (fmBericht == this) fmBericht = nullptr;
}

void TfmBericht::Toon(const QString& caption, const QString& tekst) {
    setWindowTitle(caption);
    lbAutomatischeBeveiliging->setText(tekst);
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect r(QPoint(0, 0), size());
        r.moveCenter(screen->availableGeometry().center());
        move(r.topLeft());
    }
    show();
    raise();
    // The notice is on the screen before the work it tells of begins. A
    // window manager exposes a new window a moment after it is shown, and a
    // paint before that lands nowhere: wait for it, a second at most (a
    // window kept out of sight is not waited for longer).
    if (QWindow* venster = windowHandle(); venster && !venster->isExposed()) {
        const QDeadlineTimer uiterlijk(1000);
        QEventLoop wacht;
        QTimer kijk;
        kijk.setInterval(10);
        QObject::connect(&kijk, &QTimer::timeout, &wacht, [&] {
            if (venster->isExposed() || uiterlijk.hasExpired()) wacht.quit();
        });
        kijk.start();
        wacht.exec(QEventLoop::ExcludeUserInputEvents);
    }
    repaint();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void TfmBericht::closeEvent(QCloseEvent* event) {
    if (event->spontaneous())
        event->ignore();
    else
        event->accept();
}
