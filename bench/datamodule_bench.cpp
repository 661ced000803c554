// A loft of 20,000 birds, 1,000 flights and 100,000 results: key lookups,
// reading all birds with their calculated fields, a filtered count, a
// durable post and the opening of all tables.

#include <benchmark/benchmark.h>

#include <QDate>
#include <QDir>
#include <memory>
#include <random>

#include "core/Hulpfuncties.h"
#include "core/Schema.h"
#include "core/Unit3.h"
#include "platform/db/TableFile.h"
#include "RawSqlite.h"
#include "bench/BenchHok.h"

namespace {

// The three sizes drive both the filling and the lookups. The bird lookups draw their index modulo
// `kDuiven`, so they ask only for birds that `VulTabellen` has inserted.
constexpr int kDuiven = 20000;
constexpr int kVluchten = 1000;
constexpr int kPerVlucht = 100;  // results per flight: 100,000 in all

// The ring alone tells the birds apart, because years and organs repeat: bird 0 has ring 100000
// and bird 19,999 has ring 119999.
QString Ring(int i) { return QString::number(100000 + i); }
int Jaar(int i) { return 2000 + i % 20; }
// Birds 0, 7, 14 and so on get a null string here. The raw lookup finds a bird with `=`, which in
// SQL never matches NULL, so it counts on these rows holding text in DuifOrgan.
QString Organ(int i) { return i % 7 == 0 ? QString() : QStringLiteral("NL"); }

// Fills the tables straight through `TableFile`, before any dataset is open on them. The values
// are paired with the column names by position, so a column added to a list needs its value at the
// same place in the row.
void VulTabellen(const QString& map) {
    auto duiven = db::TableFile::Open(map, "Duiven.db");
    duiven->Begin();
    const QStringList kolommen = {"DuifJaar", "DuifOrgan", "DuifRing", "Duifnaam", "Duifcode1", "Duifcode3", "VaderJaar",
                                  "VaderOrgan", "VaderRing", "MoederJaar", "MoederRing", "Geslacht", "Dad", "DuifRingKort"};
    // Bird 1 becomes year 2001, organ NL, ring 100001, with father 2000/NL/100002 and mother
    // 2000/100003. The parents' year is the bird's own minus one, while the birds with those rings
    // have another year, so a parent's key matches no bird in the table.
    for (int i = 0; i < kDuiven; ++i) {
        const QString ring = Ring(i);
        duiven->Insert(kolommen, {qint64(Jaar(i)), Organ(i), ring, QStringLiteral("Duif %1").arg(i), QStringLiteral("A"),
                                  i % 3 ? QStringLiteral("C") : QString(), qint64(Jaar(i) - 1), QStringLiteral("NL"), Ring(i + 1),
                                  qint64(Jaar(i) - 1), Ring(i + 2), i % 2 ? QStringLiteral("M") : QStringLiteral("V"),
                                  QString(QChar('A' + i % 10)), ring.right(3)});
    }
    duiven->Commit();
    auto vluchten = db::TableFile::Open(map, "VLUCHTEN.db");
    auto prestats = db::TableFile::Open(map, "PRESTATS.DB");
    vluchten->Begin();
    prestats->Begin();
    // The fixed seed gives the same speeds on every run, from 1200 up to 1599, so that runs can be
    // compared.
    std::mt19937 rnd(7);
    for (int v = 0; v < kVluchten; ++v) {
        // Two flights on consecutive days, then a week on: flights 0, 1, 2 and 3 fall on 1, 2, 8
        // and 9 April 2000. No date occurs twice, which keeps the flights apart although they
        // share the code A.
        const QString datum = QDate(2000, 4, 1).addDays(v / 2 * 7 + v % 2).toString(Qt::ISODate);
        vluchten->Insert({"Vluchtdatum", "Vluchtcode", "Losplaats", "Afstand", "AantalDuiven(1)"},
                         {datum, QStringLiteral("A"), QStringLiteral("Losplaats %1").arg(v % 50), 250.0 + v % 300, qint64(1000)});
        for (int r = 0; r < kPerVlucht; ++r) {
            // 211 has no factor in common with 20,000, so the 100 results of one flight belong to
            // 100 different birds. Flight 1, result 2 gives 37 + 422 = bird 459.
            const int d = int((v * 37 + r * 211) % kDuiven);
            // The percentage is the place out of the 1,000 birds written in the flight's row:
            // place 1 gives 0.1 and place 100 gives 10.
            prestats->Insert({"DuifJaar", "DuifOrgan", "DuifRing", "Vluchtdatum", "Vluchtcode", "Snelheid", "Prijs(1)",
                              "KlasseringsPerc", "KloktijdUur", "KloktijdMin"},
                             {qint64(Jaar(d)), Organ(d), Ring(d), datum, QStringLiteral("A"), 1200.0 + rnd() % 400,
                              qint64(r + 1), (r + 1) * 100.0 / 1000, qint64(12), qint64(r % 60)});
        }
    }
    vluchten->Commit();
    prestats->Commit();
    auto eigenaar = db::TableFile::Open(map, "Eigenaar.db");
    eigenaar->Insert({"Key"}, {QStringLiteral("E1")});
}

// The loft, made once for all benchmarks.
struct Hok : BenchHok {
    Hok() {
        // The rows have to be in the files before the data module opens its tables. The base class
        // is complete by now, so its folder can be used here.
        VulTabellen(start.Path());
        OpenDataModule();
    }
};

Hok& TheHok() {
    // Made at the first call and kept until the program ends. The benchmarks call this before
    // their timed loop, so that filling the tables is not measured.
    static Hok hok;
    return hok;
}

// SQLite alone on the same Duiven.db: a bird found by its key with all its
// fields read, and all birds read in key order with their ring texts made.
struct Raw {
    // Seconds per operation: one bird for the two lookups, one walk over the whole table for
    // `readAll`.
    double lookup = 0, lookupInTransaction = 0, readAll = 0;
    Raw() {
        // Calling `TheHok()` here makes sure the file exists and is filled, whichever benchmark
        // asks for the raw figures first.
        bench::RawDb raw(QDir(TheHok().start.Path()).filePath("Duiven.db"));
        sqlite3_stmt* find = raw.Prepare("SELECT * FROM data WHERE DuifJaar=? AND DuifOrgan=? AND DuifRing=?");
        // The generator lives outside the lambda, so a further call of `lookups` goes on with new
        // birds instead of repeating the first series.
        std::mt19937 rnd(1);
        constexpr int kLookups = 20000;
        auto lookups = [&] {
            int found = 0;
            for (int n = 0; n < kLookups; ++n) {
                const int i = int(rnd() % kDuiven);
                // The arrays own the bytes given to SQLite and are gone after this pass.
                // SQLITE_TRANSIENT makes SQLite take its own copy, as a reset does not clear the
                // bindings.
                const QByteArray organ = Organ(i).toUtf8(), ring = Ring(i).toUtf8();
                sqlite3_bind_int(find, 1, Jaar(i));
                sqlite3_bind_text(find, 2, organ.constData(), int(organ.size()), SQLITE_TRANSIENT);
                sqlite3_bind_text(find, 3, ring.constData(), int(ring.size()), SQLITE_TRANSIENT);
                if (sqlite3_step(find) == SQLITE_ROW) {
                    // Each column is fetched as text, so the baseline pays for the whole record
                    // and not just for finding it. `DoNotOptimize` keeps the compiler from
                    // dropping the reads.
                    for (int c = 0; c < sqlite3_column_count(find); ++c) benchmark::DoNotOptimize(sqlite3_column_text(find, c));
                    ++found;
                }
                // A statement that has been stepped must be reset before new values can be bound
                // to it. The reset also ends the read, and outside a transaction that releases the
                // file's lock.
                sqlite3_reset(find);
            }
            // A miss costs less than a hit and would make the baseline look too fast, so one
            // missed bird stops the measurement.
            if (found != kLookups) throw std::runtime_error("raw lookup missed");
        };
        lookup = bench::SecondsPerOp(lookups, kLookups);
        // The same lookups under one read transaction.
        lookupInTransaction = bench::SecondsPerOp([&] {
            // A plain BEGIN takes no lock yet. The first SELECT takes the shared lock, which then
            // stays until COMMIT, so the later lookups are spared taking and releasing it.
            raw.Exec("BEGIN");
            lookups();
            raw.Exec("COMMIT");
        }, kLookups);
        // The column order is fixed by the loops below: 0 to 8 are three groups of organ, year and
        // ring, 9 to 18 the ten codes, and from 19 on the whole record. A column added in front
        // shifts all these offsets.
        sqlite3_stmt* all = raw.Prepare(
            "SELECT DuifOrgan, DuifJaar, DuifRing, VaderOrgan, VaderJaar, VaderRing, MoederOrgan, MoederJaar, MoederRing, "
            "Duifcode1, Duifcode2, Duifcode3, Duifcode4, Duifcode5, Duifcode6, Duifcode7, Duifcode8, Duifcode9, Duifcode10, * "
            "FROM data ORDER BY DuifJaar, DuifOrgan, DuifRing");
        readAll = bench::SecondsPerOp([&] {
            qsizetype n = 0;
            while (sqlite3_step(all) == SQLITE_ROW) {
                // Organ, last two digits of the year and ring, for the bird, its father and its
                // mother in turn. Bird 1 gives NL-01-100001.
                QString ringen[3];
                for (int r = 0; r < 3; ++r)
                    ringen[r] = bench::Text(all, 3 * r) + '-' + bench::Text(all, 3 * r + 1).right(2) + '-' + bench::Text(all, 3 * r + 2);
                QString codes;
                for (int c = 9; c < 19; ++c) codes += bench::Text(all, c);
                for (int c = 19; c < sqlite3_column_count(all); ++c) benchmark::DoNotOptimize(sqlite3_column_text(all, c));
                n += ringen[0].size() + ringen[1].size() + ringen[2].size() + codes.size();
            }
            // Puts the statement back before its first row, so that the walk can be run again.
            sqlite3_reset(all);
            benchmark::DoNotOptimize(n);
        }, 1);
    }
};

const Raw& TheRaw() {
    static Raw raw;
    return raw;
}

void BM_KeyLookup(benchmark::State& state) {
    TheHok();
    std::mt19937 rnd(1);
    int gevonden = 0;
    // The raw figures are an argument here, so they are measured, if need be, before the timer
    // exists and outside the timed loop.
    const bench::RatioTimer timer(TheRaw().lookup);
    for (auto _ : state) {
        const int i = int(rnd() % kDuiven);
        gevonden += core::FindDuif(Organ(i), QString::number(Jaar(i)), Ring(i));
    }
    timer.Report(state);
    // The birds asked for are all in the table, so each iteration has to add one. Another total
    // means that misses were timed.
    if (gevonden != state.iterations()) state.SkipWithError("bird not found");
}
BENCHMARK(BM_KeyLookup)->Unit(benchmark::kMicrosecond);

// Key lookups made while the program handles one event (a repaint, a
// report): `FindDuif` on tbDuiven and on the control cursor. They share the
// file's lock, as raw SQLite in one transaction does.
void KeyLookupsInOneEvent(benchmark::State& state, bool controlCursor) {
    TheHok();
    // Fetched before `InOneEvent`, so that the raw measurement does not run inside the event whose
    // lock sharing is being timed.
    const Raw& raw = TheRaw();
    std::mt19937 rnd(1);
    int gevonden = 0;
    bench::InOneEvent([&] {
        const bench::RatioTimer timer(raw.lookupInTransaction);
        for (auto _ : state) {
            const int i = int(rnd() % kDuiven);
            gevonden += controlCursor ? core::FindDuifCtr(Organ(i), QString::number(Jaar(i)), Ring(i))
                                      : core::FindDuif(Organ(i), QString::number(Jaar(i)), Ring(i));
        }
        timer.Report(state);
    });
    // Seconds times 1e6 gives microseconds. It shows the cost of a raw lookup with its own lock
    // beside the ratio to the lookup in a transaction.
    state.counters["raw_autocommit_us"] = raw.lookup * 1e6;
    if (gevonden != state.iterations()) state.SkipWithError("bird not found");
}
// The library registers functions that take only the state, so these two wrappers fix the choice
// of cursor.
void BM_KeyLookupInOneEvent(benchmark::State& state) { KeyLookupsInOneEvent(state, false); }
void BM_KeyLookupControlCursorInOneEvent(benchmark::State& state) { KeyLookupsInOneEvent(state, true); }
BENCHMARK(BM_KeyLookupInOneEvent)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_KeyLookupControlCursorInOneEvent)->Unit(benchmark::kMicrosecond);

