#pragma once

// Result lines kept as one text with fields at fixed 1-based positions, so
// that a line sorts as text, sits in a plain string list and is taken apart
// again. TAlgemeenRec is the general record; TBestPresRec one result line of
// the family results (102 characters, seventeen fields and a sort key).

#include <QString>

class TAlgemeenRec {
public:
    TAlgemeenRec() = default;
    explicit TAlgemeenRec(const QString& tekst) : tekst_(tekst) {}

    const QString& Tekst() const { return tekst_; }

    // At most `lengte` characters from the 1-based position (a position
    // below 1 counts as 1); fewer when the text ends earlier, empty past the
    // end or for a length below 1.
    QString GetVeld(int positie, int lengte) const;
    // Lengthens the record with blanks up to the end of the written part,
    // then writes `tekst` over it from the position on.
    void Overschrijf(const QString& tekst, int positie);
    // Pads to `lengte` (blanks on the right when `spaties`, zeros in front
    // otherwise; a longer text stays whole), then Overschrijf.
    void SetVeld(bool spaties, const QString& tekst, int lengte, int positie);

protected:
    QString tekst_;
};

class TBestPresRec : public TAlgemeenRec {
public:
    // 76 blanks and "NNN" (same father, same mother, child: no).
    TBestPresRec();
    // A line built earlier, taken over unchanged.
    explicit TBestPresRec(const QString& tekst) : TAlgemeenRec(tekst) {}

    // Place, then the competing birds with every digit d as 9 - d: sorted
    // ascending, the best place first and, for one place, the most birds.
    QString SorteerSleutel() const;

#define VUDA_BESTPRES_VELD(naam, positie, lengte, spaties)                   \
    QString Get##naam() const { return GetVeld(positie, lengte); }          \
    void Set##naam(const QString& t) { SetVeld(spaties, t, lengte, positie); }
    VUDA_BESTPRES_VELD(Vluchtcode, 1, 3, true)
    VUDA_BESTPRES_VELD(Vluchtdatum, 4, 10, true)
    VUDA_BESTPRES_VELD(Losplaats, 14, 30, true)
    VUDA_BESTPRES_VELD(Prijs, 44, 4, false)
    VUDA_BESTPRES_VELD(AantalDuiven, 48, 5, false)
    VUDA_BESTPRES_VELD(DuifOrgan, 53, 5, true)
    VUDA_BESTPRES_VELD(DuifJaar, 58, 4, true)
    VUDA_BESTPRES_VELD(DuifRing, 62, 7, true)
    VUDA_BESTPRES_VELD(Niveau, 69, 8, true)
    VUDA_BESTPRES_VELD(ZelfdeVader, 77, 1, true)
    VUDA_BESTPRES_VELD(ZelfdeMoeder, 78, 1, true)
    VUDA_BESTPRES_VELD(Kind, 79, 1, true)
    VUDA_BESTPRES_VELD(Geslacht, 80, 1, true)
    VUDA_BESTPRES_VELD(Windrichting, 81, 3, true)
    VUDA_BESTPRES_VELD(Afstand, 84, 8, true)
    VUDA_BESTPRES_VELD(Snelheid, 92, 8, true)
    VUDA_BESTPRES_VELD(Getekende, 100, 3, false)
#undef VUDA_BESTPRES_VELD
};
