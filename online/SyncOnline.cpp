#include "online/SyncOnline.h"

#include <QDir>
#include <QFile>

#include "platform/fs/FindName.h"

namespace online {

void DeleteTempFiles() {
    static const char* const kNamen[] = {
        "tst", "tstBck", "tstBck1", "tstBck2", "tst0", "tstdc", "tstdc1", "tst1", "tstDV", "tstPDDat", "tstVXVersie",
        "tstUpdVersie", "tstPD", "tst1.csv", "tstVlu", "tstPres", "tstKoppels", "tstKweek", "UploadFotos.log",
        "DlPdDatum.log", "DlVxVersie.log", "UploadDuiven.log", "UploadDuifcodes.log", "UploadNaw.log",
        "UploadInstellingen.log", "UploadBCK.log", "ZoekBCK.log", "DownloadBCK.log", "UploadVluchten.log",
        "UploadPrestats.log", "UploadKoppels.log", "UploadKweek.log"};
    const QDir map = QDir::current();
    for (const char* naam : kNamen)
        for (const QString& b : fs::NamesLike(map.path(), QLatin1String(naam))) QFile::remove(map.filePath(b));
}

bool CheckPrestatiebestand(const QString&) { return false; }

bool CheckVersie(const QString&) { return false; }

bool UploadInstellingen() { return false; }

}  // namespace online
