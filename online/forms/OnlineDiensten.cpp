#include "online/forms/OnlineDiensten.h"

#include <QDir>

#include "core/Diensten.h"
#include "core/EditieMarkers.h"
#include "core/Settings.h"
#include "online/SyncOnline.h"

namespace online {

void InstallDiensten() {
    core::Diensten& d = core::GetDiensten();
    d.deleteTempFiles = [] { DeleteTempFiles(); };
    d.opruimenDownloads = [] {
        // At start the main window and its settings are not there yet: the
        // update key is read from the start folder's settings file itself.
        const Edition editie = core::KiesEditie(core::LeesEditieMarkers(QDir::currentPath()));
        const TSettingsFile settings(QStringLiteral("Settings.cfg"), editie, EditionCodePage(editie));
        OpruimenOnderbrokenDownloads(UpdateSleutel(&settings));
    };
    d.checkPrestatiebestand = [](const QString& jaar) { return CheckPrestatiebestand(jaar); };
    d.checkVersie = [](const QString& jaar) { return CheckVersie(jaar); };
    d.annuleerOnline = [] {
        if (TSyncOnline* dienst = Dienst()) dienst->Annuleer();
    };
    d.uploadInstellingen = [] { return UploadInstellingen(); };
    d.insturenTbotb = [](const QString& archief, const QString& seizoen) {
        TSyncOnline* dienst = Dienst();
        return dienst && dienst->UploadTbotb(archief, seizoen);
    };
}

}  // namespace online
