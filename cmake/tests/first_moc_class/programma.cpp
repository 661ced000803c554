/*
 * Exits with 0 when Waarde returns 1, otherwise with 1.
 */
#include "eerste/Eerste.h"

int main() {
    Eerste e;
    return e.Waarde() == 1 ? 0 : 1;
}
