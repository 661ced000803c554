#pragma once

// Copy breeding year: all pairs of one breeding year into another year
// (box, number, parents and breed), adding only the pairs the target year
// lacks.

#include <QDialog>

#include "platform/ui/Vorm.h"

class QLineEdit;
class QPushButton;

class TfmCopyKweekjaar : public QDialog {
    Q_OBJECT
public:
    explicit TfmCopyKweekjaar(QWidget* parent = nullptr);

    // Both years completed first; an empty one copies nothing and says so.
    void CopieerKoppels();

    QLineEdit* edKweekjaarOud;
    QLineEdit* edKweekjaarNieuw;
    QPushButton* BitBtn1;

private:
    ui::FocusVolger focus_;
};

extern TfmCopyKweekjaar* fmCopyKweekjaar;
