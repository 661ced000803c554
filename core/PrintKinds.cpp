/*
 * Turns a print kind number into a sum of PrintOption flags with one switch, where kinds with
 * equal options share a case: kind 21 gives 8 + 1 + 2 + 4 + 16 = 31, an unlisted kind 0.
 */
#include "core/PrintKinds.h"

namespace core {

int PrintKindOptions(int kind) {
    switch (kind) {
        case 6: case 10: case 11: case 12: case 14: case 15: case 16: case 17: case 18: case 22: case 23: case 39:
            return poLettertype | poTussenlijnen | poNaarBestand;
        case 7:
            return poLettertype | poNaarBestand;
        case 21: case 24:
            return poAfdrukstand | poLettertype | poTussenlijnen | poNaarBestand | poLetterGrootte;
        case 26: case 32:
            return poLettertype | poTussenlijnen;
        case 28: case 33:
            return poLettertype;
        case 36:
            return poNaarBestand;
        default:
            return 0;
    }
}

}  // namespace core
