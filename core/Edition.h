#pragma once

// The country edition the program runs as. It is fixed at start by the main
// window from the marker files in the start folder; everything else asks here.
namespace core {

enum class Edition { NL, BE, BEFR, DE, FR, SP, EN, HU, PL, SK };

Edition CurrentEdition();
void SetCurrentEdition(Edition edition);

}  // namespace core
