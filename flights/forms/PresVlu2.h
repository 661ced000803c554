#pragma once

// "Prestaties per vlucht": the flights of one year above, the results of
// the current flight at one level below, by ring or by placing.

#include <QDialog>
#include <functional>

class QLineEdit;
class QPushButton;
class QGroupBox;
class QRadioButton;
class QTabBar;

namespace ui {
class DBGrid;
}

class TfmPresVlu2 : public QDialog {
    Q_OBJECT
public:
    explicit TfmPresVlu2(QWidget* parent = nullptr);
    ~TfmPresVlu2() override;

    void VulNiveauTabs();
    void ZetNiveauKolommen();
    void ZetJaarFilter();
    void VulKlassering();
    void LoadInstellingen();
    void SaveInstellingen();
    int Sortering() const;
    void SetSortering(int index);

    void btZoekVluClick();
    void bbStamboomClick();
    void bbAfdrukkenClick();
    void bbNotitiesClick();
    void DBGrid1DblClick();
    void DBGrid2DblClick();
    void JaarStap(bool later);

    // The printed report of the flight's results (0 ring order, 1 placing
    // order); empty until that report is in the program.
    static inline std::function<void(int sortering)> ToonRapport;

    QLineEdit* edJaar;
    QPushButton* bbJaarEerder;
    QPushButton* bbJaarLater;
    QPushButton* btZoekVlu;
    QPushButton* bbAfdrukken;
    QPushButton* bbNotities;
    QPushButton* bbStamboom;
    QPushButton* bbHelp;
    QGroupBox* rgSortering;
    QRadioButton* rbRingnummer;
    QRadioButton* rbKlassering;
    QTabBar* tabNiveau;
    ui::DBGrid* DBGrid1;
    ui::DBGrid* DBGrid2;

protected:
    void showEvent(QShowEvent* e) override;
    void hideEvent(QHideEvent* e) override;
    void paintEvent(QPaintEvent* e) override;

private:
    void SorteringGewijzigd();
    void BindOnder();
    int luister_ = 0;
    bool actief_ = false;
    bool vullen_ = false;
};

extern TfmPresVlu2* fmPresVlu2;
