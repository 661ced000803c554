/*
 * Fetches the list of cloud backups, downloads the chosen one and passes it to TfmRestore. Each
 * show event asks for a new listing, which fills the list box and the three arrays in step, so a
 * row number is also the array index. The listing and the restore both run as jobs under Voer, so
 * they cannot overlap. Closing goes through done, which turns into a cancel while a job runs and
 * cleans up otherwise.
 */
#include "backup/forms/CloudRestore.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "backup/Restore.h"
#include "backup/forms/Restore.h"
#include "backup/forms/StartMap.h"
#include "core/Melding.h"
#include "online/CloudBackup.h"
#include "online/OnlineTekst.h"
#include "online/SyncOnline.h"
#include "online/forms/SyncOnline.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Vorm.h"

TfmCloudRestore* fmCloudRestore = nullptr;

TfmCloudRestore::TfmCloudRestore(QWidget* parent)
    : TCloudVorm(parent, QStringLiteral("fmCloudRestore"), QStringLiteral("Terugzetten Cloud-beveiliging")) {
    ListBox1 = ui::Named<QListWidget>(this, QStringLiteral("ListBox1"));
    edRestoreDatum = ui::Named<QLineEdit>(this, QStringLiteral("edRestoreDatum"));
    edRestoreDatum->setReadOnly(true);
    bbRestoreUitCloud = ui::Knop(this, QStringLiteral("bbRestoreUitCloud"), QStringLiteral("Terugzetten Cloud-beveiliging"));
    auto* form = new QVBoxLayout(this);
    form->addWidget(ListBox1, 1);
    form->addWidget(edRestoreDatum);
    form->addWidget(bbRestoreUitCloud, 0, Qt::AlignCenter);
    form->addWidget(lbStatus);
    form->addWidget(ProgressBar1);
    setMinimumWidth(ui::Breedte(360, this));
    resize(ui::Breedte(360, this), ui::Breedte(300, this));
    // Both signals are needed: a click on the line already selected does not change the selection,
    // and a choice by keyboard gives no click. A click on another line may run the handler twice,
    // which only sets the same text again.
    connect(ListBox1, &QListWidget::itemClicked, this, [this] { ui::Guard([this] { ListBox1Click(); }); });
    connect(ListBox1, &QListWidget::itemSelectionChanged, this, [this] { ui::Guard([this] { ListBox1Click(); }); });
    connect(bbRestoreUitCloud, &QPushButton::clicked, this, [this] { bbRestoreUitCloudClick(); });
}

void TfmCloudRestore::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    FormActivate();
}

void TfmCloudRestore::FormActivate() {
    ListBox1->clear();
    edRestoreDatum->clear();
    ZoekOnlineBackups();
}

void TfmCloudRestore::ZoekOnlineBackups() {
    Voer([this] {
        QStringList lijst;
        if (fmSyncOnline) {
            ui::Zandloper zandloper;
            backup::NaarStartMap();
            fmSyncOnline->ListBackups(lijst);
        }
        // Emptied before filling, so a shorter list leaves no id of an earlier one behind.
        ids.fill(QString());
        derden.fill(QString());
        datums.fill(QString());
        ListBox1->clear();
        edRestoreDatum->clear();
        // The arrays hold ten entries: of twelve backups the first ten are listed and the last two
        // left out.
        for (int i = 0; i < lijst.size() && i < int(ids.size()); ++i) {
            const online::CloudBackup b = online::LeesCloudBackup(lijst[i]);
            ids[size_t(i)] = b.id;
            derden[size_t(i)] = b.derde;
            datums[size_t(i)] = b.datum;
            ListBox1->addItem(QStringLiteral("Gegevensbeveiliging") + u' ' + b.datum);
        }
        // Nothing is chosen beforehand, and the restore button does nothing until the user picks a
        // line.
        ListBox1->setCurrentRow(-1);
    });
}

void TfmCloudRestore::ListBox1Click() {
    // In Qt the current item need not be selected, so both are checked.
    if (QListWidgetItem* regel = ListBox1->currentItem(); regel && regel->isSelected()) edRestoreDatum->setText(regel->text());
}

void TfmCloudRestore::bbRestoreUitCloudClick() {
    bool klaar = false;
    Voer([this, &klaar] {
        const int i = ListBox1->currentRow();
        if (i < 0 || i >= int(ids.size()) || !ListBox1->item(i)->isSelected() || !fmSyncOnline) return;
        backup::NaarStartMap();
        const QString archief = QLatin1String(online::kCloudDownload);
        // A result of -1 is taken to mean that an earlier download could not be removed, and the
        // job stops before anything is fetched.
        if (online::DeleteFileIfPresent(archief) == -1) {
            core::ToonWaarschuwing(archief + QStringLiteral("\r\r") + QStringLiteral("Bestand kan niet worden overschreven") +
                                   QStringLiteral("!"));
            return;
        }
        // The archive is taken only when the restore would take it; a
        // refusal names it as it will be called, not its download's name.
        const auto keur = [naam = QDir::current().absoluteFilePath(archief)](const QString& pad, QString* fout) {
            *fout = backup::KeurArchief(pad, naam);
            // An empty text from KeurArchief means that it accepts the archive.
            return fout->isEmpty();
        };
        Status(QStringLiteral("Downloaden beveiliging ..."));
        {
            ui::Zandloper zandloper;
            Overdracht(Richting::Download, [&] { return fmSyncOnline->DownloadBackup(ids[size_t(i)], keur); });
        }
        Status(QString());
        // A close during the download only cancels the request and sets a flag; without this test
        // the restore would still begin. Voer closes the window after this return.
        if (Sluiten()) return;
        // The downloaded archive goes when the job ends, put back or not.
        struct Opruimen {
            // An absolute path, so the removal still finds the file if the current folder changes.
            // The object is declared before restore and so destroyed after it, when the restore is
            // done with the archive.
            QString pad;
            ~Opruimen() { online::DeleteFileIfPresent(pad); }
        } opruimen{QDir::current().absoluteFilePath(archief)};
        TfmRestore restore(this);
        restore.RestoreBackup(archief);
        klaar = true;
    });
    // This has to wait until Voer has returned: accept calls done, which cancels instead of
    // closing while Bezig() is true. After an early return klaar is still false, and the window
    // stays open for another choice.
    if (klaar) accept();
}

void TfmCloudRestore::FormClose() {
    backup::NaarStartMap();
    online::DeleteTempFiles();
}

void TfmCloudRestore::done(int r) {
    // Also catches an accept or a direct done during a job. FormClose is skipped then, so the
    // temporary files are not deleted under the running job.
    if (Bezig()) {
        reject();
        return;
    }
    FormClose();
    QDialog::done(r);
}
