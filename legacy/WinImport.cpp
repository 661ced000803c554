/*
 * Carries the tables of an older folder over into the current data folder, repairs keys that are
 * incomplete or start with blanks, and copies the settings file and pictures. ImporteerWindows
 * builds one Run, and Uitvoeren fixes the order of its steps. Later steps lean on what earlier
 * ones leave behind: the older bird table kept by KopieerTabel and the key map built by
 * RepairDuiven both feed ConvertOpmerkingen. Steps that write tables commit their own transaction,
 * so a failure keeps the steps already finished and ends up as text in the report. The functions
 * after Run name the log and recognise older folders by marker files.
 */
#include "legacy/WinImport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <memory>

#include "core/Hulpfuncties.h"
#include "legacy/DosImport.h"
#include "platform/db/Dataset.h"
#include "platform/db/Paradox.h"
#include "platform/db/TableFile.h"
#include "platform/fs/Cause.h"
#include "platform/fs/FindName.h"
#include "platform/fs/PathText.h"
#include "platform/fs/Replace.h"
#include "platform/fs/WorkNames.h"
#include "platform/text/Rtf.h"
#include "platform/text/TextFile.h"

namespace legacy {

namespace {

QString Foutmelding(const std::exception& e) {
    if (const auto* d = dynamic_cast<const db::DbError*>(&e)) return d->Message();
    return QString::fromLocal8Bit(e.what());
}

// A record the table will not take: counted, the others go on. Every other
// failure (a locked or damaged file) ends the run.
bool IsProbleem(const db::DbError& e) {
    if (dynamic_cast<const db::ConversionError*>(&e)) return true;
    switch (e.Code()) {
        case db::KeyViolation:
        case db::MinValueError:
        case db::MaxValueError:
        case db::RequiredError: return true;
        default: return false;
    }
}

// A cursor of the import on a table of a folder.
std::unique_ptr<db::Dataset> Cursor(const QString& map, const QString& bestand, const QString& index = {}) {
    auto ds = std::make_unique<db::Dataset>(QStringLiteral("tbWinImport"));
    ds->SetDatabaseName(map);
    ds->SetTableName(bestand);
    if (!index.isEmpty()) ds->SetIndexName(index);
    ds->Open();
    return ds;
}

// The text of an older memo in RTF: HTML for the diary (which stores rich
// text), plain text elsewhere.
QString HtmlNaarTekst(QString html) {
    // Breaks become CR while they can still be told apart; the next step strips every remaining
    // tag and would take them along.
    html.replace(QRegularExpression(QStringLiteral("<br\\s*/?>|</p>"), QRegularExpression::CaseInsensitiveOption), QStringLiteral("\r"));
    html.remove(QRegularExpression(QStringLiteral("<[^>]*>")));
    // Entities are decoded after the tags are gone, or a "<" that belongs to the text would be
    // stripped as the start of a tag.
    html.replace(QStringLiteral("&lt;"), QStringLiteral("<")).replace(QStringLiteral("&gt;"), QStringLiteral(">"));
    html.replace(QStringLiteral("&quot;"), QStringLiteral("\"")).replace(QStringLiteral("&nbsp;"), QStringLiteral(" "));
    // The ampersand comes last, so "&amp;lt;" ends as "&lt;" and is not decoded a second time into
    // "<".
    html.replace(QStringLiteral("&amp;"), QStringLiteral("&"));
    while (!html.isEmpty() && html.back().unicode() <= 32) html.chop(1);
    return html;
}

// Changes a value only when it is a string holding RTF and bound for a memo field; everything else
// passes as it is. With rijkeTekst the HTML is kept, which KopieerTabel asks for when the
// destination is Diary.DB.
QVariant Waarde(const db::Field& doel, const QVariant& v, text::CodePage cp, bool rijkeTekst) {
    if (doel.DataType() == db::FieldType::Memo && v.typeId() == QMetaType::QString && text::IsRtf(v.toString())) {
        const QString html = text::RtfNaarHtml(v.toString(), cp);
        return rijkeTekst ? html : HtmlNaarTekst(html);
    }
    return v;
}

// ---- The bird key and its repairs -------------------------------------------------

struct Sleutel {
    QVariant jaar;  // null: no year
    QString organ, ring;
    // FindKey on the bird table takes its values by position, so this order has to follow the
    // primary key.
    QVariantList Lijst() const { return {jaar, organ, ring}; }
    // The separator keeps different keys from running together: year 19 with "5A" and year 195
    // with "A" stay apart. A null year gives an empty first part, which is how a bird without a
    // year is found again in Herkeys.
    QString Tekst() const { return (jaar.isNull() ? QString() : jaar.toString()) + u'\x1f' + organ + u'\x1f' + ring; }
    QString Ring() const { return core::RingToText(organ, jaar.isNull() ? QString() : jaar.toString(), ring); }
};

// Reads the key parts from the fields that start with prefix, so the same code serves the bird
// itself, its parents, the birds of a pair and the young of a round. A missing year stays a null
// and does not become 0, because the repairs test for null.
Sleutel LeesSleutel(db::Dataset& ds, const QString& prefix) {
    auto veld = [&](const char* naam) -> db::Field& { return ds.FieldByName(prefix + QLatin1String(naam)); };
    const bool duif = prefix == QLatin1String("Duif");
    Sleutel s;
    s.jaar = veld("Jaar").IsNull() ? QVariant() : QVariant(veld("Jaar").AsInteger());
    s.organ = veld(duif ? "Organ" : "Organ").AsString();
    s.ring = veld("Ring").AsString();
    return s;
}

// Fills the fields only: the dataset must already be in edit mode, and posting is left to the
// caller.
void ZetSleutel(db::Dataset& ds, const QString& prefix, const Sleutel& s) {
    ds.FieldByName(prefix + QStringLiteral("Jaar")).SetValue(s.jaar);
    ds.FieldByName(prefix + QStringLiteral("Organ")).SetAsString(s.organ);
    ds.FieldByName(prefix + QStringLiteral("Ring")).SetAsString(s.ring);
}

// Control characters count as blanks too. ZonderVoorloop uses the same bound of 32, so a text it
// has stripped never tests true here again.
bool BeginMetSpatie(const QString& s) { return !s.isEmpty() && s.front().unicode() <= 32; }

QString ZonderVoorloop(QString s) {
    qsizetype i = 0;
    while (i < s.size() && s[i].unicode() <= 32) ++i;
    return s.mid(i);
}

// The cage number the repair gives a pair or round ("" when it keeps its
// own): an empty one becomes "0000", one digit from 1 to 9 gets a "0" in front.
QString HersteldBaknr(const QString& baknr) {
    if (baknr.isEmpty()) return QStringLiteral("0000");
    if (baknr.size() == 1 && baknr[0] >= u'1' && baknr[0] <= u'9') return u'0' + baknr;
    // "12", "0" or a letter gives "", which KopieerTabel takes as no second number to search for.
    return {};
}

// Reads the row under the cursor, so it has a meaning only after a Post or a successful FindKey.
QString SleutelTekst(db::Dataset& ds) {
    QStringList delen;
    for (const QString& kf : ds.FileDef().primaryKey) delen << ds.FieldByName(kf).AsString();
    return delen.join(u'\x1f');
}

// Where a bird's references go: its new key; when both the bird's rows and
// those of the bird already under the new key exist (a result of the same
// flight), the moved ones win or the stored ones do.
struct Herkey {
    Sleutel nieuw;
    // Becomes false when the bird itself was deleted in favour of one already stored under the
    // stripped key; its rows then give way as well.
    bool bewegendWint = true;
};
using Herkeys = QHash<QString, Herkey>;

// Holds the settings and callbacks by reference, so both must outlive it. The report and the log
// flag are not reset, so one Run serves one call of Uitvoeren.
class Run {
public:
    Run(const WinImportInstellingen& in, const WinVoortgang& v) : in_(in), v_(v) {}
    WinVerslag Uitvoeren();

private:
    // bestand is looked up in the older folder and doel in the current one; omschrijving is the
    // text shown in progress and in the list of conversion errors. With startmap the destination
    // is the start folder instead of the data folder.
    struct Kopie {
        const char* bestand;
        const char* omschrijving;
        const char* doel;
        bool startmap = false;
    };
    void Status(const QString& tekst) {
        if (v_.status) v_.status(tekst);
    }
    text::CodePage CodePage() const { return EditionCodePage(in_.editie); }
    // The older table, or nothing when it is not there (it is then named).
    std::optional<db::ParadoxTable> LeesOud(const QString& bestand);
    void KopieerTabel(const Kopie& k, bool eerstLegen = false);
    void ConvertKwekers();
    void RepairDuiven();
    void ZetReferentiesOm(const Herkeys& herkeys);
    void ConvertOpmerkingen();
    void RepairBaknrs(bool kweekRondes);
    void KopieerBaknrs();
    void MoveDuifnaamToRas();
    void CopyPresDiskCfg();
    void CopyPhotos();
    void CopyPhotosVersion1();
    bool KopieerBestand(const QString& naam, const QString& doelNaam, const QString& soort);
    void SchrijfLog();

