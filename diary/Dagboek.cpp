/*
 * Works on diary entries, whose key is a date plus a number within that date, on the bird rows
 * that carry the same key, and on the categories that entries refer to. The caller supplies the
 * datasets, and the functions open them, set filters and walk through the rows, so a dataset's
 * cursor and filter are shared state that changes along the way. Moving, copying, renaming and
 * deleting run in a transaction, so that the tables involved change together. Filters are built as
 * values that can also be written out as text.
 */
#include "diary/Dagboek.h"

#include <vector>

#include "platform/clock/Clock.h"
#include "platform/db/Dataset.h"
#include "platform/db/Filter.h"
#include "platform/db/Transaction.h"

namespace diary {

namespace {

const QString kDatum = QStringLiteral("DagboekDatum");
const QString kNr = QStringLiteral("DagVolgnummer");

void Open(db::Dataset& ds) {
    if (!ds.Active()) ds.Open();
}

// Used before looking up or adding by key, because a filter left by an earlier call would still be
// on. MarkeerDagen and the two Handelingen functions leave theirs on diary4.
void Ongefilterd(db::Dataset& ds) {
    Open(ds);
    ds.CheckBrowseMode();
    if (ds.Filtered()) ds.SetFiltered(false);
}

// The filter stays on after the call. Whoever needs the full table afterwards has to switch it
// off.
void Filter(db::Dataset& ds, const db::Filter& f) {
    Open(ds);
    ds.CheckBrowseMode();
    ds.SetFilter(f);
    ds.SetFiltered(true);
}

db::Filter VanEntry(const Sleutel& s) { return db::Filter::Eq(kDatum, s.datum) && db::Filter::Eq(kNr, s.nr); }

// The upper bound is the first day of the next month, exclusive, so the length of the month does
// not matter and December runs on into the next year.
db::Filter Maand(const db::Filter& basis, int jaar, int maand) {
    const QDate eerste(jaar, maand, 1);
    return basis && db::Filter::Ge(kDatum, eerste) && db::Filter::Lt(kDatum, eerste.addMonths(1));
}

Duif DuifVan(db::Dataset& ds) {
    return {ds.FieldByName(QStringLiteral("DuifJaar")).AsInteger(), ds.FieldByName(QStringLiteral("DuifOrgan")).AsString(),
            ds.FieldByName(QStringLiteral("DuifRing")).AsString()};
}

// The bird rows of an entry, read through pg2 (which keeps no filter).
std::vector<Duif> DuivenVan(db::Dataset& pg2, const Sleutel& s) {
    std::vector<Duif> uit;
    Filter(pg2, VanEntry(s));
    for (pg2.First(); !pg2.Eof(); pg2.Next()) uit.push_back(DuifVan(pg2));
    pg2.SetFiltered(false);
    return uit;
}

// Returns false and changes nothing when the bird is already in the entry. Callers take the filter
// off pg2 first and, when adding more than one bird, hold the transaction.
bool Voeg(db::Dataset& pg2, const Sleutel& s, const Duif& d) {
    if (pg2.FindKey({d.jaar, d.organ, d.ring, s.datum, s.nr})) return false;
    pg2.Append();
    pg2.FieldByName(QStringLiteral("DuifJaar")).SetAsInteger(d.jaar);
    pg2.FieldByName(QStringLiteral("DuifOrgan")).SetAsString(d.organ);
    pg2.FieldByName(QStringLiteral("DuifRing")).SetAsString(d.ring);
    pg2.FieldByName(kDatum).SetAsDate(s.datum);
    pg2.FieldByName(kNr).SetAsInteger(s.nr);
    pg2.Post();
    return true;
}

// Dates and texts go between single quotes, with a quote inside a text doubled: 't Hok becomes
// '''t Hok'. Other values, such as numbers, are written bare.
QString Waarde(const QVariant& v) {
    if (v.typeId() == QMetaType::QDate) return QLatin1Char('\'') + v.toDate().toString(QStringLiteral("dd/MM/yyyy")) + QLatin1Char('\'');
    if (v.typeId() == QMetaType::QString) {
        QString t = v.toString();
        t.replace(QLatin1Char('\''), QStringLiteral("''"));
        return QLatin1Char('\'') + t + QLatin1Char('\'');
    }
    return v.toString();
}

}  // namespace

// ---- Calendar ---------------------------------------------------------------

int DagVanWeek(const QDate& d) { return d.dayOfWeek(); }

// Leap years count: February 2024 gives 29. A month outside 1 to 12 makes an invalid date, for
// which Qt answers 0.
int AantalDagen(int jaar, int maand) { return QDate(jaar, maand, 1).daysInMonth(); }

const QStringList& MaandNamen() {
    static const QStringList namen{"Januari", "Februari", "Maart",     "April",   "Mei",      "Juni",
                                   "Juli",    "Augustus", "September", "Oktober", "November", "December"};
    return namen;
}

// Starts on Monday, as DagVanWeek does, but that counts from 1: the name of a date is at
// DagVanWeek(d) - 1.
const QStringList& DagNamen() {
    static const QStringList namen{"maandag", "dinsdag", "woensdag", "donderdag", "vrijdag", "zaterdag", "zondag"};
    return namen;
}

// ---- Entries --------------------------------------------------------------------

int VolgendVolgnummer(db::Dataset& diary4, db::Dataset& pg2, const QDate& d) {
    Ongefilterd(diary4);
    Ongefilterd(pg2);
    // Every number in use that day, entries and bird rows alike: a bird row
    // left behind without its entry never joins a new entry.
    std::vector<bool> bezet;
    // Index n stands for number n and index 0 stays unused. The list grows as far as the highest
    // number seen.
    auto markeer = [&bezet](int n) {
        if (n < 1 || n > 32767) return;
        if (size_t(n) >= bezet.size()) bezet.resize(size_t(n) + 1, false);
        bezet[size_t(n)] = true;
    };
    for (db::Dataset* ds : {&diary4, &pg2}) {
        Filter(*ds, db::Filter::Eq(kDatum, d));
        for (ds->First(); !ds->Eof(); ds->Next()) markeer(ds->FieldByName(kNr).AsInteger());
        ds->SetFiltered(false);
    }
    // Takes the lowest free number, so gaps are filled: with 1, 2 and 4 in use the answer is 3,
    // and on an empty day it is 1.
    int n = 1;
    while (size_t(n) < bezet.size() && bezet[size_t(n)]) ++n;
    return n;
}

// ---- Filters ----------------------------------------------------------------------

DagboekFilter BouwFilter(const Keuze& k) {
    DagboekFilter uit;
    std::vector<db::Filter> basis;
    // Any other status means no condition on the status.
    if (k.status == 0 || k.status == 1) basis.push_back(db::Filter::Eq(QStringLiteral("Status"), k.status));
    if (!k.categorieSleutel.isEmpty())
        basis.push_back(db::Filter::Eq(QStringLiteral("CategorieSleutel"), k.categorieSleutel));
    // The week runs from Monday to Sunday. For Wednesday 5 May 2021 w is 3, so it begins on 3 May
    // and ends on 9 May. Both dates are filled in for the other periods too.
    const int w = DagVanWeek(k.dag);
    uit.weekBegin = k.dag.addDays(-(w - 1));
    uit.weekEinde = k.dag.addDays(7 - w);
    std::vector<db::Filter> alles = basis;
    // Day and week start from k.dag, but the month comes from k.jaar and k.maand, which need not
    // match k.dag.
    switch (k.periode) {
    case Periode::Dag:
        alles.push_back(db::Filter::Eq(kDatum, k.dag));
        break;
    case Periode::Week:
        alles.push_back(db::Filter::Ge(kDatum, uit.weekBegin));
        alles.push_back(db::Filter::Le(kDatum, uit.weekEinde));
        break;
    case Periode::Maand: {
        const QDate eerste(k.jaar, k.maand, 1);
        alles.push_back(db::Filter::Ge(kDatum, eerste));
        alles.push_back(db::Filter::Lt(kDatum, eerste.addMonths(1)));
        break;
    }
    }
    // `basis` holds the conditions without the period, for calls such as MarkeerDagen that add
    // their own dates. A single condition is used as it is, not wrapped in an And.
    uit.basis = basis.empty() ? db::Filter() : basis.size() == 1 ? basis.front() : db::Filter::All(basis);
    uit.filter = db::Filter::All(alles);
    return uit;
}

// Calls itself for the parts of an And. Parts without text are left out, so no loose " AND "
// remains. Example: Status = 0 AND DagboekDatum <= '09/05/2021'. An operator without a text form
// gives "?".
QString FilterTekst(const db::Filter& f) {
    using Op = db::Filter::Op;
    switch (f.op()) {
    case Op::True:
        return {};
    case Op::And: {
        QStringList delen;
        for (const db::Filter& p : f.parts())
            if (const QString t = FilterTekst(p); !t.isEmpty()) delen << t;
        return delen.join(QStringLiteral(" AND "));
    }
    case Op::Eq: return f.field() + QStringLiteral(" = ") + Waarde(f.value());
    case Op::Lt: return f.field() + QStringLiteral(" < ") + Waarde(f.value());
    case Op::Le: return f.field() + QStringLiteral(" <= ") + Waarde(f.value());
    case Op::Gt: return f.field() + QStringLiteral(" > ") + Waarde(f.value());
    case Op::Ge: return f.field() + QStringLiteral(" >= ") + Waarde(f.value());
    default: return QStringLiteral("?");
    }
}

// There is no lower bound, so open entries from long ago stay in view; `tot` itself is included.
db::Filter OpenstaandFilter(const QDate& tot) {
    return db::Filter::Eq(QStringLiteral("Status"), 0) && db::Filter::Le(kDatum, tot);
}

// The last date is worked out once, at this call. It does not move along when a new day starts.
void SetFilterOpenstaand(db::Dataset& view, int dagenVooruit) {
    view.SetFilter(OpenstaandFilter(Clock::Today().addDays(dagenVooruit)));
    view.SetFiltered(true);
}

// The index is the day of the month, hence 32 places with 0 unused. The filter for the month stays
// on diary4.
std::array<bool, 32> MarkeerDagen(db::Dataset& diary4, const db::Filter& basis, int jaar, int maand) {
    std::array<bool, 32> uit{};
    Filter(diary4, Maand(basis, jaar, maand));
    for (diary4.First(); !diary4.Eof(); diary4.Next()) {
        const QDate d = diary4.FieldByName(kDatum).AsDate();
        if (d.isValid()) uit[size_t(d.day())] = true;
    }
    return uit;
}

QStringList DagHandelingen(db::Dataset& diary4, const db::Filter& basis, const QDate& dag) {
    QStringList uit;
    Filter(diary4, basis && db::Filter::Eq(kDatum, dag));
    for (diary4.First(); !diary4.Eof(); diary4.Next()) uit << diary4.FieldByName(QStringLiteral("Handeling")).AsString();
    return uit;
}

// Days with several entries list them in the order of the dataset, and days without entries keep
// an empty list.
std::array<QStringList, 32> MaandHandelingen(db::Dataset& diary4, const db::Filter& basis, int jaar, int maand) {
    std::array<QStringList, 32> uit;
    Filter(diary4, Maand(basis, jaar, maand));
    for (diary4.First(); !diary4.Eof(); diary4.Next()) {
        const QDate d = diary4.FieldByName(kDatum).AsDate();
        if (d.isValid()) uit[size_t(d.day())] << diary4.FieldByName(QStringLiteral("Handeling")).AsString();
    }
    return uit;
}

// ---- Birds of an entry --------------------------------------------------------------

bool VoegDuifToe(db::Dataset& pg2, const Sleutel& s, const Duif& d) {
    Ongefilterd(pg2);
    return Voeg(pg2, s, d);
}

int AantalDuiven(db::Dataset& pg2, const Sleutel& s) {
    Filter(pg2, VanEntry(s));
    const int n = pg2.RecordCount();
    pg2.SetFiltered(false);
    return n;
}

void VerwijderAlleDuiven(db::Dataset& pg2, const Sleutel& s) {
    Filter(pg2, VanEntry(s));
    {
        db::Transaction t({&pg2});
        // A deleted row leaves the filtered set, so the loop goes back to the last row until
        // nothing is left, instead of stepping on with Next.
        for (pg2.Last(); !pg2.IsEmpty(); pg2.Last()) pg2.Delete();
        t.Commit();
    }
    pg2.SetFiltered(false);
}

bool VoldoetAan(db::Dataset& duiven, const DuifCriteria& c) {
    if (c.geslacht != QLatin1Char('A') && duiven.FieldByName(QStringLiteral("Geslacht")).AsString() != QString(c.geslacht))
        return false;
    if (!c.alleJaren && duiven.FieldByName(QStringLiteral("DuifJaar")).AsString() != c.jaar) return false;
    if (!c.alleDads && duiven.FieldByName(QStringLiteral("Dad")).AsString() != c.dad) return false;
    if (c.code == QLatin1Char('*')) return true;
    for (int i = 1; i <= 10; ++i) {
        const QString code = duiven.FieldByName(QStringLiteral("Duifcode%1").arg(i)).AsString();
        // One match among the ten code columns is enough. A column holding a single blank is
        // unused and does not match, even when the code asked for is a blank.
        if (code != QLatin1String(" ") && code == QString(c.code)) return true;
    }
    return false;
}

int SelectieToevoegen(db::Dataset& duiven, db::Dataset& pg2, const Sleutel& s, const DuifCriteria& c) {
    // The table is opened but keeps its filter, so birds hidden by it are not added.
    Open(duiven);
    Ongefilterd(pg2);
    // Counts the birds really added: Voeg returns false, which adds 0, for one that was already in
    // the entry.
    int n = 0;
    db::ControlsDisabledGuard stil(duiven);
    db::Transaction t({&pg2});
    for (duiven.First(); !duiven.Eof(); duiven.Next())
        if (VoldoetAan(duiven, c)) n += Voeg(pg2, s, DuifVan(duiven));
    t.Commit();
    duiven.First();
    return n;
}

// ---- Moving and copying ------------------------------------------------------------------

Sleutel Verplaats(db::Dataset& diary4, db::Dataset& pg2, const Sleutel& van, const QDate& naar) {
    // Without this check, moving to the same day would give the entry a new number.
    if (naar == van.datum) return van;
    // Found before the filter below is set, because the search for a number sets and clears
    // filters on both datasets. The number is unused among bird rows too, so the moved rows cannot
    // clash with existing ones.
    const Sleutel nieuw{naar, VolgendVolgnummer(diary4, pg2, naar)};
    db::Transaction t({&diary4, &pg2});
    Filter(pg2, VanEntry(van));
    // The new date takes the row out of the filter on the old key, so the loop takes the last row
    // until none is left. It ends because the new date is sure to differ from the old one.
    for (pg2.Last(); !pg2.IsEmpty(); pg2.Last()) {
        pg2.Edit();
        pg2.FieldByName(kDatum).SetAsDate(nieuw.datum);
        pg2.FieldByName(kNr).SetAsInteger(nieuw.nr);
        pg2.Post();
    }
    pg2.SetFiltered(false);
    if (diary4.FindKey({van.datum, van.nr})) {
        diary4.Edit();
        diary4.FieldByName(kDatum).SetAsDate(nieuw.datum);
        diary4.FieldByName(kNr).SetAsInteger(nieuw.nr);
        diary4.Post();
    }
    t.Commit();
    return nieuw;
}

// Returns an empty key when nothing is copied: for the same day or an entry that does not exist.
// Verplaats returns the old key for the same day.
Sleutel Copieer(db::Dataset& diary4, db::Dataset& pg2, const Sleutel& van, const QDate& naar) {
    if (naar == van.datum) return {};
    const Sleutel nieuw{naar, VolgendVolgnummer(diary4, pg2, naar)};
    // This has to come after VolgendVolgnummer, which moves the cursor of diary4; the values below
    // are read from the row found here.
    if (!diary4.FindKey({van.datum, van.nr})) return {};
    QVariantList waarden;
    const QStringList velden{"Handeling", "Omschrijving", "Status", "CategorieSleutel"};
    for (const QString& v : velden) waarden << diary4.FieldByName(v).Value();
    // The birds and the field values are read into memory first, since adding rows moves the
    // cursors they are read from.
    const std::vector<Duif> duiven = DuivenVan(pg2, van);
    db::Transaction t({&diary4, &pg2});
    for (const Duif& d : duiven) Voeg(pg2, nieuw, d);
    diary4.Append();
    diary4.FieldByName(kDatum).SetAsDate(nieuw.datum);
    diary4.FieldByName(kNr).SetAsInteger(nieuw.nr);
    for (int i = 0; i < velden.size(); ++i) diary4.FieldByName(velden[i]).SetValue(waarden[i]);
    diary4.Post();
    t.Commit();
    return nieuw;
}

// ---- Categories ------------------------------------------------------------------------

QString CategorieNaam(const QString& naam) {
    // The width counts UTF-16 units. The text is trimmed again after the cut, because the cut may
    // fall just behind a blank.
    QString t = naam.trimmed();
    if (t.size() > kCategorieBreedte) {
        t.truncate(kCategorieBreedte);
        // A character of two units is kept whole or left out.
        if (t.back().isHighSurrogate()) t.chop(1);
        t = t.trimmed();
    }
    return t;
}

QString CategorieSleutel(const QString& naam) {
    // Letter by letter, each to its one capital: a key is never longer than
    // its name ("ß" stays "ß", where full case mapping would make "SS"), as
    // older editions made it.
    const QString t = CategorieNaam(naam);
    QString uit;
    uit.reserve(t.size());
    for (qsizetype i = 0; i < t.size(); ++i) {
        char32_t c = t[i].unicode();
        // Both halves of a surrogate pair are joined into one character, and the extra ++i keeps
        // the second half from being handled again.
        if (t[i].isHighSurrogate() && i + 1 < t.size() && t[i + 1].isLowSurrogate()) {
            c = QChar::surrogateToUcs4(t[i], t[i + 1]);
            ++i;
        }
        const char32_t groot = QChar::toUpper(c);
        // The capital is used only when it takes as many units as the letter itself, so the key
        // keeps the length of the name.
        const char32_t teken = QChar::requiresSurrogates(groot) == QChar::requiresSurrogates(c) ? groot : c;
        if (QChar::requiresSurrogates(teken)) {
            uit += QChar(QChar::highSurrogate(teken));
            uit += QChar(QChar::lowSurrogate(teken));
        } else {
            uit += QChar(char16_t(teken));
        }
    }
    return uit;
}

namespace {

const QString kCatSleutel = QStringLiteral("CategorieSleutel");
const QString kCatWeergave = QStringLiteral("CategorieWeergave");

// Stands on the category that key `sleutel` names: the row with that key,
// or a row stored under an older rule whose name gives that key.
bool ZoekCategorie(db::Dataset& cat, const QString& sleutel) {
    // The direct lookup is tried first, and the walk through all names only when it fails. The
    // filter must be off, and after a miss the cursor is no longer where it was.
    if (cat.FindKey({sleutel})) return true;
    for (cat.First(); !cat.Eof(); cat.Next())
        if (CategorieSleutel(cat.FieldByName(kCatWeergave).AsString()) == sleutel) return true;
    return false;
}

}  // namespace

// Names that differ only in capitals or outer blanks share a key: after "Voer", " voer " gives
// Bestaat. A name of blanks alone gives Leeg.
CategorieUitkomst CategorieToevoegen(db::Dataset& cat, const QString& naam) {
    Ongefilterd(cat);
    const QString sleutel = CategorieSleutel(naam);
    if (sleutel.isEmpty()) return CategorieUitkomst::Leeg;
    if (ZoekCategorie(cat, sleutel)) return CategorieUitkomst::Bestaat;
    cat.Append();
    cat.FieldByName(kCatSleutel).SetAsString(sleutel);
    cat.FieldByName(kCatWeergave).SetAsString(CategorieNaam(naam));
    cat.Post();
    return CategorieUitkomst::Gedaan;
}

CategorieUitkomst CategorieHernoemen(db::Dataset& cat, db::Dataset& diary4, const QString& oud, const QString& naam) {
    Ongefilterd(cat);
    Ongefilterd(diary4);
    const QString sleutel = CategorieSleutel(naam);
    const QString weergave = CategorieNaam(naam);
    if (sleutel.isEmpty()) return CategorieUitkomst::Leeg;
    // The same category when the key is the stored one, or when the name
    // gives the key its stored name gives (a key of an older rule stays).
    const bool bestaatOud = cat.FindKey({oud});
    // The stored name may be read only when the row of `oud` was found, because FieldByName reads
    // the row the cursor is on.
    if (sleutel == oud || (bestaatOud && CategorieSleutel(cat.FieldByName(kCatWeergave).AsString()) == sleutel)) {
        // Without a stored row there is nothing to rename. Otherwise a change such as "voer" to
        // "Voer" alters the displayed name alone, and the entries keep their key.
        if (!bestaatOud || cat.FieldByName(kCatWeergave).AsString() == weergave) return CategorieUitkomst::Ongewijzigd;
        cat.Edit();
        cat.FieldByName(kCatWeergave).SetAsString(weergave);
        cat.Post();
        return CategorieUitkomst::Gedaan;
    }
    if (ZoekCategorie(cat, sleutel)) return CategorieUitkomst::Bestaat;
    // The new category is added first, then the entries move over, and the old row goes last, so
    // at no step does an entry being moved point to a missing category.
    db::Transaction t({&cat, &diary4});
    cat.Append();
    cat.FieldByName(kCatSleutel).SetAsString(sleutel);
    cat.FieldByName(kCatWeergave).SetAsString(weergave);
    cat.Post();
    Filter(diary4, db::Filter::Eq(kCatSleutel, oud));
    // A changed entry drops out of the filter on the old key, so First gives the next one. This
    // ends because `sleutel` differs from `oud` here.
    for (diary4.First(); !diary4.IsEmpty(); diary4.First()) {
        diary4.Edit();
        diary4.FieldByName(kCatSleutel).SetAsString(sleutel);
        diary4.Post();
    }
    diary4.SetFiltered(false);
    if (cat.FindKey({oud})) cat.Delete();
    t.Commit();
    // Leaves the cursor on the renamed category, so the caller can go on with that row.
    cat.FindKey({sleutel});
    return CategorieUitkomst::Gedaan;
}

// The entries themselves stay and only lose their category. Clearing the key takes them out of the
// filter, which lets the loop end.
void CategorieVerwijderen(db::Dataset& cat, db::Dataset& diary4, const QString& sleutel) {
    Ongefilterd(cat);
    db::Transaction t({&cat, &diary4});
    Filter(diary4, db::Filter::Eq(QStringLiteral("CategorieSleutel"), sleutel));
    for (diary4.First(); !diary4.IsEmpty(); diary4.First()) {
        diary4.Edit();
        diary4.FieldByName(QStringLiteral("CategorieSleutel")).Clear();
        diary4.Post();
    }
    diary4.SetFiltered(false);
    // The category may already be gone; its entries are cleared all the same.
    if (cat.FindKey({sleutel})) cat.Delete();
    t.Commit();
}

}  // namespace diary
