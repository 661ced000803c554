#pragma once

// The help contexts of the forms: F1 or the Help button opens the page
// "html\hs" + context + ".htm". One list, so that a number is given once
// and a form's page is found by name.

namespace core::help {

inline constexpr int Duivenlijst = 1710;          // fmDuiven
inline constexpr int DuifGegevens = 1711;         // fmStamOnd2
inline constexpr int PrintStamboom = 1713;        // fmPrintStOptions
inline constexpr int ZoekRing = 1715;             // fmZoekRing
inline constexpr int Hoklijst = 1720;             // fmHoklijst
inline constexpr int Entingslijst = 1730;         // fmEntingsLijst
inline constexpr int LijstOpDuifcode = 1750;      // fmDfSel
inline constexpr int Duifcodes = 1760;            // fmDuifcodesVervangen, fmDfcToev
inline constexpr int LijstPerHok = 1780;          // fmDfSelDad
inline constexpr int HoknummersWijzigen = 1790;   // fmHoknrsWijzigen
inline constexpr int Vluchten = 1810;             // fmVluOnd
inline constexpr int Prestaties = 1820;           // fmPresOnd
inline constexpr int VerwijderenDuif = 1831;      // fmPrVerwDu
inline constexpr int VerwijderenVlucht = 1832;    // fmPrVerwVl
inline constexpr int VerwijderenDatum = 1833;     // fmPrVerwDa
inline constexpr int PrestatiesPerVlucht = 1840;  // fmPresVlu2
inline constexpr int PrestatiesPerDuif = 1850;    // fmPresDf2
inline constexpr int Jaaroverzicht = 1863;        // fmPresJaaroverzicht
inline constexpr int Competitie = 1868;           // fmWHZB_Cat, fmWHZB_Duif
inline constexpr int Prestatiebestand = 1870;     // fmPresDisk, fmPresDiskNL, fmPresDiskDu2, fmPresDiskDu3
inline constexpr int RingenSeries = 1912;         // fmRingenSeries
inline constexpr int Losplaatsen = 2005;          // fmLosplaatsen
inline constexpr int Vluchtlijnen = 2035;         // fmVluchtLijnen (Lijntrek)
inline constexpr int Gebruiker = 2110;            // fmGebruiker

}  // namespace core::help
