/*
 * Tests the diary's rules directly on database tables, without a window: numbering, calendar and
 * filter building, selecting birds, moving and copying entries, and the keys of categories. An
 * entry is identified by its date and a number within that day, and its birds are rows in a second
 * table that carry the same pair. Most tests fill the tables through the fixture's helpers, call a
 * diary function and read the rows back. The table of open entries has its own test, which builds
 * a data module by hand under a fixed clock.
 */
#include <gtest/gtest.h>

#include <memory>

#include "core/tests/DataModuleFixture.h"
#include "diary/Dagboek.h"
#include "platform/clock/Clock.h"
#include "platform/db/Dataset.h"

using diary::Sleutel;

namespace {

struct Dagboek : DataModuleFixture {
    // Both pointers refer to tables inside the data module, so they are valid only between SetUp
    // and TearDown.
    db::Dataset* d4 = nullptr;
    db::Dataset* pg2 = nullptr;
    void SetUp() override {
        DataModuleFixture::SetUp();
        Open({&dm->tbDiary4, &dm->tbDiaryPg2, &dm->tbDiaryCat, &dm->tbDuiven});
        d4 = &dm->tbDiary4;
        pg2 = &dm->tbDiaryPg2;
    }
    // The category is stored as given, so callers pass the key in capitals and not the shown name.
    // Date and number together must be new, because they form the key by which the tests find an
    // entry.
    void Entry(const QDate& d, int nr, const QString& tekst, int status = 0, const QString& cat = {}) {
        Put(*d4, {{"DagboekDatum", d.toString("dd-MM-yyyy")},
                  {"DagVolgnummer", QString::number(nr)},
                  {"Handeling", tekst},
                  {"Status", QString::number(status)},
                  {"CategorieSleutel", cat}});
    }
    // A failed ASSERT here leaves only this helper; the test that called it runs on with the
    // failure recorded.
    void Bird(const Sleutel& s, int jaar, const QString& ring) {
        ASSERT_TRUE(diary::VoegDuifToe(*pg2, s, {jaar, "NL", ring}));
    }
    // Reads the birds of one entry by filtering on both halves of its key. The result is sorted,
    // so expectations do not depend on the order in which birds were added. The filter is switched
    // off again, because later counts and searches need to see all rows.
    QStringList Rings(const Sleutel& s) {
        QStringList uit;
        d4->SetFiltered(false);
        pg2->SetFilter(db::Filter::Eq("DagboekDatum", s.datum) && db::Filter::Eq("DagVolgnummer", s.nr));
        pg2->SetFiltered(true);
        for (pg2->First(); !pg2->Eof(); pg2->Next()) uit << pg2->FieldByName("DuifRing").AsString();
        pg2->SetFiltered(false);
        uit.sort();
        return uit;
    }
    // Returns the texts in table order while the filter is on. It replaces any filter set earlier
    // on the entries and switches filtering off afterwards, so that a following FindKey is not
    // limited by it.
    QStringList Texts(const db::Filter& f) {
        d4->SetFilter(f);
        d4->SetFiltered(true);
        QStringList uit = Column(*d4, "Handeling");
        d4->SetFiltered(false);
        return uit;
    }
};

const QDate kMaart5(2008, 3, 5);

}  // namespace

