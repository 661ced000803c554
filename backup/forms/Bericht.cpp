#include "backup/forms/Bericht.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QVBoxLayout>

TfmBericht* fmBericht = nullptr;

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
    repaint();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void TfmBericht::closeEvent(QCloseEvent* event) {
    if (event->spontaneous())
        event->ignore();
    else
        event->accept();
}
