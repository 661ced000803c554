/*
 * Returns the fixed number that the program's main compares with.
 */
#include "eerste/Eerste.h"

int Eerste::Waarde() const { return 1; }
