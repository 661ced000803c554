#pragma once

// The request frame of the online service: every exchange with the service
// is one POST of a multipart body (online/Multipart.h) through one frame,
// one request at a time.
//
//   online::TRequestFrame& frame = ...;        // one per program (the online form's)
//   online::TBody body;
//   body.WriteFieldPart("Klantnummer", klant);
//   ...
//   if (!body.Goed()) { show(body.Fout()); return; }
//   online::Uitkomst u = frame.Post(online::kBackupLijst, url, body);
//   if (u.status == 200) { ... u.tekst / frame.DocumentRegels() ... }
//   else if (u.status == 404) { "... Controleer de internet verbinding" }
//   else { "... Foutcode: " + u.status }
//
// Status 404 also stands for every request that got no whole reply (no
// connection, a failed name look-up, a time-out, a broken connection or a
// body shorter than announced, a reply over its cap); u.fout then says which
// (the messages name it, but for a failed look-up or connection) and
// u.oorzaak the cause in Dutch (net::Cause), which is also in the protocol
// log (DisplayMemo); libcurl's own words go to the error stream only. A
// cancelled request (Annuleer, or the form closing) gives u.afgebroken.
//
// A reply that is a file (results file, installer, cloud backup) goes
// through PostNaarBestand: it is received into a temporary file beside the
// target and replaces the target only after a 200 with the whole body that
// the caller's check accepts, so an error page never replaces a good file.
// PostNaarTijdelijk leaves a whole reply under its temporary name for the
// caller (the installer reaches its name only after its signature). Every
// download has a temporary file of its own (TTijdelijkBestand): two
// programs that download into one folder never write into each other's.
//
// Every reply has a cap that fits its kind (MaxAntwoord): the transfer
// stops when the cap is passed (u.fout TeGroot), and a text reply never
// takes more memory than its cap.
//
// Text replies stay in memory (u.tekst, DocumentMemo): no reply file with
// personal data is left on disk. A body with an archive part (the cloud
// backup) is written into the kind's body work file (BodyFile) and sent from
// there; the work file is removed when the request ends.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>

#include "online/Multipart.h"
#include "platform/fs/Replace.h"
#include "platform/net/Http.h"

namespace online {

// Request kinds (there is no kind 9).
enum Kind : int {
    kDuiven = 1,
    kDuifcodes = 2,
    kFotos = 3,
    kPrestatiebestand = 4,
    kNaw = 5,
    kPrestatieDatum = 6,
    kVersie = 7,
    kUpdate = 8,
    kInstellingen = 10,
    kBackupUpload = 11,
    kBackupLijst = 12,
    kBackup = 13,
    kVluchten = 14,
    kPrestaties = 15,
    kKoppels = 16,
    kKweek = 17,
    kTbotb = 18,  // the TBOTB entry archive
};

// The reply file of a kind as the service's clients name it ("" for an
// unknown kind). Kind 4: "tmp/" + member number + extension.
QString ReplyFile(int kind, const QString& lidnummer = {}, const QString& extensie = {});
// The body work file of a kind, in the current folder ("TstBck" for 11).
QString BodyFile(int kind);

struct Uitkomst {
    int status = 0;           // HTTP status; 404 when no whole reply came
    bool postFailed = false;  // status 400 or more, or no whole reply
    bool afgebroken = false;  // cancelled
    QString oorzaak;          // the real cause when no whole reply came
    // Why no whole reply came (Geen when one did): a failed look-up or
    // connection, a time-out, a cut body, a reply over its cap.
    net::Antwoord::Fout fout = net::Antwoord::Fout::Geen;
    QByteArray tekst;         // the reply text up to its first zero byte (a file: its first 64 KiB)
    QByteArray bytes;         // a reply kept in memory, whole (zero bytes included)
    bool bestandGenomen = false;  // PostNaarBestand: the target was replaced
    QString bestandFout;          // PostNaarBestand: why the target was kept
};

// The temporary file of one download into `doel`, beside it, named by the
// file system's kind for downloads (fs::DownloadName: "~" + its name + "."
// + six hexadecimal digits of its own + ".part"). It is made at once (a name
// no other download has), and held while this object lives, so that the
// start-up clean-up of another program in the same folder leaves a
// download that is still running (RuimTijdelijkeOp). It goes with this
// object unless it took its target's name.
class TTijdelijkBestand {
public:
    explicit TTijdelijkBestand(const QString& doel);

