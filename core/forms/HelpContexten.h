#pragma once

// The help contexts of the forms: F1 or the Help button opens the page
// "html\hs" + context + ".htm". One list, so that a number is given once
// and a form's page is found by name.

namespace core::help {

inline constexpr int Duivenlijst = 1710;          // fmDuiven
inline constexpr int DuifGegevens = 1711;         // fmStamOnd2
inline constexpr int PrintStamboom = 1713;        // fmPrintStOptions
inline constexpr int ZoekRing = 1715;             // fmZoekRing
inline constexpr int Duifcodes = 1760;            // fmDuifcodesVervangen, fmDfcToev
inline constexpr int HoknummersWijzigen = 1790;   // fmHoknrsWijzigen
inline constexpr int Vluchten = 1810;             // fmVluOnd
inline constexpr int Prestaties = 1820;           // fmPresOnd
inline constexpr int PrestatiesPerVlucht = 1840;  // fmPresVlu2
inline constexpr int PrestatiesPerDuif = 1850;    // fmPresDf2
inline constexpr int Jaaroverzicht = 1863;        // fmPresJaaroverzicht
inline constexpr int RingenSeries = 1912;         // fmRingenSeries
inline constexpr int Losplaatsen = 2005;          // fmLosplaatsen
inline constexpr int Gebruiker = 2110;            // fmGebruiker

}  // namespace core::help