    const WinImportInstellingen& in_;
    const WinVoortgang& v_;
    WinVerslag verslag_;
    // Kept because the table copy leaves out the five remark columns, which ConvertOpmerkingen
    // reads later. Empty when the older bird table was not found.
    std::optional<db::ParadoxTable> oudeDuiven_;
    // Maps the key text a bird had before any repair to the key under which it, or the bird that
    // replaced it, is stored now.
    Herkeys herkeys_;
    bool logGeschreven_ = false;
};

// A missing table is not an error: its path goes into the report and to the callback, and the
// caller leaves out its step. The path then shows the requested name, since FindName gave none.
std::optional<db::ParadoxTable> Run::LeesOud(const QString& bestand) {
    const QString naam = fs::FindName(in_.bronMap, bestand);
    const QString pad = QDir(in_.bronMap).filePath(naam.isEmpty() ? bestand : naam);
    if (naam.isEmpty()) {
        verslag_.nietGevonden << pad;
        if (v_.nietGevonden) v_.nietGevonden(pad);
        return std::nullopt;
    }
    return db::ReadParadoxFile(pad, CodePage());
}

// Reads the older table whole, pairs its fields with those of the destination by name, and writes
// each record over the row with the same key or as a new row. A record the table refuses is
// counted and passed over. Any other failure leaves the method before the commit is reached.
void Run::KopieerTabel(const Kopie& k, bool eerstLegen) {
    const QString omschrijving = QString::fromUtf8(k.omschrijving);
    Status(WinStatus(omschrijving));
    const auto oud = LeesOud(QString::fromLatin1(k.bestand));
    if (!oud) return;
    if (QString::fromLatin1(k.bestand) == QLatin1String("Duiven.db")) oudeDuiven_ = oud;
    auto ds = Cursor(k.startmap ? in_.startMap : in_.dataMap, QString::fromLatin1(k.doel));
    const bool dagboek = QString::fromLatin1(k.doel).compare(QLatin1String("Diary.DB"), Qt::CaseInsensitive) == 0;

    // Fields by name; the five remark lines of the older birds stay out.
    std::vector<std::pair<int, db::Field*>> velden;
    for (int i = 0; i < int(oud->fields.size()); ++i) {
        const QString naam = oud->fields[size_t(i)].name;
        if (QString::fromLatin1(k.bestand) == QLatin1String("Duiven.db") &&
            QRegularExpression(QStringLiteral("^Opmerking[1-5]$"), QRegularExpression::CaseInsensitiveOption).match(naam).hasMatch())
            continue;
        db::Field* f = ds->FindField(naam);
        // A field that the destination lacks or calculates itself stops the run here, before a
        // record is written, so no column is dropped without notice.
        if (!f || f->IsCalculated())
            throw db::DbError(db::GeneralError, QStringLiteral("Veld '%1' van %2 ontbreekt in %3").arg(naam, QString::fromLatin1(k.bestand), ds->FileDef().fileName));
        velden.emplace_back(i, f);
    }
    std::vector<int> sleutel;  // per key field the place of its older field (-1: none)
    for (const QString& kf : ds->FileDef().primaryKey) sleutel.push_back(oud->FieldIndex(kf));

    int problemen = 0;
    db::Transaction tx{ds.get()};
    // The emptying lies inside the transaction, so the old rows go and the new ones come with the
    // same commit.
    if (eerstLegen) {
        ds->File()->DeleteAll();
        ds->Refresh();
    }
    const QStringList sleutelVelden = ds->FileDef().primaryKey;
    // A pair of an earlier import of the same folder lies under the cage
    // number its repair gave it: the copy updates that pair instead of adding
    // it again under its old number. Rows this copy wrote itself are not
    // taken so: two older pairs stay two pairs, as the repair leaves them.
    const int baknr = QString::fromLatin1(k.doel).compare(QLatin1String("Koppels.DB"), Qt::CaseInsensitive) == 0
                          ? int(sleutelVelden.indexOf(QStringLiteral("Baknr")))
                          : -1;
    // Holds the keys as they stand after posting, and is filled only when the destination is
    // Koppels.DB.
    QSet<QString> geschreven;
    for (const auto& rec : oud->records) {
        try {
            bool gevonden = false;
            if (!sleutel.empty()) {
                QVariantList waarden;
                for (size_t i = 0; i < sleutel.size(); ++i) {
                    const QVariant v = sleutel[i] < 0 ? QVariant() : rec[size_t(sleutel[i])];
                    // Converting first lets the search compare with what the field would store. A
                    // value that does not fit throws inside the try and so costs this record only.
                    waarden << ds->FieldByName(sleutelVelden[int(i)]).Convert(v);
                }
                gevonden = ds->FindKey(waarden);
                // Suppose the older pair has cage "5" and an earlier import left it as "05". The
                // search for "5" fails, the one for "05" succeeds, and that row is edited. The
                // copy puts "5" back in it, and RepairBaknrs makes it "05" again. If this same
                // copy wrote the "05" row, its key is in geschreven and the pair is appended under
                // "5".
                if (!gevonden && baknr >= 0) {
                    const QString hersteld = HersteldBaknr(waarden[baknr].toString());
                    if (!hersteld.isEmpty()) {
                        waarden[baknr] = hersteld;
                        gevonden = ds->FindKey(waarden) && !geschreven.contains(SleutelTekst(*ds));
                    }
                }
            }
            // For a table without a primary key gevonden stays false, so its records are always
            // appended.
            gevonden ? ds->Edit() : ds->Append();
            for (const auto& [i, f] : velden) f->SetValue(Waarde(*f, rec[size_t(i)], oud->codePage, dagboek));
            ds->Post();
            if (baknr >= 0) geschreven.insert(SleutelTekst(*ds));
        } catch (const db::DbError& e) {
            // The unfinished row is given up before the error is judged, so the cursor is free for
            // the next record and no edit is pending when the error goes on.
            if (ds->Editing()) ds->Cancel();
            if (!IsProbleem(e)) throw;
            ++problemen;
        }
    }
    tx.Commit();
    ++verslag_.tabellenGekopieerd;
    // Memos that the reader found damaged count along with the refused records; the table itself
    // is named once, whatever the number.
    if (problemen > 0 || oud->damagedMemos > 0) {
        verslag_.probleemRecords += problemen + oud->damagedMemos;
        verslag_.conversieFouten << omschrijving;
        if (v_.conversieFout) v_.conversieFout(omschrijving);
    }
}

// Turns the names in Fokker into rows of Adressen with Kweker set. A name that is already there is
// only marked, so duplicates and a repeated import give one row, and its Koper and Verkoper keep
// their values. Errors are not caught per record here: the first one ends the run.
void Run::ConvertKwekers() {
    Status(WinStatus(QStringLiteral("Kwekers.db")));
    const auto oud = LeesOud(QStringLiteral("Kwekers.db"));
    if (!oud) return;
    const int fokker = oud->FieldIndex(QStringLiteral("Fokker"));
    if (fokker < 0) throw db::DbError(db::GeneralError, QStringLiteral("Veld 'Fokker' niet gevonden in Kwekers.db"));
    auto adressen = Cursor(in_.dataMap, QStringLiteral("Adressen.db"));
    const int breedte = adressen->FieldByName("Naam").Size();
    db::Transaction tx{adressen.get()};
    for (const auto& rec : oud->records) {
        // The cut to the field width comes before the trimming because it can itself leave a space
        // at the end. The search then uses exactly the text that would be stored.
        QString naam = rec[size_t(fokker)].toString().left(breedte);
        while (!naam.isEmpty() && naam.back() == u' ') naam.chop(1);
        if (naam.isEmpty()) continue;
        if (adressen->FindKey({naam})) {
            adressen->Edit();
        } else {
            adressen->Append();
            adressen->FieldByName("Naam").SetAsString(naam);
            adressen->FieldByName("Koper").SetAsBoolean(false);
            adressen->FieldByName("Verkoper").SetAsBoolean(false);
        }
        adressen->FieldByName("Kweker").SetAsBoolean(true);
        adressen->Post();
    }
    tx.Commit();
}

// Works in two passes. The first repairs the birds one at a time and notes each changed key in
// herkeys; the second moves the rows that refer to those birds. The cursor tweede looks up or
// deletes another bird while duiven keeps its own place. Birds and references share one
// transaction, so a changed key and the rows that follow it are committed together.
void Run::RepairDuiven() {
    // A file of this name in the start folder turns off steps 3 and 4; the repairs of missing
    // years are still made.
    const bool strippen = !QFile::exists(QDir(in_.startMap).filePath(QStringLiteral("_VoorloopSpatiesNietVerwijderen.cfg")));
    auto duiven = Cursor(in_.dataMap, QStringLiteral("Duiven.db"));
    auto tweede = Cursor(in_.dataMap, QStringLiteral("Duiven.db"));
    auto prest = Cursor(in_.dataMap, QStringLiteral("PRESTATS.DB"));
    auto koppels = Cursor(in_.dataMap, QStringLiteral("Koppels.DB"));
    auto kweek = Cursor(in_.dataMap, QStringLiteral("Kweek.db"));
    auto pg = Cursor(in_.dataMap, QStringLiteral("DiaryPg.DB"));
    db::Transaction tx{duiven.get(), prest.get(), koppels.get(), kweek.get(), pg.get()};
    QStringList& log = verslag_.log;

    std::vector<Sleutel> alle;
    // The keys are collected before anything changes, since an edited key can move its row in the
    // key order and upset a walk with Next.
    for (duiven->First(); !duiven->Eof(); duiven->Next()) alle.push_back(LeesSleutel(*duiven, QStringLiteral("Duif")));
    Herkeys herkeys;
    // From the last bird to the first; each bird once, by the key it had.
    for (auto it = alle.rbegin(); it != alle.rend(); ++it) {
        const Sleutel oorspronkelijk = *it;
        Sleutel s = oorspronkelijk;
        // The search also places the cursor, on which the deletes and edits below rely.
        if (!duiven->FindKey(s.Lijst())) continue;
        // Such a bird gets no entry in herkeys, so rows that refer to it keep the key they have.
        if (s.ring.trimmed().isEmpty()) {
            log << QStringLiteral("Verwijderd zonder ringnummer: %1 %2").arg(s.organ, s.jaar.toString()).trimmed();
            duiven->Delete();
            continue;
        }
        // 1. No year: 1900, and a bird of 1900 with the same ring gives way.
        if (s.jaar.isNull()) {
            Sleutel jaar1900 = s;
            jaar1900.jaar = 1900;
            if (tweede->FindKey(jaar1900.Lijst())) {
                log << QStringLiteral("Verwijderd:           ") + jaar1900.Ring();
                tweede->Delete();
            }
            // Finds the bird without a year again after the delete through the other cursor, so
            // that Edit acts on that row.
            duiven->FindKey(s.Lijst());
            duiven->Edit();
            duiven->FieldByName("DuifJaar").SetAsInteger(1900);
            duiven->Post();
            log << QStringLiteral("Aangepast jaar:       ") + jaar1900.Ring();
            s = jaar1900;
            // The entry is filed under the key from before the repairs, because that is what the
            // references still carry. A later change of the same bird overwrites it: no year with
            // ring " 123" then leads straight to 1900 with ring "123".
            herkeys.insert(oorspronkelijk.Tekst(), {s, true});
        }
        // 2. A parent with organisation or ring but no year: 1900.
        for (const QString& p : {QStringLiteral("Vader"), QStringLiteral("Moeder")}) {
            // With organisation and ring both empty no parent is recorded, and the year stays
            // null.
            if (!duiven->FieldByName(p + "Jaar").IsNull() ||
                (duiven->FieldByName(p + "Organ").AsString().isEmpty() && duiven->FieldByName(p + "Ring").AsString().isEmpty()))
                continue;
            duiven->Edit();
            duiven->FieldByName(p + "Jaar").SetAsInteger(1900);
            duiven->Post();
        }
        if (!strippen) continue;
        // 3. Leading blanks in the bird's key.
        if (BeginMetSpatie(s.organ) || BeginMetSpatie(s.ring)) {
            const Sleutel kaal{s.jaar, ZonderVoorloop(s.organ), ZonderVoorloop(s.ring)};
            // Here the bird with the blanks gives way, the reverse of step 1: if " 123" and "123"
            // both exist, "123" stays. The false passes that choice on to the second pass.
            if (tweede->FindKey(kaal.Lijst())) {
                log << QStringLiteral("Verwijderd: ") + s.Ring();
                duiven->Delete();
                herkeys.insert(oorspronkelijk.Tekst(), {kaal, false});
                continue;
            }
            log << QStringLiteral("Aangepast duif:      ") + s.Ring();
            duiven->Edit();
            ZetSleutel(*duiven, QStringLiteral("Duif"), kaal);
            duiven->Post();
            herkeys.insert(oorspronkelijk.Tekst(), {kaal, true});
            s = kaal;
            // The key has just changed, so the bird is looked up under its new one before its
            // parents are read.
            duiven->FindKey(s.Lijst());
        }
        // 4. Leading blanks in a parent's ring.
        for (const auto& [p, tekst] : {std::pair{QStringLiteral("Vader"), QStringLiteral("Aangepast vader van: ")},
                                      std::pair{QStringLiteral("Moeder"), QStringLiteral("Aangepast moeder van: ")}}) {
            const Sleutel ouder = LeesSleutel(*duiven, p);
            if (!BeginMetSpatie(ouder.organ) && !BeginMetSpatie(ouder.ring)) continue;
            // The two labels differ by one letter; six or five blanks make up for it, so the
            // parent's ring starts in the same column for rings of equal length.
            log << tekst + s.Ring() + QString(p == QLatin1String("Vader") ? 6 : 5, u' ') + ouder.Ring();
            duiven->Edit();
            duiven->FieldByName(p + "Organ").SetAsString(ZonderVoorloop(ouder.organ));
            duiven->FieldByName(p + "Ring").SetAsString(ZonderVoorloop(ouder.ring));
            duiven->Post();
        }
    }
    // ConvertOpmerkingen needs the map after this method has ended, to find birds by the keys in
    // the older table.
    herkeys_ = herkeys;
    if (!herkeys.isEmpty()) {
        // Everything that names a re-keyed bird follows it.
        struct Verwijzing {
            db::Dataset* ds;
            QString prefix;
            bool inSleutel;
        };
        // inSleutel marks the tables where the bird is part of the primary key, so that a moved
        // row can meet one already stored there. In the others the bird is a plain reference that
        // can be overwritten.
        for (const Verwijzing& w : {Verwijzing{prest.get(), "Duif", true}, Verwijzing{pg.get(), "Duif", true},
                                    Verwijzing{koppels.get(), "Vader", false}, Verwijzing{koppels.get(), "Moeder", false},
                                    Verwijzing{kweek.get(), "Jong1", false}, Verwijzing{kweek.get(), "Jong2", false},
                                    Verwijzing{duiven.get(), "Vader", false}, Verwijzing{duiven.get(), "Moeder", false}}) {
            std::vector<std::pair<db::Dataset::Bookmark, Herkey>> om;
            // The rows are first gathered as bookmarks and changed afterwards; changing keys
            // during the walk could show a row twice or pass it over.
            for (w.ds->First(); !w.ds->Eof(); w.ds->Next()) {
                const auto h = herkeys.constFind(LeesSleutel(*w.ds, w.prefix).Tekst());
                if (h != herkeys.constEnd()) om.emplace_back(w.ds->GetBookmark(), *h);
            }
            std::unique_ptr<db::Dataset> ander;
            // The search for a clash runs on a cursor of its own, so w.ds stays on the row being
            // moved.
            if (w.inSleutel && !om.empty()) ander = Cursor(in_.dataMap, w.ds->FileDef().fileName);
            for (const auto& [bm, h] : om) {
                w.ds->GotoBookmark(bm);
                if (ander) {
                    // The same row under the new key: one of the two gives way.
                    QVariantList sleutel;
                    // Builds the key the row is going to have: the bird's parts come from the new
                    // key, the other parts from the row itself.
                    for (const QString& kf : w.ds->FileDef().primaryKey)
                        sleutel << (kf == QLatin1String("DuifJaar") ? h.nieuw.jaar
                                    : kf == QLatin1String("DuifOrgan") ? QVariant(h.nieuw.organ)
                                    : kf == QLatin1String("DuifRing") ? QVariant(h.nieuw.ring)
                                                                       : w.ds->FieldByName(kf).Value());
                    if (ander->FindKey(sleutel)) {
                        // If " 123" was deleted in favour of "123" and both have a result for the
                        // same flight, the result of " 123" goes. If " 123" was renamed and a row
                        // still lay under "123", that stored row goes and the moved one takes its
                        // place.
                        if (!h.bewegendWint) {
                            w.ds->Delete();
                            continue;
                        }
                        ander->Delete();
                        // The delete through ander may have shifted this cursor, so it returns to
                        // its row before the edit.
                        w.ds->GotoBookmark(bm);
                    }
                }
                w.ds->Edit();
                ZetSleutel(*w.ds, w.prefix, h.nieuw);
                w.ds->Post();
            }
        }
    }
    tx.Commit();
}

// Joins the five remark columns of the older birds into the single field Opmerkingen. It walks the
// older records and not the stored birds, so it has to repeat the key changes made since then and
// can run only after RepairDuiven.
void Run::ConvertOpmerkingen() {
    Status(WinStatus(QStringLiteral("Opmerkingen")));
    if (!oudeDuiven_) return;  // named when the table copy missed it
    const db::ParadoxTable& oud = *oudeDuiven_;
    const int jaarI = oud.FieldIndex("DuifJaar"), organI = oud.FieldIndex("DuifOrgan"), ringI = oud.FieldIndex("DuifRing");
    int regels[5];
    for (int k = 0; k < 5; ++k) regels[k] = oud.FieldIndex(QStringLiteral("Opmerking%1").arg(k + 1));
    if (ringI < 0) return;
    auto duiven = Cursor(in_.dataMap, QStringLiteral("Duiven.db"));
    db::Transaction tx{duiven.get()};
    const int totaal = int(oud.records.size());
    for (int n = 0; n < totaal; ++n) {
        const auto& rec = oud.records[size_t(n)];
        // Reports records 1, 101, 201 and so on, and the last one.
        if (n % 100 == 0 || n + 1 == totaal) Status(QStringLiteral("%1 / %2").arg(totaal).arg(n + 1));
        Sleutel s;
        s.ring = rec[size_t(ringI)].toString();
        if (s.ring.isEmpty()) continue;
        // For version 1 the organisation stays empty even if the older table has such a column.
        s.organ = in_.versie == 1 || organI < 0 ? QString() : rec[size_t(organI)].toString();
        QVariant jaar = jaarI < 0 ? QVariant() : rec[size_t(jaarI)];
        bool ok = false;
        const int j = jaar.toInt(&ok);
        // A missing year stays null for now, since herkeys_ files such birds under an empty year.
        // A value that is not a number from 1 to 9999 becomes 1900.
        s.jaar = jaar.isNull() ? QVariant() : ok && j > 0 && j <= 9999 ? QVariant(j) : QVariant(1900);
        // The bird by its repaired key.
        if (const auto h = herkeys_.constFind(s.Tekst()); h != herkeys_.constEnd()) s = h->nieuw;
        // Filling in 1900 before the lookup would change the key text and miss the entry.
        if (s.jaar.isNull()) s.jaar = 1900;
        // A bird that was refused by the table or deleted without a replacement is not found and
        // is passed over.
        if (!duiven->FindKey(s.Lijst())) continue;
        QStringList delen;
        // A missing column counts as an empty line, so the others keep their place: "a", "" and
        // "b" give a, CR, CR, b. Empty lines at the end are trimmed below, and a bird without any
        // text keeps the Opmerkingen it has.
        for (int r : regels) delen << (r < 0 ? QString() : rec[size_t(r)].toString());
        QString tekst = delen.join(u'\r');
        while (!tekst.isEmpty() && tekst.back().unicode() <= 32) tekst.chop(1);
        if (tekst.isEmpty()) continue;
        duiven->Edit();
        duiven->FieldByName("Opmerkingen").SetAsString(tekst);
        duiven->Post();
    }
    tx.Commit();
}

// Gives the pairs, or with kweekRondes the rounds, the number from HersteldBaknr. Rows are never
// merged: one whose new key is already taken keeps its old number.
void Run::RepairBaknrs(bool kweekRondes) {
    {
        const QString bestand = kweekRondes ? QStringLiteral("Kweek.db") : QStringLiteral("Koppels.DB");
        Status(WinStatus(kweekRondes ? QStringLiteral("Kweek.db") : QStringLiteral("Koppels.db")));
        auto ds = Cursor(in_.dataMap, bestand);
        auto tweede = Cursor(in_.dataMap, bestand);
        db::Transaction tx{ds.get()};
        // First empty cage numbers ("0000"), then those of one digit ("5" becomes "05").
        for (const bool leeg : {true, false}) {
            std::vector<db::Dataset::Bookmark> rijen;
            // Baknr is part of the key, so the rows are gathered before the edits begin to move
            // them.
            for (ds->First(); !ds->Eof(); ds->Next()) {
                const QString b = ds->FieldByName("Baknr").AsString();
                if (leeg ? b.isEmpty() : (b.size() == 1 && b[0] >= u'1' && b[0] <= u'9')) rijen.push_back(ds->GetBookmark());
            }
            if (leeg) std::reverse(rijen.begin(), rijen.end());
            for (const auto bm : rijen) {
                ds->GotoBookmark(bm);
                const QString oud = ds->FieldByName("Baknr").AsString();
                QString status = ds->FieldByName("Jaar").AsString() + u'-' + oud + u'-' + ds->FieldByName("Koppelnr").AsString();
                if (kweekRondes && leeg) status += u'-' + ds->FieldByName("Rondenr").AsString();
                Status(status);
                const QString nieuw = HersteldBaknr(oud);
                // The values follow the order of the primary key; rounds have Rondenr as a fourth
                // part.
                QVariantList sleutel = {ds->FieldByName("Jaar").Value(), nieuw, ds->FieldByName("Koppelnr").Value()};
                if (kweekRondes) sleutel << ds->FieldByName("Rondenr").Value();
                // With "5" and "05" under the same year and Koppelnr, "5" stays as it is.
                if (tweede->FindKey(sleutel)) continue;
                ds->Edit();
                ds->FieldByName("Baknr").SetAsString(nieuw);
                ds->Post();
            }
        }
        tx.Commit();
    }
}

// Opens both tables and commits for CopyBaknrToKweek. The pairs must have been repaired first,
// because the rounds take over the number their pair has at this moment.
void Run::KopieerBaknrs() {
    auto kweek = Cursor(in_.dataMap, QStringLiteral("Kweek.db"));
    auto koppels = Cursor(in_.dataMap, QStringLiteral("Koppels.DB"));
    db::Transaction tx{kweek.get(), koppels.get()};
    CopyBaknrToKweek(*kweek, *koppels);
    tx.Commit();
}

void Run::MoveDuifnaamToRas() {
    auto duiven = Cursor(in_.dataMap, QStringLiteral("Duiven.db"));
    db::Transaction tx{duiven.get()};
    // Neither field changed here belongs to the bird key, so a posted row keeps its place and the
    // walk can go on with Next.
    for (duiven->First(); !duiven->Eof(); duiven->Next()) {
        db::Field& naam = duiven->FieldByName("Duifnaam");
        db::Field& ras = duiven->FieldByName("Ras");
        // A filled Ras is never overwritten; the name then stays in Duifnaam.
        if (naam.AsString().isEmpty() || !ras.AsString().isEmpty()) continue;
        duiven->Edit();
        ras.SetAsString(naam.AsString());
        naam.SetAsString(QString());
        duiven->Post();
    }
    tx.Commit();
}

// A file of the older folder into the start folder under the name given;
// only plain file names, never a path. A failure is named in the log.
bool Run::KopieerBestand(const QString& naam, const QString& doelNaam, const QString& soort) {
    // Picture names come out of table fields, so separators, drive colons and the dot names are
    // turned down before a path is made of them.
    const bool gewoon = !naam.isEmpty() && !naam.contains(u'/') && !naam.contains(u'\\') && !naam.contains(u':') &&
                        naam != QLatin1String(".") && naam != QLatin1String("..");
    if (!gewoon) {
        verslag_.log << QStringLiteral("%1 niet gekopieerd (geen bestandsnaam): %2").arg(soort, naam);
        return false;
    }
    const QString gevonden = fs::FindName(in_.bronMap, naam);
    if (gevonden.isEmpty()) {
        verslag_.log << QStringLiteral("%1 niet gevonden: %2").arg(soort, fs::Shown(QDir(in_.bronMap).filePath(naam)));
        return false;
    }
    const QString doel = QDir(in_.startMap).filePath(doelNaam);
    QFile bron(QDir(in_.bronMap).filePath(gevonden));
    if (!bron.open(QIODevice::ReadOnly)) {
        verslag_.log << QStringLiteral("%1 niet gekopieerd: %2 (%3)").arg(soort, bron.fileName(), fs::Cause(bron, fs::Doing::Reading));
        return false;
    }
    // The copy takes the file's place in one step, once it is whole on the disk.
    fs::ReplacementFile kopie(doel, KopieNaam());
    // fout holds the first failure of opening, reading, writing or committing. Once it is set the
    // later stages are skipped, so the destination is replaced only after a complete copy.
    QString fout = kopie.Error();
    // One mebibyte, kept per thread and used again, so a long row of pictures does not allocate a
    // buffer for each file.
    static thread_local QByteArray buffer(1 << 20, Qt::Uninitialized);
    while (fout.isEmpty()) {
        const qint64 n = bron.read(buffer.data(), buffer.size());
        // A read of 0 is the end of the file and a negative one an error; a write that takes fewer
        // bytes than were read counts as a failure too.
        if (n == 0) break;
        if (n < 0)
            fout = fs::Cause(bron, fs::Doing::Reading);
        else if (kopie.File().write(buffer.constData(), n) != n)
            fout = kopie.WriteError();
    }
    if (fout.isEmpty()) kopie.Commit(fs::Durability::Durable, &fout);
    if (!fout.isEmpty()) {
        verslag_.log << QStringLiteral("%1 niet gekopieerd: %2 (%3)").arg(soort, fs::Shown(doel), fout);
        return false;
    }
    return true;
}

void Run::CopyPresDiskCfg() {
    // The settings file may be absent; without this test KopieerBestand would log that as a file
    // not found.
    if (!fs::FindName(in_.bronMap, QStringLiteral("PresDisk.cfg")).isEmpty())
        KopieerBestand(QStringLiteral("PresDisk.cfg"), QStringLiteral("PresDisk.cfg"), QStringLiteral("Instellingenbestand"));
}

// Takes the names from the tables in the data folder and so has to follow their copy. A picture
// that cannot be copied is only logged; the bird keeps its name in Afbeelding.
void Run::CopyPhotos() {
    Status(QStringLiteral("Foto's overnemen met update"));
    auto duiven = Cursor(in_.dataMap, QStringLiteral("Duiven.db"));
    for (duiven->First(); !duiven->Eof(); duiven->Next()) {
        const QString foto = duiven->FieldByName("Afbeelding").AsString();
        if (!foto.isEmpty()) KopieerBestand(foto, foto, QStringLiteral("Foto"));
    }
    auto eigenaar = Cursor(in_.dataMap, QStringLiteral("Eigenaar.db"));
    eigenaar->First();
    if (!eigenaar->Eof()) {
        const QString foto = eigenaar->FieldByName("StandaardAfbeelding").AsString();
        if (!foto.isEmpty()) KopieerBestand(foto, foto, QStringLiteral("Foto"));
    }
}

// Finds the pictures by ring number and not by a stored name: ring "123" leads to "123.bmp".
// Afbeelding is filled only after the copy has succeeded, so a failed one leaves the field as it
// was.
void Run::CopyPhotosVersion1() {
    Status(QStringLiteral("Foto's overnemen met update"));
    auto duiven = Cursor(in_.dataMap, QStringLiteral("Duiven.db"));
    db::Transaction tx{duiven.get()};
    for (duiven->First(); !duiven->Eof(); duiven->Next()) {
        const QString naam = duiven->FieldByName("DuifRing").AsString() + QStringLiteral(".bmp");
        // Tested here first, or KopieerBestand would put a line in the log for each bird without a
        // picture.
        if (fs::FindName(in_.bronMap, naam).isEmpty()) continue;  // no picture of this ring
        if (!KopieerBestand(naam, naam, QStringLiteral("Foto"))) continue;
        duiven->Edit();
        duiven->FieldByName("Afbeelding").SetAsString(naam);
        duiven->Post();
    }
    tx.Commit();
}

void Run::SchrijfLog() {
    if (logGeschreven_) return;
    // Set before the writing, so a log that fails is not tried again.
    logGeschreven_ = true;
    verslag_.logBestand = QDir(in_.startMap).filePath(WinLogNaam(in_.vandaag));
    QString fout;
    // A failed log becomes the stop text only when there is none yet; an earlier error that ended
    // the run stays the one reported.
    if (!text::WriteLinesAtomic(verslag_.logBestand, verslag_.log, CodePage(), &fout) && !verslag_.stop)
        verslag_.stop = QStringLiteral("Het verslag %1 kan niet geschreven worden: %2").arg(verslag_.logBestand, fout);
}

// Version and edition decide which steps run. The first exception ends the sequence and becomes
// the stop text, while the counts and lists gathered so far are still returned.
WinVerslag Run::Uitvoeren() {
    const int v = in_.versie;
    const bool nl = in_.editie == Edition::NL;
    bool hersteld = false;
    try {
        KopieerTabel({"Eigenaar.db", "Eigenaarsbestand", "Eigenaar.db"});
        KopieerTabel({"Duiven.db", "Stamboombestand", "Duiven.db"});
        KopieerTabel({"Vluchten.db", "Vluchtenbestand", "VLUCHTEN.db"});
        KopieerTabel({"Prestats.db", "Prestatiebestand", "PRESTATS.DB"});
        KopieerTabel({"Koppels.db", "Koppelbestand", "Koppels.DB"});
        // Emptied first, because the cage number is part of a round's key and the repair of an
        // earlier import may have changed it: the copy would then miss those rows and add the
        // rounds again. If the older folder has no Kweek.db, nothing is emptied.
        KopieerTabel({"Kweek.db", "Kweekbestand", "Kweek.db"}, true);
        KopieerTabel({"Landen.db", "Landenbestand", "Landen.db"});
        KopieerTabel({"DfKleur.db", "Duifkleuren", "DfKleur.db"});
        KopieerTabel({"Duifcods.db", "Duifcodebestand", "Duifcods.db"});
        // For versions 1 and 2 the addresses are built from the names in Kwekers.db.
        if (v <= 2)
            ConvertKwekers();
        else
            KopieerTabel({"Adressen.db", "Adressenbestand", "Adressen.db"});
        if (!nl) KopieerTabel({"Losplts.db", "Losplaatsenbestand", "Losplts.db"});
        if (v == 4 && !nl) KopieerTabel({"Plaatsen.db", "Aankomstplaatsenbestand", "Plaatsen.db", true});
        // Set before the repair starts, so what it has logged is written even if it throws
        // halfway. A failure during the table copies above leaves no log file.
        hersteld = true;
        RepairDuiven();
        if (v <= 4) {
            ConvertOpmerkingen();
            // The rounds of these versions carry no cage number: they take
            // their pair's (repaired) one before the rounds are repaired.
            RepairBaknrs(false);
            KopieerBaknrs();
            RepairBaknrs(true);
            if (in_.editie == Edition::DE || in_.editie == Edition::FR || in_.belgischFrans) MoveDuifnaamToRas();
        } else {
            // From version 5 on, the rounds are repaired from their own cage number and take
            // nothing over from the pair.
            RepairBaknrs(false);
            RepairBaknrs(true);
            KopieerTabel({"Rassen.db", "Rassen", "Rassen.db"});
            if (v >= 6) {
                KopieerTabel({"Diary.db", "Dagboek (1)", "Diary.DB"});
                KopieerTabel({"DiaryCt.db", "Dagboek (2)", "DiaryCt.DB"});
                KopieerTabel({"DiaryPg.db", "Dagboek (3)", "DiaryPg.DB"});
            }
        }
        CopyPresDiskCfg();
        if (in_.fotos) v == 1 ? CopyPhotosVersion1() : CopyPhotos();
    } catch (const std::exception& e) {
        verslag_.stop = Foutmelding(e);
    }
    if (hersteld) SchrijfLog();
    return verslag_;
}

}  // namespace

QString WinStatus(const QString& wat) { return QStringLiteral("Omzetten ") + wat; }

const fs::TempName& KopieNaam() {
    // A local static is built at the first call, so the constant below can use it during start-up
    // whatever the order in which globals are built.
    static const fs::TempName kind(".%1.XXXXXXXX.kopie");
    return kind;
}

namespace {

[[maybe_unused]] const fs::KnownWorkName kKopieBekend(KopieNaam());

}  // namespace

QString WinLogNaam(const QDate& dag) { return QStringLiteral("~Import_") + dag.toString(QStringLiteral("dd-MM-yyyy")) + QStringLiteral(".log"); }

// One of these names in a folder is enough for WinMapGeldig. For version 5 the list ends with
// "POL.5", for version 6 with "SK.6"; outside 1 to 8 it is empty.
QStringList WinMarkers(int versie, Edition editie) {
    switch (versie) {
        case 1: return {"convnot.db"};
        case 2: return editie == Edition::DE ? QStringList{"Kweek.db"} : QStringList{"NLD.2", "FR.2", "BLG.2"};
        case 3: return {"NLD.3", "FR.3", "ENG.350", "DEU.3", "BLG.3"};
        case 4: return {"NLD.4", "FR.4", "ENG.4", "DEU.4", "BLG.4"};
        default: break;
    }
    if (versie < 5 || versie > 8) return {};
    QStringList m;
    for (const char* e : {"NLD", "FR", "ENG", "DEU", "BLG", "HNG"}) m << QStringLiteral("%1.%2").arg(QLatin1String(e)).arg(versie);
    // The Polish and Slovak older editions marked their folders as well.
    m << QStringLiteral("POL.%1").arg(versie);
    if (versie >= 6) m << QStringLiteral("SK.%1").arg(versie);
    return m;
}

bool WinMapGeldig(int versie, Edition editie, const QString& map) {
    // A version without markers cannot be checked, so any folder is accepted for it.
    if (versie < 1 || versie > 8) return true;
    for (const QString& m : WinMarkers(versie, editie))
        if (!fs::FindName(map, m).isEmpty()) return true;
    return false;
}

QString WinOngeldigeMap(int versie) { return QStringLiteral("Dit is geen geldige Pluvak %1 map").arg(versie); }

// Proposes the usual folder and the marker file to expect in it. Version 5 with EN gives the
// folder ending in 5 and, inside it, "ENG.5".
std::optional<WinStandaardMap> WinStandaardMapVoor(int versie, Edition editie) {
    if (versie < 1 || versie > 8) return std::nullopt;
    const QString map = versie == 1 ? QStringLiteral("c:\\pluvak") : QStringLiteral("c:\\pluvak%1").arg(versie);
    if (versie == 1) return WinStandaardMap{map, map + QStringLiteral("\\convnot.db")};
    if (versie == 2 && editie == Edition::DE) return WinStandaardMap{"c:\\pluvak", "c:\\pluvak\\Kwekers.db"};
    QString code;
    if (editie == Edition::NL) code = "NLD";
    else if (editie == Edition::DE && versie >= 3) code = "DEU";
    else if (IsBelgian(editie)) code = "BLG";
    else if (editie == Edition::FR) code = "FR";
    else if (editie == Edition::EN && versie >= 3) code = "ENG";
    else if (editie == Edition::HU && versie >= 5) code = "HNG";
    else if (editie == Edition::PL && versie >= 5) code = "POL";
    else if (editie == Edition::SK && versie >= 6) code = "SK";
    // No code means that there is no proposal for this edition at this version, as for HU below 5.
    if (code.isEmpty()) return std::nullopt;
    return WinStandaardMap{map, map + QStringLiteral("\\%1.%2").arg(code).arg(versie)};
}

// Failures during the steps come back in the stop text of the report; the arguments are used only
// for the length of the call.
WinVerslag ImporteerWindows(const WinImportInstellingen& instellingen, const WinVoortgang& voortgang) {
    Run run(instellingen, voortgang);
    return run.Uitvoeren();
}

}  // namespace legacy