TEST(OpenDiaryEntries, OpenEntriesUpToTheDaysAheadHoweverOld) {
    testsupport::TempFolder start;
    // This test does not use the fixture, so it creates the tables in a temporary folder and sets
    // the global data module itself.
    core::CreateTables(start.Path(), core::TabelPlaats::DataLocatie);
    auto dm = std::make_unique<core::TDM>();
    core::DM = dm.get();
    Clock::Fixed today(QDate(2026, 3, 16));
    db::Dataset& diary = dm->tbDiary;
    diary.Open();
    // Counted from 16 March, three days ahead ends on the 19th: "over drie" is in and "over vier"
    // is out. "voltooid" on the 17th lies within those days and is left out for its status alone.
    // There is no lower limit, so the entry of 2020 stays.
    struct Row { QDate date; int status; const char* text; } rows[] = {
        {QDate(2020, 1, 1), 0, "oud open"},   {QDate(2026, 3, 16), 0, "vandaag"},  {QDate(2026, 3, 19), 0, "over drie"},
        {QDate(2026, 3, 20), 0, "over vier"}, {QDate(2026, 3, 17), 1, "voltooid"},
    };
    // Every row can have number 1 because no two share a date.
    for (const auto& r : rows) {
        diary.Insert();
        diary.FieldByName("DagboekDatum").SetAsDate(r.date);
        diary.FieldByName("DagVolgnummer").SetAsInteger(1);
        diary.FieldByName("Handeling").SetAsString(r.text);
        diary.FieldByName("Status").SetAsInteger(r.status);
        diary.Post();
    }
    db::Dataset& view = dm->tbDiary5;
    view.Open();
    struct Case { int days; QStringList shown; } cases[] = {
        {3, {"oud open", "vandaag", "over drie"}},
        {0, {"oud open", "vandaag"}},
    };
    // The same view is filtered twice, so the second case also shows that a new filter replaces
    // the first. With 0 days the limit is today itself, which still counts.
    for (const auto& c : cases) {
        diary::SetFilterOpenstaand(view, c.days);
        QStringList shown;
        for (view.First(); !view.Eof(); view.Next()) shown << view.FieldByName("Handeling").AsString();
        EXPECT_EQ(shown, c.shown) << c.days;
    }
    dm.reset();
    // The global is a plain pointer to the module that dm owned, so it must not outlive this test.
    core::DM = nullptr;
}

TEST_F(Dagboek, NextNumberFillsTheLowestGapAndSkipsNumbersHeldByBirdRows) {
    EXPECT_EQ(diary::VolgendVolgnummer(*d4, *pg2, kMaart5), 1);
    for (int nr : {1, 2, 4}) Entry(kMaart5, nr, QString::number(nr));
    // With 1, 2 and 4 in use, the answer is the gap at 3 and not 5, one past the highest.
    EXPECT_EQ(diary::VolgendVolgnummer(*d4, *pg2, kMaart5), 3);
    // A bird row left without its entry keeps number 3 from being reused:
    // a new entry there would take that bird over.
    Bird({kMaart5, 3}, 2007, "1111111");
    // Entries hold 1, 2 and 4 and the bird row holds 3, so 5 is the first number free in both
    // tables.
    EXPECT_EQ(diary::VolgendVolgnummer(*d4, *pg2, kMaart5), 5);
    // Numbers are counted per day, so the next day starts at 1 again.
    EXPECT_EQ(diary::VolgendVolgnummer(*d4, *pg2, kMaart5.addDays(1)), 1);
}

TEST_F(Dagboek, CalendarRules) {
    EXPECT_EQ(diary::AantalDagen(2008, 2), 29);
    EXPECT_EQ(diary::AantalDagen(2007, 2), 28);
    EXPECT_EQ(diary::AantalDagen(2007, 4), 30);
    // December is the month whose successor lies in another year, where simply adding one to the
    // month would give 13.
    EXPECT_EQ(diary::AantalDagen(2007, 12), 31);
    EXPECT_EQ(diary::DagVanWeek(QDate(2008, 3, 3)), 1);  // a Monday
    EXPECT_EQ(diary::DagVanWeek(QDate(2008, 3, 9)), 7);  // a Sunday
}

