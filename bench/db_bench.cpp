// The table layer on a loft of 20,000 birds.
#include <benchmark/benchmark.h>

#include <QDate>
#include <QDir>
#include <QTemporaryDir>
#include <memory>

#include "platform/db/Dataset.h"
#include "platform/db/TableFile.h"
#include "RawSqlite.h"

namespace {

// The field names and the key order here are used as plain text in the SQL of `RawLoft` and by
// position in the `FindKey` calls. A change here has to be made there too.
db::TableDef LoftDef() {
    db::TableDef d;
    d.fileName = "Duiven.db";
    d.fields = {db::IntField("DuifJaar"), db::TextField("DuifOrgan", 5), db::TextField("DuifRing", 7),
                db::TextField("Duifnaam", 20)};
    // Duifcode1 to Duifcode10, the names that the calculated field and the callback filter build
    // again with the same pattern.
    for (int i = 1; i <= 10; ++i) d.fields.push_back(db::TextField(QString("Duifcode%1").arg(i), 1));
    for (const char* t : {"Fokker", "Kleur", "Ras", "GekochtVan", "VerkochtAan"}) d.fields.push_back(db::TextField(t, 20));
    d.fields.push_back(db::TextField("Land", 5));
    d.fields.push_back(db::TextField("VaderOrgan", 5));
    d.fields.push_back(db::IntField("VaderJaar"));
    d.fields.push_back(db::TextField("VaderRing", 7));
    d.fields.push_back(db::TextField("MoederOrgan", 5));
    d.fields.push_back(db::IntField("MoederJaar"));
    d.fields.push_back(db::TextField("MoederRing", 7));
    d.fields.push_back(db::TextField("Geslacht", 1));
    d.fields.push_back(db::MemoField("Notities", 200));
    d.fields.push_back(db::DateField("Aankoopdatum"));
    d.fields.push_back(db::FloatField("Aankoopbedrag"));
    d.fields.push_back(db::TextField("Dad", 2));
    d.fields.push_back(db::TextField("Selectie", 1));
    // `FindKey` is given its values in this order, and the raw queries sort by it to read the
    // birds in the same order as the dataset.
    d.primaryKey = {"DuifJaar", "DuifOrgan", "DuifRing"};
    d.indexes = {{"OpDad", {"Dad"}, false, false, false}};
    return d;
}

struct Loft {
    // Declared before `ds`, because members are destroyed in reverse order: the dataset goes first
    // and the folder with its file is removed after it.
    QTemporaryDir dir;
    std::unique_ptr<db::Dataset> ds;
    Loft() {
        // The file has to exist before `Open` can put a dataset on it.
        db::TableFile::Create(dir.path(), LoftDef());
        ds = Open();
        // One transaction spans all 20,000 posts, so they share a single commit.
        db::Transaction tx({ds.get()});
        for (int i = 0; i < 20000; ++i) {
            ds->Insert();
            // Year and ring follow from i, and the lookups work out the same key from the bird
            // number. Bird 30 is 2005/NL/1000030. The seven digits just fit the length of
            // DuifRing.
            ds->FieldByName("DuifJaar").SetAsInteger(2000 + i % 25);
            ds->FieldByName("DuifOrgan").SetAsString("NL");
            ds->FieldByName("DuifRing").SetAsString(QString::number(1000000 + i));
            ds->FieldByName("Duifnaam").SetAsString(QString("Duif %1").arg(i));
            // Birds 0, 3, 6 and so on get K, 6,667 in all, and the other 13,333 get A. The filter
            // benchmarks depend on this split.
            ds->FieldByName("Duifcode1").SetAsString(i % 3 ? "A" : "K");
            ds->FieldByName("Dad").SetAsString(QString::number(i % 12));
            ds->FieldByName("VaderJaar").SetAsInteger(1999);
            ds->FieldByName("VaderRing").SetAsString(QString::number(i));
            ds->Post();
        }
        tx.Commit();
        // The inserts leave the cursor at the last bird, so it is put back at the start for the
        // benchmarks that share it.
        ds->First();
    }
    // Gives a new dataset with its own cursor and filter on the same file. The calculated fields
    // and their handler are set before `Open`, so they are there when the first record is read.
    std::unique_ptr<db::Dataset> Open() {
        auto d = std::make_unique<db::Dataset>("tbDuiven");
        d->SetDatabaseName(dir.path());
        d->SetTableName("Duiven.db");
        d->AddCalcField("DuifRingTot", db::FieldType::Text, 20);
        d->AddCalcField("VaderTot", db::FieldType::Text, 20);
        d->AddCalcField("DuifcodesTot", db::FieldType::Text, 20);
        // The handler works on the dataset passed to it and captures nothing, so it does not
        // depend on the local `d`, which is moved out to the caller.
        d->OnCalcFields = [](db::Dataset& x) {
            // Bird 7 gives NL-07-1000007: the organ, the last two digits of 2007 and the ring.
            x.FieldByName("DuifRingTot").SetAsString(x.FieldByName("DuifOrgan").AsString() + "-" +
                                                   x.FieldByName("DuifJaar").AsString().right(2) + "-" +
                                                   x.FieldByName("DuifRing").AsString());
            x.FieldByName("VaderTot").SetAsString(x.FieldByName("VaderOrgan").AsString() + "-" +
                                                x.FieldByName("VaderRing").AsString());
            // Made once and kept, since building ten names for each record would weigh on the walk
            // over 20,000 birds.
            static const QStringList names = [] {
                QStringList n;
                for (int i = 1; i <= 10; ++i) n << QString("Duifcode%1").arg(i);
                return n;
            }();
            QString codes;
            for (const auto& n : names) codes += x.FieldByName(n).AsString();
            x.FieldByName("DuifcodesTot").SetAsString(codes);
        };
        d->Open();
        return d;
    }
};

Loft& TheLoft() {
    static Loft loft;
    return loft;
}

// Spreads the lookups over the table, so that successive birds are not neighbours. 7919 has no
// factor in common with 20,000, so i from 0 to 19,999 gives each bird exactly once: 1 gives 7919,
// 2 gives 15838 and 3 gives 23757 - 20000 = 3757.
int KeyOf(int i) { return (i * 7919) % 20000; }

// SQLite alone on the loft's file: a bird by its key with all its fields,
// and every bird in key order with the texts the calculated fields make.
struct RawLoft {
    double lookup = 0, lookupInTransaction = 0, readAll = 0;
    RawLoft() {
        // Calling `TheLoft()` makes and fills the file if no benchmark has done so yet. The raw
        // connection is closed again when the constructor ends.
        bench::RawDb raw(QDir(TheLoft().dir.path()).filePath("Duiven.db"));
        sqlite3_stmt* find = raw.Prepare("SELECT * FROM data WHERE DuifJaar=? AND DuifOrgan=? AND DuifRing=?");
        constexpr int kLookups = 20000;
        auto lookups = [&] {
            for (int i = 0; i < kLookups; ++i) {
                const int n = KeyOf(i);
                const QByteArray ring = QString::number(1000000 + n).toUtf8();
                sqlite3_bind_int(find, 1, 2000 + n % 25);
                // A literal lives as long as the program, so SQLite may keep the pointer. The ring
                // is a local array and has to be copied.
                sqlite3_bind_text(find, 2, "NL", 2, SQLITE_STATIC);
                sqlite3_bind_text(find, 3, ring.constData(), int(ring.size()), SQLITE_TRANSIENT);
                // The bird numbers come from `KeyOf` and so exist in the loft. A miss means that
                // the key formula here and the one in `Loft` no longer agree.
                if (sqlite3_step(find) != SQLITE_ROW) throw std::runtime_error("raw lookup missed");
                // Reads the whole record, so that the baseline covers the fields as well as the
                // search.
                for (int c = 0; c < sqlite3_column_count(find); ++c) benchmark::DoNotOptimize(sqlite3_column_text(find, c));
                // Without the reset the next bind would be refused, as the statement would still
                // be in use.
                sqlite3_reset(find);
            }
        };
        lookup = bench::SecondsPerOp(lookups, kLookups);
        // The same lookups under one read transaction.
        lookupInTransaction = bench::SecondsPerOp([&] {
            // From the first SELECT until COMMIT the shared lock is held, so this figure leaves
            // out the cost of locking per lookup.
            raw.Exec("BEGIN");
            lookups();
            raw.Exec("COMMIT");
        }, kLookups);
        // Columns 0 to 2 are the bird's ring, 3 and 4 the father's, 5 to 14 the ten codes, and
        // from 15 on the whole record. The loops below use these numbers.
        sqlite3_stmt* all = raw.Prepare(
            "SELECT DuifOrgan, DuifJaar, DuifRing, VaderOrgan, VaderRing, Duifcode1, Duifcode2, Duifcode3, Duifcode4, "
            "Duifcode5, Duifcode6, Duifcode7, Duifcode8, Duifcode9, Duifcode10, * FROM data ORDER BY DuifJaar, DuifOrgan, DuifRing");
        readAll = bench::SecondsPerOp([&] {
            qsizetype n = 0;
            while (sqlite3_step(all) == SQLITE_ROW) {
                // Makes the same texts as the handler in `Loft::Open`, so that both sides do the
                // same string work. If one changes, the other has to follow or the ratio loses its
                // meaning.
                const QString ring = bench::Text(all, 0) + '-' + bench::Text(all, 1).right(2) + '-' + bench::Text(all, 2);
                const QString vader = bench::Text(all, 3) + '-' + bench::Text(all, 4);
                QString codes;
                for (int c = 5; c < 15; ++c) codes += bench::Text(all, c);
                for (int c = 15; c < sqlite3_column_count(all); ++c) benchmark::DoNotOptimize(sqlite3_column_text(all, c));
                n += ring.size() + vader.size() + codes.size();
            }
            sqlite3_reset(all);
            // Uses the total length, so that the compiler cannot leave out making the texts.
            benchmark::DoNotOptimize(n);
        }, 1);
    }
};

const RawLoft& TheRawLoft() {
    static RawLoft raw;
    return raw;
}

void BM_KeyLookup(benchmark::State& state) {
    auto& ds = *TheLoft().ds;
    int i = 0;
    // `TheRawLoft()` is evaluated before the timer is constructed, which keeps the first raw
    // measurement out of the timing.
    const bench::RatioTimer timer(TheRawLoft().lookup);
    for (auto _ : state) {
        const int n = KeyOf(i++);
        // The values go in key order: year, organ, ring. Bird 7919 is looked up as 2019, NL,
        // 1007919.
        benchmark::DoNotOptimize(ds.FindKey({2000 + n % 25, "NL", QString::number(1000000 + n)}));
    }
    timer.Report(state);
}
BENCHMARK(BM_KeyLookup);

// The same lookups made while the program handles one event (a repaint, a
// report): they share the file's lock, as raw SQLite in one transaction does.
void BM_KeyLookupInOneEvent(benchmark::State& state) {
    auto& ds = *TheLoft().ds;
    // Measured before the event starts, so that the raw run does not take place inside it.
    const RawLoft& raw = TheRawLoft();
    bench::InOneEvent([&] {
        int i = 0;
        const bench::RatioTimer timer(raw.lookupInTransaction);
        for (auto _ : state) {
            const int n = KeyOf(i++);
            benchmark::DoNotOptimize(ds.FindKey({2000 + n % 25, "NL", QString::number(1000000 + n)}));
        }
        timer.Report(state);
    });
    // In microseconds: the raw lookup that locks for itself, shown beside the ratio to the one in
    // a transaction.
    state.counters["raw_autocommit_us"] = raw.lookup * 1e6;
}
BENCHMARK(BM_KeyLookupInOneEvent);

// Every bird in key order with a calculated field, timed against the raw read.
void WalkAll(benchmark::State& state) {
    auto& ds = *TheLoft().ds;
    const bench::RatioTimer timer(TheRawLoft().readAll);
    for (auto _ : state) {
        int n = 0;
        // `First` starts each pass at the top, wherever the shared cursor was left. The field is
        // looked up by name for each bird, and that is part of the measured time.
        for (ds.First(); !ds.Eof(); ds.Next()) {
            benchmark::DoNotOptimize(ds.FieldByName("DuifRingTot").AsString());
            ++n;
        }
        // No benchmark adds or removes birds in this loft, so another number means that the walk
        // skipped or repeated records.
        if (n != 20000) state.SkipWithError("wrong count");
    }
    timer.Report(state);
}

void BM_ReadAllInIndexOrder(benchmark::State& state) {
    WalkAll(state);
    // Lets the library report birds per second as well as the time per walk.
    state.SetItemsProcessed(state.iterations() * 20000);
}
BENCHMARK(BM_ReadAllInIndexOrder)->Unit(benchmark::kMillisecond);

// The same walk made while the program handles one event (a report, a
// list): its reads share the file's lock, as the raw read's one statement does.
void BM_ReadAllInIndexOrderInOneEvent(benchmark::State& state) {
    // Both are built here, because `WalkAll` would otherwise make them inside the event.
    TheLoft();
    TheRawLoft();
    bench::InOneEvent([&] { WalkAll(state); });
}
BENCHMARK(BM_ReadAllInIndexOrderInOneEvent)->Unit(benchmark::kMillisecond);

void BM_FilteredRecordCount(benchmark::State& state) {
    // A dataset of its own, so the filter does not touch the cursor that the other benchmarks
    // share.
    auto ds = TheLoft().Open();
    int i = 0;
    for (auto _ : state) {
        // The Dad value changes on each pass, so each count is for another filter. Dad is i % 12
        // and code A goes to birds not divisible by 3, so Dad 1 matches 1,667 birds, while 0, 3, 6
        // and 9 match none.
        ds->SetFilter(db::Filter::Eq("Dad", QString::number(i++ % 12)) && db::Filter::Eq("Duifcode1", "A"));
        ds->SetFiltered(true);
        benchmark::DoNotOptimize(ds->RecordCount());
    }
}
BENCHMARK(BM_FilteredRecordCount)->Unit(benchmark::kMillisecond);

// A filter of the program's own code over every bird (the loft-list
// windows: the birds whose codes hold one of the list's codes), against
// SQLite reading the same rows in key order with the same test in C++.
bool OpHoklijst(const QString& codes) { return codes.contains(u'K'); }

void BM_CallbackFilter(benchmark::State& state) {
    TheLoft();
    // Being static, the list can be used in the filter lambda without a capture, and it is built
    // only once.
    static const QStringList names = [] {
        QStringList n;
        for (int i = 1; i <= 10; ++i) n << QString("Duifcode%1").arg(i);
        return n;
    }();
    double raw = 0;
    int rawCount = 0;
    {
        // The block closes the raw connection before the dataset is opened. Only the time and the
        // count are carried out of it.
        bench::RawDb db(QDir(TheLoft().dir.path()).filePath("Duiven.db"));
        // Column 0 is the rowid, 1 to 10 are the codes, and the whole record starts at 11.
        sqlite3_stmt* all = db.Prepare(
            "SELECT rowid, Duifcode1, Duifcode2, Duifcode3, Duifcode4, Duifcode5, Duifcode6, Duifcode7, Duifcode8, Duifcode9, "
            "Duifcode10, * FROM data ORDER BY DuifJaar, DuifOrgan, DuifRing");
        raw = bench::SecondsPerOp([&] {
            // Declared inside the lambda, so that each run starts with an empty list and the count
            // is that of one walk.
            std::vector<qint64> kept;
            while (sqlite3_step(all) == SQLITE_ROW) {
                QString codes;
                for (int c = 1; c <= 10; ++c) codes += bench::Text(all, c);
                for (int c = 11; c < sqlite3_column_count(all); ++c) benchmark::DoNotOptimize(sqlite3_column_text(all, c));
                if (OpHoklijst(codes)) kept.push_back(sqlite3_column_int64(all, 0));
            }
            sqlite3_reset(all);
            // The birds with K, 6,667 in this loft. The callback filter has to arrive at the same
            // number.
            rawCount = int(kept.size());
        }, 1);
    }
    auto ds = TheLoft().Open();
    // Calls `FieldByName` ten times for each bird, as program code does. That cost belongs to what
    // is compared with the raw column reads.
    ds->OnFilterRecord = [](db::Dataset& d) {
        QString codes;
        for (const auto& n : names) codes += d.FieldByName(n).AsString();
        return OpHoklijst(codes);
    };
    const bench::RatioTimer timer(raw);
    for (auto _ : state) {
        // The filter is switched off first, so that each pass turns it on afresh. Both calls and
        // the count fall within the timed loop.
        ds->SetFiltered(false);
        ds->SetFiltered(true);
        if (ds->RecordCount() != rawCount) state.SkipWithError("wrong count");
    }
    timer.Report(state);
}
BENCHMARK(BM_CallbackFilter)->Unit(benchmark::kMillisecond);

void BM_DurableSinglePost(benchmark::State& state) {
    auto& ds = *TheLoft().ds;
    // The shared cursor may stand past the last bird after a walk, and Edit needs a record to work
    // on.
    ds.First();
    int i = 0;
    for (auto _ : state) {
        ds.Edit();
        // The counter gives each post a new text. The name is outside the key, so the bird stays
        // where it is in the table.
        ds.FieldByName("Duifnaam").SetAsString(QString("Post %1").arg(i++));
        ds.Post();
    }
}
BENCHMARK(BM_DurableSinglePost)->Unit(benchmark::kMillisecond);

// 100,000 results posted through one dataset in one transaction, arriving
// flight by flight while the key runs bird first (so every row lands
// somewhere in the middle of the cursor's view), against the same rows
// inserted by SQLite alone into a table of the same layout.
db::TableDef ResultsDef() {
    // Also the source of the raw table's layout: `RawBulkInsert` changes only the file name, so
    // both tables get the same columns and key.
    db::TableDef d;
    d.fileName = "Uitslag.db";
    d.fields = {db::IntField("DuifJaar"), db::TextField("DuifOrgan", 5), db::TextField("DuifRing", 7), db::DateField("Vluchtdatum"),
                db::TextField("Vluchtcode", 3), db::FloatField("Snelheid"), db::IntField("Prijs"), db::FloatField("Punten"),
                db::TextField("Opmerking", 30)};
    d.primaryKey = {"DuifJaar", "DuifOrgan", "DuifRing", "Vluchtdatum", "Vluchtcode"};
    return d;
}

constexpr int kResults = 100000;
// 100,000 results make 200 flights of 500, one flight per day.
constexpr int kPerFlight = 500;

struct ResultRow {
    int jaar;
    QString ring;
    QDate datum;
    double snelheid;
    int prijs;
};

// Works out row i without any state, so both sides insert identical rows. Row 501 is flight 1,
// place 1: bird 7919 + 13 = 7932, year 2007, ring 1007932, 2 January 2020, speed 1499, prize 2.
// Within a flight the birds differ and between flights the date does, so no key occurs twice.
ResultRow ResultAt(int i) {
    const int flight = i / kPerFlight, place = i % kPerFlight;
    const int bird = (place * 7919 + flight * 13) % 20000;
    return {2000 + bird % 25, QString::number(1000000 + bird), QDate(2020, 1, 1).addDays(flight), 1500.0 - place, place + 1};
}

double RawBulkInsert(const QString& folder) {
    db::TableDef def = ResultsDef();
    // Another name in the same folder, so that the raw table does not collide with Uitslag.db.
    def.fileName = "UitslagRaw.db";
    return bench::SecondsPerOp([&] {
        db::TableFile::Create(folder, def);
        bench::RawDb raw(QDir(folder).filePath(def.fileName));
        // Both settings come before BEGIN, because SQLite does not change the journal mode inside
        // a transaction. FULL makes the commit wait until the data is on disk.
        raw.Exec("PRAGMA journal_mode=DELETE");
        raw.Exec("PRAGMA synchronous=FULL");
        // IMMEDIATE takes the write lock at once instead of at the first insert.
        raw.Exec("BEGIN IMMEDIATE");
        sqlite3_stmt* ins = raw.Prepare(
            "INSERT INTO data (DuifJaar,DuifOrgan,DuifRing,Vluchtdatum,Vluchtcode,Snelheid,Prijs,Punten,Opmerking) "
            "VALUES (?,?,?,?,?,?,?,?,?)");
        for (int i = 0; i < kResults; ++i) {
            const ResultRow r = ResultAt(i);
            // The dates are bound as ISO text, such as 2020-01-02. The arrays last for one pass
            // only, so they are bound with SQLITE_TRANSIENT.
            const QByteArray ring = r.ring.toUtf8(), datum = r.datum.toString(Qt::ISODate).toUtf8();
            sqlite3_bind_int(ins, 1, r.jaar);
            sqlite3_bind_text(ins, 2, "NL", 2, SQLITE_STATIC);
            sqlite3_bind_text(ins, 3, ring.constData(), int(ring.size()), SQLITE_TRANSIENT);
            sqlite3_bind_text(ins, 4, datum.constData(), int(datum.size()), SQLITE_TRANSIENT);
            sqlite3_bind_text(ins, 5, "A", 1, SQLITE_STATIC);
            sqlite3_bind_double(ins, 6, r.snelheid);
            sqlite3_bind_int(ins, 7, r.prijs);
            sqlite3_bind_double(ins, 8, r.prijs * 0.5);
            sqlite3_bind_text(ins, 9, "", 0, SQLITE_STATIC);
            // An insert returns no rows, so success is SQLITE_DONE. A duplicate key or a full disk
            // ends the run here, before the commit.
            if (sqlite3_step(ins) != SQLITE_DONE) throw std::runtime_error("raw insert failed");
            sqlite3_reset(ins);
        }
        // The commit is inside the timed lambda, so writing to disk counts in the time per row.
        raw.Exec("COMMIT");
    }, kResults, 1);
}

void BM_PostManyInOneTransaction(benchmark::State& state) {
    QTemporaryDir dir;
    // Runs before the benchmark loop, in the same folder and so on the same disk as the table it
    // is compared with.
    const double raw = RawBulkInsert(dir.path());
    const bench::RatioTimer timer(raw);
    for (auto _ : state) {
        // Making and opening the table is kept out of the library's timing, which is about
        // posting.
        state.PauseTiming();
        db::TableFile::Create(dir.path(), ResultsDef());
        db::Dataset ds("tbUitslag");
        ds.SetDatabaseName(dir.path());
        ds.SetTableName("Uitslag.db");
        ds.Open();
        state.ResumeTiming();
        // Declared after `ds`, so it is destroyed before the dataset it refers to.
        db::Transaction tx({&ds});
        // The eight fields are looked up once. Doing so for each row would add 800,000 searches by
        // name to the time.
        db::Field& jaar = ds.FieldByName("DuifJaar");
        db::Field& organ = ds.FieldByName("DuifOrgan");
        db::Field& ring = ds.FieldByName("DuifRing");
        db::Field& datum = ds.FieldByName("Vluchtdatum");
        db::Field& code = ds.FieldByName("Vluchtcode");
        db::Field& snelheid = ds.FieldByName("Snelheid");
        db::Field& prijs = ds.FieldByName("Prijs");
        db::Field& punten = ds.FieldByName("Punten");
        for (int i = 0; i < kResults; ++i) {
            const ResultRow r = ResultAt(i);
            ds.Append();
            jaar.SetAsInteger(r.jaar);
            organ.SetAsString("NL");
            ring.SetAsString(r.ring);
            datum.SetAsDate(r.datum);
            code.SetAsString("A");
            snelheid.SetAsFloat(r.snelheid);
            prijs.SetAsInteger(r.prijs);
            // The same half point per prize number as the raw insert binds, so that both tables
            // hold equal values.
            punten.SetAsFloat(r.prijs * 0.5);
            ds.Post();
        }
        // Timed on purpose, as the raw figure also includes its commit.
        tx.Commit();
        // Checked after the commit, so a lost or rejected row does not pass for a fast run.
        if (ds.RecordCount() != kResults) state.SkipWithError("rows missing");
        state.PauseTiming();
        // The dataset is closed while the timing is paused. The timing is resumed afterwards,
        // since the library stops a running timer itself when the loop ends.
        ds.Close();
        state.ResumeTiming();
    }
    // One iteration stands for `kResults` operations, which makes it comparable with the raw time
    // per row.
    timer.Report(state, kResults);
    state.SetItemsProcessed(state.iterations() * kResults);
}
// Fixed at one pass, as the library would otherwise choose the number itself and a pass posts
// 100,000 rows.
BENCHMARK(BM_PostManyInOneTransaction)->Unit(benchmark::kSecond)->Iterations(1);

void BM_OpenTable(benchmark::State& state) {
    // Makes the loft before the loop, so that the first pass does not time its filling.
    TheLoft();
    for (auto _ : state) {
        auto ds = TheLoft().Open();
        // The dataset is destroyed at the end of each pass, so closing is part of the measured
        // time.
        benchmark::DoNotOptimize(ds->RecordCount());
    }
}
BENCHMARK(BM_OpenTable)->Unit(benchmark::kMillisecond);

}  // namespace

// Defines `main` and therefore stands outside the unnamed namespace.
BENCHMARK_MAIN();
