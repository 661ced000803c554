#pragma once

// The one place where the font names of the printed pages meet the fonts
// that are installed: Liberation Sans, Mono and Serif have the metrics of
// the faces the layouts were made for; faces that are not free print in
// Liberation Mono.

#include <QFont>
#include <QString>

namespace print {

struct Font;

// "Arial" -> "Liberation Sans", "Courier New" -> "Liberation Mono",
// "Times New Roman" -> "Liberation Serif", anything else -> "Liberation Mono".
QString FontFamily(const QString& name);

// A QFont for the family of the name, in points, with the style bits of Font.
QFont MakeFont(const Font& font);

}  // namespace print
