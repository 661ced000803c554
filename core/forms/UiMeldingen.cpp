/*
 * Passes the logic library's messages on to the dialog service, with its icons translated and the
 * button flags and the answer unchanged.
 */
#include "core/forms/UiMeldingen.h"

#include "platform/ui/Dialogs.h"

namespace core {

namespace {
ui::Icon NaarUi(Icoon icoon) {
    switch (icoon) {
        case Icoon::Informatie: return ui::Icon::Information;
        case Icoon::Waarschuwing: return ui::Icon::Warning;
        case Icoon::Stop: return ui::Icon::Stop;
        case Icoon::Vraag: return ui::Icon::Question;
        case Icoon::Geen: break;
    }
    // Reached for Geen: the box then has no icon.
    return ui::Icon::None;
}
}  // namespace

int UiMeldingen::MessageBox(const QString& tekst, const QString& titel, Icoon icoon, int knoppen) {
    return ui::MessageBox(tekst, titel, NaarUi(icoon), knoppen);
}

void UiMeldingen::ShowMessage(const QString& tekst) { ui::ShowMessage(tekst); }

void InstallUiMeldingen() {
    // Static, so the pointer handed over stays valid after this function returns.
    static UiMeldingen meldingen;
    SetMeldingen(&meldingen);
}

}  // namespace core
