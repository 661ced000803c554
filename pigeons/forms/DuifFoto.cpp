/*
 * Shows a picture in a modal window, either the photo of the current bird or a given file. Both
 * entry points first settle the path and the title, and stop with a message when there is no file.
 * Toon then loads the picture, fills the label and sizes the window; the window is shown after
 * Toon has succeeded. The one window is used again for each picture, so Toon sets title, picture,
 * size and place anew.
 */
#include "pigeons/forms/DuifFoto.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QVBoxLayout>

#include "core/Hulpfuncties.h"
#include "core/Unit3.h"
#include "pigeons/DuifFotoBeeld.h"
#include "pigeons/DuifFotoNaam.h"
#include "platform/db/Dataset.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Vorm.h"

TfmDuifFoto* fmDuifFoto = nullptr;

TfmDuifFoto::TfmDuifFoto(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("fmDuifFoto"));
    setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint |
                   Qt::WindowCloseButtonHint);

    sbFoto = ui::Named<QScrollArea>(this, QStringLiteral("sbFoto"));
    sbFoto->setFrameShape(QFrame::NoFrame);
    sbFoto->setAlignment(Qt::AlignCenter);
    imDuifFoto = new QLabel;
    imDuifFoto->setObjectName(QStringLiteral("imDuifFoto"));
    sbFoto->setWidget(imDuifFoto);

    pnOnder = ui::Named<QWidget>(this, QStringLiteral("pnOnder"));
    // Toon uses the same height of 41 to centre the button, so the two must change together.
    pnOnder->setFixedHeight(41);
    bbSluiten = ui::Named<QPushButton>(pnOnder, QStringLiteral("bbSluiten"), QStringLiteral("Sluiten"));
    bbSluiten->setDefault(true);
    connect(bbSluiten, &QPushButton::clicked, this, &QDialog::accept);

    auto* vorm = new QVBoxLayout(this);
    vorm->setContentsMargins(0, 0, 0, 0);
    vorm->setSpacing(0);
    vorm->addWidget(sbFoto, 1);
    vorm->addWidget(pnOnder);
}

void TfmDuifFoto::ShowDuifFoto() {
    db::Dataset& duiven = core::DM->tbDuiven;
    // A closed pigeon table gives an empty path and so the same message as a bird without a photo.
    const QString pad = duiven.Active() ? pigeons::FotoPad(duiven.FieldByName("Afbeelding").AsString(), QDir::currentPath())
                                        : QString();
    if (pad.isEmpty()) {
        ui::ShowMessage(QStringLiteral("Geen foto van deze duif gevonden"));
        return;
    }
    const QString kop = core::RingToText(duiven.FieldByName("DuifOrgan").AsString(), duiven.FieldByName("DuifJaar").AsString(),
                                         duiven.FieldByName("DuifRing").AsString()) +
                        QStringLiteral("  ") + duiven.FieldByName("Duifnaam").AsString();
    if (Toon(pad, kop)) ui::ShowModal(this);
}

void TfmDuifFoto::ShowFotoBestand(const QString& bestand) {
    // A bare name is looked up in the current folder, while an absolute path stays as it is. A
    // folder is refused too, since isFile is false for it.
    const QFileInfo info(QDir::current(), bestand);
    if (bestand.isEmpty() || !info.isFile()) {
        ui::ShowMessage(QStringLiteral("Foto niet gevonden"));
        return;
    }
    if (Toon(info.absoluteFilePath(), bestand)) ui::ShowModal(this);
}

bool TfmDuifFoto::Toon(const QString& pad, const QString& kop) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const pigeons::GeladenBeeld b = pigeons::LaadBeeld(pad);
    // The normal cursor returns before any of the messages below opens.
    QApplication::restoreOverrideCursor();
    if (!b.Ok()) {
        ui::Warning(b.fout + QStringLiteral("\n") + QFileInfo(pad).fileName());
        return false;
    }
    if (b.verkleind)
        ui::ShowMessage(QStringLiteral("Deze foto is erg groot (%1 x %2 punten) en wordt verkleind getoond.")
                            .arg(b.origineel.width())
                            .arg(b.origineel.height()));
    setWindowTitle(kop);
    imDuifFoto->setPixmap(QPixmap::fromImage(b.beeld));
    // The scroll area does not resize its widget by itself, so the label must take the size of the
    // new picture; otherwise it would keep the previous one.
    imDuifFoto->resize(b.beeld.size());

    // The window fits the picture, but never the screen's edges.
    QSize maat(b.beeld.width() + 8, b.beeld.height() + 68);
    const QScreen* scherm = screen() ? screen() : QApplication::primaryScreen();
    const QRect ruimte = scherm ? scherm->availableGeometry() : QRect(0, 0, 1024, 768);
    // On a free area of 1920 x 1040 a picture of 3000 x 900 asks for 3008 x 968 and gets 1920 x
    // 968; the scroll area makes the rest reachable.
    maat = maat.boundedTo(ruimte.size());
    resize(maat);
    move(ruimte.center() - QPoint(maat.width() / 2, maat.height() / 2));
    // The bottom panel has no layout, so the button is centred by hand: in a window 808 wide a
    // button of 80 starts at 404 - 40 = 364.
    bbSluiten->move(maat.width() / 2 - bbSluiten->width() / 2, (41 - bbSluiten->height()) / 2);
    return true;
}
