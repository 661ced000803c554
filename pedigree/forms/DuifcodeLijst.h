#pragma once

// The pigeon-code choice of the pedigree forms: one entry per row of the
// code table, the code, " - " and its description, after an optional
// first entry "* - Alle duifcodes"; the chosen code is the first character.

#include <QString>

class QComboBox;

namespace pedigree {

// Fills the box from the data module's code table (its data source quiet
// meanwhile, the table back on its first row) and chooses the first entry.
void VulDuifcodeLijst(QComboBox* lijst, bool alleCodesEerst);

// The code of the chosen entry; empty for "* - Alle duifcodes" or no choice.
QString GekozenDuifcode(const QComboBox* lijst);

}  // namespace pedigree
