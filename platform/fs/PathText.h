#pragma once

// A path written into one line of plain text and read back whole: its bytes
// on the disk percent-encoded, "/" kept. Any name a folder can have (control
// characters, a newline, bytes that are no UTF-8) goes into a line of a
// file or a zip comment, which takes only text, and comes back as it was.
// The swap's plan and the marks of its work folders name their folders so;
// so does the note a given-up restore keeps of the folder each file came
// from.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace fs {

QByteArray PathAsText(const QString& path);

// The path that such a text names; false where it names none (its bytes
// hold a NUL, which no name on the disk can).
bool PathFromText(QByteArrayView text, QString* path);

// A path in the words of a message, the one way every message shows one:
// separators as the system writes them, and each control character (below
// 32, 127, 128 to 159) by its code, "<27>", so that a message never carries
// an escape a screen acts on (a message box shows nothing for it, naming a
// folder that is not there) and never breaks a path at a newline; the user
// can still find the folder by it.
QString Shown(const QString& path);

// Any text from outside (a name in an archive, a file's name) shown so, as
// it is.
QString ShownText(QStringView text);

}  // namespace fs
