/*
 * Numbers the common ancestors in a pedigree, hands each number on to the birds above them and
 * gives every number a colour. Positions form a binary tree: the parents of i are 2i and 2i + 1,
 * so i / 2 is the child. The first pass gathers each bird's children by key, the second gives out
 * numbers in key order, the third carries them upwards.
 */
#include "pedigree/Inteelt.h"

#include <map>
#include <set>
#include <tuple>

namespace pedigree {

namespace {

// The key as the work tables order it: year, organisation, ring; trailing
// blanks do not count.
using Sleutel = std::tuple<int, QString, QString>;

QString Rechts(const QString& s) {
    int n = int(s.size());
    while (n > 0 && s.at(n - 1) == QLatin1Char(' ')) --n;
    return s.left(n);
}

Sleutel MaakSleutel(const DuifSleutel& d) { return {d.jaar, Rechts(d.organ), Rechts(d.ring)}; }

struct Voorouder {
    int aantal = 0;
    int lijnnr = 0;
    std::set<Sleutel> kinderen;
};

}  // namespace

InteeltLijnen CalcInteeltlijnen(const TStamboom& stamboom, int aantalPosities) {
    InteeltLijnen uit;
    if (aantalPosities > 128) aantalPosities = 128;
    std::map<Sleutel, Voorouder> voorouders;
    for (int i = 2; i < aantalPosities; ++i) {
        if (stamboom.Leeg(i)) continue;
        Voorouder& v = voorouders[MaakSleutel(stamboom.Sleutel(i))];
        ++v.aantal;
        v.kinderen.insert(MaakSleutel(stamboom.Sleutel(i / 2)));
    }
    // Occurring twice is not enough: the parents of a bird that stands at two positions also occur
    // twice, but through one child.
    for (auto& [sleutel, v] : voorouders)
        if (v.aantal > 1 && v.kinderen.size() > 1) v.lijnnr = ++uit.aantalLijnen;
    for (int j = 2; j < aantalPosities; ++j) {
        if (stamboom.Leeg(j)) continue;
        Voorouder& v = voorouders[MaakSleutel(stamboom.Sleutel(j))];
        if (v.lijnnr == 0 && !v.kinderen.empty()) {
            auto kind = voorouders.find(*v.kinderen.begin());
            if (kind != voorouders.end()) v.lijnnr = kind->second.lijnnr;
        }
        uit.lijn[size_t(j)] = v.lijnnr;
    }
    return uit;
}

const std::array<QColor, kMaxInteeltKleuren + 1>& InteeltKleuren() {
    static const std::array<QColor, kMaxInteeltKleuren + 1> kleuren = {
        QColor(255, 255, 255), QColor(255, 157, 157), QColor(255, 255, 185), QColor(155, 255, 155),
        QColor(183, 255, 255), QColor(255, 128, 0),   QColor(198, 198, 0),   QColor(2, 202, 147),
        QColor(153, 153, 255), QColor(255, 176, 255), QColor(255, 255, 0),   QColor(0, 128, 255),
        QColor(175, 97, 97),   QColor(128, 128, 192), QColor(0, 128, 0),     QColor(255, 0, 128),
        QColor(192, 192, 192)};
    return kleuren;
}

QColor InteeltKleur(int lijn) {
    if (lijn < 0) lijn = 0;
    if (lijn > 15) lijn = 16;
    return InteeltKleuren()[size_t(lijn)];
}

}  // namespace pedigree
