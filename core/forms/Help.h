#pragma once

// F1 in a form: its help page "html\hs" + help context + ".htm", opened
// through the desktop. A missing page says "Bestand niet gevonden" and
// the path.

class QWidget;

namespace core {

void ToonHelp(int helpContext);

// Lets F1 in the form (and in every control on it) open its help page.
void KoppelHelp(QWidget* form, int helpContext);

}  // namespace core
