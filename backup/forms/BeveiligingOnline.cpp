/*
 * Packs the data into an archive, copies it to a named attachment and hands a filled-in message to
 * the mail program. The button's handler does the whole job in one pass, and each step that fails
 * shows a warning and returns, leaving the dialog open. The archive is packed in a temporary
 * holder, and the copy under the attachment's name is made only after packing has succeeded. The
 * main window supplies the edition, member number, owner and settings, but the job also runs
 * without it.
 */
#include "backup/forms/BeveiligingOnline.h"

#include <QCheckBox>
#include <QDir>
#include <QPushButton>
#include <QStatusBar>
#include <QVBoxLayout>

#include "backup/Backup.h"
#include "backup/Email.h"
#include "core/Melding.h"
#include "core/Settings.h"
#include "core/forms/hoofmenu.h"
#include "backup/forms/StartMap.h"
#include "backup/forms/TijdelijkArchief.h"
#include "platform/fs/PathText.h"
#include "platform/shell/Shell.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Vorm.h"

TfmOnlineBeveiligingMaken* fmOnlineBeveiligingMaken = nullptr;

namespace {
const QString& kAfgebroken = backup::kBeveiligingAfgebroken;
}  // namespace

TfmOnlineBeveiligingMaken::TfmOnlineBeveiligingMaken(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("fmOnlineBeveiligingMaken"));
    setWindowTitle(QStringLiteral("Online beveiliging"));
    chkToevoegenAanDatabase = ui::Named<QCheckBox>(this, QStringLiteral("chkToevoegenAanDatabase"),
                                                   QStringLiteral("Gegevens toevoegen aan Tessarion database"));
    chkToevoegenAanDatabase->setChecked(true);
    // The message goes through the desktop's own mail program.
    bbBeveiligingViaOutlook = ui::Knop(this, QStringLiteral("bbBeveiligingViaOutlook"), QStringLiteral("Beveiliging via e-mail"));
    bbBeveiligingViaOutlook->setDefault(true);
    StatusBar1 = ui::Named<QStatusBar>(this, QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);
    auto* form = new QVBoxLayout(this);
    form->addWidget(chkToevoegenAanDatabase);
    form->addWidget(bbBeveiligingViaOutlook, 0, Qt::AlignCenter);
    form->addWidget(StatusBar1);
    setMinimumWidth(ui::Breedte(320, this));
    connect(bbBeveiligingViaOutlook, &QPushButton::clicked, this, [this] { ui::Guard([this] { bbBeveiligingViaOutlookClick(); }); });
}

void TfmOnlineBeveiligingMaken::bbBeveiligingViaOutlookClick() {
    const QString startmap = backup::StartMap();
    // Without a main window the name is built from Edition::None and empty strings.
    const QString bijlage =
        fmHoofdScherm ? backup::EmailArchiefNaam(startmap, fmHoofdScherm->GetEdition(), fmHoofdScherm->GetLidnummer(),
                                                 fmHoofdScherm->GetEigenaarNaam())
                      : backup::EmailArchiefNaam(startmap, Edition::None, QString(), QString());
    backup::NaarStartMap();
    // Packed into an archive of this backup's own, held while it runs.
    backup::TijdelijkArchief tijdelijk(startmap, bijlage);
    int resultaat = 0;
    QString fout;
    {
        ui::Zandloper zandloper;
        StatusBar1->showMessage(QStringLiteral("Bezig met beveiligen bestanden ..."));
        // Painted at once, because the packing starts in this same call, before control returns to
        // the event loop.
        StatusBar1->repaint();
        resultaat = tijdelijk.Schrijf(backup::DataLocatie(), false, &fout);
        StatusBar1->clearMessage();
    }
    // Schrijf reports failure as 0, with the reason in fout; nothing has been copied to the
    // attachment's name at this point.
    if (resultaat == 0) {
        core::ToonWaarschuwing(kAfgebroken + QStringLiteral("\r") + QString::number(resultaat) + QStringLiteral("\r\r") + fout);
        return;
    }
    // The mail program may read the attachment after this method has returned, when the temporary
    // archive object is gone, so it is given a separate copy.
    if (QString kopieFout; !shell::CopyFile(tijdelijk.Pad(), bijlage, true, &kopieFout)) {
        core::ToonWaarschuwing(kAfgebroken + QStringLiteral("\r\r") + kopieFout);
        return;
    }
    QString ontvanger;
    if (fmHoofdScherm && fmHoofdScherm->SettingsFile())
        ontvanger = fmHoofdScherm->SettingsFile()->ReadString(QStringLiteral("BeveiligingEmailAdres")).trimmed();
    // A missing main window or settings file, an empty setting and one of only spaces all end up
    // with the standard address.
    if (ontvanger.isEmpty()) ontvanger = QString::fromLatin1(backup::kStandaardBeveiligingsAdres);
    // The mail program shows the message filled in; the user sends it.
    const mail::SendResult verstuurd =
        mail::Send(backup::BeveiligingsBericht(ontvanger, chkToevoegenAanDatabase->isChecked(), bijlage));
    // The copy at bijlage is not removed, so the warning can tell the user where the backup is.
    if (!verstuurd.ok) {
        core::ToonWaarschuwing(QStringLiteral("Het e-mailprogramma kon niet worden geopend:") + QStringLiteral("\r") +
                               verstuurd.error + QStringLiteral("\r\r") + QStringLiteral("De beveiliging staat in ") +
                               fs::Shown(bijlage));
        return;
    }
    core::ShowMessage(QStringLiteral("Beveiliging bestanden is voltooid ...") + QStringLiteral("\r\r") +
                      QStringLiteral("Het bericht staat klaar in uw e-mailprogramma; verstuur het daar."));
    accept();
}