TEST_F(Dagboek, FiltersFromTheWindowsChoices) {
    using diary::Periode;
    // A choice lists status, category key, period, day, year and month. Status 2 adds no
    // condition, and neither does an empty category. "filter" is the whole condition, while
    // "basis" leaves out the period, so it is empty when only a period was chosen. A month ends
    // before the first day of the next one, which for December 2007 is 1 January 2008; a week
    // includes its Sunday.
    struct Case {
        diary::Keuze keuze;
        QString filter, basis;
    } cases[] = {
        {{2, {}, Periode::Dag, kMaart5, 2008, 3}, "DagboekDatum = '05/03/2008'", ""},
        {{2, {}, Periode::Maand, QDate(2007, 12, 10), 2007, 12},
         "DagboekDatum >= '01/12/2007' AND DagboekDatum < '01/01/2008'", ""},
        // The week of a Sunday starts on the Monday six days earlier.
        {{0, "TRAINING", Periode::Week, QDate(2008, 3, 9), 2008, 3},
         "Status = 0 AND CategorieSleutel = 'TRAINING' AND DagboekDatum >= '03/03/2008' AND DagboekDatum <= '09/03/2008'",
         "Status = 0 AND CategorieSleutel = 'TRAINING'"},
        // The week of a Monday starts that Monday.
        {{1, {}, Periode::Week, QDate(2008, 3, 3), 2008, 3},
         "Status = 1 AND DagboekDatum >= '03/03/2008' AND DagboekDatum <= '09/03/2008'", "Status = 1"},
        {{2, "JAN'S", Periode::Dag, kMaart5, 2008, 3}, "CategorieSleutel = 'JAN''S' AND DagboekDatum = '05/03/2008'",
         "CategorieSleutel = 'JAN''S'"},
    };
    // Filters are compared as text, so the order of the conditions counts: status, category, then
    // period. An apostrophe in a value appears doubled in that text.
    for (const Case& c : cases) {
        const diary::DagboekFilter f = diary::BouwFilter(c.keuze);
        EXPECT_EQ(diary::FilterTekst(f.filter), c.filter);
        EXPECT_EQ(diary::FilterTekst(f.basis), c.basis);
    }
    // The category with an apostrophe filters its entries and nothing else.
    Entry(kMaart5, 1, "met", 0, "JAN'S");
    // "JAN" is what would remain of "JAN'S" if the value were cut off at the apostrophe, so this
    // entry would show up if the quoting failed.
    Entry(kMaart5, 2, "zonder", 0, "JAN");
    EXPECT_EQ(Texts(diary::BouwFilter({2, diary::CategorieSleutel("jan's"), Periode::Dag, kMaart5, 2008, 3}).filter),
              QStringList{"met"});
}

TEST_F(Dagboek, MonthMarksAndDayListsFollowStatusAndCategoryButNotThePeriod) {
    // The entries of 29 February and 1 April lie just outside March. On 1 March number 2 is stored
    // before number 1, so that the expected order can only come from the numbers.
    Entry(QDate(2008, 2, 29), 1, "februari");
    Entry(QDate(2008, 3, 1), 2, "tweede", 1);
    Entry(QDate(2008, 3, 1), 1, "eerste", 0);
    Entry(QDate(2008, 3, 17), 1, "voltooid", 1);
    Entry(QDate(2008, 3, 31), 1, "laatste", 0);
    Entry(QDate(2008, 4, 1), 1, "april");
    // Collects the marked days for one status. The marks are indexed by the day of the month, so
    // index 0 belongs to no day; the loop includes it to show that it stays unmarked.
    auto marked = [&](int status) {
        const auto f = diary::BouwFilter({status, {}, diary::Periode::Dag, kMaart5, 2008, 3});
        const auto m = diary::MarkeerDagen(*d4, f.basis, 2008, 3);
        QList<int> dagen;
        for (int i = 0; i < 32; ++i)
            if (m[size_t(i)]) dagen << i;
        return dagen;
    };
    // The chosen period is the single day 5 March, yet the marks cover the whole month, because
    // basis carries no period.
    EXPECT_EQ(marked(2), (QList<int>{1, 17, 31}));
    // Day 1 is marked for "tweede" alone, since "eerste" on the same day has status 0. Day 31
    // drops out for the same reason.
    EXPECT_EQ(marked(1), (QList<int>{1, 17}));
    const auto alle = diary::BouwFilter({2, {}, diary::Periode::Dag, kMaart5, 2008, 3});
    EXPECT_EQ(diary::DagHandelingen(*d4, alle.basis, QDate(2008, 3, 1)), (QStringList{"eerste", "tweede"}));
    const auto maand = diary::MaandHandelingen(*d4, alle.basis, 2008, 3);
    EXPECT_EQ(maand[1], (QStringList{"eerste", "tweede"}));
    EXPECT_EQ(maand[31], QStringList{"laatste"});
    // The only entry on a 29th is in February, so a list that looked at the day and not the month
    // would fail here.
    EXPECT_TRUE(maand[29].isEmpty());
}

