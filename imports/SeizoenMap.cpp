/*
 * Gets a member's season file from a source folder into the work folder, and keeps the form's
 * choices in a small key=value file. SeizoenExtensies sets the search order for HaalVanMap, which
 * copies the first hit and, for a zip, unpacks the member's own files beside the copy. HaalVanMap
 * replaces only the copy it is about to write, so older files with another extension are left to
 * RuimTmpOp. The limit kMaxBestand holds for reading, for copying and for the unpacked total.
 */
#include "imports/SeizoenMap.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <stdexcept>

#include "core/Hulpfuncties.h"
#include "imports/Velden.h"
#include "platform/fs/FindName.h"
#include "platform/fs/PathText.h"
#include "platform/text/TextFile.h"
#include "platform/zip/Zip.h"

namespace imports {

namespace {

// The text is the message meant for the user, so whoever calls HaalVanMap has to catch
// std::runtime_error.
[[noreturn]] void Fout(const char* tekst) { throw std::runtime_error(tekst); }

}  // namespace

// Use inhoud only after true: the last size check refuses after the bytes have already been put in
// it.
bool LeesBestand(const QString& pad, QByteArray& inhoud, QString* fout) {
    auto mislukt = [fout](const QString& waarom) {
        if (fout) *fout = waarom;
        return false;
    };
    const QFileInfo info(pad);
    if (!info.isFile()) return mislukt(QStringLiteral("Bestand niet gevonden"));
    if (info.size() > kMaxBestand) return mislukt(QStringLiteral("Bestand %1 is te groot").arg(fs::Shown(pad)));
    QFile f(pad);
    if (!f.open(QIODevice::ReadOnly)) return mislukt(QStringLiteral("Bestand %1 kan niet worden gelezen").arg(fs::Shown(pad)));
    // Asks for one byte more than the limit, so a file that grew after the size check is refused
    // instead of being cut off unnoticed.
    inhoud = f.read(kMaxBestand + 1);
    if (inhoud.size() > kMaxBestand) return mislukt(QStringLiteral("Bestand %1 is te groot").arg(fs::Shown(pad)));
    return true;
}

const QStringList& SeizoenExtensies() {
    // The zip must stay first: HaalVanMap lets it win over loose files and drops it with mid(1)
    // when naming what to unpack.
    static const QStringList extensies = {QStringLiteral(".zip"), QStringLiteral(".PR9"), QStringLiteral(".PR8"),
                                          QStringLiteral(".PR7"), QStringLiteral(".PR6"), QStringLiteral(".PR5")};
    return extensies;
}

QString ZoekSeizoenBestand(const QString& map, const QString& lidnummer, const QString& extensie) {
    if (lidnummer.isEmpty() || map.isEmpty()) return {};
    const QString naam = fs::FindName(map, lidnummer + extensie);
    if (naam.isEmpty()) return {};
    const QString pad = QDir(map).filePath(naam);
    // A folder that happens to bear the name does not count as the file.
    return QFileInfo(pad).isFile() ? pad : QString();
}

bool HeeftSeizoenBestand(const QString& map, const QString& lidnummer) {
    // A folder with only a ".PR6" gives false here, although HaalVanMap would take that file.
    for (const char* ext : {".zip", ".PR8", ".PR9"})
        if (!ZoekSeizoenBestand(map, lidnummer, QString::fromLatin1(ext)).isEmpty()) return true;
    return false;
}

void RuimTmpOp(const QString& tmp, const QString& lidnummer, const QStringList& extensies,
               const std::function<void(const QString&)>& nietVerwijderd) {
    QDir().mkpath(tmp);
    for (const QString& ext : extensies) {
        // Every spelling of the name: an old copy in other case is still the member's file.
        for (const QString& naam : fs::NamesLike(tmp, lidnummer + ext)) {
            const QString pad = QDir(tmp).filePath(naam);
            core::ClearReadOnly(pad);
            if (!QFile::remove(pad) && nietVerwijderd) nietVerwijderd(pad);
        }
    }
}

void HaalVanMap(const QString& bron, const QString& tmp, const QString& lidnummer) {
    QString gevonden, extensie;
    for (const QString& ext : SeizoenExtensies()) {
        gevonden = ZoekSeizoenBestand(bron, lidnummer, ext);
        if (!gevonden.isEmpty()) {
            extensie = ext;
            break;
        }
    }
    if (gevonden.isEmpty()) Fout("Prestatiebestand niet gevonden");
    QDir().mkpath(tmp);
    // The copy gets the member number and extension as spelled in the program, whatever the case
    // of the name in the source folder.
    const QString kopie = QDir(tmp).filePath(lidnummer + extensie);
    if (QFileInfo(gevonden).size() > kMaxBestand) Fout("Fout bij copiëren bestand");
    // QFile::copy does not overwrite, so the previous copy has to go first.
    QFile::remove(kopie);
    if (!QFile::copy(gevonden, kopie)) Fout("Fout bij copiëren bestand");
    // QFile::copy takes over the permissions of the source; a read-only file would otherwise leave
    // a read-only copy.
    QFile::setPermissions(kopie, QFile::permissions(kopie) | QFileDevice::WriteOwner);
    if (extensie != u".zip") return;

    // Only the member's season files, under their plain names.
    QStringList namen;
    for (const QString& ext : SeizoenExtensies().mid(1)) namen << lidnummer + ext;
    const QString masker = namen.join(u'|');
    const zipfile::Listing lijst = zipfile::List(kopie);
    if (!lijst.ok) Fout("Fout bij uitpakken bestand");
    // Adds up the listed sizes before anything is unpacked. Two files of 40 MB each pass alone but
    // are refused together.
    qint64 totaal = 0;
    for (const zipfile::Member& m : lijst.members)
        if (!m.isFolder && zipfile::MatchesMask(m.name, masker)) totaal += m.size;
    if (totaal > kMaxBestand) Fout("Fout bij uitpakken bestand");
    const zipfile::Result uit = zipfile::Extract(kopie, masker, tmp);
    // An archive without a single file of this member counts as a failure too.
    if (!uit.ok || uit.names.isEmpty()) Fout("Fout bij uitpakken bestand");
}

PresDiskCfg LeesPresDiskCfg(const QString& pad, text::CodePage codePage) {
    PresDiskCfg cfg;
    const text::ReadResult r = text::ReadLines(pad, codePage);
    cfg.bestaat = r.exists;
    if (!r.ok) return cfg;
    for (const QString& regel : r.lines) {
        if (regel.startsWith(u';')) continue;
        const qsizetype is = regel.indexOf(u'=');
        if (is < 0) continue;
        // Only the key loses its case. The value is all that follows the first "=", so a folder
        // name may hold that character itself.
        const QString sleutel = regel.left(is).toLower();
        const QString waarde = regel.mid(is + 1);
        if (sleutel == u"drive") {
            cfg.map = waarde;
            continue;
        }
        if (!sleutel.startsWith(QStringLiteral("niv"))) continue;
        const Geheel n = LeesGeheel(sleutel.mid(3));
        const Geheel keuze = LeesGeheel(waarde);
        if (!n.IsOk() || n.waarde < 1 || n.waarde > 16 || !keuze.IsOk()) continue;
        // "Niv3=5" stores 5 at index 3, "Niv3=40" stores -1 there, and "Niv17=2" was passed over
        // above.
        cfg.niveaus[size_t(n.waarde)] = keuze.waarde >= 0 && keuze.waarde <= 16 ? int(keuze.waarde) : -1;
    }
    return cfg;
}

bool SchrijfPresDiskCfg(const QString& pad, const PresDiskCfg& cfg, text::CodePage codePage, QString* fout) {
    QStringList regels = {QStringLiteral("Drive=") + cfg.map};
    // Index 0 of niveaus is not written. A level without a choice is written as -1 and reads back
    // as -1.
    for (int n = 1; n <= 16; ++n) regels << QStringLiteral("Niv%1=%2").arg(n).arg(cfg.niveaus[size_t(n)]);
    return text::WriteLinesAtomic(pad, regels, codePage, fout);
}

}  // namespace imports
