#pragma once

// The results text file "Prestats.pr6": one line per result of one bird in
// one flight, with the flight's data and eight levels of prize, birds
// competing and points; a header line names the eight levels.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include "imports/Schrijver.h"
#include "platform/text/CodePage.h"

namespace imports {

inline constexpr int kPrestatsNiveaus = 8;

// The lines of the file (CR LF, CR or LF end a line).
QStringList LeesPrestatsRegels(const QByteArray& bytes, text::CodePage codePage);

// The header is the first line beginning with "#"; -1 when there is none.
// Its names of file levels 1 to 8 stand at columns 9n + 8 (8 characters).
int PrestatsHeader(const QStringList& regels);
QStringList PrestatsNiveauNamen(const QString& header);

// One line: skipped (comment, header), refused with a reason (a blank line
// too: every line that is neither is a record), or the flight, result and
// bird it writes. Only the level fields of mapped
// file levels are read.
GelezenRecord LeesPrestatsRecord(const QString& regel, const Toewijzing& toewijzing);

ImportVerslag ImporteerPrestatsPr6(const QStringList& regels, const Toewijzing& toewijzing, ImportTabellen& tabellen,
                                   const Voortgang& voortgang = {});

}  // namespace imports
