/*
 * Lists the automatic backups found in the start folder and hands the chosen one to a TfmRestore.
 * Each showing refills the list, and so does the deletion of old backups. One loop fills the
 * visible rows and lijst_ together, so the click handler can use the row number to find the file
 * name.
 */
#include "backup/forms/AutoRest.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "backup/Backup.h"
#include "backup/forms/Restore.h"
#include "core/Melding.h"
#include "backup/forms/StartMap.h"
#include "platform/shell/Shell.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Vorm.h"

TfmAutoRestore* fmAutoRestore = nullptr;

TfmAutoRestore::TfmAutoRestore(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("fmAutoRestore"));
    setWindowTitle(QStringLiteral("Terugzetten auto-backup"));
    Label1 = ui::Label(this, QStringLiteral("Selecteer de beveiliging"), QStringLiteral("Label1"));
    ListBox1 = ui::Named<QListWidget>(this, QStringLiteral("ListBox1"));
    ListBox1->setMinimumSize(ui::Breedte(220, this), 160);
    bbStartRestore = ui::Knop(this, QStringLiteral("bbStartRestore"), QStringLiteral("Start terugzetten"));
    bbStartRestore->setDefault(true);
    FileListBox1 = ui::Named<QListWidget>(this, QStringLiteral("FileListBox1"));
    FileListBox1->setVisible(false);
    auto* form = new QVBoxLayout(this);
    form->addWidget(Label1);
    form->addWidget(ListBox1, 1);
    form->addWidget(bbStartRestore, 0, Qt::AlignRight);
    connect(bbStartRestore, &QPushButton::clicked, this, [this] { ui::Guard([this] { bbStartRestoreClick(); }); });
}

void TfmAutoRestore::showEvent(QShowEvent* e) {
    VulLijst();
    QDialog::showEvent(e);
}

void TfmAutoRestore::VulLijst() {
    const std::vector<backup::AutoBackup> backups = backup::AutoBackups(backup::StartMap());
    FileListBox1->clear();
    lijst_.clear();
    ListBox1->clear();
    for (const backup::AutoBackup& b : backups) {
        FileListBox1->addItem(b.naam);
        // The key must be exactly six characters, because the click handler cuts it off with
        // mid(6): key "240131" and name "V9240131.bck" are stored as "240131V9240131.bck". Sorting
        // or filtering ListBox1 alone would make a row restore another archive.
        lijst_ << b.sleutel + b.naam;
        ListBox1->addItem(b.Regel());
    }
    if (ListBox1->count() > 0) ListBox1->setCurrentRow(0);
}

void TfmAutoRestore::DeleteOldBackups() {
    backup::DeleteOldBackups(backup::StartMap());
    // Without this refill the list could still offer archives that were just deleted.
    VulLijst();
}

void TfmAutoRestore::bbStartRestoreClick() {
    if (ListBox1->count() > 0 && ListBox1->currentRow() >= 0) {
        TfmRestore restore(this);
        restore.RestoreBackup(lijst_.at(ListBox1->currentRow()).mid(6));
    } else {
        core::ShowMessage(QStringLiteral("Geen bestanden gevonden om terug te zetten"));
    }
    // Closes the dialog in both cases, whatever became of the restore.
    accept();
}
