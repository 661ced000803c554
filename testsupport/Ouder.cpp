/*
 * Sets access and change times back from the present clock, going down through folders by
 * recursion.
 */
#include "testsupport/Ouder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>

namespace testsupport {

bool MaakOuder(const QString& pad, std::chrono::seconds hoeveel) {
    struct timespec nu {};
    ::clock_gettime(CLOCK_REALTIME, &nu);
    const time_t toen = nu.tv_sec - time_t(hoeveel.count());
    const struct timespec tijden[2] = {{toen, 0}, {toen, 0}};
    const QFileInfo info(pad);
    // A failure is remembered but does not stop the loop, so the remaining entries are still set.
    bool gezet = true;
    // A link to a folder is not entered; only the link's own time changes.
    if (info.isDir() && !info.isSymLink())
        for (const QString& naam : QDir(pad).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))
            gezet = MaakOuder(QDir(pad).filePath(naam), hoeveel) && gezet;
    return ::utimensat(AT_FDCWD, QFile::encodeName(pad).constData(), tijden, AT_SYMLINK_NOFOLLOW) == 0 && gezet;
}

}  // namespace testsupport
