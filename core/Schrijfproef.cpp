/*
 * Tests a folder by making an empty file there under a fresh work name and unlinking it at once,
 * with another name when the first is taken.
 */
#include "core/Schrijfproef.h"
#include "platform/fs/WorkNames.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace core {

const fs::TempName& SchrijfproefNaam() {
    static const fs::TempName kind(".vuda-schrijfproef-XXXXXXXX");
    return kind;
}

namespace {

[[maybe_unused]] const fs::KnownWorkName kBekend(SchrijfproefNaam());

}  // namespace

bool KanSchrijvenIn(const QString& map, QString* oorzaak) {
    const QDir folder(map.isEmpty() ? QStringLiteral(".") : map);
    // Starting at EEXIST lets the loop begin; any other error ends it, and a hundredth taken name
    // leaves EEXIST as the cause.
    int fout = EEXIST;
    // A new name each time: a name another check or job holds is left to it.
    for (int poging = 0; poging < 100 && fout == EEXIST; ++poging) {
        const QByteArray pad = QFile::encodeName(folder.absoluteFilePath(SchrijfproefNaam().Make({})));
        // O_EXCL refuses an existing name, so the unlink removes only a file made here.
        const int fd = ::open(pad.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (fd >= 0) {
            ::unlink(pad.constData());
            ::close(fd);
            return true;
        }
        fout = errno;
    }
    if (oorzaak) *oorzaak = fs::Cause(fout);
    return false;
}

}  // namespace core
