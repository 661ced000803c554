#pragma once

// Names in a folder, found without regard to case: the files of the system
// came from a file system that ignored case, and their names are written in
// whatever case a user or an older edition chose.

#include <QString>
#include <QStringList>

namespace fs {

// Which entries of a folder take part.
enum class Entries {
    Files,  // files only (hidden and system files too)
    All,    // files, folders and links (dangling links too)
};

// Every entry of the folder whose name equals name without regard to case,
// in the folder's listing order.
QStringList NamesLike(const QString& folder, const QString& name, Entries entries = Entries::Files);

// The entry's name as the folder spells it: the exact spelling when that
// entry is there, else the first entry that equals name without regard to
// case; empty when there is none. A folder of "" is the current folder.
QString FindName(const QString& folder, const QString& name, Entries entries = Entries::Files);

}  // namespace fs
