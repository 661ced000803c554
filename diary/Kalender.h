#pragma once

// The diary's calendars drawn on a landscape page of 290 by 196 units: the
// month with the entry texts in its day cells, and the week of a Monday
// with a box per day. Only the one-line texts of the entries appear; a text
// is cut at its cell's edge and the texts that do not fit are left out.

#include <QDate>
#include <QStringList>

#include <array>

namespace print {
class Canvas;
}

namespace diary {

// The line printed under both calendars.
QString KalenderVoettekst();

// teksten: the entry texts per day of the month (index 0 unused).
void TekenMaandKalender(print::Canvas& c, int jaar, int maand, const std::array<QStringList, 32>& teksten);
// teksten: the entry texts of Monday to Sunday.
void TekenWeekKalender(print::Canvas& c, const QDate& maandag, const std::array<QStringList, 7>& teksten);

}  // namespace diary
