/*
 * Runs one job at a time for a window and makes a close wait for it. Voer holds bezig_ for the
 * length of the job; while it is set, reject cancels the request and leaves sluitNa_ for Voer to
 * act on. Overdracht belongs inside such a job, since Voer hides the bar again.
 */
#include "backup/forms/CloudVorm.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

#include "online/forms/SyncOnline.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Vorm.h"

namespace backup {

TCloudVorm::TCloudVorm(QWidget* parent, const QString& naam, const QString& caption) : QDialog(parent) {
    setObjectName(naam);
    setWindowTitle(caption);
    lbStatus = ui::Label(this, QString(), QStringLiteral("lbStatus"));
    ProgressBar1 = ui::Named<QProgressBar>(this, QStringLiteral("ProgressBar1"));
    ProgressBar1->setRange(0, 1000);
    ProgressBar1->setTextVisible(false);
    ProgressBar1->hide();
}

void TCloudVorm::Status(const QString& tekst) {
    lbStatus->setText(tekst);
    if (isVisible()) lbStatus->repaint();
}

bool TCloudVorm::Overdracht(Richting richting, const std::function<bool()>& verzoek) {
    if (!fmSyncOnline) return false;
    online::TRequestFrame& frame = fmSyncOnline->Dienst().frame;
    ProgressBar1->setValue(0);
    ProgressBar1->setVisible(isVisible());
    frame.voortgang = [this, richting](const net::Voortgang& v) {
        const qint64 gedaan = richting == Richting::Upload ? v.verzonden : v.ontvangen;
        const qint64 totaal = richting == Richting::Upload ? v.teVerzenden : v.teOntvangen;
        // In thousandths: 512 of 2048 bytes gives 250. A total of zero leaves the bar as it is and
        // avoids a division by zero.
        if (totaal > 0) ProgressBar1->setValue(int(std::min<qint64>(gedaan, totaal) * 1000 / totaal));
    };
    const bool gelukt = verzoek();
    // The callback captures this, so it is taken away once the request ends.
    frame.voortgang = nullptr;
    return gelukt;
}

void TCloudVorm::Voer(const std::function<void()>& taak) {
    if (bezig_) return;
    bezig_ = true;
    const QList<QPushButton*> knoppen = findChildren<QPushButton*>();
    for (QPushButton* k : knoppen) k->setEnabled(false);
    ui::Guard(taak);
    for (QPushButton* k : knoppen) k->setEnabled(true);
    ProgressBar1->hide();
    // Cleared before the reject below, which would otherwise cancel again instead of closing.
    bezig_ = false;
    if (sluitNa_) {
        sluitNa_ = false;
        reject();
    }
}

void TCloudVorm::reject() {
    if (bezig_) {
        // The running request ends at once; the job then finishes and closes.
        if (fmSyncOnline) fmSyncOnline->Dienst().frame.Annuleer();
        sluitNa_ = true;
        return;
    }
    QDialog::reject();
}

}  // namespace backup
