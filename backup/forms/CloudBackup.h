#pragma once

// TfmCloudBackup: packs the loft's data (the tables of the data location,
// the settings files; no photos) into a temporary archive of its own
// (backup::TijdelijkArchief) and sends it to the
// online service as a cloud backup; a confirmed upload writes today's date
// into "CloudBck.cfg", which the close-time reminder reads. The main menu
// and "Nu beveiligen" show the window; the close-time check runs
// MakeCloudBackup without showing it. The temporary archive is removed
// when the run ends.

#include "backup/forms/CloudVorm.h"

class QPushButton;

class TfmCloudBackup : public backup::TCloudVorm {
    Q_OBJECT
public:
    explicit TfmCloudBackup(QWidget* parent = nullptr);

    QLabel* lbCloudBackup;
    QLabel* lbMaximumBackups;
    QPushButton* bbStartBeveiligen;

    // The whole run; it reports everything itself. The tables stay closed
    // once it has made the archive; the caller opens them again.
    void MakeCloudBackup();
    void bbStartBeveiligenClick();

    // The text shown while the archive is sent.
    static QString UploadLabel();
};

extern TfmCloudBackup* fmCloudBackup;
