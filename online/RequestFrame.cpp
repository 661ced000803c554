/*
 * Sends one POST at a time and delivers the reply in memory or in a file. Post, PostNaarTijdelijk
 * and PostNaarBestand all come together in Stuur, which resets the shared RequestKind, DisplayMemo
 * and DocumentMemo, runs the client and fills the Uitkomst. PostNaarBestand adds the steps around
 * a download: a temporary file beside the target, the caller's check, and only then the
 * replacement.
 */
#include "online/RequestFrame.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>

#include "platform/fs/PathText.h"
#include "platform/fs/Replace.h"
#include "platform/fs/WorkNames.h"
#include "platform/net/Cause.h"

#include <algorithm>
#include <limits>

namespace online {

namespace {

// Upper bound on what is read back into DocumentMemo from a reply saved to a file, so that a large
// download is not loaded whole.
constexpr qint64 kTekstVanBestand = 64 * 1024;

// The one name a download had in earlier versions, "~<target>.part", which
// RuimTijdelijkeOp clears: on the program's list of work names.
[[maybe_unused]] const fs::KnownWorkName kEerdereNaam("~%1.part");

// Cuts at the first NUL byte, so a binary reply leaves only its start as text; without a NUL all
// of it stays.
QByteArray TotNul(const QByteArray& bytes) {
    const qsizetype nul = bytes.indexOf('\0');
    return nul < 0 ? bytes : bytes.left(nul);
}

}  // namespace

// The names are relative paths. The extension is appended as given, so it must bring its own dot.
// An unknown kind gives an empty name, which MaxAntwoord treats as a reply without a file.
QString ReplyFile(int kind, const QString& lidnummer, const QString& extensie) {
    switch (kind) {
    case kDuiven: return QStringLiteral("UploadDuiven.log");
    case kDuifcodes: return QStringLiteral("UploadDuifcodes.log");
    case kFotos: return QStringLiteral("UploadFotos.log");
    case kPrestatiebestand: return QStringLiteral("tmp/") + lidnummer + extensie;
    case kNaw: return QStringLiteral("UploadNaw.log");
    case kPrestatieDatum: return QStringLiteral("DlPdDatum.log");
    case kVersie: return QStringLiteral("DlVxVersie.log");
    case kUpdate: return QStringLiteral("kvupd9.exe");
    case kInstellingen: return QStringLiteral("UploadInstellingen.log");
    case kBackupUpload: return QStringLiteral("UploadBCK.log");
    case kBackupLijst: return QStringLiteral("ZoekBCK.log");
    case kBackup: return QStringLiteral("Pluvak9Cloud.BCK");
    case kVluchten: return QStringLiteral("UploadVluchten.log");
    case kPrestaties: return QStringLiteral("UploadPrestats.log");
    case kKoppels: return QStringLiteral("UploadKoppels.log");
    case kKweek: return QStringLiteral("UploadKweek.log");
    default: return {};
    }
}

// Stuur uses this name only for a body that contains files, places it in the current folder and
// removes it after the request.
QString BodyFile(int kind) {
    switch (kind) {
    case kBackupUpload: return QStringLiteral("TstBck");
    case kBackupLijst: return QStringLiteral("TstBck1");
    case kBackup: return QStringLiteral("TstBck2");
    default: return QStringLiteral("tst%1").arg(kind);
    }
}

// Latin-1 gives one character for each byte, so the conversion cannot fail. Empty input gives an
// empty list, and a final line end adds no empty line.
QStringList ReplyLines(const QByteArray& tekst) {
    QString s = QString::fromLatin1(TotNul(tekst));
    s.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    s.replace(u'\r', u'\n');
    QStringList regels = s.split(u'\n');
    if (!regels.isEmpty() && regels.last().isEmpty()) regels.removeLast();
    return regels;
}

TRequestFrame::TRequestFrame() = default;

QStringList TRequestFrame::DocumentRegels() const { return ReplyLines(DocumentMemo); }

qint64 TRequestFrame::MaxAntwoord(int kind, const QString& doel) const {
    if (doel.isEmpty()) return maxTekst;
    switch (kind) {
    case kPrestatiebestand: return maxPrestatiebestand;
    case kUpdate: return maxInstaller;
    case kBackup: {
        // An archive may be as large as the loft; it may not fill the disk.
        const QString map = QFileInfo(fs::AbsolutePath(doel)).absolutePath();
        const qint64 vrij = vrijeRuimte ? vrijeRuimte(map) : QStorageInfo(map).bytesAvailable();
        // A file system that does not tell: the disk itself is the limit.
        if (vrij < 0) return std::numeric_limits<qint64>::max() / 2;
        // Keeps vrijeMarge free on the disk; with less space than that the limit is 0, never
        // negative.
        return std::max<qint64>(0, vrij - vrijeMarge);
    }
    default: return maxTekst;
    }
}

// The same name form is cleared by RuimTijdelijkeOp, so a change here must be made there too, or
// leftovers stay behind.
TTijdelijkBestand::TTijdelijkBestand(const QString& doel) : bestand_(doel, fs::DownloadName(), fs::Rights::Usual) {}

bool TTijdelijkBestand::NeemOver() {
    // On the disk before it takes the name; the old file stays whole until then.
    return bestand_.Commit(fs::Durability::Durable);
}

// The target name "*" means all targets: it goes to RemoveLeftovers as an empty name, and works as
// a wildcard in the older pattern, "~*.part".
void RuimTijdelijkeOp(const QString& map, const QString& doelNaam) {
    // A download that runs holds its file.
    fs::RemoveLeftovers(map, fs::DownloadName(), doelNaam == u"*" ? QString() : doelNaam);
    // The one name of earlier versions, in any case.
    const QDir d(map);
    for (const QString& naam : d.entryList({QStringLiteral("~") + doelNaam + QStringLiteral(".part")},
                                           QDir::Files | QDir::Hidden | QDir::System))
        if (!fs::IsHeld(d.filePath(naam))) QFile::remove(d.filePath(naam));
}

Uitkomst TRequestFrame::Post(int kind, const QString& url, const TBody& body, qint64 max) {
    // A limit of zero or less means the usual text limit. The empty file name keeps the reply in
    // memory.
    return Stuur(kind, url, body, {}, max > 0 ? max : maxTekst);
}

Uitkomst TRequestFrame::PostNaarTijdelijk(int kind, const QString& url, const TBody& body, const QString& tijdelijk,
                                          const QString& doel) {
    if (tijdelijk.isEmpty()) {
        // No temporary file could be made beside the target: nothing is sent.
        Uitkomst u;
        // Filled in by hand because Stuur is not called; RequestKind and the memos therefore still
        // belong to the previous request.
        u.status = 404;
        u.postFailed = true;
        u.fout = net::Antwoord::Fout::Bestand;
        u.oorzaak = QStringLiteral("naast %1 kan geen tijdelijk bestand worden gemaakt").arg(fs::Shown(doel));
        qWarning().noquote() << "online:" << u.oorzaak;
        return u;
    }
    Uitkomst u = Stuur(kind, url, body, tijdelijk, MaxAntwoord(kind, doel));
    // Tests both fields, since a status such as 204 is no failure to Stuur but does not count as a
    // download either.
    if (u.status != 200 || u.postFailed) QFile::remove(tijdelijk);
    return u;
}

Uitkomst TRequestFrame::PostNaarBestand(int kind, const QString& url, const TBody& body, const QString& doel,
                                        const Keuring& keur) {
    // The folder must exist first, because the temporary file is made beside the target.
    QDir().mkpath(QFileInfo(fs::AbsolutePath(doel)).absolutePath());
    TTijdelijkBestand tijdelijk(doel);
    Uitkomst u = PostNaarTijdelijk(kind, url, body, tijdelijk.Pad(), doel);
    if (u.status == 200 && !u.postFailed) {
        QString fout;
        // The check sees the temporary file while the old target is still in place, so a refusal
        // costs nothing. Its reason goes in bestandFout, apart from oorzaak, as the request itself
        // succeeded.
        if (keur && !keur(tijdelijk.Pad(), &fout)) {
            u.bestandFout = fout.isEmpty() ? QStringLiteral("het ontvangen bestand is niet bruikbaar") : fout;
        } else if (!tijdelijk.NeemOver()) {
            // The target is replaced only now, in one step: the old file
            // stays whole until the new one takes its name.
            u.bestandFout = QStringLiteral("%1 kan niet worden geschreven").arg(fs::Shown(doel));
        } else {
            u.bestandGenomen = true;
        }
    }
    if (!u.bestandFout.isEmpty()) qWarning().noquote() << "online:" << u.bestandFout;
    return u;
}

Uitkomst TRequestFrame::Stuur(int kind, const QString& url, const TBody& body, const QString& naarBestand, qint64 max) {
    Uitkomst u;
    // The callback tussendoor is handed to the running request and may start another one. Testing
    // this before the reset below keeps the running request's kind and memos intact.
    if (client_.Bezig()) {
        u.postFailed = true;
        u.oorzaak = net::Cause(net::Antwoord::Fout::Bezig);
        return u;
    }
    RequestKind = kind;
    DisplayMemo.clear();
    DocumentMemo.clear();
    if (!body.Goed()) {
        // A refused part: nothing is sent.
        u.postFailed = true;
        u.oorzaak = body.Fout();
        DisplayMemo << QStringLiteral("POST Failed !") << QStringLiteral("Reason = ") + body.Fout();
        return u;
    }

    net::Verzoek v;
    v.url = url;
    v.contentType = MultipartContentType();
    // A body with an archive goes through its work file, which goes afterwards.
    struct Werkbestand {
        // Set before the body is written, so that a half-written file is removed as well when the
        // write fails and the function returns early.
        QString pad;
        ~Werkbestand() {
            if (!pad.isEmpty()) QFile::remove(pad);
        }
    } werk;
    if (body.HeeftBestanden()) {
        werk.pad = QDir::current().absoluteFilePath(BodyFile(kind));
        const QString fout = body.SchrijfNaar(werk.pad);
        if (!fout.isEmpty()) {
            u.postFailed = true;
            u.oorzaak = fout;
            DisplayMemo << QStringLiteral("POST Failed !") << QStringLiteral("Reason = ") + fout;
            return u;
        }
        v.bodyBestand = werk.pad;
    } else {
        v.body = body.Bytes();
    }
    v.naarBestand = naarBestand;
    v.maxBody = max;
    v.connectTimeoutMs = connectTimeoutMs;
    // Archives in both directions get their own transfer limit and a limit on silence; for other
    // kinds the latter is 0.
    const bool archief = kind == kBackupUpload || kind == kBackup;
    v.transferTimeoutMs = archief ? archiefTimeoutMs : transferTimeoutMs;
    v.stilteTimeoutMs = archief ? archiefStilteMs : 0;
    v.caBestand = caBestand;
    if (!naarBestand.isEmpty()) QDir().mkpath(QFileInfo(fs::AbsolutePath(naarBestand)).absolutePath());
    const net::Antwoord a = client_.Stuur(v, [this] {
        if (voortgang) voortgang(client_.Stand());
        if (tussendoor) tussendoor();
    });
    // Reports once more after the request has ended, so the last state reaches the display.
    if (voortgang) voortgang(client_.Stand());

    for (const QByteArray& r : a.verzonden) DisplayMemo << QStringLiteral("cmd> ") + QString::fromLatin1(r);
    const bool heel = a.Gelukt();
    u.afgebroken = a.fout == net::Antwoord::Fout::Afgebroken;
    u.fout = a.fout;
    // A request without a complete reply gets status 404 as well; u.fout tells it from a 404 sent
    // by the server.
    u.status = heel ? a.status : 404;
    // A complete reply below 400 is no failure here, so a 3xx passes; callers that need a file
    // test for 200 themselves.
    u.postFailed = !heel || a.status >= 400;
    if (u.postFailed) {
        u.oorzaak = heel ? QString::fromLatin1(a.reden) : a.oorzaak;
        DisplayMemo << QStringLiteral("POST Failed !") << QStringLiteral("StatusCode   = %1").arg(u.status)
                    << QStringLiteral("ReasonPhrase = ") + (heel ? QString::fromLatin1(a.reden) : a.oorzaak);
        // Only a request without a complete reply is logged; an error status from the server is
        // left to the Uitkomst and DisplayMemo.
        if (!heel)
            qWarning().noquote() << "online: request" << kind << "to" << url << "failed:" << a.oorzaak
                                 << (a.detail.isEmpty() ? QString() : QStringLiteral("(%1)").arg(a.detail));
        return u;
    }
    DisplayMemo << QStringLiteral("StatusCode = %1").arg(a.status);
    for (const QByteArray& r : a.kopRegels) DisplayMemo << QStringLiteral("hdr>") + QString::fromLatin1(r);
    if (naarBestand.isEmpty()) {
        // The bytes keep the whole reply, NULs included, while the text stops at the first NUL.
        u.bytes = a.body;
        DocumentMemo = TotNul(a.body);
    } else {
        QFile f(naarBestand);
        // If the file cannot be opened, DocumentMemo stays empty from the reset above and the
        // request still counts as successful; u.bytes is not filled on this path.
        if (f.open(QIODevice::ReadOnly)) DocumentMemo = TotNul(f.read(kTekstVanBestand));
    }
    u.tekst = DocumentMemo;
    return u;
}

}  // namespace online
