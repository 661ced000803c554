#include "core/Uitpakken.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <utility>

namespace core {

namespace {

Uitpakker& Huidige() {
    static Uitpakker uitpakker;
    return uitpakker;
}

const QString kUnzip = QStringLiteral("/usr/bin/unzip");

bool VeiligeNaam(const QString& naam) {
    if (naam.isEmpty() || naam.startsWith('-') || naam == "." || naam == "..") return false;
    for (QChar c : naam)
        if (c < QChar(32) || QStringLiteral("/\\:*?[]").contains(c)) return false;
    return true;
}

// Runs unzip; false with the reason when it cannot be run or reports an error.
bool Unzip(const QStringList& args, QByteArray* uit, QString* fout) {
    QProcess p;
    p.start(kUnzip, args);
    if (!p.waitForStarted(5000) || !p.waitForFinished(60000)) {
        p.kill();
        *fout = QStringLiteral("%1 kan niet worden uitgevoerd").arg(kUnzip);
        return false;
    }
    if (uit) *uit = p.readAllStandardOutput();
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() > 1) {
        *fout = QString::fromLocal8Bit(p.readAllStandardError()).trimmed();
        return false;
    }
    return true;
}

}  // namespace

bool PastBijMasker(const QString& naam, const QString& masker) {
    for (const QString& deel : masker.split('|', Qt::SkipEmptyParts)) {
        const QRegularExpression re(QRegularExpression::wildcardToRegularExpression(deel.trimmed()),
                                    QRegularExpression::CaseInsensitiveOption);
        if (re.match(naam).hasMatch()) return true;
    }
    return false;
}

Uitpakker SetUitpakker(Uitpakker uitpakker) { return std::exchange(Huidige(), std::move(uitpakker)); }

UitpakResultaat PakUit(const QString& archief, const QString& masker, const QString& map) {
    if (Huidige()) return Huidige()(archief, masker, map);
    return PakUitMetUnzip(archief, masker, map);
}

UitpakResultaat PakUitMetUnzip(const QString& archief, const QString& masker, const QString& map) {
    UitpakResultaat r;
    const QString doel = map.isEmpty() ? QDir::currentPath() : QDir(map).absolutePath();
    const QString bron = QFileInfo(archief).absoluteFilePath();
    if (!QFileInfo(bron).isFile()) {
        r.fout = QStringLiteral("Bestand niet gevonden: %1").arg(bron);
        return r;
    }
    QByteArray lijst;
    if (!Unzip({QStringLiteral("-Z1"), bron}, &lijst, &r.fout)) {
        r.fout = QStringLiteral("%1 kan niet gelezen worden: %2").arg(bron, r.fout);
        return r;
    }
    QStringList leden;
    for (const QByteArray& regel : lijst.split('\n')) {
        const QString naam = QString::fromUtf8(regel).trimmed();
        if (naam.isEmpty()) continue;
        const QString kaal = naam.section('/', -1);
        if (!PastBijMasker(kaal, masker)) continue;
        if (!VeiligeNaam(naam)) {
            r.fout = QStringLiteral("%1 bevat een ongeldige naam: %2").arg(bron, naam);
            return r;
        }
        leden << naam;
    }
    if (leden.isEmpty()) {
        r.fout = QStringLiteral("%1 bevat geen %2").arg(bron, masker);
        return r;
    }
    // Unpack beside the target first, so a failure leaves the folder as it was.
    QTemporaryDir tijdelijk(QDir(doel).filePath(QStringLiteral(".uitpak-XXXXXX")));
    if (!tijdelijk.isValid()) {
        r.fout = QStringLiteral("Map %1 is niet beschrijfbaar").arg(doel);
        return r;
    }
    if (!Unzip(QStringList{QStringLiteral("-qq"), QStringLiteral("-o"), bron} + leden + QStringList{"-d", tijdelijk.path()}, nullptr,
               &r.fout)) {
        r.fout = QStringLiteral("%1 kan niet uitgepakt worden: %2").arg(bron, r.fout);
        return r;
    }
    for (const QString& naam : leden)
        if (!QFileInfo(QDir(tijdelijk.path()).filePath(naam)).isFile()) {
            r.fout = QStringLiteral("%1 kan niet uitgepakt worden: %2").arg(bron, naam);
            return r;
        }
    const QStringList bestaand = QDir(doel).entryList(QDir::Files | QDir::Hidden);
    for (const QString& naam : leden) {
        for (const QString& b : bestaand)
            if (b.compare(naam, Qt::CaseInsensitive) == 0) QFile::remove(QDir(doel).filePath(b));
        if (!QFile::rename(QDir(tijdelijk.path()).filePath(naam), QDir(doel).filePath(naam))) {
            r.fout = QStringLiteral("%1 kan niet geschreven worden").arg(QDir(doel).filePath(naam));
            return r;
        }
        r.namen << naam;
    }
    r.ok = true;
    return r;
}

}  // namespace core
