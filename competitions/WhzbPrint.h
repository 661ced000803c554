#pragma once

// The printed WHZB pages: the sheet of one bird and the ranking of one
// category, on the table-page printer.

#include <QString>
#include <vector>

#include "competitions/WhzbData.h"

namespace core {
class TPagina;
}

namespace competitions {

// The category captions of the ranking's tabs (n 1 .. 12; 9 follows the season).
QString CategorieNaam(const QString& seizoen, int n);
// The column titles of the totals grid (n 1 .. 12).
QString TotaalKop(const QString& seizoen, int n);
// "WHZB  2010" or "WHZB/TBOTB  2014".
QString WhzbTitel(const QString& seizoen);

// The cell texts of a sheet row.
QString AfstandTekst(double km);       // 7 significant digits, 3 decimals, right-aligned in 8
QString PuntenTekst9(double punten);   // 7 significant digits, 3 decimals, right-aligned in 9
QString CategorieCel(double waarde);   // 5 significant digits, whole, right-aligned in 5; empty for 0

// Prints the sheet: rows of the bird, then the six totals rows. ringTitel is
// the ring text and name of the bird shown.
void DrukDuif(core::TPagina& pagina, const QString& seizoen, const QString& ringTitel, const std::vector<WhzbRij>& rijen,
              const WhzbTotalen& totalen);

// The rows of "WHZBTot.db" in the folder.
std::vector<WhzbTotRij> LeesWhzbTot(const QString& map);
// The birds of category n with a positive total, highest first (equal totals in key order).
std::vector<WhzbTotRij> RangOrde(const std::vector<WhzbTotRij>& rijen, int n);
// Prints the ranking of category n (rows as RangOrde gives them).
void DrukCategorie(core::TPagina& pagina, const QString& seizoen, int n, const std::vector<WhzbTotRij>& rijen);

}  // namespace competitions
