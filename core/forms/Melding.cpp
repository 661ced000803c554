/*
 * Builds a small fixed-size notice with two lines of text, centred on the primary screen, and
 * paints it before its caller starts work that keeps the event loop from running.
 */
#include "core/forms/Melding.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QVBoxLayout>

#include "platform/ui/Vorm.h"

TfmMelding* fmMelding = nullptr;

TfmMelding::TfmMelding(QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
    setObjectName(QStringLiteral("fmMelding"));
    setWindowTitle(QStringLiteral("Bijwerken prestatiebestand"));
    setFixedSize(330, 111);
    auto* kolom = new QVBoxLayout(this);
    kolom->setContentsMargins(16, 16, 16, 16);
    label1_ = ui::Named<QLabel>(this, QStringLiteral("Label1"), QStringLiteral("Prestatiebestand wordt bijgewerkt...."));
    QFont vet = label1_->font();
    vet.setBold(true);
    label1_->setFont(vet);
    label2_ = ui::Named<QLabel>(this, QStringLiteral("Label2"), QStringLiteral("Dit kan enkele minuten duren"));
    kolom->addWidget(label1_);
    kolom->addWidget(label2_);
    kolom->addStretch();
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        // The available geometry leaves out task bars and panels; without a primary screen the
        // window system picks the place.
        QRect r(QPoint(0, 0), size());
        r.moveCenter(screen->availableGeometry().center());
        move(r.topLeft());
    }
}

void TfmMelding::Toon() {
    show();
    raise();
    // Paints now, as the caller's work may hold up the event loop; user input stays queued
    // meanwhile.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

// A close from the window system is spontaneous and refused; close() called in the program passes.
void TfmMelding::closeEvent(QCloseEvent* event) {
    // Only the caller closes it, never the user.
    if (event->spontaneous())
        event->ignore();
    else
        event->accept();
}
