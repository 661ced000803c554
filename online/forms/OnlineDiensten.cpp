#include "online/forms/OnlineDiensten.h"

#include "core/Diensten.h"
#include "online/SyncOnline.h"

namespace online {

void InstallDiensten() {
    core::Diensten& d = core::GetDiensten();
    d.deleteTempFiles = [] { DeleteTempFiles(); };
    d.checkPrestatiebestand = [](const QString& jaar) { return CheckPrestatiebestand(jaar); };
    d.checkVersie = [](const QString& jaar) { return CheckVersie(jaar); };
    d.uploadInstellingen = [] { return UploadInstellingen(); };
}

}  // namespace online
