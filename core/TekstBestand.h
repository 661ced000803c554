#pragma once

// Lists saved as text: lines with CR LF in the Windows code page of the
// edition, written to a temporary file and renamed over the chosen name,
// so that a failed save leaves an existing file as it was.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>

namespace core {

using TextEncoder = std::function<QByteArray(const QString&)>;
// The code page of the edition's text files; nullptr (the start value)
// writes Latin-1 with "?" for characters it lacks.
void SetTextEncoder(TextEncoder encoder);

// Writes the lines, each ended by CR LF. False (and the reason in *error)
// when the file cannot be written.
bool SaveTextLines(const QString& path, const QStringList& lines, QString* error = nullptr);

}  // namespace core