TEST_F(Dagboek, SelectionAddsTheBirdsThatMeetEveryCriterionOnce) {
    // Each bird differs from the first in something a criterion can see: loft, sex, year, code or
    // the field that holds the code. The fifth has no loft and a small "a" as its code.
    struct B { int jaar; const char* ring; const char* sex; const char* dad; int codeVeld; const char* code; } birds[] = {
        {2007, "0000001", "M", "1", 1, "A"},  {2007, "0000002", "M", "12", 7, "A"}, {2007, "0000003", "V", "1", 10, "B"},
        {2006, "0000004", "M", "1", 2, " "},  {2007, "0000005", "M", "", 3, "a"},
    };
    for (const B& b : birds) {
        // The name of the code field points into a temporary byte array, which lives until this
        // whole statement ends, so it has to be built inside the call.
        Put(dm->tbDuiven, {{"DuifJaar", QString::number(b.jaar)},
                           {"DuifOrgan", "NL"},
                           {"DuifRing", b.ring},
                           {"Geslacht", b.sex},
                           {"Dad", b.dad},
                           {QStringLiteral("Duifcode%1").arg(b.codeVeld).toLatin1().constData(), b.code}});
    }
    // The criteria are code, sex, all years or not, the year, all lofts or not, and the loft. '*'
    // stands for any code and 'A' for either sex. The second case drops 0000003 as a hen, 0000004
    // for its year, and 0000002 and 0000005 for their lofts. Code 'A' finds 0000001 in field 1 and
    // 0000002 in field 7, but not the small "a" of 0000005.
    struct Case { diary::DuifCriteria c; QStringList rings; } cases[] = {
        {{}, {"0000001", "0000002", "0000003", "0000004", "0000005"}},
        // Cocks of 2007 on loft "1" exactly: "12" does not match.
        {{'*', 'M', false, "2007", false, "1"}, {"0000001"}},
        // A code in any of the ten fields; letter case counts.
        {{'A', 'A', true, {}, true, {}}, {"0000001", "0000002"}},
        {{'*', 'V', true, {}, true, {}}, {"0000003"}},
        // An empty loft matches the birds without one.
        {{'*', 'A', true, {}, false, ""}, {"0000005"}},
    };
    int dag = 1;
    for (const Case& c : cases) {
        // Each case gets its own day, so its entry starts without birds and the counts of the
        // cases stay apart.
        const Sleutel s{QDate(2008, 3, dag++), 1};
        EXPECT_EQ(diary::SelectieToevoegen(dm->tbDuiven, *pg2, s, c.c), c.rings.size());
        EXPECT_EQ(Rings(s), c.rings);
        EXPECT_EQ(diary::SelectieToevoegen(dm->tbDuiven, *pg2, s, c.c), 0);  // never twice
        // The count shows that the second call, which reported 0, left the rows of the first in
        // place.
        EXPECT_EQ(diary::AantalDuiven(*pg2, s), c.rings.size());
    }
    diary::VerwijderAlleDuiven(*pg2, {QDate(2008, 3, 1), 1});
    EXPECT_EQ(diary::AantalDuiven(*pg2, {QDate(2008, 3, 1), 1}), 0);
    // Only the entry of 1 March was emptied; the second case's single bird on 2 March remains.
    EXPECT_EQ(diary::AantalDuiven(*pg2, {QDate(2008, 3, 2), 1}), 1);
}

