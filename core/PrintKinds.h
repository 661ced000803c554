#pragma once

// The options the print dialog offers for each kind of print.

namespace core {

enum PrintOption : int {
    poLettertype = 1,      // printer font "Normaal" / "Groot"
    poTussenlijnen = 2,    // lines between rows
    poNaarBestand = 4,     // write a text file instead of printing
    poAfdrukstand = 8,     // portrait / landscape
    poLetterGrootte = 16,  // font size 6 to 9
};

// The options of a print kind; 0 (printer only) for kinds without options.
int PrintKindOptions(int kind);

}  // namespace core
