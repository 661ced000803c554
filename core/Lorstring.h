#pragma once

#include <QChar>
#include <QString>
#include <memory>

namespace core {

// A small string of its own: an owned, zero-terminated character buffer and
// its length. The list prints use it to cut and align column texts.
class Lorstring {
public:
    Lorstring();
    Lorstring(const QString& tekst);  // NOLINT: made from any text
    Lorstring(const QChar* tekens, int lengte);
    Lorstring(const Lorstring& ander);
    Lorstring& operator=(const Lorstring& ander);
    ~Lorstring() = default;

    const QChar* Buffer() const { return buffer_.get(); }
    int Length() const { return length_; }
    QString ToString() const { return QString(buffer_.get(), length_); }

private:
    std::unique_ptr<QChar[]> buffer_;
    qint32 length_ = 0;
};

// count characters of the record from the 1-based position start. A field
// that reaches outside the record gives only the part that lies inside it.
Lorstring CutRecordVeld(const Lorstring& record, int start, int count);

// The record with blanks in front up to width; a longer one unchanged.
QString AlignRight(const Lorstring& record, int breedte);

// The record with floor((width - length) / 2) blanks in front, none behind.
QString AlignCenter(const Lorstring& record, int breedte);

}  // namespace core
