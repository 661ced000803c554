#pragma once

// The flight analysis without widgets: one release point and five arrival
// slots, each a position; a redraw draws a line for every filled slot and
// works out its distance by the edition's formula.

#include <QColor>

#include <array>
#include <functional>

#include "flightlines/Editie.h"
#include "flightlines/Locaties.h"

namespace flightlines {

inline constexpr int kSlots = 5;

// The design colours of the five slots: red, blue, RGB(0, 128, 64), fuchsia, black.
std::array<QColor, kSlots> StandaardKleuren();

// The distance of one line by the edition's formula (see Afstanden.h);
// throws db::ConversionError for an unreadable angle.
int Afstand(VlEditie editie, const Positie& losplaats, const Positie& plaats);

class VluchtAnalyse {
public:
    Positie losplaats;
    std::array<Positie, kSlots> plaatsen;

    void Leegmaken();

    // Draws a line for each filled slot (k from 0) while the release point
    // is set, and gives the five distances (0 for a slot without line). An
    // unreadable angle stops the redraw with db::ConversionError.
    using TekenLijn = std::function<void(const Positie& van, const Positie& naar, int slot)>;
    std::array<int, kSlots> Herteken(VlEditie editie, const TekenLijn& teken) const;
};

}  // namespace flightlines
