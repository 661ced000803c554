#pragma once

// The cloud backups of the online service: the archive the cloud backup
// sends, the archive a download brings, and the reading of the service's
// list of the account's backups. The requests themselves are members of
// TSyncOnline (UploadBackup, ListBackups, DownloadBackup).
//
// A list reply is a text of lines; a line holding "UPL_6A" says that the
// account has no backup, and each backup is a line that begins with "ID"
// and holds "Datum", with the backup's id in characters 16-22, a further
// field in 42-53 and the date and time in 73-91 (1-based).

#include <QString>
#include <QStringList>

namespace online {

// The archive the developer's test item sends, when the developer put one
// in the current folder (the cloud backup itself sends an archive it packs
// under a name of its own).
inline constexpr char kTestArchief[] = "~Pluvak9.bck";
// The name of a cloud backup's archive in the request.
inline constexpr char kCloudArchiefNaam[] = "Pluvak9.bck";
// Where a cloud backup is downloaded to, in the start folder.
inline constexpr char kCloudDownload[] = "Pluvak9Cloud.BCK";

// The lines of a list reply that begin with "ID", whole, in reply order; at
// most 10.
QStringList CollectBackupLines(const QStringList& regels);

// One backup of the list: the fields of its line (a shorter line gives
// shorter or empty texts).
struct CloudBackup {
    QString id;     // characters 16-22
    QString derde;  // characters 42-53 (kept, not used)
    QString datum;  // characters 73-91
};
CloudBackup LeesCloudBackup(const QString& regel);

// The id as it is sent: blanks and leading zeros removed, "0" when nothing remains.
QString CloudBackupId(const QString& id);

}  // namespace online
