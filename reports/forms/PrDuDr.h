#pragma once

// "Prestaties per duif": the printed results of the bird the pigeon table
// stands on, as the results-per-pigeon window narrowed them, at one, four,
// eight or all levels.

#include "reports/forms/NiveauKeuze.h"

class TfmPrDuDr : public TNiveauKeuzeVorm {
    Q_OBJECT
public:
    explicit TfmPrDuDr(QWidget* parent = nullptr);
    ~TfmPrDuDr() override;

    void MaakLijst(bool naarBestand) override;

protected:
    bool HerstelNiveaus() const override { return true; }
};

extern TfmPrDuDr* fmPrDuDr;
