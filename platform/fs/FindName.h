#pragma once

// Names in a folder, found without regard to case: the files of the system
// came from a file system that ignored case, and their names are written in
// whatever case a user or an older edition chose.

#include <QHash>
#include <QString>
#include <QStringList>

#include <optional>

namespace fs {

// Which entries of a folder take part.
enum class Entries {
    Files,  // files only (hidden and system files too)
    All,    // files, folders and links (dangling links too)
};

// The one form of every spelling of a name without regard to case: two
// names are the same name here exactly when their keys are equal (each
// character folded as QString's comparison without regard to case folds it).
QString CaseKey(const QString& name);

// Every entry of the folder whose name equals name without regard to case,
// in the folder's listing order.
QStringList NamesLike(const QString& folder, const QString& name, Entries entries = Entries::Files);

// The entry's name as the folder spells it: the exact spelling when that
// entry is there, else the first entry that equals name without regard to
// case; empty when there is none. A folder of "" is the current folder.
QString FindName(const QString& folder, const QString& name, Entries entries = Entries::Files);

// FindName for many names of one folder: the folder is listed once, at the
// first name it does not hold as spelled, and each other spelling is then
// one look-up. A folder may hold very many files, and a restore asks for
// each of its own. The exact spelling is asked of the folder each time; a
// name that only another spelling finds is found as the folder was listed.
class FolderNames {
public:
    explicit FolderNames(const QString& folder, Entries entries = Entries::Files);
    QString Find(const QString& name);

private:
    QString folder_;
    Entries entries_;
    std::optional<QHash<QString, QString>> first_;  // by CaseKey: the first entry of the listing
};

}  // namespace fs
