/*
 * Two maintenance passes over the loft's tables: one rebuilds table files by path, the other opens
 * tables through filtered datasets and deletes or corrects the rows the filters show. In the
 * clean-up each block opens its own tables, starts a transaction on them, works and commits, and
 * the tables go out of scope before the next block opens its own. A filter therefore decides what
 * is lost, and the counts gathered on the way are returned together.
 */
#include "backup/Reorgan.h"

#include <QDate>
#include <QDir>

#include "core/Hulpfuncties.h"
#include "core/Schema.h"
#include "platform/db/Dataset.h"
#include "platform/db/Filter.h"
#include "platform/db/Integrity.h"
#include "platform/db/TableFile.h"
#include "platform/db/Transaction.h"
#include "platform/fs/PathText.h"

namespace backup {

namespace {

using db::Filter;

// A dataset of its own on a table of the folder, filtered.
struct Tabel {
    db::Dataset ds;
    Tabel(const QString& map, const QString& naam, const Filter& filter = {}) : ds(naam) {
        ds.SetDatabaseName(map);
        ds.SetTableName(naam);
        // The filter is set before Open, so the dataset never stands on a row outside it. A
        // default filter leaves the whole table visible.
        if (!filter.IsTrue()) {
            ds.SetFilter(filter);
            ds.SetFiltered(true);
        }
        ds.Open();
    }
};

// Deletes every row the dataset shows; the number deleted.
int VerwijderAlles(db::Dataset& ds) {
    // Going to the last row again after each delete needs no position to survive it; the loop ends
    // when the filter shows nothing more. On an unfiltered dataset this would empty the table.
    int n = 0;
    for (ds.Last(); !ds.IsEmpty(); ds.Last()) {
        ds.Delete();
        ++n;
    }
    return n;
}

// Diary dates before this day count as no date; 1 January 1900 itself is kept.
const QDate kEersteDag(1900, 1, 1);

}  // namespace

QStringList IndexeerTabellen(const QString& startmap, const QString& dataLocatie) {
    QStringList mislukt;
    const QString data = dataLocatie.isEmpty() ? startmap : dataLocatie;
    for (const auto& [plaats, map] : {std::pair{core::TabelPlaats::DataLocatie, data}, std::pair{core::TabelPlaats::Startmap, startmap}})
        for (const QString& naam : core::TabelNamen(plaats)) {
            // A table that is not there is passed over and not reported as failed.
            if (!db::TableFile::Exists(map, naam)) continue;
            const QString pad = db::TableFile::ResolvePath(map, naam);
            const db::IntegrityResult r = db::Reindex(pad);
            if (!r.ok) mislukt << fs::Shown(pad) + QStringLiteral(": ") + r.reason;
        }
    return mislukt;
}

Opschoning Opschonen(const QString& map, const std::function<void(const QString&)>& status) {
    auto zeg = [&](const QString& tekst) {
        // An empty std::function throws when called, so the status is optional only through this
        // test.
        if (status) status(tekst);
    };
    Opschoning o;
    {
        zeg(QStringLiteral("Verwijderen prestaties zonder datum ..."));
        Tabel prestats(map, QStringLiteral("PRESTATS.DB"), Filter::Blank(QStringLiteral("Vluchtdatum")));
        db::Transaction t({&prestats.ds});
        o.prestatiesZonderDatum = VerwijderAlles(prestats.ds);
        t.Commit();
        zeg(QString());
    }
    {
        zeg(QStringLiteral("Verwijderen vluchten zonder datum"));
        Tabel vluchten(map, QStringLiteral("VLUCHTEN.db"), Filter::Blank(QStringLiteral("Vluchtdatum")));
        db::Transaction t({&vluchten.ds});
        o.vluchtenZonderDatum = VerwijderAlles(vluchten.ds);
        t.Commit();
        zeg(QString());
    }
    {
        const Filter geenDatum = Filter::Blank(QStringLiteral("DagboekDatum")) || Filter::Lt(QStringLiteral("DagboekDatum"), kEersteDag);
        // A page also needs a sequence number of at least 1: 0 or blank is deleted, 1 stays.
        Tabel paginas(map, QStringLiteral("DiaryPg.DB"),
                      geenDatum || Filter::Blank(QStringLiteral("DagVolgnummer")) || Filter::Lt(QStringLiteral("DagVolgnummer"), 1));
        Tabel items(map, QStringLiteral("Diary.DB"), geenDatum);
        db::Transaction t({&paginas.ds, &items.ds});
        o.dagboekPaginas = VerwijderAlles(paginas.ds);
        o.dagboekItems = VerwijderAlles(items.ds);
        // The open dataset changes from the undated rows, now deleted, to those with a blank or
        // negative status.
        items.ds.SetFilter(Filter::Blank(QStringLiteral("Status")) || Filter::Lt(QStringLiteral("Status"), 0));
        // Posting 0 takes the row out of the filter, so First finds the next one, where Next could
        // skip a row. With statuses -1, blank and 2, two rounds run and the 2 is untouched.
        for (items.ds.First(); !items.ds.IsEmpty(); items.ds.First()) {
            items.ds.Edit();
            items.ds.FieldByName(QStringLiteral("Status")).SetAsInteger(0);
            items.ds.Post();
            ++o.dagboekStatussen;
        }
        t.Commit();
    }
    {
        zeg(QStringLiteral("Duiven"));
        Tabel duiven(map, QStringLiteral("Duiven.db"), Filter::NotBlank(QStringLiteral("DuifRing")));
        db::Transaction t({&duiven.ds});
        // Next is right here: the filter looks at DuifRing, which the loop doesn't change, so an
        // edited row stays in view.
        for (duiven.ds.First(); !duiven.ds.Eof(); duiven.ds.Next()) {
            db::Field& kort = duiven.ds.FieldByName(QStringLiteral("DuifRingKort"));
            if (core::IsAllDigits(kort.AsString())) continue;
            const QString nieuw = core::MakeDuifRingKort(duiven.ds.FieldByName(QStringLiteral("DuifRing")).AsString());
            // An unchanged value is neither written nor counted.
            if (nieuw == kort.AsString()) continue;
            duiven.ds.Edit();
            kort.SetAsString(nieuw);
            duiven.ds.Post();
            ++o.ringenKort;
        }
        t.Commit();
        zeg(QString());
    }
    {
        // The bird with an empty key goes with its results, all or nothing.
        const Filter legeSleutel = Filter::Blank(QStringLiteral("DuifJaar")) && Filter::Blank(QStringLiteral("DuifOrgan")) &&
                                   Filter::Blank(QStringLiteral("DuifRing"));
        Tabel duiven(map, QStringLiteral("Duiven.db"), legeSleutel);
        if (!duiven.ds.IsEmpty()) {
            // Results without a date went in the first step, so legeDuifPrestaties counts only
            // dated ones.
            Tabel prestats(map, QStringLiteral("PRESTATS.DB"), legeSleutel);
            db::Transaction t({&duiven.ds, &prestats.ds});
            o.legeDuifPrestaties = VerwijderAlles(prestats.ds);
            o.legeDuiven = VerwijderAlles(duiven.ds);
            t.Commit();
        }
    }
    return o;
}

}  // namespace backup
