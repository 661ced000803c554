#pragma once

#include <QByteArray>
#include <QString>

#include <string>

namespace testsupport {

// A temporary folder that becomes the current folder for the life of the
// object (the program's start folder in a test); removed afterwards.
class TempFolder {
public:
    explicit TempFolder(bool makeCurrent = true);
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const QString& Path() const { return path_; }
    QString File(const QString& name) const;
    // Writes a small file (for markers and settings files).
    void Write(const QString& name, const QByteArray& content) const;
    // Writes a small shell script that may be run (a stand-in for a program);
    // returns its absolute path.
    QString WriteProgram(const QString& name, const QByteArray& script) const;

private:
    QString path_;
    QString previous_;
    bool madeCurrent_;
};

// The whole file; empty when it cannot be read.
QByteArray ReadFile(const QString& path);

// The names in the folder, hidden ones too, in name order, in one string
// with a space between.
std::string Entries(const QString& folder);

// Folder of the source tree and of the build tree, for test data.
QString SourceDir();
QString BinaryDir();

}  // namespace testsupport
