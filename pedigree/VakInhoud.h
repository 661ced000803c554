#pragma once

// What one pedigree box says: the ring line, two content lines chosen by
// the name/breed/breeder choice, and the plumage colour; the label texts
// that the printed layouts put beside the tree.

#include <QString>
#include <QStringList>

#include "pedigree/Stamboom.h"

namespace pedigree {

// The heading choice that changes the sex letters ("V" prints as "Z").
constexpr int kKoptekstRodovnik = 9;

// The ring line of a box: the ring as a box prints it (country code in
// front of a short ring, the ring text, a blank and the sex letter).
QString GetRingTekst(const QString& land, const QString& organ, const QString& geslacht, const QString& ring,
                     const QString& jaar, int koptekst = -1);

// The fields of a found bird that a box shows.
struct DuifVakGegevens {
    QString land, geslacht, duifnaam, ras, fokker, kleur;
};

struct VakTekst {
    QString ring;     // empty for an empty position and the young bird of a pro-forma pedigree
    QString regelA;   // only for a found bird
    QString regelB;
    QString kleur;
};

// The content lines: 0 name, breed; 1 name, breeder; 2 breed, breeder;
// 3 name, 4 breed, 5 breeder, each with the results summary.
void KiesRegels(int naamRasFokker, const DuifVakGegevens& d, const QString& samenvatting, QString& regelA,
                QString& regelB);

// The text of a box on the screen. A bird that was not found shows its ring
// only (without land and sex).
VakTekst SchermVakTekst(const DuifSleutel& sleutel, bool gevonden, const DuifVakGegevens& d, int naamRasFokker,
                        const QString& samenvatting, int koptekst = -1);

// The ten label texts for a language index; any unknown index gives English.
QStringList LabelTeksten(int taal);

}  // namespace pedigree
