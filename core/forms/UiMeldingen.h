#pragma once

#include "core/Melding.h"

// The message boxes of the logic library, shown through the dialog service.
namespace core {

class UiMeldingen : public Meldingen {
public:
    int MessageBox(const QString& tekst, const QString& titel, Icoon icoon, int knoppen) override;
    void ShowMessage(const QString& tekst) override;
};

// Installs one program-wide UiMeldingen; called once at start.
void InstallUiMeldingen();

}  // namespace core