TEST_F(Dagboek, MovingTakesTheNextFreeNumberAndTheBirdsFollow) {
    const QDate van(2008, 3, 10), naar(2008, 3, 12);
    Entry(van, 1, "verplaatsen", 1, "TRAINING");
    Entry(van, 2, "blijft");
    Bird({van, 1}, 2007, "1234567");
    Bird({van, 1}, 2006, "7654321");
    // This bird belongs to the entry that stays on the same day, so a move that looked only at the
    // date would take it along.
    Bird({van, 2}, 2006, "5555555");
    Entry(naar, 1, "a");
    Entry(naar, 2, "b");
    const Sleutel nieuw = diary::Verplaats(*d4, *pg2, {van, 1}, naar);
    // Numbers 1 and 2 are taken on the new day, so number 1 of the old day becomes 3.
    EXPECT_EQ(nieuw, (Sleutel{naar, 3}));
    // FindKey also makes the found row the current one, which the field reads below depend on;
    // hence the ASSERT.
    ASSERT_TRUE(d4->FindKey({naar, 3}));
    EXPECT_EQ(d4->FieldByName("Handeling").AsString(), "verplaatsen");
    EXPECT_EQ(d4->FieldByName("CategorieSleutel").AsString(), "TRAINING");
    EXPECT_FALSE(d4->FindKey({van, 1}));
    EXPECT_EQ(Rings({naar, 3}), (QStringList{"1234567", "7654321"}));
    EXPECT_TRUE(Rings({van, 1}).isEmpty());
    EXPECT_EQ(Rings({van, 2}), QStringList{"5555555"});
    // The own day: nothing changes.
    EXPECT_EQ(diary::Verplaats(*d4, *pg2, {naar, 3}, naar), (Sleutel{naar, 3}));
    // The freed number is taken by the next entry there.
    EXPECT_EQ(diary::VolgendVolgnummer(*d4, *pg2, van), 1);
}

TEST_F(Dagboek, CopyingKeepsTheSourceAndCopiesTextDescriptionStatusCategoryAndBirds) {
    const QDate van(2008, 3, 10), naar(2008, 4, 2);
    Entry(van, 1, "kuur", 1, "ZIEKTE");
    // Entry does not fill the description, so the row is found again and edited to add one.
    ASSERT_TRUE(d4->FindKey({van, 1}));
    d4->Edit();
    d4->FieldByName("Omschrijving").SetAsString("<p><b>drie</b> dagen</p>");
    d4->Post();
    Bird({van, 1}, 2007, "1234567");
    Entry(van, 2, "zonder duiven");
    Entry(naar, 1, "bestaand");
    const Sleutel kopie = diary::Copieer(*d4, *pg2, {van, 1}, naar);
    EXPECT_EQ(kopie, (Sleutel{naar, 2}));
    ASSERT_TRUE(d4->FindKey({naar, 2}));
    // Source and copy are rows of the same table and only one can be current. The copy's value is
    // therefore kept before moving to the source, and each round ends on the copy again.
    for (const char* veld : {"Handeling", "Omschrijving", "Status", "CategorieSleutel"}) {
        const QString kopieWaarde = d4->FieldByName(veld).AsString();
        ASSERT_TRUE(d4->FindKey({van, 1}));
        EXPECT_EQ(kopieWaarde, d4->FieldByName(veld).AsString()) << veld;
        ASSERT_TRUE(d4->FindKey({naar, 2}));
    }
    // The last round of the loop left the copy as the current row, so these fields are read from
    // it.
    for (const char* veld : {"SelDuifcode", "SelDad", "SelGeslacht", "SelDuifJaar"})
        EXPECT_TRUE(d4->FieldByName(veld).AsString().isEmpty()) << veld;
    EXPECT_EQ(Rings({naar, 2}), QStringList{"1234567"});
    // Unlike a move, a copy leaves the birds with the source as well.
    EXPECT_EQ(Rings({van, 1}), QStringList{"1234567"});
    const Sleutel zonder = diary::Copieer(*d4, *pg2, {van, 2}, naar);
    EXPECT_EQ(zonder, (Sleutel{naar, 3}));
    EXPECT_TRUE(Rings(zonder).isEmpty());
    // Copying to the entry's own day is refused with an invalid key, where moving to the own day
    // returns the unchanged key.
    EXPECT_FALSE(diary::Copieer(*d4, *pg2, {van, 2}, van).Geldig());
}

