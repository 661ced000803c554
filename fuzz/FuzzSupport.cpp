/*
 * Gives the fuzz targets one temporary folder per process, made on first use, with helpers to
 * write an input into it and to empty it between runs.
 */
#include "fuzz/FuzzSupport.h"

#include <QDir>
#include <QFile>

namespace fuzzsupport {

const QString& ScratchFolder() {
    // /dev/shm keeps the many small files of a fuzz run off the disk.
    static QTemporaryDir dir(QDir("/dev/shm").exists() ? "/dev/shm/vuda-fuzz-XXXXXX" : QDir::tempPath() + "/vuda-fuzz-XXXXXX");
    static const QString path = dir.path();
    FUZZ_CHECK(dir.isValid());
    return path;
}

QString WriteScratchFile(const QString& name, const QByteArray& bytes) {
    const QString path = ScratchFolder() + u'/' + name;
    QFile file(path);
    FUZZ_CHECK(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    FUZZ_CHECK(file.write(bytes) == bytes.size());
    file.close();
    return path;
}

void EmptyFolder(const QString& folder) {
    QDir dir(folder);
    // Hidden and System are needed to list dot files and broken links too.
    const QFileInfoList entries = dir.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo& entry : entries) {
        // isDir follows links, so without the second test a link to a folder would have its target
        // emptied.
        if (entry.isDir() && !entry.isSymLink())
            QDir(entry.absoluteFilePath()).removeRecursively();
        else
            QFile::remove(entry.absoluteFilePath());
    }
}

}  // namespace fuzzsupport