void BM_ReadAllBirdsWithCalculatedFields(benchmark::State& state) {
    db::Dataset& ds = TheHok().dm->tbDuiven2;
    // The fields are looked up by name once, outside the loop. The references follow the cursor,
    // so `AsString` gives the value of the record it stands on.
    db::Field& ring = ds.FieldByName("DuifRingTot");
    db::Field& vader = ds.FieldByName("VaderTot");
    db::Field& codes = ds.FieldByName("DuifcodesTot");
    const bench::RatioTimer timer(TheRaw().readAll);
    for (auto _ : state) {
        qsizetype n = 0;
        for (ds.First(); !ds.Eof(); ds.Next()) n += ring.AsString().size() + vader.AsString().size() + codes.AsString().size();
        benchmark::DoNotOptimize(n);
    }
    timer.Report(state);
}
BENCHMARK(BM_ReadAllBirdsWithCalculatedFields)->Unit(benchmark::kMillisecond);

void BM_FilteredRecordCount(benchmark::State& state) {
    db::Dataset& ds = TheHok().dm->tbDuiven2;
    ds.SetFiltered(true);
    int i = 0;
    for (auto _ : state) {
        // The letter changes on each pass, so the count has to be made for a new filter. Dad
        // follows i % 10 and the sex i % 2: B, D, F, H and J each match 2,000 cocks, and the other
        // five letters match none.
        ds.SetFilter(db::Filter::Eq("Dad", QString(QChar('A' + i++ % 10))) && db::Filter::Eq("Geslacht", "M"));
        benchmark::DoNotOptimize(ds.RecordCount());
    }
    // The dataset is shared with the other benchmarks, and the walk over all birds would see only
    // part of the table if the filter stayed on.
    ds.SetFiltered(false);
}
BENCHMARK(BM_FilteredRecordCount)->Unit(benchmark::kMillisecond);