TEST_F(Dagboek, CategoriesMatchOnTheirNameInCapitals) {
    using U = diary::CategorieUitkomst;
    db::Dataset& cat = dm->tbDiaryCat;
    EXPECT_EQ(diary::CategorieToevoegen(cat, "training"), U::Gedaan);
    // Both spellings lead to the key TRAINING, so the second one is a duplicate.
    EXPECT_EQ(diary::CategorieToevoegen(cat, "Training"), U::Bestaat);
    // A name of spaces only counts as empty.
    EXPECT_EQ(diary::CategorieToevoegen(cat, "  "), U::Leeg);
    EXPECT_EQ(diary::CategorieToevoegen(cat, "Ziekte"), U::Gedaan);
    Entry(kMaart5, 1, "vlucht", 0, "TRAINING");
    Entry(kMaart5, 2, "kuur", 0, "ZIEKTE");
    // Only the shown name changes.
    EXPECT_EQ(diary::CategorieHernoemen(cat, *d4, "TRAINING", "Training"), U::Gedaan);
    EXPECT_EQ(Column(cat, "CategorieWeergave"), (QStringList{"Training", "Ziekte"}));
    // "ziekte" leads to the key ZIEKTE, which another category holds, so the rename is refused
    // instead of merging the two.
    EXPECT_EQ(diary::CategorieHernoemen(cat, *d4, "TRAINING", "ziekte"), U::Bestaat);
    EXPECT_EQ(diary::CategorieHernoemen(cat, *d4, "TRAINING", ""), U::Leeg);
    // A new key moves every entry.
    EXPECT_EQ(diary::CategorieHernoemen(cat, *d4, "TRAINING", "Conditie"), U::Gedaan);
    EXPECT_EQ(Column(cat, "CategorieSleutel"), (QStringList{"CONDITIE", "ZIEKTE"}));
    // Entries store the category's key, so they must change together with it or the filter on
    // category would lose them.
    EXPECT_EQ(Column(*d4, "CategorieSleutel"), (QStringList{"CONDITIE", "ZIEKTE"}));
    // Deleting keeps the entries, without a category.
    diary::CategorieVerwijderen(cat, *d4, "ZIEKTE");
    EXPECT_EQ(Column(cat, "CategorieSleutel"), QStringList{"CONDITIE"});
    EXPECT_EQ(Column(*d4, "CategorieSleutel"), (QStringList{"CONDITIE", ""}));
    EXPECT_EQ(Column(*d4, "Handeling"), (QStringList{"vlucht", "kuur"}));
}

