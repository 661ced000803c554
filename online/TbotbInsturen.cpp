// Sending the TBOTB entry archive to the online service (request kind 18).

#include <QFileInfo>

#include "core/Melding.h"
#include "core/Settings.h"
#include "online/SyncOnline.h"

namespace online {

bool TSyncOnline::UploadTbotb(const QString& archief, const QString& seizoen) {
    Afgebroken = false;
    if (BaseAddress.isEmpty()) SetupEndpoints();
    if (!IsIngesteld(false) || !NummersGeldig()) return false;
    TBody b = Begin(kTbotb, true, QStringLiteral("2017"));
    b.WriteFieldPart("Jaar", seizoen.toLatin1());
    b.WriteFieldPart("Extra", Tekst8(settings ? settings->ReadString(sleutel::Extra(kTbotb)) : QString()));
    b.WriteZipPart(archief, 1, Tekst8(QFileInfo(archief).fileName()));
    const QString mislukt = QStringLiteral("Insturen TBOTB is mislukt");
    // A body that was refused (the archive unreadable) is not sent: the
    // frame says why, and so does the message.
    const Uitkomst u = Stuur(kTbotb, b);
    if (u.status != 200) {
        ToonFout(mislukt, u);
        return false;
    }
    // A marker of the service: the interpreter has said what went wrong.
    if (InterpretReply(1) > 0) return false;
    core::ShowMessage(QStringLiteral("Insturen TBOTB is voltooid"));
    return true;
}

}  // namespace online
