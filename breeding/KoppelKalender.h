#pragma once

// The breeding calendar of a pair: from the first egg follow the pairing
// day (N days before), the second egg, the brooding milestones, the hatch,
// the growth of the young and the day they can be weaned.

#include <QDate>
#include <QString>
#include <QStringList>
#include <array>

namespace print {
class Canvas;
}

namespace breeding {

struct KalenderRij {
    const char* naam;  // the row's caption
    int offset;        // days after the first egg (the pairing row: -N)
};

// The ten date rows in their order; row 0 is the pairing day, whose offset
// is -N and is therefore given as 0 here.
inline constexpr std::array<KalenderRij, 10> kKalenderRijen{{{"Koppeldatum", 0},
                                                               {"Ei 1", 0},
                                                               {"Broed (2e ei)", 2},
                                                               {"10 dagen broeden", 12},
                                                               {"Aangepikt", 19},
                                                               {"Uit", 20},
                                                               {"Jongen 7 dagen", 27},
                                                               {"Jongen 14 dagen", 34},
                                                               {"Jongen 21 dagen", 41},
                                                               {"Speenklaar", 46}}};
inline constexpr int kRijKoppelen = 0;
inline constexpr int kRijEi1 = 1;
inline constexpr int kRijBroed = 2;
inline constexpr int kRijUit = 5;

// The Dutch weekday in lower case ("maandag" .. "zondag").
QString WeekdagTekst(const QDate& d);

// The number of days from pairing to the first egg as typed: 10 when the
// text is not a whole number.
int AantalTotEi1(const QString& tekst);

class KoppelKalender {
public:
    // The first egg: the date from which every row follows; null when none.
    void SetEi1(const QDate& ei1) { ei1_ = ei1; }
    const QDate& Ei1() const { return ei1_; }
    // The first egg that makes row `rij` fall on `datum` with N days to the
    // first egg.
    static QDate Ei1Uit(int rij, const QDate& datum, int n);
    // The date of row `rij`; null when there is no first egg.
    QDate Datum(int rij, int n) const;
    bool Leeg() const { return !ei1_.isValid(); }
    void Wis() { ei1_ = QDate(); }

private:
    QDate ei1_;
};

// The printed lines of the calendar below its title, top to bottom: per
// date row the weekday right-aligned in 14, two blanks, the date text, two
// blanks and the caption; after the pairing row the number of days to the
// first egg.
QStringList KalenderRegels(const std::array<QString, 10>& datums, const std::array<QString, 10>& weekdagen,
                           const QString& aantalTotEi1);

// Draws the calendar page on a canvas whose document has begun: the title
// at 20 units down, the lines from 30 units every 5 units, all at 15 units
// across (x unit = page width / 196, y unit = page height / 290).
void PrintKalender(print::Canvas& canvas, const QStringList& regels);

}  // namespace breeding
