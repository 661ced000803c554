/*
 * Gives a test a folder of its own under the system's temporary folder, and small helpers to fill
 * and read files. The constructor makes the folder and may step into it; the destructor steps back
 * and removes it with all it holds.
 */
#include "testsupport/TempFolder.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QUuid>

namespace testsupport {

TempFolder::TempFolder(bool makeCurrent) : madeCurrent_(makeCurrent) {
    QString base = QDir::tempPath() + "/vuda-test-" + QUuid::createUuid().toString(QUuid::Id128).left(12);
    QDir().mkpath(base);
    // Resolved only after mkpath, since canonicalPath gives an empty text for a folder that
    // doesn't exist.
    path_ = QDir(base).canonicalPath();
    previous_ = QDir::currentPath();
    if (madeCurrent_) QDir::setCurrent(path_);
}

TempFolder::~TempFolder() {
    // Steps out first, so that the process isn't left in a folder that is gone.
    if (madeCurrent_) QDir::setCurrent(previous_);
    QDir(path_).removeRecursively();
}

QString TempFolder::File(const QString& name) const { return path_ + "/" + name; }

void TempFolder::Write(const QString& name, const QByteArray& content) const {
    QFile f(File(name));
    // `name` may hold subfolders, as in "a/b.ini"; they are made here.
    QDir().mkpath(QFileInfo(f).absolutePath());
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate)) f.write(content);
}

QString TempFolder::WriteProgram(const QString& name, const QByteArray& script) const {
    Write(name, "#!/bin/sh\n" + script);
    QFile::setPermissions(File(name), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return File(name);
}

QString SourceDir() { return qEnvironmentVariable("VUDA_SOURCE_DIR", QStringLiteral(".")); }
QString BinaryDir() { return qEnvironmentVariable("VUDA_BINARY_DIR", QStringLiteral(".")); }

QByteArray ReadFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

std::string Entries(const QString& folder) {
    return QDir(folder)
        .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name)
        .join(u' ')
        .toStdString();
}

}  // namespace testsupport
