#pragma once

// The German DV results file ("Leistungsdatei"): "0" lines hold the
// flights, "1" lines the breeders of a flight with their loft's distance,
// "2" lines the results of one breeder's birds at five competitions.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <map>
#include <vector>

#include "imports/BestandVluchten.h"
#include "platform/text/CodePage.h"

namespace imports {

inline constexpr int kDvNiveaus = 5;

struct DvInhoud {
    QStringList regels;
    std::vector<BestandVlucht> vluchten;  // by flight index, the first "0" line of an index wins
    // The breeders, "club\breeder name", sorted without regard to case, each once.
    QStringList fokkers;
    // The distance (km) each breeder's record gives its flight: by flight
    // index, then club and breeder number ("12345").
    std::map<QString, std::map<QString, double>> afstanden;
    std::map<int, QString> geweigerd;  // flight lines left out: line number, reason
};

DvInhoud LeesDv(const QByteArray& bytes, text::CodePage codePage);

// The club number (characters 1-2) and breeder number (4-6) of a pick-list entry.
QString DvClub(const QString& fokker);
QString DvFokkernummer(const QString& fokker);

// The flights with the distance of the chosen breeder's record of each
// flight (0 when that breeder has none there).
std::vector<BestandVlucht> DvVluchtenVoorFokker(const DvInhoud& inhoud, const std::vector<BestandVlucht>& vluchten,
                                                 const QString& club, const QString& fokker);

// One line in the results pass: a result line of the chosen breeder gives
// its result and bird; `bestaat` tells whether the loft has a bird (the
// ring lookup of the breeder's country). Other lines are passed over; a
// refused flight line is refused again.
GelezenRecord LeesDvRegel(int regel, const QString& tekst, const DvInhoud& inhoud, const std::vector<BestandVlucht>& vluchten,
                          const Toewijzing& toewijzing, const QString& club, const QString& fokker,
                          const std::function<bool(const Duifsleutel&)>& bestaat);

// The results of the chosen breeder (club and breeder number); a result
// whose flight index has no flight line gives "Vlucht niet gevonden". The
// ring is looked up the way the file's countries write it.
ImportVerslag ImporteerDv(const DvInhoud& inhoud, const std::vector<BestandVlucht>& vluchten, const QStringList& behouden,
                          const Toewijzing& toewijzing, const QString& club, const QString& fokker,
                          ImportTabellen& tabellen, const Voortgang& voortgang = {});

}  // namespace imports
