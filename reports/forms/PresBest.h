#pragma once

// "Beste prestaties per duif": the best results of the bird the pigeon
// table stands on, by the owner's thresholds and level ticks, best first;
// printed or saved as text.

#include <QDialog>
#include <QStringList>
#include <array>

class QLabel;
class QPushButton;

namespace ui {
class DBGrid;
}

class TfmPresBeste : public QDialog {
    Q_OBJECT
public:
    explicit TfmPresBeste(QWidget* parent = nullptr);
    ~TfmPresBeste() override;

    void VulBestPres();
    void DrukBestePrestaties(bool naarBestand);
    void NaarBestand();
    void bbInstellingenClick();
    void bbAfdrukkenClick();

    const QStringList& Regels() const { return regels_; }

    QLabel* Label1;
    QLabel* lbRingnr;
    QPushButton* BitBtn1;
    QPushButton* bbAfdrukken;
    QPushButton* bbInstellingen;
    ui::DBGrid* DBGrid1;

protected:
    void showEvent(QShowEvent* e) override;
    void hideEvent(QHideEvent* e) override;

private:
    std::array<QString, 17> nivNaam_;
    QStringList regels_;
};

extern TfmPresBeste* fmPresBeste;
