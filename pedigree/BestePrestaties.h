#pragma once

// The best race results of one bird as pedigree boxes and other lists show
// them: every result of the bird at the minimum distance or more is given
// the placing percentage of its best counted level (100 - prize * 100 /
// entrants); the five best stay, earlier results winning ties, with a
// summary "Prijs flights/prized (=nn%)".

#include <QString>

#include <array>

#include "core/Schema.h"

namespace pedigree {

constexpr int kNiveaus = core::kNiveaus;

struct BestePrestatie {
    float perc = 0;
    int prijs = 0;
    int aantal = 0;
    QString losplaats = QStringLiteral("        ");
};

// The owner's rules: minimum distance, minimum placing percentage,
// minimum number of competing birds, and the levels that count.
struct PrestatieRegels {
    double minAfstand = 0;
    double minPerc = 0;
    int minDuifMee = 0;
    std::array<bool, kNiveaus> niveaus{};
};

// One result of the bird with its flight's distance, release point and
// competing birds per level (index 0 is level 1).
struct PrestatieInvoer {
    double afstand = 0;
    QString losplaats;
    std::array<int, kNiveaus> prijs{};
    std::array<int, kNiveaus> aantal{};
};

class TBestePrestaties {
public:
    // Slots 1 to 5 are the ranked list; 0 is unused, 6 the candidate, 7 scratch.
    std::array<BestePrestatie, 8> Vak;  // the best-results slots
    QString PrestatieSamenvatting;
    int vluchten = 0;
    int geprijsd = 0;

    void Reset(const PrestatieRegels& regels);
    // One result in index order.
    void Voeg(const PrestatieInvoer& uitslag);
    // The summary; call after the last result.
    void Sluit();

    // The percentage of one level; it becomes the result's best when it
    // beats it strictly (of equal levels the lowest wins).
    void CalcNiveauPerc(int niveau, int prijs, int aantal);

    // Up to five lines "release point (9) prize (4)/entrants (5)", joined
    // by a carriage return, stopping at the first slot without a percentage.
    QString Tekst() const;

private:
    PrestatieRegels regels_;
    float besteScore_ = 0;
    int besteNiveau_ = 0;
};

// Scans the results of the bird with this key in the data module's tables
// (the results of the data location by the index "PerDuif", the flights,
// the owner record) with the levels chosen by the owner. An owner record
// whose minimum number of competing birds is empty is repaired to 0.
void CalcBestePrestaties(TBestePrestaties& uit, const QString& organ, int jaar, const QString& ring,
                         const std::array<bool, kNiveaus>& niveaus);
QString BestePrestatiesTekst(TBestePrestaties& uit, const QString& organ, int jaar, const QString& ring,
                             const std::array<bool, kNiveaus>& niveaus);

// The owner's rules as the owner record holds them (zeros without one).
PrestatieRegels LeesPrestatieRegels(const std::array<bool, kNiveaus>& niveaus);

}  // namespace pedigree
