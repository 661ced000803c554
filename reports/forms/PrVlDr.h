#pragma once

// "Prestaties per vlucht": the printed results of the flight the flights
// table stands on, by ring or by placing, at one, four or eight levels.

#include "reports/forms/NiveauKeuze.h"

class TfmPrVlDr : public TNiveauKeuzeVorm {
    Q_OBJECT
public:
    explicit TfmPrVlDr(QWidget* parent = nullptr);
    ~TfmPrVlDr() override;

    // 1: by placing (the placing table of the results-per-flight window);
    // anything else: by ring. Kept until set again.
    void SetSortering(int sortering) { sortering_ = sortering; }
    int Sortering() const { return sortering_; }

    void MaakLijst(bool naarBestand) override;

protected:
    void showEvent(QShowEvent* e) override;
    bool HerstelNiveaus() const override { return false; }

private:
    int sortering_ = 0;
    QString afstand_;  // the flight's distance as the heading prints it, taken at show
};

extern TfmPrVlDr* fmPrVlDr;
