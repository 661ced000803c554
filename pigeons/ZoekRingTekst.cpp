#include "pigeons/ZoekRingTekst.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "platform/db/Dataset.h"
#include "platform/db/Reader.h"
#include "platform/db/RowEdit.h"
#include "platform/db/TableFile.h"

namespace pigeons {

namespace {

bool Ascii(QStringView s) {
    for (const QChar c : s)
        if (c.unicode() >= 0x80) return false;
    return true;
}

char KleineLetter(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

// The characters a field of this type can show as text, where that is a
// short fixed set ("" for any character): a whole number shows digits and a
// minus sign, a date "dd-mm-yyyy", a time "hh:mm:ss".
QLatin1StringView Tekens(db::FieldType t) {
    switch (t) {
        case db::FieldType::Int16:
        case db::FieldType::Int32:
        case db::FieldType::Date: return QLatin1StringView("0123456789-");
        case db::FieldType::Time: return QLatin1StringView("0123456789:");
        case db::FieldType::DateTime: return QLatin1StringView("0123456789-: ");
        default: return {};
    }
}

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

    // The same answer for a text given as its UTF-8 bytes, of which a field
    // shows at most `breedte` characters (0: all), where it can be told
    // from the bytes; nullopt otherwise. A match found in the text's ASCII
    // start is a match of the whole text in upper case too (ASCII letters
    // keep their place and width), so the bytes are read only up to the
    // first one that is not ASCII.
    std::optional<bool> InBytes(QByteArrayView utf8, int breedte) const {
        if (!ascii_) return std::nullopt;
        const qsizetype eind = breedte > 0 ? std::min<qsizetype>(utf8.size(), breedte) : utf8.size();
        const qsizetype n = klein_.size();
        const char eerste = klein_[0];
        for (qsizetype i = 0; i < eind; ++i) {
            const char c = utf8[i];
            if (static_cast<unsigned char>(c) >= 0x80) return std::nullopt;
            if (KleineLetter(c) != eerste || i + n > eind) continue;
            qsizetype j = 1;
            while (j < n && static_cast<unsigned char>(utf8[i + j]) < 0x80 && KleineLetter(utf8[i + j]) == klein_[j]) ++j;
            if (j == n) return true;
        }
        // All ASCII up to the width: the text the field shows, without the search text.
        return false;
    }

    // Whether a text made only of `tekens` can hold the search text.
    bool Mogelijk(QLatin1StringView tekens) const {
        if (tekens.isEmpty()) return true;
        for (const QChar c : hoofd_)
            if (!tekens.contains(c)) return false;
        return true;
    }

private:
    QString hoofd_;
    bool ascii_;
    QByteArray klein_;  // ASCII search text in lower case
};

// The fields a search looks at, worked out once for a walk: every field but
// the mark, stored ones first (they are cheapest), without the fields whose
// text cannot hold the search text.
struct Veld {
    const db::Field* veld;
    bool berekend;  // calculated or looked up
    bool tekst;     // a stored text field: looked at as the file holds it
    int breedte;    // the characters a text field shows, 0 for all
};

std::vector<Veld> Velden(db::Dataset& ds, const db::Field* mark, const Zoektekst& zoek) {
    std::vector<Veld> opgeslagen, berekend;
    if (zoek.Leeg()) return {};
    for (int i = 0; i < ds.FieldCount(); ++i) {
        const db::Field& f = ds.FieldAt(i);
        if (&f == mark || !zoek.Mogelijk(Tekens(f.DataType()))) continue;
        const bool tekst = f.DataType() == db::FieldType::Text || f.DataType() == db::FieldType::Memo;
        const int breedte = f.DataType() == db::FieldType::Text ? std::max(f.Size(), 0) : 0;
        (f.IsCalculated() ? berekend : opgeslagen).push_back({&f, f.IsCalculated(), tekst, breedte});
    }
    opgeslagen.insert(opgeslagen.end(), berekend.begin(), berekend.end());
    return opgeslagen;
}

// Whether one of the fields contains the text. With a reader on the record,
// a stored text field is looked at as the file holds it where that gives the
// same answer, and a blank field is skipped without being read; calculated
// fields come last, so they are worked out only when no stored field holds
// the text.
bool Bevat(const std::vector<Veld>& velden, const Zoektekst& zoek, const db::RecordReader* lezer) {
    for (const Veld& v : velden) {
        const db::Field& f = *v.veld;
        if (lezer && !v.berekend) {
            QByteArrayView bytes;
            const auto stored = lezer->Look(f, &bytes);
            if (stored == db::RecordReader::Stored::Blank) continue;
            if (stored == db::RecordReader::Stored::Text && v.tekst) {
                if (const std::optional<bool> in = zoek.InBytes(bytes, v.breedte)) {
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
    const Zoektekst zoek(zoekHoofdletters);
    return Bevat(Velden(ds, ds.FindField(QLatin1String(kSelectieVeld)), zoek), zoek, nullptr);
}

Bijgewerkt MarkeerZoektekst(db::Dataset& ds, const QString& zoektekst) {
    const Zoektekst zoek(zoektekst.toUpper());
    ds.CheckBrowseMode();
    const db::Field& mark = ds.FieldByName(QLatin1String(kSelectieVeld));
    const db::Field& jaar = ds.FieldByName(QStringLiteral("DuifJaar"));
    const db::Field& ring = ds.FieldByName(QStringLiteral("DuifRing"));
    const QString ja = QLatin1String(kGevonden);

    // First read every bird in one forward read, then write the marks that
    // change. The calculated fields of a bird are worked out only when its
    // stored fields do not hold the text.
    const std::vector<Veld> velden = Velden(ds, &mark, zoek);
    const QStringList kolom = {QLatin1String(kSelectieVeld)};
    // The two marks, each one list that every bird given it shares.
    const QVariantList wordtJa = {ja}, wordtLeeg = {QString()};
    // A mark is written only while the bird is still as read: the search
    // looked at every field of it.
    db::RowWrites schrijven(ds);
    int gevonden = 0;
    {
        db::ReadScope lezen;  // the birds and their lookups under one lock per file
        db::RecordReader duiven(ds, schrijven.Fields(), db::RecordReader::Order::Stored);  // the marks do not depend on the order
        while (duiven.Next()) {
            const bool match = Bevat(velden, zoek, &duiven);
            if (match) ++gevonden;
            if (mark.AsString() == (match ? ja : QString())) continue;
            // The key rule of the pigeon file: a bird without year or ring is never written.
            if (jaar.AsString().isEmpty() || ring.AsString().trimmed().isEmpty()) continue;
            // Only the mark is written, so the rows are updated in place,
            // set-wise, rather than posted whole through the cursor.
            schrijven.Add(duiven.Bookmark(), kolom, match ? wordtJa : wordtLeeg);
        }
    }
    if (schrijven.Empty()) return {gevonden, 0, {}};

    const std::vector<qint64> anders = schrijven.Write();
    ds.Refresh();
    return {gevonden, schrijven.Count() - int(anders.size()),
            anders.empty() ? QString() : schrijven.ChangedError(anders).Message()};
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
