/*
 * Finds names in a folder without regard to case by comparing their case-folded keys. NamesLike
 * lists the folder on each call, while FolderNames keeps its listing as a hash for later look-ups.
 */
#include "platform/fs/FindName.h"

#include <QDir>
#include <QFileInfo>

namespace fs {

namespace {

QString FolderOrCurrent(const QString& folder) { return folder.isEmpty() ? QStringLiteral(".") : folder; }

QStringList Listing(const QString& folder, Entries entries) {
    const QDir::Filters filters = entries == Entries::Files
                                      ? QDir::Files | QDir::Hidden | QDir::System
                                      : QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot;
    return QDir(FolderOrCurrent(folder)).entryList(filters);
}

}  // namespace

QString CaseKey(const QString& name) { return name.toCaseFolded(); }

QStringList NamesLike(const QString& folder, const QString& name, Entries entries) {
    const QString key = CaseKey(name);
    QStringList found;
    for (const QString& entry : Listing(folder, entries))
        if (CaseKey(entry) == key) found.push_back(entry);
    return found;
}

FolderNames::FolderNames(const QString& folder, Entries entries) : folder_(FolderOrCurrent(folder)), entries_(entries) {}

QString FolderNames::Find(const QString& name) {
    if (name.isEmpty()) return {};
    const QFileInfo exact(QDir(folder_).filePath(name));
    // exists() follows a link and is false for a dangling one, so isSymLink() is needed to count
    // those under Entries::All.
    if (entries_ == Entries::Files ? exact.isFile() : (exact.exists() || exact.isSymLink())) return name;
    if (!first_) {
        first_.emplace();
        const QStringList entries = Listing(folder_, entries_);
        first_->reserve(entries.size());
        for (const QString& entry : entries) {
            const QString key = CaseKey(entry);
            // With both "Foto.jpg" and "FOTO.JPG" present, the one listed first stays; a plain
            // insert would let the last one win.
            if (!first_->contains(key)) first_->insert(key, entry);
        }
    }
    // A key that is not in the hash gives an empty QString, the answer for no match.
    return first_->value(CaseKey(name));
}

QString FindName(const QString& folder, const QString& name, Entries entries) {
    return FolderNames(folder, entries).Find(name);
}

}  // namespace fs
