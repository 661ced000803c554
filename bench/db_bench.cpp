// The table layer on a loft of 20,000 birds.
#include <benchmark/benchmark.h>

#include <QDir>
#include <QTemporaryDir>
#include <memory>

#include "platform/db/Dataset.h"
#include "platform/db/TableFile.h"

namespace {

db::TableDef LoftDef() {
    db::TableDef d;
    d.fileName = "Duiven.db";
    d.fields = {db::IntField("DuifJaar"), db::TextField("DuifOrgan", 5), db::TextField("DuifRing", 7),
                db::TextField("Duifnaam", 20)};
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
    d.primaryKey = {"DuifJaar", "DuifOrgan", "DuifRing"};
    d.indexes = {{"OpDad", {"Dad"}, false, false, false}};
    return d;
}

struct Loft {
    QTemporaryDir dir;
    std::unique_ptr<db::Dataset> ds;
    Loft() {
        db::TableFile::Create(dir.path(), LoftDef());
        ds = Open();
        db::Transaction tx({ds.get()});
        for (int i = 0; i < 20000; ++i) {
            ds->Insert();
            ds->FieldByName("DuifJaar").SetAsInteger(2000 + i % 25);
            ds->FieldByName("DuifOrgan").SetAsString("NL");
            ds->FieldByName("DuifRing").SetAsString(QString::number(1000000 + i));
            ds->FieldByName("Duifnaam").SetAsString(QString("Duif %1").arg(i));
            ds->FieldByName("Duifcode1").SetAsString(i % 3 ? "A" : "K");
            ds->FieldByName("Dad").SetAsString(QString::number(i % 12));
            ds->FieldByName("VaderJaar").SetAsInteger(1999);
            ds->FieldByName("VaderRing").SetAsString(QString::number(i));
            ds->Post();
        }
        tx.Commit();
        ds->First();
    }
    std::unique_ptr<db::Dataset> Open() {
        auto d = std::make_unique<db::Dataset>("tbDuiven");
        d->SetDatabaseName(dir.path());
        d->SetTableName("Duiven.db");
        d->AddCalcField("DuifRingTot", db::FieldType::Text, 20);
        d->AddCalcField("VaderTot", db::FieldType::Text, 20);
        d->AddCalcField("DuifcodesTot", db::FieldType::Text, 20);
        d->OnCalcFields = [](db::Dataset& x) {
            x.FieldByName("DuifRingTot").SetAsString(x.FieldByName("DuifOrgan").AsString() + "-" +
                                                   x.FieldByName("DuifJaar").AsString().right(2) + "-" +
                                                   x.FieldByName("DuifRing").AsString());
            x.FieldByName("VaderTot").SetAsString(x.FieldByName("VaderOrgan").AsString() + "-" +
                                                x.FieldByName("VaderRing").AsString());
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

void BM_KeyLookup(benchmark::State& state) {
    auto& ds = *TheLoft().ds;
    int i = 0;
    for (auto _ : state) {
        const int n = (i++ * 7919) % 20000;
        benchmark::DoNotOptimize(ds.FindKey({2000 + n % 25, "NL", QString::number(1000000 + n)}));
    }
}
BENCHMARK(BM_KeyLookup);

void BM_ReadAllInIndexOrder(benchmark::State& state) {
    auto& ds = *TheLoft().ds;
    for (auto _ : state) {
        int n = 0;
        for (ds.First(); !ds.Eof(); ds.Next()) {
            benchmark::DoNotOptimize(ds.FieldByName("DuifRingTot").AsString());
            ++n;
        }
        if (n != 20000) state.SkipWithError("wrong count");
    }
    state.SetItemsProcessed(state.iterations() * 20000);
}
BENCHMARK(BM_ReadAllInIndexOrder)->Unit(benchmark::kMillisecond);

void BM_FilteredRecordCount(benchmark::State& state) {
    auto ds = TheLoft().Open();
    int i = 0;
    for (auto _ : state) {
        ds->SetFilter(db::Filter::Eq("Dad", QString::number(i++ % 12)) && db::Filter::Eq("Duifcode1", "A"));
        ds->SetFiltered(true);
        benchmark::DoNotOptimize(ds->RecordCount());
    }
}
BENCHMARK(BM_FilteredRecordCount)->Unit(benchmark::kMillisecond);

void BM_DurableSinglePost(benchmark::State& state) {
    auto& ds = *TheLoft().ds;
    ds.First();
    int i = 0;
    for (auto _ : state) {
        ds.Edit();
        ds.FieldByName("Duifnaam").SetAsString(QString("Post %1").arg(i++));
        ds.Post();
    }
}
BENCHMARK(BM_DurableSinglePost)->Unit(benchmark::kMillisecond);

void BM_OpenTable(benchmark::State& state) {
    TheLoft();
    for (auto _ : state) {
        auto ds = TheLoft().Open();
        benchmark::DoNotOptimize(ds->RecordCount());
    }
}
BENCHMARK(BM_OpenTable)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
