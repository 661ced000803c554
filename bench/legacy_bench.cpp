// The old-edition imports at the size of a large loft: a DOS edition 6 set
// of 20,000 birds and 200,000 results, and a Windows edition set of the same
// size in Paradox tables (written by pxlib), each imported into empty
// tables. The yardstick, timed in the same run: raw SQLite writing the same
// rows into the same empty tables, each found by its key and then updated or
// added, one transaction per table, with the values already in hand.

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>

#include "bench/Mediaan.h"
#include "bench/RawSqlite.h"
#include "core/Melding.h"
#include "core/Schema.h"
#include "legacy/DosImport.h"
#include "legacy/DosVelden.h"
#include "legacy/WinImport.h"
#include "legacy/tests/ParadoxSchrijver.h"
#include "platform/db/Dataset.h"
#include "platform/db/TableFile.h"
#include "testsupport/TempFolder.h"

namespace {

// The number of results must stay a multiple of the number of birds: i % kDuiven picks the bird
// and i / kDuiven its flight, 0 to 9. More than ten flights would also lengthen the flight code of
// the Windows set, which has no padding.
constexpr int kDuiven = 20000;
constexpr int kPrestaties = 200000;

// Gives seven digits for all birds here. The DOS lines depend on that width for their columns, and
// the Paradox ring field is 7 wide.
QString Ring(int i) { return QString::number(1000000 + i); }

// The rows one table gets: its key fields and the fields written, in storage form.
struct RawTabel {
    QString bestand;
    QStringList sleutel, velden;
    std::vector<QVariantList> rijen;  // the key values, then the field values
};

// Takes a value through the program's own conversion, so that raw SQLite binds what the tables
// themselves would store. The Field belongs to no dataset and serves only for Convert. An unknown
// field name throws, so a typing error cannot quietly drop a column. All this happens before the
// yardstick's clock starts.
QVariant Opslag(const db::TableDef& def, const QString& veld, const QVariant& v) {
    const db::FieldDef* fd = def.Field(veld);
    if (!fd) throw std::runtime_error("no field " + veld.toStdString());
    const db::Field f(nullptr, fd->name, fd->type, fd->size, db::FieldKind::Data);
    return db::ToStorage(fd->type, f.Convert(v));
}

// Raw SQLite: per row a search by the key, then an update or an insert.
double RawSchrijven(const QString& map, const std::vector<RawTabel>& tabellen) {
    // The clock covers opening each database, preparing the statements, the commit and the closing
    // of raw at the end of each pass, not just the row loop.
    const auto t0 = std::chrono::steady_clock::now();
    for (const RawTabel& t : tabellen) {
        bench::RawDb raw(QDir(map).filePath(t.bestand));
        // With a rollback journal and full syncing the yardstick pays for durable commits as well.
        // Both settings come before BEGIN, because SQLite does not let them change inside a
        // transaction.
        raw.Exec("PRAGMA journal_mode=DELETE");
        raw.Exec("PRAGMA synchronous=FULL");
        QStringList waar, zet, kol, vraag;
        for (const QString& k : t.sleutel) waar << db::QuoteIdent(k) + "=?";
        for (const QString& v : t.velden) zet << db::QuoteIdent(v) + "=?";
        // Key columns first and then the fields, the same order as in a row of rijen, so an insert
        // can bind the row from front to back. The names are quoted because some, such as
        // Prijs(1), hold characters that a bare SQL name may not have.
        for (const QString& c : t.sleutel + t.velden) {
            kol << db::QuoteIdent(c);
            vraag << "?";
        }
        sqlite3_stmt* zoek = raw.Prepare(QString("SELECT rowid FROM data WHERE %1").arg(waar.join(" AND ")).toUtf8().constData());
        sqlite3_stmt* wijzig = raw.Prepare(QString("UPDATE data SET %1 WHERE rowid=?").arg(zet.join(',')).toUtf8().constData());
        sqlite3_stmt* voegToe = raw.Prepare(QString("INSERT INTO data (%1) VALUES (%2)").arg(kol.join(','), vraag.join(',')).toUtf8().constData());
        // Null is tested first, since a null variant would otherwise be bound as 0 or as empty
        // text. Numbers keep their SQLite type; whatever is left goes in as UTF-8 text.
        auto bind = [](sqlite3_stmt* st, int i, const QVariant& v) {
            if (v.isNull()) sqlite3_bind_null(st, i);
            else if (v.typeId() == QMetaType::Double) sqlite3_bind_double(st, i, v.toDouble());
            else if (v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::Int) sqlite3_bind_int64(st, i, v.toLongLong());
            else {
                const QByteArray u = v.toString().toUtf8();
                // SQLITE_TRANSIENT makes SQLite copy the bytes, which it must, because u is gone
                // before the statement is stepped.
                sqlite3_bind_text(st, i, u.constData(), int(u.size()), SQLITE_TRANSIENT);
            }
        };
        const int nk = int(t.sleutel.size());
        // One transaction for the whole table, with the write lock taken at the start, so the cost
        // of syncing to disk is paid per table and not per row.
        raw.Exec("BEGIN IMMEDIATE");
        for (const QVariantList& r : t.rijen) {
            for (int i = 0; i < nk; ++i) bind(zoek, i + 1, r[i]);
            const bool er = sqlite3_step(zoek) == SQLITE_ROW;
            // The rowid has to be read before the reset, which ends the result row. The reset
            // itself is needed because SQLite refuses new bindings on a statement that is still on
            // a row.
            const sqlite3_int64 rowid = er ? sqlite3_column_int64(zoek, 0) : 0;
            sqlite3_reset(zoek);
            sqlite3_stmt* st = er ? wijzig : voegToe;
            // An update skips the key values and ends with the rowid. With three keys and one
            // field a row has four values: an insert binds 1 to 4, an update binds r[3] to 1 and
            // the rowid to 4 - 3 + 1 = 2.
            const int van = er ? nk : 0;
            for (int i = van; i < r.size(); ++i) bind(st, i - van + 1, r[i]);
            if (er) sqlite3_bind_int64(st, int(r.size()) - nk + 1, rowid);
            if (sqlite3_step(st) != SQLITE_DONE) throw std::runtime_error(sqlite3_errmsg(raw.Handle()));
            sqlite3_reset(st);
        }
        raw.Exec("COMMIT");
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// ---- The DOS edition 6 ----------------------------------------------------------

void DosBestanden(const QString& map) {
    QFile duiven(QDir(map).filePath("STB01.TXT"));
    duiven.open(QIODevice::WriteOnly);
    for (int i = 0; i < kDuiven; ++i) {
        // The line opens with a two-digit year and the ring, nine characters together, and the
        // name starts right after them at position 9. Bird 7 begins with "971000007".
        QString r = QString("%1%2").arg(90 + i % 10).arg(Ring(i)).leftJustified(218, ' ');
        r.replace(9, 12, "Duif " + QString::number(i));
        duiven.write(r.toLatin1() + "\r\n");
    }
    QFile prest(QDir(map).filePath("STB02.TXT"));
    prest.open(QIODevice::WriteOnly);
    for (int i = 0; i < kPrestaties; ++i) {
        // All birds fly once before the next flight begins, and flights are a week apart. Result
        // 45,000 is bird 5,000 on flight 2, so its line starts with "901005000210415V02", 18
        // characters, which is where the speed begins.
        const int d = i % kDuiven;
        // Ten flights per bird: year, ring, date YYMMDD, code, speed, levels 1 and 2.
        QString r = QString("%1%2%3V%4").arg(90 + d % 10).arg(Ring(d)).arg(QDate(2021, 4, 1).addDays(7 * (i / kDuiven)).toString("yyMMdd")).arg(i / kDuiven, 2, 10, QChar('0'));
        r = r.leftJustified(149, ' ');
        // This text and the two below are exactly as long as the stretch they replace, so the
        // columns after them do not shift.
        r.replace(18, 7, "   1250");
        r.replace(61, 4, "  12");
        r.replace(65, 7, "  12345");
        prest.write(r.toLatin1() + "\r\n");
    }
}

// The rows the DOS files come to, as the import's own reading of the lines gives them.
std::vector<RawTabel> DosRijen(const QString& oud) {
    std::vector<RawTabel> uit;
    for (const legacy::DosBestand& b : legacy::DosBestanden(legacy::DosEditie::Nl6)) {
        QFile f(QDir(oud).filePath(b.naam));
        // The edition names more files than need be present; one that cannot be opened is passed
        // over and gets no yardstick table.
        if (!f.open(QIODevice::ReadOnly)) continue;
        const db::TableDef& def = *core::FindTableDef(b.tabel);
        RawTabel t{b.tabel, legacy::DosSleutel(b.inhoud), {}, {}};
        for (const QString& regel : legacy::DosRegels(f.readAll())) {
            // The lines are read by the import's own function, so both sides write the same
            // values, while the yardstick does not pay for the reading.
            const legacy::DosRij rij = legacy::LeesDosRegel(legacy::DosEditie::Nl6, b.inhoud, regel);
            if (rij.actie != legacy::DosRij::Actie::Schrijven) continue;
            // The first line that is to be written sets the columns for the whole table, because
            // RawSchrijven prepares one set of statements per table.
            if (t.velden.isEmpty())
                for (const auto& v : rij.velden) t.velden << v.veld;
            QVariantList r;
            for (int i = 0; i < t.sleutel.size(); ++i) r << Opslag(def, t.sleutel[i], rij.sleutel[i]);
            for (const auto& v : rij.velden) r << Opslag(def, v.veld, v.waarde);
            // A row with another number of values would not fit those statements and is left out.
            // Only the count is compared, so the lines of a file must give their fields in the
            // same order.
            if (r.size() == t.sleutel.size() + t.velden.size()) t.rijen.push_back(r);
        }
        uit.push_back(t);
    }
    return uit;
}

// Filled by the benchmarks and read again by main for its closing lines. They are never emptied,
// so with repetitions the medians run over all rounds so far.
std::vector<double> g_dosRaw, g_dos, g_winRaw, g_win;  // seconds per run

void DosEditie6(benchmark::State& state) {
    core::MeldingOpname meldingen;
    QTemporaryDir oud;
    DosBestanden(oud.path());
    const std::vector<RawTabel> rijen = DosRijen(oud.path());
    for (auto _ : state) {
        // The yardstick runs in every round beside the import, so both meet the same state of the
        // machine. It has its own folder and clock, and the benchmark's time stands still
        // meanwhile.
        state.PauseTiming();
        {
            testsupport::TempFolder raw;
            core::CreateTables(raw.Path(), core::TabelPlaats::DataLocatie);
            g_dosRaw.push_back(RawSchrijven(raw.Path(), rijen));
        }
        testsupport::TempFolder start;
        core::CreateTables(start.Path(), core::TabelPlaats::DataLocatie);
        state.ResumeTiming();
        // The ratio rests on this clock and not on the benchmark's own, which also runs while the
        // objects of the round, such as start, are destroyed.
        const auto t0 = std::chrono::steady_clock::now();
        const legacy::DosVerslag v = legacy::ImporteerDos(legacy::DosEditie::Nl6, oud.path(), start.Path());
        g_dos.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
        // Every line of both files must arrive: 20,000 birds and 200,000 results make 220,000
        // rows.
        if (!v.Gelukt() || v.rijenGeschreven != kDuiven + kPrestaties) state.SkipWithError("import failed");
    }
    state.counters["raw_s"] = bench::Mediaan(g_dosRaw);
    // Above 1 the import is slower than raw SQLite: medians of 6 s and 4 s would give 1.5.
    state.counters["ratio"] = bench::Mediaan(g_dos) / bench::Mediaan(g_dosRaw);
}
BENCHMARK(DosEditie6)->Unit(benchmark::kMillisecond)->Iterations(3);

// ---- The Windows edition --------------------------------------------------------

void WindowsEditie(benchmark::State& state) {
    core::MeldingOpname meldingen;
    QTemporaryDir oud;
    // Opening for writing is enough to make an empty file; the temporary QFile closes it at the
    // end of the statement.
    QFile(QDir(oud.path()).filePath("NLD.8")).open(QIODevice::WriteOnly);
    std::vector<std::vector<QVariant>> duiven, prest;
    for (int i = 0; i < kDuiven; ++i) duiven.push_back({1990 + i % 10, "NL", Ring(i), "Duif " + QString::number(i)});
    for (int i = 0; i < kPrestaties; ++i) {
        const int d = i % kDuiven;
        // The values stand in the order of the field list given to SchrijfParadox below, and the
        // raw rows pick them by position: r[5] goes to Prijs(1) and r[6] to Punten(1).
        prest.push_back({1990 + d % 10, "NL", Ring(d), QDate(2021, 4, 1).addDays(7 * (i / kDuiven)), QString("V%1").arg(i / kDuiven), 12, 123.45});
    }
    SchrijfParadox(QDir(oud.path()).filePath("Duiven.db"),
                   {{"DuifJaar", pxfShort, 2}, {"DuifOrgan", pxfAlpha, 5}, {"DuifRing", pxfAlpha, 7}, {"Duifnaam", pxfAlpha, 20}}, duiven);
    SchrijfParadox(QDir(oud.path()).filePath("Prestats.db"),
                   {{"DuifJaar", pxfShort, 2}, {"DuifOrgan", pxfAlpha, 5}, {"DuifRing", pxfAlpha, 7}, {"Vluchtdatum", pxfDate, 4},
                    {"Vluchtcode", pxfAlpha, 3}, {"Prijs(1)", pxfShort, 2}, {"Punten(1)", pxfNumber, 8}},
                   prest);
    // The same rows for raw SQLite.
    std::vector<RawTabel> rijen;
    {
        const db::TableDef& dd = *core::FindTableDef("Duiven.db");
        // The rows below list their key values by hand as year, organisation, ring, so the primary
        // key of this table must have that order.
        RawTabel t{"Duiven.db", dd.primaryKey, {"Duifnaam"}, {}};
        for (const auto& r : duiven)
            t.rijen.push_back({Opslag(dd, "DuifJaar", r[0]), Opslag(dd, "DuifOrgan", r[1]), Opslag(dd, "DuifRing", r[2]),
                               Opslag(dd, "Duifnaam", r[3])});
        rijen.push_back(t);
        const db::TableDef& pd = *core::FindTableDef("PRESTATS.DB");
        RawTabel p{"PRESTATS.DB", pd.primaryKey, {"Prijs(1)", "Punten(1)"}, {}};
        for (const auto& r : prest) {
            QVariantList rij;
            const QStringList namen = {"DuifJaar", "DuifOrgan", "DuifRing", "Vluchtdatum", "Vluchtcode"};
            // Here the key order comes from the table definition. The place of a name in namen is
            // its place in r, so "Vluchtdatum" gives r[3]. Every key field must be in namen, as
            // indexOf gives -1 for a missing one and the index would fall outside the row.
            for (const QString& k : pd.primaryKey) rij << Opslag(pd, k, r[size_t(namen.indexOf(k))]);
            rij << Opslag(pd, "Prijs(1)", r[5]) << Opslag(pd, "Punten(1)", r[6]);
            p.rijen.push_back(rij);
        }
        rijen.push_back(p);
    }
    for (auto _ : state) {
        state.PauseTiming();
        {
            testsupport::TempFolder raw;
            core::CreateTables(raw.Path(), core::TabelPlaats::DataLocatie);
            g_winRaw.push_back(RawSchrijven(raw.Path(), rijen));
        }
        testsupport::TempFolder start;
        core::CreateTables(start.Path(), core::TabelPlaats::DataLocatie);
        // Data folder and start folder are one and the same here, so both sets of tables are
        // created in it.
        core::CreateTables(start.Path(), core::TabelPlaats::Startmap);
        legacy::WinImportInstellingen in;
        in.versie = 8;
        in.bronMap = oud.path();
        in.dataMap = in.startMap = start.Path();
        in.fotos = false;
        // A fixed day gives the import the same input whenever the benchmark is run.
        in.vandaag = QDate(2026, 12, 14);
        state.ResumeTiming();
        const auto t0 = std::chrono::steady_clock::now();
        const legacy::WinVerslag v = legacy::ImporteerWindows(in);
        g_win.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
        // Success and the absence of problem records are checked here, but not the number of rows,
        // as the DOS benchmark does.
        if (!v.Gelukt() || v.probleemRecords != 0) state.SkipWithError("import failed");
    }
    state.counters["raw_s"] = bench::Mediaan(g_winRaw);
    state.counters["ratio"] = bench::Mediaan(g_win) / bench::Mediaan(g_winRaw);
}
BENCHMARK(WindowsEditie)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    // Initialize has taken out the options it knows, so what remains is a mistake and stops the
    // program before the long runs start.
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // A benchmark left out by a filter has no times, and its line is then not printed, so no
    // median is asked of an empty list.
    if (!g_dos.empty())
        std::printf("DOS edition 6 import, %d birds / %d results (median of %zu): %.2f s, raw SQLite %.2f s, ratio %.2f\n", kDuiven,
                    kPrestaties, g_dos.size(), bench::Mediaan(g_dos), bench::Mediaan(g_dosRaw),
                    bench::Mediaan(g_dos) / bench::Mediaan(g_dosRaw));
    if (!g_win.empty())
        std::printf("Windows edition import, %d birds / %d results (median of %zu): %.2f s, raw SQLite %.2f s, ratio %.2f\n", kDuiven,
                    kPrestaties, g_win.size(), bench::Mediaan(g_win), bench::Mediaan(g_winRaw),
                    bench::Mediaan(g_win) / bench::Mediaan(g_winRaw));
    return 0;
}
