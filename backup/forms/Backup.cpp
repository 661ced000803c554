#include "backup/forms/Backup.h"

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "backup/Backup.h"
#include "core/Melding.h"
#include "core/forms/hoofmenu.h"
#include "backup/forms/StartMap.h"
#include "backup/forms/TijdelijkArchief.h"
#include "platform/fs/PathText.h"
#include "platform/fs/Replace.h"
#include "platform/shell/Shell.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Vorm.h"

namespace {

const QString& kAfgebroken = backup::kBeveiligingAfgebroken;

}  // namespace

TfmBackup::TfmBackup(QWidget* parent)
    : TMapVorm(parent, QStringLiteral("fmBackup"), QStringLiteral("Beveiliging gegevens"),
               QStringLiteral("Beveiling naar map"), QStringLiteral("bbStartBeveiligen"), QStringLiteral("Start beveiligen"),
               1610) {
    cbBackupFotos = ui::Named<QCheckBox>(this, QStringLiteral("cbBackupFotos"), QStringLiteral("Inclusief foto's"));
    lbBestandPad = ui::Label(this, QString(), QStringLiteral("lbBestandPad"));
    Midden()->addWidget(cbBackupFotos);
    Midden()->addWidget(lbBestandPad);
    connect(bbStartBeveiligen, &QPushButton::clicked, this, [this] { ui::Guard([this] { bbStartBeveiligenClick(); }); });
}

void TfmBackup::showEvent(QShowEvent* e) {
    cbBackupFotos->setEnabled(true);
    lbBestandPad->clear();
    TMapVorm::showEvent(e);
}

void TfmBackup::bbStartBeveiligenClick() {
    const QString doel = fs::AbsolutePath(QStringLiteral("Pluvak9.bck"), Map());
    lbBestandPad->setText(fs::Shown(doel));
    lbBestandPad->repaint();
    backup::NaarStartMap();
    // Packed in the start folder into an archive of this backup's own, held
    // while it runs; the earlier backup in the folder stays until the new
    // one is complete.
    backup::TijdelijkArchief tijdelijk(backup::StartMap(), doel);
    int resultaat = 0;
    QString fout;
    {
        ui::Zandloper zandloper;
        Status(QStringLiteral("Bezig met beveiligen bestanden ..."));
        resultaat = tijdelijk.Schrijf(backup::DataLocatie(), cbBackupFotos->isChecked(), &fout);
        Status(QString());
    }
    if (resultaat == 0) {
        core::ToonWaarschuwing(kAfgebroken + QStringLiteral("\r") + QString::number(resultaat) + QStringLiteral("\r\r") + fout);
        return;
    }
    // What a backup cut off during its copy left goes first (the copy of
    // another program that runs holds its file): in the start folder, and
    // elsewhere what its note there names. The copy is noted in the start
    // folder while it runs, its temporary name bearing the note's mark, so
    // that the next start finds what it leaves there when it is cut off.
    backup::RuimAchtergelatenWerkOp(backup::StartMap());
    QString kopieFout;
    bool gekopieerd = false;
    {
        const backup::WerkElders notitie(backup::StartMap(), doel);
        gekopieerd = shell::CopyFile(tijdelijk.Pad(), doel, true, &kopieFout, notitie.Kenmerk());
    }
    if (!gekopieerd) {
        core::ToonWaarschuwing(kAfgebroken + QStringLiteral("\r\r") + fs::Shown(doel) + u' ' +
                               QStringLiteral("kan niet worden overschreven") +
                               (kopieFout.isEmpty() ? QString() : QStringLiteral("\r") + kopieFout));
        return;
    }
    QString weggelaten = backup::WeggelatenFotos(tijdelijk.Weggelaten());
    if (const QString overgeslagen = backup::OvergeslagenBestanden(tijdelijk.Overgeslagen()); !overgeslagen.isEmpty())
        weggelaten += (weggelaten.isEmpty() ? QString() : QStringLiteral("\r\r")) + overgeslagen;
    core::ShowMessage(fs::Shown(doel) + QStringLiteral("\r\r") +
                      QStringLiteral("Beveiliging bestanden is voltooid ...") +
                      (weggelaten.isEmpty() ? QString() : QStringLiteral("\r\r") + weggelaten));
    accept();
}
