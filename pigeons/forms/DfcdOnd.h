#pragma once

// The list of pigeon codes with their descriptions.

#include "pigeons/forms/StamLijstVorm.h"

class TfmDuifcodesOnd : public TStamLijstVorm {
    Q_OBJECT
public:
    explicit TfmDuifcodesOnd(QWidget* parent = nullptr);
};

// Makes the form for one showing with the given owner, shows it modally and
// frees it.
void ToonDuifcodesOnd(QWidget* eigenaar = nullptr);
