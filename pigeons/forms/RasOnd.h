#pragma once

// The list of breeds.

#include "pigeons/forms/StamLijstVorm.h"

class TfmRasOnd : public TStamLijstVorm {
    Q_OBJECT
public:
    explicit TfmRasOnd(QWidget* parent = nullptr);
};

// Made at start and shown by the main menu.
extern TfmRasOnd* fmRasOnd;

// Shows fmRasOnd modally (made first when the start has not made it).
void ToonRasOnd(QWidget* eigenaar = nullptr);
