#pragma once

// The release-point window: the release points in an editable grid, the
// loft's coordinates, the distance list printed or saved as text, the
// online map of a release point and, in the Dutch edition, the import of
// ".LP" files and the deletion of all release points.

#include <QDialog>
#include <QStringList>

class QAction;
class QGroupBox;
class QLabel;
class QPushButton;

namespace ui {
class DBGrid;
class DBNavigator;
}  // namespace ui

class TfmLosplaatsen : public QDialog {
    Q_OBJECT
public:
    explicit TfmLosplaatsen(QWidget* parent = nullptr);

    void MaakLijst(bool alsTekst);
    void BewaarAlsTekst();
    void LeesLPBestand(const QString& bestand, bool overschrijven);

    void bbToevoegenClick();
    void bbOpslaanClick();
    void bbOKClick();
    void bbAnnulerenClick();
    void bbVerwijderenClick();
    void bbAfdrukkenClick();
    void bbGoogleMapsClick();
    void VerwijderenAlleClick();
    void ImporterenClick();
    void Sorteer(const QString& index);

    ui::DBGrid* DBGrid1;
    ui::DBNavigator* DBNavigator1;
    QGroupBox* gbDadCoord;
    QLabel* lbX;
    QLabel* lbY;
    QLabel* lbHokBreedte;
    QLabel* lbHokLengte;
    QLabel* lbHokTeken;
    QGroupBox* gbSortering;
    QPushButton* bbSortLosplaats;
    QPushButton* bbSortLatitude;
    QPushButton* bbVerwijderen;
    QPushButton* bbToevoegen;
    QPushButton* bbOpslaan;
    QPushButton* bbAnnuleren;
    QPushButton* bbOK;
    QPushButton* bbAfdrukken;
    QPushButton* bbGoogleMaps;
    QAction* mnVerwijderenAlle;
    QAction* mnImporteren;

    // The settings key of the map service's base address (scheme and host).
    static const char* const KaartAdresSleutel;

protected:
    void showEvent(QShowEvent* e) override;
    void paintEvent(QPaintEvent* e) override;

private:
    void ToonHokCoordinaten();
    QStringList lijst_;
};

extern TfmLosplaatsen* fmLosplaatsen;
