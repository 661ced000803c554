/*
 * Runs a cloud backup as one job: open the database, check the setup of the service, pack, upload
 * and record the date. MakeCloudBackup does its work inside Voer, which refuses a second start and
 * enables the buttons again whichever return ends the job. The order matters, since the date in
 * CloudBck.cfg is written only after an upload that reported success. Progress goes to the
 * window's status label and also to panel 5 of the main window, so a run with this window hidden
 * can still be followed.
 */
#include "backup/forms/CloudBackup.h"

#include <QDir>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "backup/Backup.h"
#include "backup/forms/StartMap.h"
#include "backup/forms/TijdelijkArchief.h"
#include "core/EditionType.h"
#include "core/Melding.h"
#include "core/forms/hoofmenu.h"
#include "online/CloudBackup.h"
#include "online/forms/SyncOnline.h"
#include "platform/clock/Clock.h"
#include "platform/fs/FindName.h"
#include "platform/text/FormatSettings.h"
#include "platform/text/TextFile.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Vorm.h"

TfmCloudBackup* fmCloudBackup = nullptr;

namespace {

// Panel 5 of the main window: the cloud backup's status.
void Paneel(const QString& tekst) {
    if (fmHoofdScherm) fmHoofdScherm->SetStatusPanel(5, tekst);
}

}  // namespace

// The base class has already made lbStatus and ProgressBar1 but put them in no layout; they get
// their place here.
TfmCloudBackup::TfmCloudBackup(QWidget* parent)
    : TCloudVorm(parent, QStringLiteral("fmCloudBackup"), QStringLiteral("Beveiliging naar Veldrinax-Cloud")) {
    lbCloudBackup = ui::Label(this, QStringLiteral("Beveiliging naar Veldrinax-Cloud"), QStringLiteral("lbCloudBackup"));
    QFont vet = lbCloudBackup->font();
    vet.setBold(true);
    // Relative to the label's own font: 10 points becomes 13.
    vet.setPointSizeF(vet.pointSizeF() * 1.3);
    lbCloudBackup->setFont(vet);
    lbMaximumBackups =
        ui::Label(this, QStringLiteral("Er worden maximaal 3 backups bewaard in de Cloud"), QStringLiteral("lbMaximumBackups"));
    bbStartBeveiligen = ui::Knop(this, QStringLiteral("bbStartBeveiligen"), QStringLiteral("Start beveiligen"));
    bbStartBeveiligen->setDefault(true);
    bbStartBeveiligen->setAutoDefault(true);
    auto* form = new QVBoxLayout(this);
    form->addWidget(lbCloudBackup);
    form->addWidget(lbMaximumBackups);
    form->addSpacing(12);
    form->addWidget(bbStartBeveiligen, 0, Qt::AlignCenter);
    form->addSpacing(12);
    form->addWidget(lbStatus);
    form->addWidget(ProgressBar1);
    setMinimumWidth(ui::Breedte(380, this));
    connect(bbStartBeveiligen, &QPushButton::clicked, this, [this] { bbStartBeveiligenClick(); });
}

QString TfmCloudBackup::UploadLabel() { return QStringLiteral("Uploaden naar Veldrinax-Cloud"); }

void TfmCloudBackup::bbStartBeveiligenClick() { MakeCloudBackup(); }

void TfmCloudBackup::MakeCloudBackup() {
    Voer([this] {
        backup::NaarStartMap();
        // A missing main window counts as an open database, while a missing fmSyncOnline ends the
        // run, because the service is reached through it.
        const bool database = !fmHoofdScherm || fmHoofdScherm->OpenDatabase();
        if (!database || !fmSyncOnline) return;
        // Not set up: said before the tables close for an archive that cannot go.
        online::TSyncOnline& dienst = fmSyncOnline->Dienst();
        // The endpoints are set up only when the base address is still empty, and before
        // IsIngesteld is asked.
        if (dienst.BaseAddress.isEmpty()) dienst.SetupEndpoints();
        if (!dienst.IsIngesteld(false)) return;

        // Packed into an archive of this backup's own, held while the run
        // lasts and gone when it ends, whatever ends it.
        backup::TijdelijkArchief archief(backup::StartMap(), QLatin1String(online::kCloudArchiefNaam) +
                                                                   QStringLiteral(" voor Veldrinax-Cloud"));
        int resultaat = 0;
        QString fout;
        {
            // The block ends the Zandloper before the warning below can open.
            ui::Zandloper zandloper;
            Status(QStringLiteral("Bezig met beveiligen bestanden ..."));
            Paneel(QStringLiteral("Create Backupfile ..."));
            resultaat = archief.Schrijf(backup::DataLocatie(), false, &fout);
            Status(UploadLabel() + QStringLiteral(" ..."));
        }
        if (resultaat == 0) {
            core::ToonWaarschuwing(backup::kBeveiligingAfgebroken + QStringLiteral("\r\r") + fout);
            return;
        }
        Paneel(UploadLabel() + QStringLiteral(" ..."));
        // An upload that returns false ends the job here, so CloudBck.cfg keeps its earlier date.
        if (!Overdracht(Richting::Upload, [&archief] { return fmSyncOnline->UploadBackup(archief.Pad()); })) return;

        Status(QString());
        const text::FormatSettings& fs = text::GetFormatSettings();
        const QString sep(fs.dateSeparator);
        // With "-" as the separator, 7 March 2025 becomes 07-03-2025.
        const QString vandaag = Clock::Today().toString(QStringLiteral("dd") + sep + QStringLiteral("MM") + sep + QStringLiteral("yyyy"));
        const Edition editie = fmHoofdScherm ? fmHoofdScherm->GetEdition() : Edition::NL;
        // The local fs does not hide the namespace here: a name before :: is looked up among
        // namespaces and types only. The first name that NamesLike finds in the current folder is
        // used, and the plain spelling when it finds none.
        const QString cfg = fs::NamesLike(QDir::currentPath(), QStringLiteral("CloudBck.cfg")).value(0, QStringLiteral("CloudBck.cfg"));
        // The upload has succeeded by now, so the warning says that first and then names the file
        // that was not written.
        if (!text::WriteLinesAtomic(cfg, {vandaag}, EditionCodePage(editie))) {
            core::ToonWaarschuwing(QStringLiteral("Cloud backup is voltooid") + QStringLiteral("\r\r") +
                                   QStringLiteral("CloudBck.cfg kon niet worden geschreven."));
            return;
        }
        Paneel(QStringLiteral("Cloud backup is voltooid"));
        core::ShowMessage(QStringLiteral("Cloud backup is voltooid"));
    });
}
