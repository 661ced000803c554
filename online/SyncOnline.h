#pragma once

// The online service: uploads of the loft's data (name and address,
// pigeons, pigeon codes, photos, the publication settings, and the
// developer's flights, results, pairs and breeding rounds), the results
// file, the results-date and version checks and the update download. One
// TSyncOnline per program (the online form's) runs every request through
// its request frame, one at a time.
//
// The service's addresses are settings with no default: until the base
// address (uploads) or the download address (downloads and the start-up
// checks) is set, a command says that the service is not set up and the
// start-up checks do nothing.

#include <QString>
#include <QStringList>

#include <array>
#include <functional>

#include "core/EditionType.h"
#include "online/RequestFrame.h"

class TSettingsFile;
namespace db {
class Dataset;
}

namespace online {

// Deletes the request bodies, reply files and logs of the online service in
// the current folder (the start folder); names match without regard to
// case, and a file that cannot be deleted is left without a message.
void DeleteTempFiles();

// Removes, in the current folder (the start folder), what an interrupted
// download left: the temporary files of the installer, its signature, the
// results file under "Tmp" and the cloud backup (not those of a download
// that still runs), and an installer that does not verify against the
// signature beside it with the update key, with that signature. Run at
// start, before any request.
void OpruimenOnderbrokenDownloads(const QByteArray& updateSleutel);

// The update key of the settings (base64 of 32 bytes); empty without settings.
QByteArray UpdateSleutel(const TSettingsFile* settings);
// True when the installer verifies against its signature beside it
// (installer + ".sig") with the key; false with the reason in *fout.
bool InstallerGeldig(const QString& installer, const QByteArray& updateSleutel, QString* fout = nullptr);

// Settings keys of the service (none has a default).
namespace sleutel {
inline constexpr char kBasisAdres[] = "OnlineBasisAdres";        // upload base address
inline constexpr char kDownloadAdres[] = "OnlineDownloadAdres";  // download base address
inline constexpr char kTestAdres[] = "OnlineTestAdres";          // developer test address
inline constexpr char kOntwikkelaars[] = "OnlineOntwikkelaars";  // developer member numbers, comma separated
inline constexpr char kUpdateSleutel[] = "UpdatePubliekeSleutel"; // Ed25519 public key, base64 of 32 bytes
inline constexpr char kStatusTekst[] = "OnlineStatusTekst";
inline constexpr char kCloudAdres[] = "OnlineCloudAdres";  // list and download of the cloud backups
// "OnlineScript<kind>" and "OnlineExtra<kind>" per request kind; kinds 6,
// 8 and 13 use the script of 4, 7 and 12.
QString Script(int kind);
QString Extra(int kind);
// "OnlineMixin<kind>": the mix-in of the cloud account pointer (12, 13).
QString Mixin(int kind);
// "OnlineSite" + NL, DE, FR, PL or INT.
QString Site(Edition edition);
}  // namespace sleutel

struct Eigenaar {
    QString klantnummer;  // at most 12
    QString lidnummer;    // at most 8
    QString naam;         // at most 25
};

// What the service needs of the screen and of the other subsystems. The
// online form puts its own; messages go through core::MessageBox.
struct Omgeving {
    std::function<void(const QString& tekst, bool zichtbaar)> status;  // lbUploading
    std::function<void(int i, int n)> teller;                          // counter and progress bar
    std::function<void()> tussendoor;                                  // let window messages through
    std::function<void(bool aan)> fotoKnop;                            // bbUploadenDuiffotos
    std::function<void(bool zichtbaar)> testServerLabel;               // lbTestServer
    // The Dutch results import in its online mode; true when it imported.
    std::function<bool()> importeerPrestatiebestand;
    // A bird's best results, lines of 20 characters joined by CR.
    std::function<QString(const QString& organ, int jaar, const QString& ring)> bestePrestaties;
    // The two publication choices of the owner settings ("-1".."2", "0"/"1").
    std::function<QString()> tessarion;
    std::function<QString()> rerozi;
    // Item index of the pedigree card's heading language (-1: none).
    std::function<int()> koptekst;
};

class TSyncOnline {
public:
    TSyncOnline();

    // Set by the program before use.
    TSettingsFile* settings = nullptr;
    Edition editie = Edition::NL;
    std::function<Eigenaar()> eigenaarBron;
    QString dataLocatie;  // folder of the data tables ("" = the start folder)
    Omgeving omgeving;
    // Checks a received results file before it replaces the one in "Tmp"
    // (the season-file check of the results import); empty: any file.
    std::function<bool(const QString& pad, QString* fout)> prestatieKeuring;
    // The cloud backup's list and upload, for the developer test items.
    std::function<void()> cloudLijst, cloudUpload;

    TRequestFrame frame;

    // ---- State (as the upload run and the form see it)
    Eigenaar eigenaar;
    QString BaseAddress;
    QString ResultsExtension;
    QString FieldSeparator = QStringLiteral("|");
    QString RunSummary;
    QStringList DataLines;
    QStringList PhotoFiles;  // sorted without regard to case, each once
    bool TestMode = false;
    bool BestePrestatiesToevoegen = true;
    bool UploadenAdresGegevens = false;
    // Set when a request was cancelled (the form closing); the run stops.
    bool Afgebroken = false;

    // The developer condition: "Testing.cfg" (or the file given) in the
    // start folder and the member number one of the developer numbers.
    bool OntwikkelaarMarker(const QString& bestand) const;
    // Activation of the online form: owner data, developer mode, set-up.
    void FormActivate();
    void SetupEndpoints();
    // False, after saying so, while the address the command needs is not set.
    bool IsIngesteld(bool download, bool melden = true) const;

