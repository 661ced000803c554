/*
 * Keeps a text in a buffer of its own and cuts or pads it for column output. The other
 * constructors all end in the one taking characters and a length, which makes the copy and adds
 * the closing zero, so Buffer() is never null.
 */
#include "core/Lorstring.h"

#include <algorithm>
#include <utility>

namespace core {

Lorstring::Lorstring() : Lorstring(nullptr, 0) {}

Lorstring::Lorstring(const QString& tekst) : Lorstring(tekst.constData(), int(tekst.size())) {}

// A negative length counts as 0, and the extra place holds the closing zero.
Lorstring::Lorstring(const QChar* tekens, int lengte)
    : buffer_(new QChar[std::max(lengte, 0) + 1]), length_(std::max(lengte, 0)) {
    if (length_ > 0)
        std::copy(tekens, tekens + length_, buffer_.get());
    buffer_[length_] = QChar(0);
}

Lorstring::Lorstring(const Lorstring& ander) : Lorstring(ander.Buffer(), ander.Length()) {}

Lorstring& Lorstring::operator=(const Lorstring& ander) {
    if (this != &ander) {
        // The copy is made before anything changes, so a failed allocation leaves this string
        // intact.
        Lorstring kopie(ander);
        std::swap(buffer_, kopie.buffer_);
        std::swap(length_, kopie.length_);
    }
    return *this;
}

Lorstring CutRecordVeld(const Lorstring& record, int start, int count) {
    // 0-based bounds, clamped to the record; 64-bit so that no sum overflows.
    const qint64 van = std::clamp<qint64>(qint64(start) - 1, 0, record.Length());
    // For "ABCDE" with start 0 and count 3, van is 0 and tot is 2, giving "AB".
    const qint64 tot = std::clamp<qint64>(qint64(start) - 1 + std::max(count, 0), van, record.Length());
    return Lorstring(record.Buffer() + van, int(tot - van));
}

QString AlignRight(const Lorstring& record, int breedte) {
    const int ontbreekt = breedte - record.Length();
    return QString(std::max(ontbreekt, 0), u' ') + record.ToString();
}

QString AlignCenter(const Lorstring& record, int breedte) {
    const int ontbreekt = breedte - record.Length();
    return QString(std::max(ontbreekt, 0) / 2, u' ') + record.ToString();
}

}  // namespace core
