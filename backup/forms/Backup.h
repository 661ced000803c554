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

    void bbStartBeveiligenClick();

    QCheckBox* cbBackupFotos;
    QLabel* lbBestandPad;
    QPushButton*& bbStartBeveiligen = bbStart;

protected:
    void showEvent(QShowEvent* e) override;
};
