#include "online/Multipart.h"

#include <QFile>

namespace online {

namespace {

const QByteArray& Grens() {
    static const QByteArray grens = QByteArray("--") + kBoundary;
    return grens;
}

// A name inside a part's head: no quote or line break can end it early.
QByteArray Naam(QByteArray naam) { return naam.replace('"', ' ').replace('\r', ' ').replace('\n', ' '); }

}  // namespace

QByteArray MultipartContentType() { return QByteArray("multipart/form-data; boundary=") + kBoundary; }

bool TBody::Weiger(const QString& fout) {
    if (fout_.isEmpty()) fout_ = fout;
    return false;
}

bool TBody::WriteFieldPart(const QByteArray& naam, const QByteArray& waarde, Regels regels) {
    if (waarde.contains(kBoundary) || naam.contains(kBoundary))
        return Weiger(QStringLiteral("Het veld %1 bevat het scheidingsteken van het verzoek").arg(QString::fromLatin1(naam)));
    QByteArray w = waarde;
    if (regels == Regels::Een) {
        w.replace('\r', ' ');
        w.replace('\n', ' ');
    }
    data_ += Grens() + "\r\nContent-Disposition: form-data; name=\"" + Naam(naam) + "\"\r\n\r\n" + w + "\r\n";
    return true;
}

bool TBody::WriteBestandPart(const QString& pad, const QByteArray& kop) {
    QFile f(pad);
    if (!f.open(QIODevice::ReadOnly))
        return Weiger(QStringLiteral("Kan bestand %1 niet openen: %2").arg(pad, f.errorString()));
    const QByteArray bytes = f.readAll();
    if (f.error() != QFileDevice::NoError)
        return Weiger(QStringLiteral("Kan bestand %1 niet lezen: %2").arg(pad, f.errorString()));
    if (bytes.contains(kBoundary))
        return Weiger(QStringLiteral("Het bestand %1 bevat het scheidingsteken van het verzoek").arg(pad));
    data_ += Grens() + "\r\n" + kop + "\r\n\r\n" + bytes + "\r\n";
    return true;
}

bool TBody::WriteJpegPart(const QString& pad, int nummer, const QByteArray& bestandsnaam) {
    return WriteBestandPart(pad, "Content-Type: image/jpeg\r\nContent-Disposition: form-data; name=\"FileUpload" +
                                     QByteArray::number(nummer) + "\";\r\nfilename=\"" + Naam(bestandsnaam) + '"');
}

bool TBody::WriteZipPart(const QString& pad, int nummer, const QByteArray& bestandsnaam) {
    return WriteBestandPart(pad, "Content-Type: application/zip\r\nContent-Disposition: form-data; name=\"FileUpload" +
                                     QByteArray::number(nummer) + "\";  filename=\"" + Naam(bestandsnaam) + '"');
}

QByteArray TBody::Bytes() const { return data_ + Grens() + "--\r\n"; }

}  // namespace online
