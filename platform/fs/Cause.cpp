/*
 * Turns failures into short Dutch causes by way of one switch on errno numbers. Qt's file, process
 * and temporary-folder objects give a message rather than a number, so their overloads first
 * recover the number by comparing that message with the system's own texts. Where a number is
 * found it goes to the switch, except for a few cases that need other words for a file or a
 * program. Where none is found, the file and process overloads fall back on Qt's error kind, and
 * the temporary folder on a general text.
 */
#include "platform/fs/Cause.h"

#include <QDir>
#include <QFileDevice>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <cerrno>

namespace fs {

namespace {

// The numbers the table words; a failure with another number says its number.
constexpr int kWorded[] = {ENOSPC, EDQUOT,       EFBIG,  EACCES,      EPERM, EROFS,  EISDIR, ENOENT,    ENOTDIR,
                           EXDEV,  ELOOP,        EEXIST, ENAMETOOLONG, EIO,   EWOULDBLOCK, ENOLCK, EMFILE, ENFILE,
                           ENOMEM, EBUSY,        ENOEXEC, ENOTEMPTY, ENODEV, ENXIO};

// The number behind a message Qt made of the system's own text for it (a
// file's "No space left on device", a program's "execve: No such file or
// directory"); 0 when the message holds none the table words.
int NumberIn(const QString& qtMessage) {
    if (qtMessage.isEmpty()) return 0;
    // The comparison is on the end of the message because Qt may put a prefix before the system's
    // text: "execve: No such file or directory" still yields ENOENT. A number added to the switch
    // in Cause must be added to kWorded too, or a Qt message that carries it is not recognised
    // here.
    for (const int number : kWorded)
        if (qtMessage.endsWith(qt_error_string(number))) return number;
    return 0;
}

}  // namespace

QString Cause(int number, Doing doing) {
    // Only the numbers whose words differ for a read are answered here; the others fall through to
    // the shared switch. EACCES gives "geen leesrechten" for a read and "geen schrijfrechten" for
    // a write.
    if (doing == Doing::Reading) {
        switch (number) {
            case EACCES:
            case EPERM: return QStringLiteral("geen leesrechten");
            case EFBIG: return QStringLiteral("het bestand is te groot");
            default: break;
        }
    }
    switch (number) {
        case ENOSPC:
        case EDQUOT:
        case EFBIG: return QStringLiteral("de schijf is vol");
        case EACCES:
        case EPERM: return QStringLiteral("geen schrijfrechten");
        case EROFS: return QStringLiteral("de schijf is alleen te lezen");
        case EISDIR: return QStringLiteral("is een map");
        // Creating a file fails with ENOENT when a folder on its path is missing, hence the folder
        // wording. The overload for files answers first when only the file itself is absent.
        case ENOENT:
        case ENOTDIR: return QStringLiteral("de map bestaat niet");
        case EXDEV: return QStringLiteral("ligt op een andere schijf");
        case ELOOP: return QStringLiteral("te veel koppelingen na elkaar");
        case ENAMETOOLONG: return QStringLiteral("de naam is te lang");
        case EEXIST: return QStringLiteral("geen vrije tijdelijke naam");
        case EIO: return QStringLiteral("de schijf gaf een lees- of schrijffout");
        // flock with LOCK_NB gives this number when another holder has the lock.
        case EWOULDBLOCK: return QStringLiteral("een ander programma gebruikt het");
        case ENOLCK: return QStringLiteral("de schijf kan geen bestanden vergrendelen");
        case EMFILE:
        case ENFILE: return QStringLiteral("te veel bestanden tegelijk open");
        case ENOMEM: return QStringLiteral("te weinig geheugen");
        case EBUSY: return QStringLiteral("het is in gebruik");
        case ENOEXEC: return QStringLiteral("geen programma dat gestart kan worden");
        case ENOTEMPTY: return QStringLiteral("de map is niet leeg");
        case ENODEV:
        case ENXIO: return QStringLiteral("geen gewoon bestand");
        default: return QStringLiteral("systeemfout %1").arg(number);
    }
}

QString Cause(const QFileDevice& file, Doing doing) {
    if (const int number = NumberIn(file.errorString())) {
        // A name that is not there in a folder that is: the file is missing.
        if (number == ENOENT && !file.fileName().isEmpty() && QFileInfo(file.fileName()).absoluteDir().exists())
            return QStringLiteral("het bestand bestaat niet");
        return Cause(number, doing);
    }
    // Reached only when the message held no known system text, so the error kind is all that is
    // left to go by.
    switch (file.error()) {
        case QFileDevice::ReadError: return QStringLiteral("het bestand kan niet gelezen worden");
        case QFileDevice::WriteError: return QStringLiteral("het bestand kan niet geschreven worden");
        case QFileDevice::FatalError: return Cause(EIO);
        case QFileDevice::ResourceError: return QStringLiteral("te weinig ruimte of geheugen");
        case QFileDevice::OpenError: return QStringLiteral("het bestand kan niet geopend worden");
        case QFileDevice::AbortError: return QStringLiteral("afgebroken");
        case QFileDevice::TimeOutError: return QStringLiteral("de tijd is verstreken");
        case QFileDevice::RemoveError: return QStringLiteral("het bestand kan niet verwijderd worden");
        case QFileDevice::RenameError: return QStringLiteral("het bestand kan niet hernoemd worden");
        case QFileDevice::PositionError: return QStringLiteral("de plaats in het bestand kan niet gezet worden");
        case QFileDevice::ResizeError: return QStringLiteral("de grootte van het bestand kan niet gezet worden");
        case QFileDevice::PermissionsError: return QStringLiteral("de rechten van het bestand kunnen niet gezet worden");
        case QFileDevice::CopyError: return QStringLiteral("het bestand kan niet gekopieerd worden");
        // Every kind is listed instead of using a default, so a compiler that checks enum switches
        // can point out a kind not handled here.
        case QFileDevice::NoError:
        case QFileDevice::UnspecifiedError: break;
    }
    return QStringLiteral("onbekende fout");
}

QString Cause(const QProcess& process) {
    switch (const int number = NumberIn(process.errorString())) {
        case 0: break;
        // The shared switch would speak of a missing folder here, and of write permission for the
        // two numbers below, which would mislead about a program that did not start.
        case ENOENT: return QStringLiteral("het programma is niet gevonden");
        case EACCES:
        case EPERM: return QStringLiteral("geen rechten om het programma te starten");
        default: return Cause(number);
    }
    switch (process.error()) {
        case QProcess::FailedToStart: return QStringLiteral("het programma kan niet gestart worden");
        case QProcess::Crashed: return QStringLiteral("het programma is vastgelopen");
        case QProcess::Timedout: return QStringLiteral("het programma antwoordt niet op tijd");
        case QProcess::WriteError: return QStringLiteral("het programma neemt geen invoer aan");
        case QProcess::ReadError: return QStringLiteral("de uitvoer van het programma kan niet gelezen worden");
        case QProcess::UnknownError: break;
    }
    return QStringLiteral("onbekende fout");
}

QString Cause(const QTemporaryDir& folder) {
    if (const int number = NumberIn(folder.errorString())) return Cause(number);
    return QStringLiteral("onbekende fout");
}

}  // namespace fs
