#include "platform/fs/FindName.h"

#include <QDir>
#include <QFileInfo>

namespace fs {

namespace {
QString FolderOrCurrent(const QString& folder) { return folder.isEmpty() ? QStringLiteral(".") : folder; }
}  // namespace

QStringList NamesLike(const QString& folder, const QString& name, Entries entries) {
    const QDir::Filters filters = entries == Entries::Files
                                      ? QDir::Files | QDir::Hidden | QDir::System
                                      : QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot;
    QStringList found;
    for (const QString& entry : QDir(FolderOrCurrent(folder)).entryList(filters))
        if (entry.compare(name, Qt::CaseInsensitive) == 0) found.push_back(entry);
    return found;
}

QString FindName(const QString& folder, const QString& name, Entries entries) {
    if (name.isEmpty()) return {};
    const QFileInfo exact(QDir(FolderOrCurrent(folder)).filePath(name));
    if (entries == Entries::Files ? exact.isFile() : (exact.exists() || exact.isSymLink())) return name;
    const QStringList like = NamesLike(folder, name, entries);
    return like.isEmpty() ? QString() : like.front();
}

}  // namespace fs
