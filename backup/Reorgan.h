#pragma once

// The reindex of the tables: each table file is checked and rebuilt by
// SQLite (integrity check, REINDEX, VACUUM), then the clean-up removes what
// no table should hold: results and flights without a date, diary rows
// without a usable date, and a bird with an empty key together with its
// results; and it fills the missing short ring numbers.

#include <QString>
#include <QStringList>
#include <functional>

namespace backup {

// Rebuilds every table of the catalogue: those of the data location in
// dataLocatie ("" = the start folder), the others in the start folder. The
// tables must be closed. Returns the tables that could not be rebuilt, one
// line each with the engine's reason; those are left as they were.
QStringList IndexeerTabellen(const QString& startmap, const QString& dataLocatie);

// What the clean-up did, for the tests and the status text.
struct Opschoning {
    int prestatiesZonderDatum = 0;
    int vluchtenZonderDatum = 0;
    int dagboekPaginas = 0;
    int dagboekItems = 0;
    int dagboekStatussen = 0;
    int ringenKort = 0;
    int legeDuiven = 0;
    int legeDuifPrestaties = 0;
};

// The clean-up on the tables of the data folder (closed tables; every
// step is one transaction). status gets each step's text, "" when it ends.
Opschoning Opschonen(const QString& dataMap, const std::function<void(const QString&)>& status = {});

}  // namespace backup
