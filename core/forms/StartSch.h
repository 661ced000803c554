#pragma once

#include <QWidget>

class QLabel;
class QProgressBar;

// The splash window shown while the program starts.
class TfmStartScherm : public QWidget {
    Q_OBJECT
public:
    // Sets its texts; "(België)" as the edition label when "BLG.3" lies in
    // the current folder.
    explicit TfmStartScherm(QWidget* parent = nullptr);

    QLabel* Label(const QString& name) const;
    QProgressBar* ProgressBar1() const { return progressBar1_; }

private:
    QProgressBar* progressBar1_;
};

extern TfmStartScherm* fmStartScherm;
