#pragma once

// An ext4 disk of its own in a file of the test's (128-byte inodes, so
// whole-second times, as `mkfs.ext4 -I 128` makes it), mounted on a loop
// device while the object lives (root, mkfs.ext4 and loop devices needed:
// `mounted` says whether it is). Its journal is written only every 60 s but
// where a program syncs, so that what a program did not sync is not on the
// disk yet: what a power cut leaves of it is its image copied at that moment
// (Copy), mounted in its place (Remount). Its lost+found is taken away, so
// that the disk holds only what the test lays on it.

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QString>

#include <sys/stat.h>

namespace testsupport {

struct LoopDisk {
    // The image `image` of `bytes` (sparse: only what is written takes room),
    // mounted on the folder `mount` (made where missing).
    LoopDisk(const QString& image, const QString& mount, qint64 bytes = 16 << 20) : image(image), mount(mount) {
        QDir().mkpath(mount);
        QFile f(image);
        if (!f.open(QIODevice::WriteOnly) || !f.resize(bytes)) return;
        f.close();
        if (QProcess::execute("mkfs.ext4", {"-q", "-I", "128", image}) != 0) return;
        mounted = Mount(image) && QDir(mount).rmdir("lost+found");
    }
    ~LoopDisk() {
        if (mounted) QProcess::execute("umount", {mount});
    }
    LoopDisk(const LoopDisk&) = delete;
    LoopDisk& operator=(const LoopDisk&) = delete;

    bool Mount(const QString& from) {
        return QProcess::execute("mount", {"-o", "loop,commit=60", from, mount}) == 0 && DeviceOf(mount) != DeviceOf(image);
    }
    // The image as the disk holds it this moment.
    bool Copy() { return QProcess::execute("cp", {image, image + ".na-stroomuitval"}) == 0; }
    // The copy mounted in the disk's place.
    bool Remount() {
        mounted = QProcess::execute("umount", {mount}) == 0 && Mount(image + ".na-stroomuitval");
        return mounted;
    }

    static dev_t DeviceOf(const QString& path) {
        struct stat st {};
        return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_dev : 0;
    }

    QString image, mount;
    bool mounted = false;
};

}  // namespace testsupport
