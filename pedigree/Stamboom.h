#pragma once

// The positions of a pedigree: position 1 is the subject, the father of
// position i is 2i and the mother 2i + 1. The arrays are filled from the
// subject by looking every bird up by its key; a bird that is missing gives
// its parents empty positions (" ", " ", 0), so a tree never grows beyond
// its positions, also when a bird is recorded as its own ancestor.

#include <QString>

#include <array>
#include <cstdint>
#include <functional>

namespace db {
class Dataset;
}

namespace pedigree {

constexpr int kPosities = 130;       // index 0 unused, 1 to 127
constexpr int kSchermPosities = 32;  // the screen shows positions 1 to 31

struct DuifSleutel {
    QString organ;
    QString ring;
    int jaar = 0;

    // A position without a ring (" " or empty) holds no bird.
    bool Leeg() const { return ring.trimmed().isEmpty(); }
    // The temporary young bird of a pro-forma pedigree.
    bool IsJongeDuif() const;
    bool operator==(const DuifSleutel& o) const;
};

struct DuifOuders {
    DuifSleutel vader;
    DuifSleutel moeder;
};

// 1 for position 1, 2 for 2-3, 3 for 4-7 ... 7 for 64-127; 0 outside.
int CalcGeneratie(int positie);

// Finds a bird by its key; on success the parents' keys into ouders.
using DuifZoeker = std::function<bool(const DuifSleutel&, DuifOuders& ouders)>;

// A finder on a pigeon table cursor whose index is the pigeon key: moves
// the cursor to the bird when found.
DuifZoeker ZoekerOp(db::Dataset& duiven);

class TStamboom {
public:
    TStamboom();

    std::array<QString, kPosities> PosOrgan;
    std::array<QString, kPosities> PosRing;
    std::array<int, kPosities> PosJaar{};
    std::array<std::uint8_t, kPosities> PosGevonden{};

    void ZetPositie(int positie, const DuifSleutel& sleutel);
    DuifSleutel Sleutel(int positie) const;
    bool Leeg(int positie) const { return Sleutel(positie).Leeg(); }

    // Looks up positions 1 to aantalPosities - 1 in order and fills the
    // parents of every position below aantalPosities / 2. After the lookup
    // of each position, bezoek(p) runs (the cursor of the finder then stands
    // on the bird when PosGevonden[p] is 1). Empty positions are not looked up.
    void Vul(int aantalPosities, const DuifZoeker& zoek, const std::function<void(int)>& bezoek = {});

    // Looks one position up again (for instance to return to the subject).
    bool Zoek(int positie, const DuifZoeker& zoek);
};

}  // namespace pedigree
