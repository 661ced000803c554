#include "online/forms/OnlineDiensten.h"

#include "core/Diensten.h"
#include "online/Backup.h"
#include "online/SyncOnline.h"
#include "core/forms/Opstart.h"
#include "core/forms/hoofmenu.h"
#include "online/forms/Bericht.h"

#include <QDir>

namespace online {

void InstallDiensten() {
    // The notice window is one of the start's long-lived forms.
    core::RegistreerForm(QStringLiteral("fmBericht"), fmBericht);
    core::Diensten& d = core::GetDiensten();
    d.deleteOldBackups = [] { DeleteOldBackups(QDir::currentPath()); };
    // The automatic backup is made by a backup dialog that is never shown:
    // its photo choice is off. A damaged table stops it (see MakeAutoBackup).
    d.zipBestanden = [](const QString& archief, const QString& dataLocatie, QString* fout) {
        return MaakAutoBackup(archief, dataLocatie, fout) != 0;
    };
    d.deleteTempFiles = [] { DeleteTempFiles(); };
    d.checkPrestatiebestand = [](const QString& jaar) { return CheckPrestatiebestand(jaar); };
    d.checkVersie = [](const QString& jaar) { return CheckVersie(jaar); };
    d.uploadInstellingen = [] { return UploadInstellingen(); };
    d.toonBericht = [](const QString& caption, const QString& tekst) {
        // A program started without it makes it at its first use; it then
        // goes with the main window.
        if (!fmBericht) fmBericht = new TfmBericht(fmHoofdScherm);
        fmBericht->Toon(caption, tekst);
    };
    d.sluitBericht = [] {
        if (fmBericht) fmBericht->close();
    };
}

}  // namespace online
