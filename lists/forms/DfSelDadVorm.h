#pragma once

// The list per loft: the birds of one loft gathered in "DuifSel.db", shown
// with their number, put out as a column list in the per-loft layout, and
// a listed bird edited or shown in its pedigree.

#include "lists/forms/KolomLijstVorm.h"

class QLineEdit;

class TfmDfSelDad : public TKolomLijstVorm {
    Q_OBJECT
public:
    explicit TfmDfSelDad(QWidget* parent = nullptr);

    void Selecteer();
    // The pigeon form for the grid's bird; "Duif kan niet worden bewerkt"
    // when it is not in the pigeon table.
    void BewerkDuif();
    void Stamboom();

    int LijstModus() const override { return 2; }
    lists::KolomLijstTitels Titels() const override;
    int PrintSoort() const override { return 21; }

    QLineEdit* edDad;
    QPushButton* btStartSelectie;
    QPushButton* bbDuifgegevens;

protected:
    void showEvent(QShowEvent* e) override;

private:
    void DadGewijzigd(const QString& tekst);
    void ZetPerDuif(bool aan);
    void LeegLijst();
};

extern TfmDfSelDad* fmDfSelDad;
