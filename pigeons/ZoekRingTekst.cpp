#include "pigeons/ZoekRingTekst.h"

#include <optional>
#include <vector>

#include "platform/db/Dataset.h"
#include "platform/db/Reader.h"
#include "platform/db/TableFile.h"

namespace pigeons {

namespace {

bool Ascii(QStringView s) {
    for (const QChar c : s)
        if (c.unicode() >= 0x80) return false;
    return true;
}

bool Ascii(QByteArrayView s) {
    for (const char c : s)
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    return true;
}

char KleineLetter(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

// The search text in upper case, ready for a walk over many records.
class Zoektekst {
public:
    explicit Zoektekst(const QString& hoofdletters)
        : hoofd_(hoofdletters), ascii_(Ascii(QStringView(hoofdletters))), klein_(hoofdletters.toLatin1().toLower()) {}

    bool Leeg() const { return hoofd_.isEmpty(); }

    // Whether `tekst` in upper case contains the search text. For plain
    // ASCII a case-insensitive search gives the same answer without a copy;
    // other texts keep the upper-case copy, since letters like "ß" grow when
    // put in upper case.
    bool In(const QString& tekst) const {
        if (ascii_ && Ascii(QStringView(tekst))) return tekst.contains(hoofd_, Qt::CaseInsensitive);
        return tekst.toUpper().contains(hoofd_);
    }

    // The same answer for a text given as its UTF-8 bytes, where it can be
    // told from the bytes (ASCII text and search text); nullopt otherwise.
    std::optional<bool> InBytes(QByteArrayView utf8) const {
        if (!ascii_ || !Ascii(utf8)) return std::nullopt;
        const qsizetype n = klein_.size();
        for (qsizetype i = 0; i + n <= utf8.size(); ++i) {
            qsizetype j = 0;
            while (j < n && KleineLetter(utf8[i + j]) == klein_[j]) ++j;
            if (j == n) return true;
        }
        return false;
    }

private:
    QString hoofd_;
    bool ascii_;
    QByteArray klein_;  // ASCII search text in lower case
};

// Whether one of the record's fields other than the mark contains the text.
// With a reader on the record, a stored text field is looked at as the file
// holds it where that gives the same answer, and a blank field is skipped
// without being read; calculated fields are worked out only when no stored
// field holds the text.
bool Bevat(db::Dataset& ds, const db::Field* mark, const Zoektekst& zoek, const db::RecordReader* lezer) {
    if (zoek.Leeg()) return false;
    for (int i = 0; i < ds.FieldCount(); ++i) {
        const db::Field& f = ds.FieldAt(i);
        if (&f == mark) continue;
        if (lezer && !f.IsCalculated()) {
            QByteArrayView bytes;
            const auto stored = lezer->Look(f, &bytes);
            if (stored == db::RecordReader::Stored::Blank) continue;
            const bool tekstVeld = f.DataType() == db::FieldType::Text || f.DataType() == db::FieldType::Memo;
            if (stored == db::RecordReader::Stored::Text && tekstVeld) {
                // A text field shows at most its own width.
                if (f.DataType() == db::FieldType::Text && f.Size() > 0 && bytes.size() > f.Size()) bytes = bytes.first(f.Size());
                if (const std::optional<bool> in = zoek.InBytes(bytes)) {
                    if (*in) return true;
                    continue;
                }
            }
        } else if (f.IsNull()) {
            continue;  // an empty field holds no text
        }
        if (zoek.In(f.AsString())) return true;
    }
    return false;
}

}  // namespace

bool BevatZoektekst(db::Dataset& ds, const QString& zoekHoofdletters) {
    return Bevat(ds, ds.FindField(QLatin1String(kSelectieVeld)), Zoektekst(zoekHoofdletters), nullptr);
}

int MarkeerZoektekst(db::Dataset& ds, const QString& zoektekst) {
    const Zoektekst zoek(zoektekst.toUpper());
    ds.CheckBrowseMode();
    const db::Field& mark = ds.FieldByName(QLatin1String(kSelectieVeld));
    const db::Field& jaar = ds.FieldByName(QStringLiteral("DuifJaar"));
    const db::Field& ring = ds.FieldByName(QStringLiteral("DuifRing"));
    const QString ja = QLatin1String(kGevonden);

    // First read every bird in one forward read, then write the marks that
    // change. The calculated fields of a bird are worked out only when its
    // stored fields do not hold the text.
    std::vector<db::Dataset::Bookmark> nuGevonden, nietMeer;
    int gevonden = 0;
    {
        db::ReadScope lezen;  // the birds and their lookups under one lock per file
        db::RecordReader duiven(ds, {}, db::RecordReader::Order::Stored);  // the marks do not depend on the order
        while (duiven.Next()) {
            const bool match = Bevat(ds, &mark, zoek, &duiven);
            if (match) ++gevonden;
            if (mark.AsString() == (match ? ja : QString())) continue;
            // The key rule of the pigeon file: a bird without year or ring is never written.
            if (jaar.AsString().isEmpty() || ring.AsString().trimmed().isEmpty()) continue;
            (match ? nuGevonden : nietMeer).push_back(duiven.Bookmark());
        }
    }
    if (nuGevonden.empty() && nietMeer.empty()) return gevonden;

    // Only the mark is written, so the rows are updated in place, set-wise,
    // rather than posted whole through the cursor.
    const QStringList kolom = {QLatin1String(kSelectieVeld)};
    db::Transaction tx({&ds});
    ds.File()->UpdateRows(nuGevonden, kolom, {ja});
    ds.File()->UpdateRows(nietMeer, kolom, {QString()});
    tx.Commit();
    ds.Refresh();
    return gevonden;
}

bool VoegToeAanPrintList(db::Dataset& duiven, db::Dataset& printList) {
    if (!printList.Active()) printList.Open();
    const QString jaar = duiven.FieldByName(QStringLiteral("DuifJaar")).AsString();
    const QString organ = duiven.FieldByName(QStringLiteral("DuifOrgan")).AsString();
    const QString ring = duiven.FieldByName(QStringLiteral("DuifRing")).AsString();
    printList.CheckBrowseMode();
    if (printList.Locate(QStringLiteral("DuifJaar;DuifOrgan;DuifRing"), {jaar, organ, ring})) return false;
    printList.Insert();
    printList.FieldByName(QStringLiteral("DuifJaar")).SetAsString(jaar);
    printList.FieldByName(QStringLiteral("DuifOrgan")).SetAsString(organ);
    printList.FieldByName(QStringLiteral("DuifRing")).SetAsString(ring);
    printList.Post();
    return true;
}

}  // namespace pigeons
