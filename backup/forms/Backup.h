#pragma once

// The local backup: the loft's files into "Pluvak9.bck" in a folder the
// user chooses, for instance on a removable drive. Created for one use.

#include "backup/forms/MapVorm.h"

class QCheckBox;
class QLabel;

class TfmBackup : public backup::TMapVorm {
    Q_OBJECT
public:
    explicit TfmBackup(QWidget* parent = nullptr);

    // Writes the backup archive under the name (a relative name means the
    // start folder) from the start folder and the data location; photos when
    // cbBackupFotos is ticked. Closes every table first; they stay closed.
    // 0 on failure (the reason in *fout), else the number of files packed.
    int ZipBestanden(const QString& archief, int optie, QString* fout = nullptr);

    void bbStartBeveiligenClick();

    QCheckBox* cbBackupFotos;
    QLabel* lbBestandPad;
    QPushButton*& bbStartBeveiligen = bbStart;

protected:
    void showEvent(QShowEvent* e) override;
};
