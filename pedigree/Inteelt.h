#pragma once

// Inbreeding lines of a pedigree: a common ancestor (a bird that reaches
// the subject through more than one child) gets a line number, in the key
// order of the common ancestors (year, organisation, ring); every bird above
// it carries the same number unless it is a common ancestor itself. The
// children through which it is reached stay without a line.

#include <QColor>

#include <array>

#include "pedigree/Stamboom.h"

namespace pedigree {

constexpr int kMaxInteeltKleuren = 16;

struct InteeltLijnen {
    std::array<int, kPosities> lijn{};  // per position, 0 = none; position 1 always 0
    int aantalLijnen = 0;
    // More lines than colours: the message is shown once and the later
    // lines share the grey of entry 16.
    bool TeVeel() const { return aantalLijnen > kMaxInteeltKleuren; }
};

// Works on positions 1 to aantalPosities - 1 of a filled pedigree.
InteeltLijnen CalcInteeltlijnen(const TStamboom& stamboom, int aantalPosities);

// The 17 palette colours; entry 0 is white (no line).
const std::array<QColor, kMaxInteeltKleuren + 1>& InteeltKleuren();
// The colour of a line number: lines 16 and higher share entry 16.
QColor InteeltKleur(int lijn);

}  // namespace pedigree
