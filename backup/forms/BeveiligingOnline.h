#pragma once

// The backup by e-mail: the loft's files (no photos) in an archive named
// after the edition, the member number and the owner, attached to a message
// to the backup service that the desktop's mail program shows filled in;
// the user sends it from there. Lives for the whole run.

#include <QDialog>

class QCheckBox;
class QPushButton;
class QStatusBar;

class TfmOnlineBeveiligingMaken : public QDialog {
    Q_OBJECT
public:
    explicit TfmOnlineBeveiligingMaken(QWidget* parent = nullptr);

    void bbBeveiligingViaOutlookClick();

    QCheckBox* chkToevoegenAanDatabase;
    QPushButton* bbBeveiligingViaOutlook;
    QStatusBar* StatusBar1;
};

extern TfmOnlineBeveiligingMaken* fmOnlineBeveiligingMaken;
