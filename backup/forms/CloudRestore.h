#pragma once

// TfmCloudRestore: lists the cloud backups the online service keeps for the
// account (asked anew each time the window becomes active) and puts the
// chosen one back. The download goes into "Pluvak9Cloud.BCK" and replaces
// nothing until it is whole and passes the restore's checks; the restore
// itself is the local one (it asks first, keeps the current files in a
// pre-restore archive and swaps the new ones in). The downloaded archive
// is removed when the job ends.

#include <array>

#include "backup/forms/CloudVorm.h"

class QLineEdit;
class QListWidget;
class QPushButton;

class TfmCloudRestore : public backup::TCloudVorm {
    Q_OBJECT
public:
    explicit TfmCloudRestore(QWidget* parent = nullptr);

    QListWidget* ListBox1;
    QLineEdit* edRestoreDatum;
    QPushButton* bbRestoreUitCloud;

    void FormActivate();
    void ZoekOnlineBackups();
    void ListBox1Click();
    void bbRestoreUitCloudClick();
    void FormClose();

    // The fields of the listed backups, one entry per list line.
    std::array<QString, 10> ids, derden, datums;

protected:
    void showEvent(QShowEvent* e) override;
    void done(int r) override;
};

extern TfmCloudRestore* fmCloudRestore;