void BM_DurablePost(benchmark::State& state) {
    db::Dataset& ds = TheHok().dm->tbDuiven;
    // Edit works on the current record, and earlier lookups leave the cursor elsewhere. The
    // changed name is not part of the key, so the bird keeps its place in key order.
    ds.First();
    int i = 0;
    for (auto _ : state) {
        ds.Edit();
        ds.FieldByName("Duifnaam").SetAsString(QStringLiteral("Naam %1").arg(i++));
        ds.Post();
    }
}
BENCHMARK(BM_DurablePost)->Unit(benchmark::kMillisecond);

void BM_OpenAllTables(benchmark::State& state) {
    TheHok();
    for (auto _ : state) {
        // Closing is part of the measured time. Each pass ends with the tables open again, which
        // the benchmarks registered after this one rely on.
        core::CloseAllTables();
        core::OpenAllTables(QString());
    }
}
BENCHMARK(BM_OpenAllTables)->Unit(benchmark::kMillisecond);

// The lookup of a bird on the control cursor, which no screen shows and which has no details.
void BM_KeyLookupControlCursor(benchmark::State& state) {
    TheHok();
    std::mt19937 rnd(1);
    const bench::RatioTimer timer(TheRaw().lookup);
    for (auto _ : state) {
        const int i = int(rnd() % kDuiven);
        benchmark::DoNotOptimize(core::FindDuifCtr(Organ(i), QString::number(Jaar(i)), Ring(i)));
    }
    timer.Report(state);
}
BENCHMARK(BM_KeyLookupControlCursor)->Unit(benchmark::kMicrosecond);

