#include "platform/fs/Cause.h"

#include <cerrno>

namespace fs {

QString Cause(int number) {
    switch (number) {
        case ENOSPC:
        case EDQUOT:
        case EFBIG: return QStringLiteral("de schijf is vol");
        case EACCES:
        case EPERM: return QStringLiteral("geen schrijfrechten");
        case EROFS: return QStringLiteral("de schijf is alleen te lezen");
        case EISDIR: return QStringLiteral("is een map");
        case ENOENT:
        case ENOTDIR: return QStringLiteral("de map bestaat niet");
        case EXDEV: return QStringLiteral("ligt op een andere schijf");
        case ELOOP: return QStringLiteral("te veel koppelingen na elkaar");
        case ENAMETOOLONG: return QStringLiteral("de naam is te lang");
        case EEXIST: return QStringLiteral("geen vrije tijdelijke naam");
        case EIO: return QStringLiteral("de schijf gaf een lees- of schrijffout");
        case EWOULDBLOCK: return QStringLiteral("een ander programma gebruikt het");
        case ENOLCK: return QStringLiteral("de schijf kan geen bestanden vergrendelen");
        default: return QStringLiteral("systeemfout %1").arg(number);
    }
}

}  // namespace fs
