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
// and an archive part (the cloud backup) is
//   --Boundary_5_1604920443_1484085316217
//   Content-Type: application/zip
//   Content-Disposition: form-data; name="FileUpload<n>";  filename="<name>"
//   (empty line)
//   <the bytes of the file>
// Bytes() adds the closing line "--Boundary_5_1604920443_1484085316217--".
// A body with an archive part is not held in memory: SchrijfNaar writes it
// into a work file, copying the archive piece by piece, and the request
// frame sends that file.
//
// No value can add a part of its own: a value (or picture) that holds the
// boundary is refused, and in a single-line field CR and LF become blanks.
// Names are the service's field names and are written as given.

#include <QByteArray>
#include <QString>

#include <vector>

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

    // Appends an archive part whose bytes stay in the file until the body is
    // written; false when the file cannot be opened for reading.
    bool WriteZipPart(const QString& pad, int nummer, const QByteArray& bestandsnaam);
    bool HeeftBestanden() const { return !bestanden_.empty(); }
    // Writes the body with its closing line into the file (created or
    // replaced). "" when written, else why not: a file part cannot be read
    // or holds the boundary, or the work file cannot be written.
    QString SchrijfNaar(const QString& pad) const;

    // The body with its closing line (file parts read in).
    QByteArray Bytes() const;
    // False once a part was refused; the body must then not be sent.
    bool Goed() const { return fout_.isEmpty(); }
    const QString& Fout() const { return fout_; }

private:
    bool Weiger(const QString& fout);
    QByteArray data_;
    QString fout_;
    // The archive parts: their bytes come after the first `na` bytes of data_.
    struct BestandDeel {
        qsizetype na;
        QString pad;
    };
    std::vector<BestandDeel> bestanden_;
};

}  // namespace online