    int InterpretReply(int toonMelding);
    // Cancels the waiting request; the command that sent it stops without
    // a message (Afgebroken).
    void Annuleer();

    // ---- Uploads
    void UploadRun();  // name and address, pigeons, codes, settings, summary
    bool UploadDuiven();
    bool UploadDuifcodes();
    void UploadFotos();
    void UploadNaw();
    bool UploadInstellingen();
    int ExporteerDuiven(db::Dataset& duiven);
    int ExporteerDuifcodes(db::Dataset& codes);
    QByteArray NawWaarde(const QString& veld) const;

    // ---- Downloads and checks
    // Into `doel` when given, else PrestatiebestandPad().
    bool DownloadPrestatiebestand(const QString& jaar, const QString& doel = {});
    bool CheckPrestatiebestand(const QString& jaar);
    bool CheckVersie(const QString& jaar);
    // True when the status was not 200 or the installer was verified and
    // kept (StartUpdate gave 1); false for a reply that is no program file
    // and for an installer that was refused. `gemeld` (when given) tells
    // whether an installer came and was checked (its outcome was told).
    bool DownloadUpdate(bool* gemeld = nullptr);
    int StartUpdate();
    // The update check of the menu: the newest version from the service,
    // compared with the program's own as numbers; a newer one is offered and,
    // when the user wants it, downloaded and checked. Silent when the
    // service gives no version.
    void CheckForUpdate();
    // The results file as the last download left it ("tmp/" + member + ext).
    QString PrestatiebestandPad() const;

    // ---- Cloud backups (kinds 11 to 13; online/CloudBackup.cpp)
    // Sends the archive (a relative name means the current folder) as
    // "Pluvak9.bck"; true when the service confirmed it.
    bool UploadBackup(const QString& archief);
    // Adds the backup lines of the account (at most 10) to lijst; true when
    // the service gave the list or said there is none.
    bool ListBackups(QStringList& lijst);
    // Downloads the backup into "Pluvak9Cloud.BCK" of the current folder,
    // which is replaced only by a whole reply that keur (may be empty)
    // accepts; true when it was.
    bool DownloadBackup(const QString& id, const TRequestFrame::Keuring& keur = {});
    // MD5 of the text (one byte per character), 32 lowercase hex digits.
    static QString HashText(const QString& tekst);
    // The account pointer of kind 12 or 13.
    QString CloudPointer(int kind) const;

    // ---- Developer uploads (kinds 14 to 17); the test button's list
    bool UploadTabel(int kind);
    static QStringList TestItems();
    void TestKnop(int index);

    // ---- The TBOTB entry archive (kind 18; online/TbotbInsturen.cpp)
    // Sends the archive for the season; true when the service took it (a
    // reply without an error marker). Says itself what went wrong.
    bool UploadTbotb(const QString& archief, const QString& seizoen);

    // The body's common fields, 8-bit in the edition's code page.
    QByteArray Tekst8(const QString& s) const;
    // DataLines as one payload: every line followed by CR LF, 8-bit.
    QByteArray DataPayload() const;

private:
    // The results-date or version check (kind 6 or 7): silent but for what
    // the reply leads to.
    bool Controle(int kind, const QString& jaar);
    QString Url(int kind) const;
    TBody Begin(int kind, bool metLidnummer, const QString& versie) const;
    Uitkomst Stuur(int kind, const TBody& body);
    bool NummersGeldig(bool melden = true) const;
    bool AdresIngesteld(const QString& adres, const char* sleutel, bool melden) const;
    QString CloudUrl() const;
    // The cloud address and the common parts of a list or download body;
    // false, after saying so, when it cannot be sent.
    bool CloudBegin(int kind, QString& url, TBody& body);
    Uitkomst StuurNaar(int kind, const QString& url, const TBody& body, const QString& doel = {},
                       const TRequestFrame::Keuring& keur = {});
    void ToonFout(const QString& tekst, const Uitkomst& u, const QString& caption = QStringLiteral("Upload fout"),
                  const QString& controleer = QStringLiteral("Controleer de internet verbinding")) const;
    void VoegToe(const QString& regel);
    bool PostFotos(const QString& url, int eerste, int aantal, Uitkomst& u);
    QString StandaardFoto() const;

    QByteArray UpdateSleutel() const;

    QString downloadAdres_;
    bool updateBezig_ = false;
};

// The lines of a remarks text as a word-wrapping memo about 20 characters
// wide shows them: paragraphs at line breaks, broken at blanks, a word
// longer than the width cut.
QStringList WoordTerugloop(const QString& tekst, int breedte = 20);

// An amount as the data lines carry it: 6 significant digits, 2 decimals,
// the given decimal separator.
QString Bedrag(double waarde, QChar separator);

// The pigeons line of one bird (72 fields) from the current row.
QString DuifRegel(db::Dataset& d, const QString& klantnummer, const QString& lidnummer, const QStringList& opmerkingen,
                  int regelNummer, const QString& separator, QChar decimaal);

// The start-up checks and the settings upload through the program's one
// service (set by the online forms); without it they do nothing.
bool CheckPrestatiebestand(const QString& jaar);
bool CheckVersie(const QString& jaar);
bool UploadInstellingen();
TSyncOnline* Dienst();
void SetDienst(TSyncOnline* dienst);

}  // namespace online
