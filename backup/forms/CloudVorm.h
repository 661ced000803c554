#pragma once

// The common part of the two cloud windows: a status label and a progress
// bar that follows the transfer of an archive, the window's buttons
// disabled while a transfer runs, and a close that cancels the running
// request first (the window closes once it has ended).

#include <QDialog>

#include <functional>

class QLabel;
class QProgressBar;

namespace backup {

class TCloudVorm : public QDialog {
    Q_OBJECT
public:
    TCloudVorm(QWidget* parent, const QString& naam, const QString& caption);

    QLabel* lbStatus;
    QProgressBar* ProgressBar1;

    bool Bezig() const { return bezig_; }
    // While a job runs: cancels its request; the window closes after it.
    void reject() override;

protected:
    enum class Richting { Upload, Download };
    // The status text, painted at once.
    void Status(const QString& tekst);
    // Runs the request with the progress bar following the archive's bytes
    // in that direction; the buttons are disabled meanwhile.
    bool Overdracht(Richting richting, const std::function<bool()>& verzoek);
    // Runs a job of the window once: a second start while it runs is ignored.
    void Voer(const std::function<void()>& taak);
    // The user closed the window while a job ran: it stops after the request.
    bool Sluiten() const { return sluitNa_; }

private:
    bool bezig_ = false;
    bool sluitNa_ = false;
};

}  // namespace backup
