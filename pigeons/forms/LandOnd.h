#pragma once

// The list of country codes with their names.

#include "pigeons/forms/StamLijstVorm.h"

class TfmLandenOnd : public TStamLijstVorm {
    Q_OBJECT
public:
    explicit TfmLandenOnd(QWidget* parent = nullptr);
};

// Makes the form for one showing with the given owner, shows it modally and
// frees it.
void ToonLandenOnd(QWidget* eigenaar = nullptr);
