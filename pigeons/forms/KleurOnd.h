#pragma once

// The list of pigeon colours.

#include "pigeons/forms/StamLijstVorm.h"

class TfmKleurOnd : public TStamLijstVorm {
    Q_OBJECT
public:
    explicit TfmKleurOnd(QWidget* parent = nullptr);
};

// Makes the form for one showing with the given owner, shows it modally and
// frees it.
void ToonKleurOnd(QWidget* eigenaar = nullptr);
