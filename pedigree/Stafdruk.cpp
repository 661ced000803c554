/*
 * Lists one pedigree's print settings as text lines; empty values keep their line, so every later
 * line stays in place.
 */
#include "pedigree/Stafdruk.h"

namespace pedigree {

QStringList StafdrukRegels(const StafdrukGegevens& g) {
    QStringList regels{g.organ, g.jaar, g.ring};
    for (const QString& f : g.foto) regels << f;
    for (bool telt : g.niveaus) regels << (telt ? QStringLiteral("y") : QStringLiteral("n"));
    for (const QString& n : g.fotoNaam) regels << n;
    regels << QStringLiteral("end");
    return regels;
}

}  // namespace pedigree
