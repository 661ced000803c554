#pragma once

// The work of the bulk pigeon-code form that is not its window: the rule of
// its year box and the replacement of one pigeon code by another in every
// bird of the pigeon file.

#include <QString>
#include <QStringList>

#include "pigeons/Bijgewerkt.h"

namespace db {
class Dataset;
}

namespace pigeons {

// The bulk form's year box when it is left: empty becomes "1900", "0000"
// stays; a number n becomes 2000 + n below 21, 1900 + n from 21 to 99,
// "0000" (every year) from 100 to 999, and stays from 1000 on. Anything
// that is not a number counts as empty.
QString DfcToevJaar(const QString& tekst);

// The code of a code box entry ("K - Kweek"): its first character; empty
// when no entry is chosen.
QString CodeVanKeuze(const QString& entry);

// One bird's ten codes after replacing `oud` by `nieuw`: every code equal to
// the old one becomes the new one; when one did and the new code is not
// empty, the new code is kept only in the first field that holds it.
// Trailing blanks are not significant, so a blank new code empties the
// fields. True when anything changed.
bool VervangCode(QStringList& codes, const QString& oud, const QString& nieuw);

// Replaces `oud` by `nieuw` in Duifcode1 to Duifcode10 of every record of
// the dataset from the first (the caller has switched its filter off),
// writing only the birds that change, all in one transaction. A bird without
// year or ring (which the key rule never writes) is left as it is. An empty
// old code, or one equal to the new, changes nothing. The number of birds
// changed (aantal and geschreven), and the birds another workstation changed between the
// read and the write, which keep their codes (see Bijgewerkt). A failure of
// the table writes nothing and reaches the caller.
Bijgewerkt VervangDuifcodes(db::Dataset& ds, const QString& oud, const QString& nieuw);

}  // namespace pigeons
