#pragma once

// "Kopprijzen hok": counts the loft's first to tenth prizes at one level in
// a period (optionally of cocks or hens and of one pigeon code), lists the
// results of one place with the bird's parents and the flight, shows the
// pedigree card of the bird on the current row beside the list, and prints
// or saves the list of one place.

#include <QDialog>
#include <QImage>
#include <QStringList>
#include <functional>

#include "platform/db/DataSource.h"
#include "platform/db/Dataset.h"
#include "platform/ui/Vorm.h"
#include "reports/Kopprijzen.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QScrollArea;
class QSplitter;
class QTabBar;
class QTableWidget;
class TRadioGroup;

namespace ui {
class DBGrid;
class DBEdit;
}  // namespace ui
namespace reports {
class DatumPaneel;
}

class TfmPresLiefhebberOverzicht : public QDialog {
    Q_OBJECT
public:
    explicit TfmPresLiefhebberOverzicht(QWidget* parent = nullptr);
    ~TfmPresLiefhebberOverzicht() override;

    void bbSelecteerClick();
    void StringGrid1SelectCell(int rij);
    void TabControl1Change(int index);
    void ToonExtraDisplay();
    void WisExtraDisplay();
    void bbAfdrukkenClick();
    void bbAfdrukmenuClick();
    void DrukKopprijzen(bool naarBestand);
    void NaarBestand();

    // Draws the results graph of the bird (tbDuiven stands on it) at the level into the picture.
    static inline std::function<void(QImage&, int niveau)> TekenGrafiek;

    const QStringList& Regels() const { return regels_; }
    const QImage& Beeld() const { return beeld_; }
    int GetoondePlaats() const;

    db::Dataset tbTempKopPrijs{QStringLiteral("tbTempKopPrijs")};
    db::DataSource dsTempKopPrijs{&tbTempKopPrijs};

    QWidget* Panel1;
    QWidget* Panel2;
    QWidget* Panel4;
    QSplitter* Splitter1;
    QGroupBox* gbNiveau;
    QComboBox* cbNiv;
    QComboBox* cbGeslacht;
    QComboBox* cbSelCo1;
    QGroupBox* gbDatumSelectie;
    reports::DatumPaneel* pnStartDatum;
    reports::DatumPaneel* pnEindDatum;
    QPushButton* bbSelecteer;
    QTableWidget* StringGrid1;
    TRadioGroup* rgExtraDisplay;
    ui::DBEdit* DBEdit1;
    QPushButton* bbAfdrukmenu;
    QPushButton* bbAfdrukken;
    QTabBar* TabControl1;
    ui::DBGrid* DBGrid1;
    QScrollArea* ScrollBox1;
    QLabel* Image1;

protected:
    void showEvent(QShowEvent* e) override;
    void hideEvent(QHideEvent* e) override;

private:
    void VulDuifcodes();
    void ToonBeeld();
    void FocusVeranderd(const ui::FocusWissel& w);

    QStringList regels_;
    QImage beeld_;
    QString niveauNaam_;   // the level of the shown list
    bool bezig_ = false;
    ui::FocusVolger focus_;
};

extern TfmPresLiefhebberOverzicht* fmPresLiefhebberOverzicht;
