/*
 * Turns a typed year into the form's year value and replaces one pigeon code by another across the
 * file. The file-wide replacement walks the dataset, lets the single-bird rule work on a copy of
 * the ten codes, and queues only the fields that came out different. The queue is written after
 * the walk, and birds changed elsewhere in between are taken off the count.
 */
#include "pigeons/DfcToevRegels.h"

#include <utility>
#include <vector>

#include "core/Hulpfuncties.h"
#include "platform/db/Dataset.h"
#include "platform/db/RowEdit.h"
#include "platform/db/TableFile.h"

namespace pigeons {

namespace {

constexpr int kCodes = 10;

QString ZonderBlanco(const QString& s) {
    int n = int(s.size());
    while (n > 0 && s.at(n - 1) == QLatin1Char(' ')) --n;
    return s.left(n);
}

QString CodeVeld(int i) { return QStringLiteral("Duifcode%1").arg(i + 1); }

}  // namespace

QString DfcToevJaar(const QString& tekst) {
    const QString t = tekst.trimmed();
    // This test must come before the number test: "0000" reads as 0 and would otherwise be
    // expanded like a two-digit year.
    if (t == QLatin1String("0000")) return t;
    bool ok = false;
    const int n = t.toInt(&ok);
    if (t.isEmpty() || !ok || n < 0) return QStringLiteral("1900");
    if (n < 100) return QString::number(core::VolledigJaar(n));
    if (n < 1000) return QStringLiteral("0000");
    return QString::number(n);
}

QString CodeVanKeuze(const QString& entry) { return entry.left(1); }

bool VervangCode(QStringList& codes, const QString& oud, const QString& nieuw) {
    const QString van = ZonderBlanco(oud), naar = ZonderBlanco(nieuw);
    if (van.isEmpty() || van == naar) return false;
    bool gewijzigd = false;
    for (QString& c : codes) {
        if (ZonderBlanco(c) != van) continue;
        c = naar;
        gewijzigd = true;
    }
    // The replacement can leave the new code twice. With K to A, the codes K, B, A first become A,
    // B, A and then A, B and an empty field. Without a replacement this pass is skipped, so
    // doubles a bird already had stay.
    if (gewijzigd && !naar.isEmpty()) {
        bool eerste = true;
        for (QString& c : codes) {
            if (ZonderBlanco(c) != naar) continue;
            if (eerste) eerste = false;
            else c.clear();
        }
    }
    return gewijzigd;
}

Bijgewerkt VervangDuifcodes(db::Dataset& ds, const QString& oud, const QString& nieuw) {
    const QString van = ZonderBlanco(oud), naar = ZonderBlanco(nieuw);
    if (van.isEmpty() || van == naar) return {};
    ds.CheckBrowseMode();
    std::vector<const db::Field*> velden;
    // The fields are looked up once; during the walk they give the values of the record the cursor
    // is on.
    for (int i = 0; i < kCodes; ++i) velden.push_back(&ds.FieldByName(CodeVeld(i)));
    const db::Field& jaar = ds.FieldByName(QStringLiteral("DuifJaar"));
    const db::Field& ring = ds.FieldByName(QStringLiteral("DuifRing"));

    // First read every bird, then write the birds that change: the walk
    // reads in blocks that a write in between would break up. A bird is
    // written only while its codes are still as read; one another
    // workstation changed meanwhile keeps what that workstation wrote.
    QStringList gelezen = {QStringLiteral("DuifJaar"), QStringLiteral("DuifRing")};
    for (int i = 0; i < kCodes; ++i) gelezen << CodeVeld(i);
    db::RowWrites schrijven(ds, gelezen);
    {
        db::ReadScope lezen;
        for (ds.First(); !ds.Eof(); ds.Next()) {
            QStringList codes;
            for (const db::Field* f : velden) codes << f->AsString();
            const QStringList was = codes;
            if (!VervangCode(codes, van, naar)) continue;
            if (jaar.AsString().isEmpty() || ring.AsString().trimmed().isEmpty()) continue;
            QStringList kolommen;
            QVariantList waarden;
            for (int i = 0; i < kCodes; ++i) {
                // Compared with the codes as read, so a field emptied as a double is written too,
                // not just the replaced ones.
                if (codes[i] == was[i]) continue;
                kolommen << CodeVeld(i);
                waarden << QVariant(codes[i].isEmpty() ? QStringLiteral("") : codes[i]);  // text is stored as "", never NULL
            }
            schrijven.Add(ds.GetBookmark(), kolommen, std::move(waarden));
        }
    }
    if (schrijven.Empty()) return {};

    const std::vector<qint64> anders = schrijven.Write();
    ds.Refresh();
    // With 12 birds queued and 2 changed elsewhere, 10 are reported.
    const int geschreven = schrijven.Count() - int(anders.size());
    return {geschreven, geschreven, anders.empty() ? QString() : schrijven.ChangedError(anders).Message()};
}

}  // namespace pigeons
