/*
 * Fills the core's callback table with small lambdas, so that code knowing only core/Diensten.h
 * can reach the online functions; the two that need the service object look it up at the moment of
 * the call.
 */
#include "online/forms/OnlineDiensten.h"

#include "core/Diensten.h"
#include "online/SyncOnline.h"

namespace online {

void InstallDiensten() {
    core::Diensten& d = core::GetDiensten();
    d.deleteTempFiles = [] { DeleteTempFiles(); };
    d.checkPrestatiebestand = [](const QString& jaar) { return CheckPrestatiebestand(jaar); };
    d.checkVersie = [](const QString& jaar) { return CheckVersie(jaar); };
    d.annuleerOnline = [] {
        if (TSyncOnline* dienst = Dienst()) dienst->Annuleer();
    };
    d.uploadInstellingen = [] { return UploadInstellingen(); };
    d.insturenTbotb = [](const QString& archief, const QString& seizoen) {
        // Without a service the answer is false, just as for an upload that failed.
        TSyncOnline* dienst = Dienst();
        return dienst && dienst->UploadTbotb(archief, seizoen);
    };
}

}  // namespace online
