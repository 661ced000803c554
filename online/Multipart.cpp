/*
 * Puts together the body of a form request. Fields and pictures are copied into data_ at once; an
 * archive part adds its headers there and notes the path and the position where its bytes belong.
 * SchrijfNaar and Bytes later walk those positions in order, put the files in between and add the
 * closing line. The first refusal is remembered and blocks SchrijfNaar.
 */
#include "online/Multipart.h"

#include <QFile>

#include "platform/fs/Cause.h"
#include "platform/fs/PathText.h"

namespace online {

namespace {

const QByteArray& Grens() {
    static const QByteArray grens = QByteArray("--") + kBoundary;
    return grens;
}

}  // namespace

QByteArray MultipartContentType() { return QByteArray("multipart/form-data; boundary=") + kBoundary; }

bool TBody::Weiger(const QString& fout) {
    // Keeps the first reason; later ones do not replace it. The false it returns lets a caller
    // refuse and leave in one statement.
    if (fout_.isEmpty()) fout_ = fout;
    return false;
}

bool TBody::WriteFieldPart(const QByteArray& naam, const QByteArray& waarde, Regels regels) {
    // Checked before data_ is touched, so a refused part leaves no half-written headers behind.
    if (waarde.contains(kBoundary) || naam.contains(kBoundary))
        return Weiger(QStringLiteral("Het veld %1 bevat het scheidingsteken van het verzoek").arg(QString::fromLatin1(naam)));
    QByteArray w = waarde;
    if (regels == Regels::Een) {
        w.replace('\r', ' ');
        w.replace('\n', ' ');
    }
    QByteArray n = naam;
    // A quote or line break would end the quoted name or the header line early.
    n.replace('"', ' ').replace('\r', ' ').replace('\n', ' ');
    data_ += Grens() + "\r\nContent-Disposition: form-data; name=\"" + n + "\"\r\n\r\n" + w + "\r\n";
    return true;
}

bool TBody::WriteJpegPart(const QString& pad, int nummer, const QByteArray& bestandsnaam) {
    QFile f(pad);
    if (!f.open(QIODevice::ReadOnly))
        return Weiger(QStringLiteral("Kan bestand %1 niet openen: %2").arg(fs::Shown(pad), fs::Cause(f, fs::Doing::Reading)));
    const QByteArray bytes = f.readAll();
    // readAll gives back what it had when a read fails, so the error must be asked for separately.
    if (f.error() != QFileDevice::NoError)
        return Weiger(QStringLiteral("Kan bestand %1 niet lezen: %2").arg(fs::Shown(pad), fs::Cause(f, fs::Doing::Reading)));
    if (bytes.contains(kBoundary))
        return Weiger(QStringLiteral("Het bestand %1 bevat het scheidingsteken van het verzoek").arg(fs::Shown(pad)));
    QByteArray naam = bestandsnaam;
    naam.replace('"', ' ').replace('\r', ' ').replace('\n', ' ');
    data_ += Grens() + "\r\nContent-Type: image/jpeg\r\nContent-Disposition: form-data; name=\"FileUpload" +
             QByteArray::number(nummer) + "\";\r\nfilename=\"" + naam + "\"\r\n\r\n" + bytes + "\r\n";
    return true;
}

bool TBody::WriteZipPart(const QString& pad, int nummer, const QByteArray& bestandsnaam) {
    QFile f(pad);
    // Opened only to report an unreadable file early. The bytes are read, and searched for the
    // boundary, when the body is written, so the file must stay in place until then.
    if (!f.open(QIODevice::ReadOnly))
        return Weiger(QStringLiteral("Kan bestand %1 niet openen: %2").arg(fs::Shown(pad), fs::Cause(f, fs::Doing::Reading)));
    QByteArray naam = bestandsnaam;
    naam.replace('"', ' ').replace('\r', ' ').replace('\n', ' ');
    data_ += Grens() + "\r\nContent-Type: application/zip\r\nContent-Disposition: form-data; name=\"FileUpload" +
             QByteArray::number(nummer) + "\";  filename=\"" + naam + "\"\r\n\r\n";
    // Noted between the headers and the closing CR LF: if the headers end at 200 bytes, na is 200
    // and the line break follows the archive's bytes.
    bestanden_.push_back({data_.size(), pad});
    data_ += "\r\n";
    return true;
}

QString TBody::SchrijfNaar(const QString& pad) const {
    // Returns before the work file is opened, so a refused body does not empty an existing file.
    // Later errors can leave a partly written file, which must not be sent.
    if (!Goed()) return fout_;
    QFile uit(pad);
    if (!uit.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return QStringLiteral("Kan bestand %1 niet schrijven: %2").arg(fs::Shown(pad), fs::Cause(uit));
    const auto schrijf = [&uit](const char* data, qint64 n) { return uit.write(data, n) == n; };
    const QString schrijfFout = QStringLiteral("Kan bestand %1 niet schrijven").arg(fs::Shown(pad));
    qsizetype vanaf = 0;
    for (const BestandDeel& deel : bestanden_) {
        if (!schrijf(data_.constData() + vanaf, deel.na - vanaf)) return schrijfFout;
        vanaf = deel.na;
        QFile in(deel.pad);
        if (!in.open(QIODevice::ReadOnly))
            return QStringLiteral("Kan bestand %1 niet openen: %2").arg(deel.pad, fs::Cause(in, fs::Doing::Reading));
        // The boundary may straddle two pieces: each piece is searched
        // together with the end of the one before.
        const qsizetype overlap = qsizetype(sizeof kBoundary) - 2;
        // The overlap is 34: sizeof counts the NUL, so 36 - 2 is one less than the boundary's 35
        // characters. That is the most an earlier piece can hold of a boundary that runs on into
        // the next.
        QByteArray vorige;
        for (;;) {
            const QByteArray stuk = in.read(1 << 20);
            // Asked before the test for an empty piece, because a failed read is empty too and
            // would pass for the end of the file.
            if (in.error() != QFileDevice::NoError)
                return QStringLiteral("Kan bestand %1 niet lezen: %2").arg(deel.pad, fs::Cause(in, fs::Doing::Reading));
            if (stuk.isEmpty()) break;
            if ((vorige + stuk).contains(kBoundary))
                return QStringLiteral("Het bestand %1 bevat het scheidingsteken van het verzoek").arg(deel.pad);
            // Only the new piece is written; the kept tail is for searching and is already in the
            // file.
            if (!schrijf(stuk.constData(), stuk.size())) return schrijfFout;
            vorige = stuk.right(overlap);
        }
    }
    const QByteArray slot = data_.mid(vanaf) + Grens() + "--\r\n";
    // flush brings out write errors that buffering has held back, such as a full disk, before
    // success is reported.
    if (!schrijf(slot.constData(), slot.size()) || !uit.flush()) return schrijfFout;
    return {};
}

// Joins the parts in the same order as SchrijfNaar, but with the archives wholly in memory.
QByteArray TBody::Bytes() const {
    QByteArray uit;
    qsizetype vanaf = 0;
    for (const BestandDeel& deel : bestanden_) {
        uit += data_.mid(vanaf, deel.na - vanaf);
        vanaf = deel.na;
        QFile in(deel.pad);
        if (in.open(QIODevice::ReadOnly)) uit += in.readAll();
    }
    return uit + data_.mid(vanaf) + Grens() + "--\r\n";
}

}  // namespace online
