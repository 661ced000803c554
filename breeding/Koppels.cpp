#include "breeding/Koppels.h"

#include "platform/db/Dataset.h"
#include "platform/db/Reader.h"
#include "platform/db/RowEdit.h"
#include "platform/db/TableFile.h"

namespace breeding {

namespace {

QString Tekst(db::Dataset& ds, const char* veld) { return ds.FieldByName(QString::fromLatin1(veld)).AsString(); }

bool ZetOuder(db::Dataset& duiven, const Ring& ouder, const QString& baknr) {
    // A parent stored without a year is looked up as it stands (a bird of an
    // older edition may have none); only a parent without a ring is none.
    if (ouder.ring.trimmed().isEmpty()) return false;
    if (!ZoekDuif(duiven, ouder)) return false;
    const QString hok = baknr.left(2), bak = baknr.mid(2, 2);
    if (Tekst(duiven, "DuifJaar").trimmed().isEmpty()) {
        // The pigeon table's key rule writes no row without a year: the loft
        // and box of such a bird go into its row directly, while it is still
        // the bird found.
        db::RowWrites schrijven(duiven);
        schrijven.Add(duiven.GetBookmark(), {QStringLiteral("Dad"), QStringLiteral("Bak")}, {hok, bak});
        const std::vector<qint64> anders = schrijven.Write();
        duiven.Refresh();
        if (!anders.empty()) throw schrijven.ChangedError(anders);
        return true;
    }
    duiven.Edit();
    duiven.FieldByName(QStringLiteral("Dad")).SetAsString(hok);
    duiven.FieldByName(QStringLiteral("Bak")).SetAsString(bak);
    duiven.Post();
    return true;
}

void OpenOpSleutel(db::Dataset& ds) {
    ds.Close();
    ds.SetFiltered(false);
    ds.SetFilter(db::Filter());
    ds.SetIndexFieldNames(QStringLiteral("Jaar;Baknr;Koppelnr"));
    ds.Open();
}

}  // namespace

int ZetDadBak(db::Dataset& duiven, const Koppel& koppel) {
    return int(ZetOuder(duiven, koppel.vader, koppel.baknr)) + int(ZetOuder(duiven, koppel.moeder, koppel.baknr));
}

void VerwijderKoppel(db::Dataset& koppels, db::Dataset& kweek) {
    if (!koppels.Active() || koppels.IsEmpty()) return;
    const Koppel k = LeesKoppel(koppels);
    db::Transaction t({&koppels, &kweek});
    kweek.Refresh();
    kweek.SetIndexFieldNames(QStringLiteral("Jaar;Baknr;Koppelnr;Rondenr"));
    kweek.SetRange({k.jaar.toInt(), k.baknr, k.koppelnr.toInt()}, {k.jaar.toInt(), k.baknr, k.koppelnr.toInt()});
    for (kweek.Last(); !kweek.IsEmpty(); kweek.Last()) kweek.Delete();
    kweek.CancelRange();
    koppels.Delete();
    t.Commit();
}

int UpdateDadBakJaar(db::Dataset& zoekKoppel, db::Dataset& duiven, const QString& jaar) {
    db::ControlsDisabledGuard stil(zoekKoppel);
    OpenOpSleutel(zoekKoppel);
    bool ok = false;
    const int j = jaar.trimmed().toInt(&ok);
    if (!ok) return 0;
    int n = 0;
    db::Transaction t({&duiven});
    zoekKoppel.SetRange({j}, {j});
    for (zoekKoppel.First(); !zoekKoppel.Eof(); zoekKoppel.Next()) n += ZetDadBak(duiven, LeesKoppel(zoekKoppel));
    zoekKoppel.CancelRange();
    t.Commit();
    zoekKoppel.First();
    return n;
}

QString KorteRing(const QString& ring) { return ring.size() > 2 ? ring.right(3) : QString(); }

int SelecteerVerkort(db::Dataset& zoekKoppel, bool vader, const QString& kortJaar, const QString& kortRing) {
    db::ControlsDisabledGuard stil(zoekKoppel);
    OpenOpSleutel(zoekKoppel);
    const char* jaarVeld = vader ? "VaderJaar" : "MoederJaar";
    const char* ringVeld = vader ? "VaderRing" : "MoederRing";
    const QString j = QStringLiteral("J"), nee = QStringLiteral("N");
    int n = 0;
    // Every pair is read first, in one forward read; then only the marks
    // that change are written, set-wise, so no row is placed anew in the
    // view; each only while the pair is still as read.
    db::RowWrites schrijven(zoekKoppel, {QLatin1String(jaarVeld), QLatin1String(ringVeld), QStringLiteral("Selectie")});
    const QStringList kolom = {QStringLiteral("Selectie")};
    {
        db::RecordReader koppels(zoekKoppel, schrijven.Fields(), db::RecordReader::Order::Stored);  // the marks do not depend on the order
        while (koppels.Next()) {
            const bool ja = Tekst(zoekKoppel, jaarVeld) == kortJaar && KorteRing(Tekst(zoekKoppel, ringVeld)) == kortRing;
            n += ja;
            if (Tekst(zoekKoppel, "Selectie") == (ja ? j : nee)) continue;
            schrijven.Add(koppels.Bookmark(), kolom, {ja ? j : nee});
        }
    }
    const std::vector<qint64> anders = schrijven.Write();
    zoekKoppel.Refresh();
    if (!anders.empty()) throw schrijven.ChangedError(anders);
    return n;
}

int CopieerKweekjaar(db::Dataset& zoekKoppel, db::Dataset& koppels, db::Dataset& kopSel, int oud, int nieuw) {
    db::ControlsDisabledGuard stil(zoekKoppel);
    OpenOpSleutel(zoekKoppel);
    static const char* const velden[] = {"Jaar",       "Koppelnr",  "Baknr",      "VaderTot",    "MoederTot",
                                         "Ras",        "VaderJaar", "VaderOrgan", "VaderRing",   "MoederJaar",
                                         "MoederOrgan", "MoederRing"};
    int n = 0;
    db::Transaction t({&koppels, &kopSel});
    if (!kopSel.Active()) kopSel.Open();
    for (kopSel.First(); !kopSel.IsEmpty(); kopSel.First()) kopSel.Delete();
    zoekKoppel.SetRange({oud}, {oud});
    for (zoekKoppel.First(); !zoekKoppel.Eof(); zoekKoppel.Next()) {
        kopSel.Append();
        for (const char* v : velden)
            kopSel.FieldByName(QString::fromLatin1(v)).SetAsString(Tekst(zoekKoppel, v));
        kopSel.Post();
    }
    zoekKoppel.CancelRange();
    for (kopSel.First(); !kopSel.Eof(); kopSel.Next()) {
        const QString baknr = Tekst(kopSel, "Baknr");
        if (baknr.trimmed().isEmpty()) continue;
        if (ZoekOp(koppels, {{"Jaar", QString::number(nieuw)}, {"Baknr", baknr}, {"Koppelnr", Tekst(kopSel, "Koppelnr")}}))
            continue;
        koppels.Insert();
        koppels.FieldByName(QStringLiteral("Jaar")).SetAsInteger(nieuw);
        for (const char* v : {"Koppelnr", "Baknr", "Ras", "VaderJaar", "VaderOrgan", "VaderRing", "MoederJaar",
                              "MoederOrgan", "MoederRing"})
            koppels.FieldByName(QString::fromLatin1(v)).SetAsString(Tekst(kopSel, v));
        koppels.Post();
        if (koppels.Editing()) {  // refused by the pair rule: stop here
            koppels.Cancel();
            break;
        }
        ++n;
    }
    t.Commit();
    kopSel.First();
    return n;
}

}  // namespace breeding
