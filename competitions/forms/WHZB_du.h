#pragma once

// The WHZB result of one bird in one season: every result with its points
// per category, and above them the totals per category. It is also the
// calculation the ranking window drives, one bird at a time.

#include <QDialog>
#include <array>

#include "competitions/WhzbData.h"
#include "competitions/forms/CompetitieHulp.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

class TfmWHZB_Duif : public QDialog {
    Q_OBJECT
public:
    explicit TfmWHZB_Duif(QWidget* parent = nullptr);

    void SetModus(int modus);
    void SetParameters(const QString& jaar, int whzbNiv, int afdelingsNiv, int sectorNiv, int zluNiv, int midfondNiv);
    QString GetGeslacht() const { return Geslacht; }
    // The calculation of one bird: its rows into "WHZBDat.db", its totals into the grid.
    void BerekenDuif(const QString& organ, const QString& jaar, const QString& ring);
    void WisTotalen();
    QString GetCel(int kolom, int rij) const;
    void SetDuifEnNiveaus(int jaarIndex, int nivIndex, int afdelingIndex, int sectorIndex, int zluIndex, int midfondIndex,
                          const QString& organ, const QString& jaar, const QString& ring);
    void ZetNiveauVelden();
    void PrintDuif();

    void bbStartSelectieClick();
    void bbZoekRingClick();
    void bbAfdrukkenClick();

    const competitions::WhzbDuifUitkomst& Uitkomst() const { return uitkomst_; }

    QString VliegJaar;
    QString Geslacht;
    competitions::WhzbNiveaus niveaus;

    QWidget* Panel1;
    QComboBox* cbVliegJaar;
    QComboBox* cbVeldrinaxNiv;
    QComboBox* cbAfdelingsNiv;
    QComboBox* cbSectorNiv;
    QComboBox* cbZLUNiv;
    QComboBox* cbMidfondNiv;
    QLabel* lbAfdelingsNiv;
    QLabel* lbSectorNiv;
    QLabel* lbZLUNiv;
    QLabel* lbMidfondNiv;
    QGroupBox* gbRingNummer;
    QLineEdit* edDuifOrgan;
    QLineEdit* edDuifJaar;
    QLineEdit* edDuifRing;
    QPushButton* bbZoekRing;
    QPushButton* bbStartSelectie;
    QPushButton* bbAfdrukken;
    QPushButton* bbAfsluiten;
    QTableWidget* StringGrid1;
    QTableWidget* DBGrid1;

protected:
    void showEvent(QShowEvent* e) override;

private:
    void ToonRijen();
    void ToonTotalen();
    std::array<QComboBox*, 5> Niveaulijsten() const;

    competitions::WhzbKeuzelijsten lijsten_;
    competitions::WhzbDuifUitkomst uitkomst_;
    competitions::WhzbSleutel berekend_;  // the bird the sheet shows
    std::array<int, 6> indexen_{};
};

extern TfmWHZB_Duif* fmWHZB_Duif;
