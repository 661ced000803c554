#pragma once

// The WHZB ranking per category: one run works out every bird with a
// result in the season and keeps its totals in "WHZBTot.db"; one tab per
// category lists the birds with a positive total, highest first; the
// fancier tab shows the best-fancier block from 2005 on.

#include <QDialog>
#include <array>
#include <vector>

#include "competitions/WhzbData.h"
#include "competitions/forms/CompetitieHulp.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QStatusBar;
class QTabBar;
class QTableWidget;

class TfmWHZB_Cat : public QDialog {
    Q_OBJECT
public:
    explicit TfmWHZB_Cat(QWidget* parent = nullptr);

    void SetModus(int modus);
    void bbStartSelectieClick();
    void bbAfdrukkenClick();
    void bbInstellingenClick();
    void ToonCategorie();
    void VulCategorieTabs();
    void PrintCategorie();
    void ToonDuifOverzicht();
    void ZetNiveauVelden();
    void MaakWHZBTotaal();
    void BepaalHoogsteInkorving();
    void BerekenBesteLiefhebber();

    // The rows the grid shows (the category's birds, highest total first).
    const std::vector<competitions::WhzbTotRij>& Getoond() const { return getoond_; }

    QWidget* Panel1;
    QComboBox* cbVliegJaar;
    QComboBox* cbVeldrinaxNiv;
    QComboBox* cbAfdelingsNiv;
    QComboBox* cbSectorNiv;
    QComboBox* cbZLUNiv;
    QComboBox* cbMidfondNiv;
    QLabel* lbVitesseNiv;
    QLabel* lbAfdelingsNiv;
    QLabel* lbSectorNiv;
    QLabel* lbZLUNiv;
    QLabel* lbMidfondNiv;
    QPushButton* bbStartSelectie;
    QPushButton* bbAfdrukken;
    QPushButton* bbDuifOverzicht;
    QPushButton* bbInstellingen;
    QStatusBar* StatusBar1;
    QLabel* StatusPaneel0;
    QLabel* StatusPaneel1;
    QGroupBox* gbBesteLiefh;
    QLineEdit* edMaxIngekorfd;
    QLabel* lbMaxVlu;
    QLabel* lbAantalTellen;
    QLabel* lbTotaalPunten;
    QLabel* lbGemiddeldePunten;
    QPushButton* bbHerreken;
    QPlainTextEdit* Memo1;
    QTabBar* TabControl1;
    QTableWidget* DBGrid1;

protected:
    void showEvent(QShowEvent* e) override;
    void hideEvent(QHideEvent* e) override;

private:
    std::array<QComboBox*, 6> Lijsten() const;
    bool KeuzeCompleet();
    void KeuzeGewijzigd(bool seizoen);
    void VulGrid();
    int Categorie() const;
    competitions::WhzbNiveaus Niveaus() const;

    competitions::WhzbKeuzelijsten lijsten_;
    std::vector<competitions::WhzbTotRij> rijen_;    // the totals table
    std::vector<competitions::WhzbTotRij> getoond_;  // the shown category
    bool tabelOpen_ = false;
    bool openen_ = false;
};

extern TfmWHZB_Cat* fmWHZB_Cat;