// What one reading statement costs on its own (the file's lock taken and
// released) and inside a read scope.
void BM_StatementAlone(benchmark::State& state) {
    auto tf = db::TableFile::Open(TheHok().start.Path(), "Duiven.db");
    for (auto _ : state) {
        // The statement is made and destroyed within each pass, so its preparation is timed too.
        // Row 5 exists because the table was filled with 20,000 birds.
        db::Stmt s = tf->Read("SELECT DuifRing FROM data WHERE rowid=?");
        s.Bind(1, qint64(5));
        benchmark::DoNotOptimize(s.Step());
    }
}
BENCHMARK(BM_StatementAlone)->Unit(benchmark::kMicrosecond);

void BM_StatementInReadScope(benchmark::State& state) {
    auto tf = db::TableFile::Open(TheHok().start.Path(), "Duiven.db");
    // The scope lives until the function returns and so spans the whole loop. The body is the same
    // as in `BM_StatementAlone`, so the difference between the two is what the scope saves.
    db::ReadScope scope;
    for (auto _ : state) {
        db::Stmt s = tf->Read("SELECT DuifRing FROM data WHERE rowid=?");
        s.Bind(1, qint64(5));
        benchmark::DoNotOptimize(s.Step());
    }
}
BENCHMARK(BM_StatementInReadScope)->Unit(benchmark::kMicrosecond);

}  // namespace

// Defines `main`, so it has to stand outside the unnamed namespace.
BENCHMARK_MAIN();
