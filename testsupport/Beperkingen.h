#pragma once

#include <QString>
#include <cstdint>

// Conditions that tests of failures need: a folder the program may not
// write in, and a disk that fills up. Both hold for the life of the object.
namespace testsupport {

// Makes the folder read-only (mode 0555). When the tests run as root, whose
// rights would pass over the mode, the calling thread also gives up those
// rights until the object goes (other threads keep them).
class ReadOnlyFolder {
public:
    explicit ReadOnlyFolder(const QString& path);
    ~ReadOnlyFolder();
    ReadOnlyFolder(const ReadOnlyFolder&) = delete;
    ReadOnlyFolder& operator=(const ReadOnlyFolder&) = delete;

private:
    QString path_;
    uint32_t saved_[6] = {};
    bool capsDropped_ = false;
};

// Files of the whole process may grow to at most this many bytes (a full
// disk): a write beyond fails with "File too large" instead of ending the
// process.
class DiskFull {
public:
    explicit DiskFull(long long maxBytes);
    ~DiskFull();
    DiskFull(const DiskFull&) = delete;
    DiskFull& operator=(const DiskFull&) = delete;

private:
    long long savedSoft_ = 0;
    void (*savedHandler_)(int) = nullptr;
};

}  // namespace testsupport
