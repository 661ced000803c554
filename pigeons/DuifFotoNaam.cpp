#include "pigeons/DuifFotoNaam.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "platform/fs/PathText.h"
#include "platform/shell/Shell.h"

namespace pigeons {

namespace {

bool ZelfdeInhoud(const QString& a, const QString& b) {
    QFileInfo ia(a), ib(b);
    if (ia.size() != ib.size()) return false;
    QFile fa(a), fb(b);
    if (!fa.open(QIODevice::ReadOnly) || !fb.open(QIODevice::ReadOnly)) return false;
    QCryptographicHash ha(QCryptographicHash::Sha256), hb(QCryptographicHash::Sha256);
    return ha.addData(&fa) && hb.addData(&fb) && ha.result() == hb.result();
}

bool ZelfdeBestand(const QString& a, const QString& b) {
    const QString ca = QFileInfo(a).canonicalFilePath(), cb = QFileInfo(b).canonicalFilePath();
    return !ca.isEmpty() && ca == cb;
}

// The name is usable for this source: nothing of that name in the folder,
// or a file that already holds the source itself or its content. A folder
// or a link of that name makes it taken.
bool Bruikbaar(const QString& naam, const QString& bron, const QString& map) {
    const QString pad = QDir(map).filePath(naam);
    const QString bestaand = shell::FindFile(pad);
    if (bestaand.isEmpty()) return !QFileInfo(pad).isSymLink();
    const QFileInfo info(bestaand);
    if (!info.isFile() || info.isSymLink()) return false;
    return ZelfdeBestand(bestaand, bron) || ZelfdeInhoud(bestaand, bron);
}

}  // namespace

bool IsKaleFotoNaam(const QString& naam) {
    return !naam.isEmpty() && naam != QLatin1String(".") && naam != QLatin1String("..") && !naam.contains('/') &&
           !naam.contains('\\') && !naam.contains(QChar(0));
}

QString FotoPad(const QString& naam, const QString& map) {
    if (!IsKaleFotoNaam(naam)) return {};
    const QString gevonden = shell::FindFile(QDir(map).filePath(naam));
    if (gevonden.isEmpty() || !QFileInfo(gevonden).isFile()) return {};
    return gevonden;
}

QString VrijeFotoNaam(const QString& bron, const QString& map, int maxLengte) {
    const QFileInfo info(bron);
    const QString eigen = info.fileName();
    // Blanks at either end do not survive the table: such a name is rebuilt.
    if (eigen.size() <= maxLengte && eigen == eigen.trimmed() && IsKaleFotoNaam(eigen) && Bruikbaar(eigen, bron, map))
        return eigen;

    const QString achtervoegsel = info.suffix().isEmpty() ? QString() : "." + info.suffix();
    QString stam = eigen.left(eigen.size() - achtervoegsel.size()).trimmed();
    if (stam.isEmpty()) stam = QStringLiteral("foto");

    // First the name cut to size, then with a number.
    for (int n = 0; n <= 9999; ++n) {
        const QString nummer = n == 0 ? QString() : QStringLiteral("_%1").arg(n);
        const int ruimte = maxLengte - int(nummer.size()) - int(achtervoegsel.size());
        if (ruimte < 1) return {};
        const QString naam = stam.left(ruimte).trimmed() + nummer + achtervoegsel;
        if (naam == eigen && n == 0) continue;  // already found unusable above
        if (IsKaleFotoNaam(naam) && Bruikbaar(naam, bron, map)) return naam;
    }
    return {};
}

FotoKopie KopieerFotoNaarMap(const QString& bron, const QString& map, int maxLengte) {
    FotoKopie uit;
    if (!QFileInfo(bron).isFile()) {
        uit.fout = QStringLiteral("Bestand niet gevonden: %1").arg(fs::Shown(bron));
        return uit;
    }
    const QString naam = VrijeFotoNaam(bron, map, maxLengte);
    if (naam.isEmpty()) {
        uit.fout = QStringLiteral("Geen vrije bestandsnaam voor %1").arg(QFileInfo(bron).fileName());
        return uit;
    }
    const QString doel = QDir(map).filePath(naam);
    // The name holds this picture already, or is copied fresh (never over
    // another file).
    if (FotoPad(naam, map).isEmpty()) {
        QString fout;
        if (!shell::CopyFile(bron, doel, false, &fout)) {
            uit.fout = fout;
            return uit;
        }
    }
    uit.ok = true;
    uit.naam = naam;
    return uit;
}

}  // namespace pigeons
