#pragma once

// The results of a bird's brothers and sisters: every other bird of the
// pigeon file that shares its father or its mother, with its best results,
// as the text that the list viewer shows.

#include <QString>
#include <QVariant>
#include <functional>

namespace db {
class Dataset;
}

namespace lists {

// The best-results text of a bird (organisation, year, ring); empty when it
// has none worth listing.
using BestePrestatiesFn = std::function<QString(const QString& organ, int jaar, const QString& ring)>;

// The relation of a sibling: "Broer" for "M", "Zuster" for "V", else
// "Broer/Zuster"; "1/2-" in front unless both parents are shared.
QString Verwantschap(const QString& geslacht, bool volle);

// The text for the bird `duif` stands on: its ring text, "Prestaties broers
// en zusters", an empty line, then per sibling with results its relation and
// ":", its ring text, its name when it has one, the best-results text and an
// empty line. Siblings are walked in the order of the pigeon file through a
// cursor of their own; `opSibling` (may be empty) is told each sibling's key
// before its results are asked.
QString BroersZustersTekst(db::Dataset& duif, const BestePrestatiesFn& bestePrestaties,
                           const std::function<void(const QVariantList& sleutel)>& opSibling = {});

}  // namespace lists