// A category's key never outgrows its field (15): each letter becomes its one
// capital, so "ß" stays one character where full case mapping makes "SS".
// The key stores, filters and renames alike; a key an older rule stored
// (cut to the field) still finds its entries and its name.
TEST_F(Dagboek, ACategoryKeyFitsItsFieldAndEveryUseOfItAgrees) {
    using U = diary::CategorieUitkomst;
    db::Dataset& cat = dm->tbDiaryCat;
    // Each case gives a name, the key it must lead to, and another spelling that leads to the same
    // key.
    const struct {
        QString naam, sleutel, andereLetters;
    } gevallen[] = {
        // 15 characters.
        {QStringLiteral("Stra\u00dfenflug abc"), QStringLiteral("STRA\u00dfENFLUG ABC"), QStringLiteral("STRA\u00dfENFLUG ABC")},
        // A ligature has no one capital.
        {QStringLiteral("\ufb01nale duiven"), QStringLiteral("\ufb01NALE DUIVEN"), QStringLiteral("\ufb01nale Duiven")},
        {QStringLiteral("  training  "), QStringLiteral("TRAINING"), QStringLiteral("Training")},
        // Cut to 15: "\u00e9\u00e9n twee drie v".
        {QStringLiteral("\u00e9\u00e9n twee drie vier"), QStringLiteral("\u00c9\u00c9N TWEE DRIE V"),
         QStringLiteral("\u00c9\u00e9n twee drie v")},
    };
    int nr = 0;
    for (const auto& g : gevallen) {
        SCOPED_TRACE(g.naam.toStdString());
        const QString sleutel = diary::CategorieSleutel(g.naam);
        EXPECT_EQ(sleutel, g.sleutel);
        EXPECT_LE(sleutel.size(), 15);
        ASSERT_EQ(diary::CategorieToevoegen(cat, g.naam), U::Gedaan);
        ASSERT_TRUE(cat.FindKey({g.sleutel}));
        EXPECT_EQ(cat.FieldByName("CategorieSleutel").AsString(), g.sleutel);   // stored whole
        // A text of its own per case lets the filter check show that it found this entry and not
        // one from an earlier round.
        const QString tekst = QStringLiteral("handeling %1").arg(++nr);
        Entry(kMaart5, nr, tekst, 0, sleutel);
        const auto filter = diary::BouwFilter({2, sleutel, diary::Periode::Dag, kMaart5, 2008, 3}).filter;
        EXPECT_EQ(Texts(filter), QStringList{tekst});
        // Renamed to itself or in other letter case: the same category.
        EXPECT_EQ(diary::CategorieHernoemen(cat, *d4, sleutel, g.naam), U::Ongewijzigd);
        // The key stays the same and only the shown name changes, which still counts as done. The
        // entry is therefore found again below with the filter built before the rename.
        EXPECT_EQ(diary::CategorieHernoemen(cat, *d4, sleutel, g.andereLetters), U::Gedaan);
        ASSERT_TRUE(cat.FindKey({g.sleutel}));
        EXPECT_EQ(cat.FieldByName("CategorieWeergave").AsString(), g.andereLetters);
        EXPECT_EQ(diary::CategorieToevoegen(cat, g.naam), U::Bestaat);
        EXPECT_EQ(Texts(filter), QStringList{tekst});
    }

    // "Wei\u00dfe Tauben ab" under the older full mapping: "WEISSE TAUBEN AB",
    // cut by the field to "WEISSE TAUBEN A".
    const QString weisse = QStringLiteral("Wei\u00dfe Tauben ab");
    // The name has 15 characters; toUpper turns "ß" into "SS" and makes 16, so the cut drops the
    // final B.
    const QString oudeSleutel = weisse.toUpper().left(15);
    ASSERT_EQ(oudeSleutel, "WEISSE TAUBEN A");
    // Written straight into the table, because CategorieToevoegen would store the key of the
    // present rule and not the older one.
    Put(cat, {{"CategorieSleutel", oudeSleutel}, {"CategorieWeergave", weisse}});
    Put(cat, {{"CategorieSleutel", "GRO\u00dfE REISE"}, {"CategorieWeergave", "Gro\u00dfe Reise"}});
    // A day of its own keeps these entries apart from those of the cases above, which already use
    // the numbers from 1 on 5 March.
    const QDate dag = kMaart5.addDays(1);
    Entry(dag, 1, "oud", 0, oudeSleutel);
    const auto oud = diary::BouwFilter({2, oudeSleutel, diary::Periode::Dag, dag, 2008, 3}).filter;
    EXPECT_EQ(Texts(oud), QStringList{"oud"});
    // The present rule gives this name a key with "ß", which is not the stored one. Adding it must
    // still be recognised as the same category.
    EXPECT_EQ(diary::CategorieToevoegen(cat, weisse), U::Bestaat);
    EXPECT_EQ(diary::CategorieHernoemen(cat, *d4, oudeSleutel, weisse), U::Ongewijzigd);
    // Only the letter case differs, so the category keeps its older key and just its shown name
    // changes.
    EXPECT_EQ(diary::CategorieHernoemen(cat, *d4, oudeSleutel, "WEI\u00dfE TAUBEN AB"), U::Gedaan);
    EXPECT_TRUE(cat.FindKey({oudeSleutel}));
    EXPECT_EQ(Texts(oud), QStringList{"oud"});
    // Another category's name is refused; a new name moves the entries.
    EXPECT_EQ(diary::CategorieHernoemen(cat, *d4, oudeSleutel, "gro\u00dfe reise"), U::Bestaat);
    EXPECT_EQ(diary::CategorieHernoemen(cat, *d4, oudeSleutel, "Kleinbahn"), U::Gedaan);
    // A really different name does replace the older key, and the entry follows to KLEINBAHN.
    EXPECT_FALSE(cat.FindKey({oudeSleutel}));
    EXPECT_EQ(Texts(diary::BouwFilter({2, "KLEINBAHN", diary::Periode::Dag, dag, 2008, 3}).filter), QStringList{"oud"});
}

