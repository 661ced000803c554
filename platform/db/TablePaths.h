#pragma once

// TableFile::ResolvePath for many names: each folder is listed once, for
// every name of it that the folder does not spell as asked
// (fs::FolderNames). A restore resolves each of its members, and a folder
// may hold very many files.

#include <QString>

#include <map>

#include "platform/fs/FindName.h"

namespace db {

class TablePaths {
public:
    // As TableFile::ResolvePath(folder, fileName).
    QString Resolve(const QString& folder, const QString& fileName);

private:
    std::map<QString, fs::FolderNames> listed_;  // by the folder's absolute path
};

}  // namespace db
