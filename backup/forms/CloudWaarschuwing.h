#pragma once

// The reminder at closing that backups can also be kept on the online
// service, with a way to the settings where the regular cloud backup is
// switched on. Lives for the whole run; the check box keeps its state.

#include <QDialog>

class QCheckBox;
class QLabel;
class QPushButton;

class TfmCloudBackupWaarschuwing : public QDialog {
    Q_OBJECT
public:
    explicit TfmCloudBackupWaarschuwing(QWidget* parent = nullptr);

    void FormActivate();
    void bbInstellingenClick();
    // With the check box ticked the reminder is not shown again.
    void FormClose();

    QLabel* Label1;
    QLabel* Label2;
    QCheckBox* chkNietMeerWeergeven;
    QPushButton* bbInstellingen;

protected:
    void showEvent(QShowEvent* e) override;
    void done(int r) override;
};

extern TfmCloudBackupWaarschuwing* fmCloudBackupWaarschuwing;