// A character outside the basic plane is two units of a name and one letter
// of its key: a bird or a tile has no capital and stays; a Deseret or Adlam
// letter becomes its capital, also outside the basic plane (Deseret's small
// letters lie 0x28 above their capitals, Adlam's 0x22). Every key is text
// (each surrogate in its pair), and names that differ in such a character
// are different categories: "Duif 🐦" and "Duif 🀦" differ in the high
// surrogate only, and once met in one key.
TEST_F(Dagboek, ACategoryNameWithLettersOutsideTheBasicPlaneHasItsOwnKey) {
    using U = diary::CategorieUitkomst;
    db::Dataset& cat = dm->tbDiaryCat;
    // In UTF-16 the bird is D83D DC26 and the tile D83C DC26, so their keys differ in one unit
    // only. The last two names mix capitals and small letters in their other spelling, to show
    // that each letter is converted by itself.
    const struct {
        QString naam, sleutel, andereLetters;
    } gevallen[] = {
        {QStringLiteral("Duif \U0001F426"), QStringLiteral("DUIF \U0001F426"), QStringLiteral("dUIF \U0001F426")},
        {QStringLiteral("Duif \U0001F026"), QStringLiteral("DUIF \U0001F026"), QStringLiteral("DUIF \U0001F026")},
        {QStringLiteral("\U00010428\U00010429 hok"), QStringLiteral("\U00010400\U00010401 HOK"),
         QStringLiteral("\U00010400\U00010429 Hok")},
        {QStringLiteral("a\U0001E922\U0001E923b"), QStringLiteral("A\U0001E900\U0001E901B"),
         QStringLiteral("A\U0001E900\U0001E923b")},
    };
    for (const auto& g : gevallen) {
        SCOPED_TRACE(g.naam.toStdString());
        const QString sleutel = diary::CategorieSleutel(g.naam);
        EXPECT_EQ(sleutel, g.sleutel);
        // A key in which a surrogate had lost its partner would fail here, even if it looked right
        // when printed.
        EXPECT_TRUE(sleutel.isValidUtf16());
        EXPECT_EQ(diary::CategorieSleutel(g.andereLetters), g.sleutel);
        ASSERT_EQ(diary::CategorieToevoegen(cat, g.naam), U::Gedaan);
        ASSERT_TRUE(cat.FindKey({g.sleutel}));
        EXPECT_EQ(cat.FieldByName("CategorieWeergave").AsString(), g.naam);
        // The other spelling has the same key, so it is refused; the shown name above keeps the
        // letters it was added with.
        EXPECT_EQ(diary::CategorieToevoegen(cat, g.andereLetters), U::Bestaat);
    }
    QStringList sleutels;
    for (const auto& g : gevallen) sleutels << g.sleutel;
    // The table gives its rows in key order and not in the order of adding, so the expected keys
    // are sorted too.
    sleutels.sort();
    EXPECT_EQ(Column(cat, "CategorieSleutel"), sleutels);
}
