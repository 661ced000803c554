/*
 * Builds the splash window in its constructor: nested frames with a title, a product picture,
 * version texts and a progress bar, then the texts, then the position on the screen. Labels get an
 * object name when made, and Label() finds them again by that name, so the texts can be set only
 * after the whole tree stands. The window does not show itself or move its bar; the caller does
 * both, the bar through ProgressBar1().
 */
#include "core/forms/StartSch.h"

#include "core/EditieMarkers.h"
#include "core/Versie.h"
#include "core/forms/Beelden.h"
#include "platform/ui/Vorm.h"

#include <QDir>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QScreen>
#include <QVBoxLayout>

TfmStartScherm* fmStartScherm = nullptr;

namespace {

// The layout only places the label; the name is what Label() looks it up by, so renaming one here
// means renaming it at each lookup.
QLabel* MaakLabel(QWidget* parent, QLayout* layout, const char* name) {
    auto* label = ui::Named<QLabel>(parent, QString::fromLatin1(name));
    layout->addWidget(label);
    return label;
}

}  // namespace

TfmStartScherm::TfmStartScherm(QWidget* parent) : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint) {
    setObjectName(QStringLiteral("fmStartScherm"));
    // Fixed before the centring below, which reads size() while the window has not been shown yet.
    setFixedSize(416, 282);

    auto* buiten = new QVBoxLayout(this);
    buiten->setContentsMargins(0, 0, 0, 0);
    auto* panel1 = ui::Named<QFrame>(this, QStringLiteral("Panel1"));
    panel1->setFrameShape(QFrame::Panel);
    panel1->setFrameShadow(QFrame::Raised);
    panel1->setLineWidth(2);
    buiten->addWidget(panel1);

    auto* kolom = new QVBoxLayout(panel1);
    kolom->setContentsMargins(10, 8, 10, 10);
    QLabel* titel = MaakLabel(panel1, kolom, "Label4");
    QFont titelFont(QStringLiteral("Arial"));
    titelFont.setPixelSize(23);
    titelFont.setBold(true);
    titel->setFont(titelFont);
    // A changed copy of the palette, so the red stays with this label.
    QPalette rood = titel->palette();
    rood.setColor(QPalette::WindowText, Qt::red);
    titel->setPalette(rood);

    auto* panel2 = ui::Named<QFrame>(panel1, QStringLiteral("Panel2"));
    panel2->setFrameShape(QFrame::Panel);
    panel2->setFrameShadow(QFrame::Sunken);
    auto* rij = new QHBoxLayout(panel2);
    rij->setContentsMargins(6, 6, 6, 6);
    auto* panel3 = ui::Named<QFrame>(panel2, QStringLiteral("Panel3"));
    panel3->setFrameShape(QFrame::Panel);
    panel3->setFrameShadow(QFrame::Raised);
    auto* beeldRij = new QVBoxLayout(panel3);
    beeldRij->setContentsMargins(1, 1, 1, 1);
    QLabel* beeld = MaakLabel(panel3, beeldRij, "Image1");
    beeld->setPixmap(core::ProductBeeld(QSize(165, 141)));
    rij->addWidget(panel3, 0, Qt::AlignTop);
    auto* teksten = new QVBoxLayout;
    MaakLabel(panel2, teksten, "ProductName");
    auto* versieRij = new QHBoxLayout;
    MaakLabel(panel2, versieRij, "Version");
    MaakLabel(panel2, versieRij, "lbLandVersie");
    versieRij->addStretch();
    teksten->addLayout(versieRij);
    teksten->addStretch();
    QLabel* notice = MaakLabel(panel2, teksten, "Copyright");
    notice->setWordWrap(true);
    rij->addLayout(teksten, 1);
    kolom->addWidget(panel2, 1);

    progressBar1_ = ui::Named<QProgressBar>(panel1, QStringLiteral("ProgressBar1"));
    // Forty steps fill the bar: a value of 10 shows a quarter.
    progressBar1_->setRange(0, 40);
    progressBar1_->setValue(0);
    progressBar1_->setTextVisible(false);
    progressBar1_->setFixedHeight(16);
    kolom->addWidget(progressBar1_);

    // The texts.
    Label(QStringLiteral("lbLandVersie"))
        ->setText(core::MarkerBestaat(QDir::currentPath(), QStringLiteral("BLG.3")) ? QStringLiteral("(Belgi\u00eb)")
                                                                                     : QString());
    setWindowTitle(core::ProductRegel());
    titel->setText(core::ProductRegel());
    Label(QStringLiteral("ProductName"))->setText(core::ProductNaam());
    Label(QStringLiteral("Version"))->setText(core::ReleaseTekst());
    notice->setText(QStringLiteral("Alle rechten voorbehouden."));

    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        // On a 1920 x 1080 screen at the origin the 416 x 282 window lands at (752, 399). Without
        // a primary screen no position is set.
        QRect r(QPoint(0, 0), size());
        r.moveCenter(screen->geometry().center());
        move(r.topLeft());
    }
}

// Searches nested children too, and gives null for an unknown name.
QLabel* TfmStartScherm::Label(const QString& name) const { return findChild<QLabel*>(name); }
