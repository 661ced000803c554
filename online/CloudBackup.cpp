/*
 * Sends a backup archive to the online service, asks for the list of stored backups and fetches
 * one back. Upload goes through the general endpoints; list and download share CloudBegin, which
 * checks the settings and starts a body with the fields both need. A reply is judged twice: first
 * the HTTP status, then the service's own code in the text. The small functions at the top take
 * the list's lines apart.
 */
#include "online/CloudBackup.h"

#include "core/Hulpfuncties.h"
#include "core/Melding.h"
#include "core/Settings.h"
#include "online/MD5_Module.h"
#include "online/ReplyInterpreter.h"
#include "online/SyncOnline.h"

#include <memory>

namespace online {

namespace {

const QString CRCR = QStringLiteral("\r\r");
constexpr int kMaxBackups = 10;

}  // namespace

QStringList CollectBackupLines(const QStringList& regels) {
    QStringList uit;
    for (const QString& regel : regels) {
        if (!regel.startsWith(QLatin1String("ID"))) continue;
        uit << regel;
        if (uit.size() == kMaxBackups) break;
    }
    return uit;
}

// mid counts from 0, hence 15, 41 and 72 for the characters 16, 42 and 73 of the header's
// description. Past the end of the line it gives a shorter or empty text, so no length check is
// needed.
CloudBackup LeesCloudBackup(const QString& regel) { return {regel.mid(15, 7), regel.mid(41, 12), regel.mid(72, 19)}; }

// Blanks go first, because a leading blank would shield the zeros behind it: "  00123" becomes
// "123".
QString CloudBackupId(const QString& id) { return core::StripLeadingZeros(id.trimmed()); }

QString sleutel::Mixin(int kind) { return QStringLiteral("OnlineMixin%1").arg(kind); }

QString TSyncOnline::HashText(const QString& tekst) {
    // The text is hashed as Latin-1, one byte per character, so this limit holds for the bytes
    // too. A longer text gives a message and an empty result.
    if (tekst.size() > 1024) {
        core::ShowMessage(QStringLiteral("Veldrinax error 3001: Inputstring for Hash is too long"));
        return {};
    }
    const QByteArray bytes = tekst.toLatin1();
    MD5 md5;
    md5.update(reinterpret_cast<const unsigned char*>(bytes.constData()), unsigned(bytes.size()));
    md5.finalize();
    // hex_digest hands over a buffer made with new[], so the owner must be the char[] form of
    // unique_ptr. fromLatin1 copies the text before the buffer goes.
    const std::unique_ptr<char[]> hex(md5.hex_digest());
    return QString::fromLatin1(hex.get());
}

// Digest of customer number, mixin and extra, joined in this order without separators. The last
// two are read per request kind, so a list and a download each use their own settings.
QString TSyncOnline::CloudPointer(int kind) const {
    const auto lees = [this](const QString& k) { return settings ? settings->ReadString(k) : QString(); };
    return HashText(eigenaar.klantnummer.trimmed() + lees(sleutel::Mixin(kind)) + lees(sleutel::Extra(kind)));
}

QString TSyncOnline::CloudUrl() const {
    if (!settings) return {};
    const QString adres = settings->ReadString(QLatin1String(sleutel::kCloudAdres)).trimmed();
    // The script is that of the list request for downloads as well; what differs between the two
    // is the kind given to Begin and the fields.
    return adres.isEmpty() ? QString() : adres + settings->ReadString(sleutel::Script(kBackupLijst)).trimmed();
}

bool TSyncOnline::UploadBackup(const QString& archief) {
    if (BaseAddress.isEmpty()) SetupEndpoints();
    // The owner is read afresh before the numbers are checked and before Begin starts the body.
    if (eigenaarBron) eigenaar = eigenaarBron();
    if (!IsIngesteld(false) || !NummersGeldig()) return false;
    TBody b = Begin(kBackupUpload, true, QStringLiteral("2020"));
    b.WriteFieldPart("Extra", Tekst8(settings ? settings->ReadString(sleutel::Extra(kBackupUpload)) : QString()));
    b.WriteZipPart(archief, 1, kCloudArchiefNaam);
    // The results of the separate Write calls are not looked at: the body remembers its first
    // refusal, so one check before sending covers them.
    if (!b.Goed()) {
        core::MessageBox(b.Fout(), QStringLiteral("Upload fout"), core::Icoon::Stop);
        return false;
    }
    const Uitkomst u = Stuur(kBackupUpload, b);
    // Status 200 says only that a reply came; the upload counts as done when InterpretReply gives
    // 0.
    if (u.status == 200) return InterpretReply(0) == 0;
    ToonFout(QStringLiteral("Uploaden beveiliging mislukt"), u);
    return false;
}

bool TSyncOnline::CloudBegin(int kind, QString& url, TBody& b) {
    if (eigenaarBron) eigenaar = eigenaarBron();
    url = CloudUrl();
    // On false the body is left untouched, so callers must stop there.
    if (!AdresIngesteld(url, sleutel::kCloudAdres, true) || !NummersGeldig()) return false;
    b = Begin(kind, true, QStringLiteral("2020"));
    b.WriteFieldPart("Extra", Tekst8(settings ? settings->ReadString(sleutel::Extra(kind)) : QString()));
    b.WriteFieldPart("Pointer", CloudPointer(kind).toLatin1());
    return true;
}

bool TSyncOnline::ListBackups(QStringList& lijst) {
    QString url;
    TBody b;
    if (!CloudBegin(kBackupLijst, url, b)) return false;
    const Uitkomst u = StuurNaar(kBackupLijst, url, b);
    if (u.status != 200) {
        ToonFout(QStringLiteral("Downloaden beveiliging mislukt"), u);
        return false;
    }
    const int code = InterpretReply(0);
    if (code == 6015) {
        core::MessageBox(QStringLiteral("Geen Cloud backup gevonden"), QStringLiteral("Veldrinax"), core::Icoon::Waarschuwing);
        // Having no backups is not a failure: the result is true and the list is left as the
        // caller gave it.
        return true;
    }
    if (code != 6010) return false;
    // Lines are appended, so a caller that wants just this reply passes an empty list.
    lijst << CollectBackupLines(frame.DocumentRegels());
    return true;
}

bool TSyncOnline::DownloadBackup(const QString& id, const TRequestFrame::Keuring& keur) {
    QString url;
    TBody b;
    if (!CloudBegin(kBackup, url, b)) return false;
    b.WriteFieldPart("ID", CloudBackupId(id).toLatin1());
    const Uitkomst u = StuurNaar(kBackup, url, b, QLatin1String(kCloudDownload), keur);
    if (u.status != 200) {
        ToonFout(QStringLiteral("Downloaden beveiliging mislukt"), u);
        return false;
    }
    // The reply was accepted as a file, so there is no service text to interpret.
    if (u.bestandGenomen) return true;
    // Not an archive that can be put back: the service's own error when it
    // sent one, else why the reply was refused. Nothing was replaced.
    const Scan scan = ScanReply(frame.DocumentRegels(), kBackup, editie);
    if (const auto m = MeldingVoorCode(scan.code, kBackup, editie, eigenaar.klantnummer, eigenaar.lidnummer, 0))
        core::MessageBox(m->tekst, m->caption, core::Icoon::Stop);
    else
        core::MessageBox(QStringLiteral("Downloaden beveiliging mislukt") + CRCR + u.bestandFout, QStringLiteral("Upload fout"),
                         core::Icoon::Stop);
    return false;
}

}  // namespace online
