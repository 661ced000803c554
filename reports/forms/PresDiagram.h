#pragma once

// The drawn report "Prestaties per duif" of the results-per-pigeon window:
// the bird the pigeon table stands on at the level of the window's tab,
// shown page by page in the preview ("<<" and ">>" go back and forth) and
// printed when the preview asks for it.

class TfmPresDf2;

namespace reports {

void MaakDiagram(TfmPresDf2& venster);

}  // namespace reports
