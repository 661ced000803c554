#pragma once

// The "multipart/form-data" body of an online request, built in memory.
//
// Every line ends in CR LF. A text part is
//   --Boundary_5_1604920443_1484085316217
//   Content-Disposition: form-data; name="<name>"
//   (empty line)
//   <value>
// and a picture part is
//   --Boundary_5_1604920443_1484085316217
//   Content-Type: image/jpeg
//   Content-Disposition: form-data; name="FileUpload<n>";
//   filename="<file name>"
//   (empty line)
//   <the bytes of the file>
// and an archive part (the TBOTB entry archive) is
//   --Boundary_5_1604920443_1484085316217
//   Content-Type: application/zip
//   Content-Disposition: form-data; name="FileUpload<n>";  filename="<name>"
//   (empty line)
//   <the bytes of the file>
// Bytes() adds the closing line "--Boundary_5_1604920443_1484085316217--".
//
// No value can add a part of its own: a value (or picture) that holds the
// boundary is refused, and in a single-line field CR and LF become blanks.
// Names are the service's field names and are written as given.

#include <QByteArray>
#include <QString>

namespace online {

inline constexpr char kBoundary[] = "Boundary_5_1604920443_1484085316217";
// The Content-Type header of every request.
QByteArray MultipartContentType();

class TBody {
public:
    enum class Regels { Een, Meer };

    // Appends a text part; false (nothing written, Fout() says why) when the
    // value holds the boundary. Regels::Meer keeps the value's line breaks
    // (the payload of data lines); Regels::Een turns each CR and LF into a blank.
    bool WriteFieldPart(const QByteArray& naam, const QByteArray& waarde, Regels regels = Regels::Een);
    // Appends a picture part with the file's bytes; false when the file
    // cannot be read or holds the boundary.
    bool WriteJpegPart(const QString& pad, int nummer, const QByteArray& bestandsnaam);
    // Appends an archive part with the file's bytes; false as WriteJpegPart.
    bool WriteZipPart(const QString& pad, int nummer, const QByteArray& bestandsnaam);

    // The body with its closing line.
    QByteArray Bytes() const;
    // False once a part was refused; the body must then not be sent.
    bool Goed() const { return fout_.isEmpty(); }
    const QString& Fout() const { return fout_; }

private:
    bool Weiger(const QString& fout);
    // A part of the file's bytes under the head lines `kop`; refused when
    // the file cannot be read or holds the boundary.
    bool WriteBestandPart(const QString& pad, const QByteArray& kop);
    QByteArray data_;
    QString fout_;
};

}  // namespace online