    // Empty when no temporary file could be made beside the target.
    const QString& Pad() const { return bestand_.Path(); }
    // Gives the file its target's name in one step; false when that failed.
    bool NeemOver();

private:
    fs::ReplacementFile bestand_;
};

// Removes in `map` what downloads into `doelNaam` left under their
// temporary names, exactly as they are made ("*" for every target), and the
// "~" + doelNaam + ".part" of earlier versions in any case, but not the file
// of a download that still runs.
void RuimTijdelijkeOp(const QString& map, const QString& doelNaam);

class TRequestFrame {
public:
    TRequestFrame();

    // Runs while a request waits (about every 50 ms): the form lets window
    // messages through here.
    std::function<void()> tussendoor;
    int connectTimeoutMs = 10000;
    int transferTimeoutMs = 120000;
    // The kinds that carry an archive (11 and 13) may take long: their whole
    // request may last this long, and ends when no byte moves for
    // archiefStilteMs.
    int archiefTimeoutMs = 3600000;
    int archiefStilteMs = 120000;
    QString caBestand;  // extra CA bundle (PEM), for tests

    // Caps of the replies, in bytes (MaxAntwoord).
    qint64 maxTekst = qint64(1) << 20;              // a text reply, kept in memory
    qint64 maxPrestatiebestand = qint64(32) << 20;  // a season's results file (kind 4)
    qint64 maxInstaller = qint64(256) << 20;        // the update installer (kind 8)
    // A cloud backup (kind 13): the free space of its folder less this margin.
    qint64 vrijeMarge = qint64(64) << 20;
    // The free bytes of a folder; empty: what the file system says.
    std::function<qint64(const QString& map)> vrijeRuimte;
    // The cap of a reply of the kind, kept in memory (doel "") or written to doel.
    qint64 MaxAntwoord(int kind, const QString& doel) const;
    // Runs with tussendoor, and once when the request ends, with the bytes
    // sent and received so far.
    std::function<void(const net::Voortgang&)> voortgang;

    // Sends the body to url as request kind `kind` and waits for the reply.
    // A second call while one waits is refused (status 0, postFailed,
    // oorzaak says so) and changes nothing of the running request.
    // max: the cap of the reply in memory (0: MaxAntwoord's).
    Uitkomst Post(int kind, const QString& url, const TBody& body, qint64 max = 0);

    // As Post, for a reply that is a file. `keur` (may be empty) checks the
    // received file before it replaces `doel`; false with a reason keeps
    // `doel` as it was.
    using Keuring = std::function<bool(const QString& tijdelijk, QString* fout)>;
    Uitkomst PostNaarBestand(int kind, const QString& url, const TBody& body, const QString& doel, const Keuring& keur = {});
    // As Post, into the file `tijdelijk`, which stays only when a whole
    // reply with status 200 came (the cap as for `doel`); the caller then
    // takes it or removes it.
    Uitkomst PostNaarTijdelijk(int kind, const QString& url, const TBody& body, const QString& tijdelijk, const QString& doel);

    bool Bezig() const { return client_.Bezig(); }
    void Annuleer() { client_.Annuleer(); }

    // State of the last request: its kind, the protocol log ("cmd> " lines
    // of the head sent, "StatusCode = ", "hdr>" lines, or the "POST Failed !"
    // lines) and the reply text.
    int RequestKind = 0;
    QStringList DisplayMemo;
    QByteArray DocumentMemo;
    // DocumentMemo split at CR LF, CR or LF, as the reply interpreter reads it.
    QStringList DocumentRegels() const;

private:
    Uitkomst Stuur(int kind, const QString& url, const TBody& body, const QString& naarBestand, qint64 max);
    net::Client client_;
};

// The lines of a reply text: up to its first zero byte, split at CR LF, CR
// or LF, each byte read as Latin-1 (markers are ASCII).
QStringList ReplyLines(const QByteArray& tekst);

}  // namespace online
