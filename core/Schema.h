#pragma once

// The schema catalogue: the one declaration of every table file of the
// system. Table creation, the re-creation of the work tables and the
// empty-table archive "EmptFil.Res" all come from here.

#include <QString>
#include <QStringList>
#include <vector>

#include "platform/db/Schema.h"

namespace core {

// The performance levels of a flight (AantalDuiven1 .. 16, Prijs1 .. 16 and
// every setting and column that goes with them).
inline constexpr int kNiveaus = 16;

// Where a table lives: at the data location, or in the start folder (the
// place list and the work tables); the member list of the flight-line
// program also lies in the start folder, but only that program makes it.
enum class TabelPlaats { DataLocatie, Startmap, Vluchtlijnen };

struct TabelInfo {
    db::TableDef def;
    TabelPlaats plaats;
    bool werktabel;  // emptied or made anew before each use
};

// Every table, the data location's first, in a fixed order.
const std::vector<TabelInfo>& Catalogus();

// The declaration of a table by its file name, compared without regard to
// case ("prestats.db" finds "PRESTATS.DB"); nullptr for an unknown name.
const db::TableDef* FindTableDef(const QString& fileName);
const TabelInfo* FindTabelInfo(const QString& fileName);

// The best-results table as an edition makes it: its index "Klassering"
// puts the best first, so it runs ascending where the column holds a
// coefficient (lower is better) and descending where it holds a
// percentage, as the catalogue has it.
db::TableDef BestPresDef(bool coefficient);

// Every declaration the program makes for the table of that name, in any
// edition, the catalogue's first; none for a name the catalogue does not
// know. What a backup or a restore takes as a table of ours.
std::vector<db::TableDef> MadeDefs(const QString& fileName);

// The file names of the tables of one place, in catalogue order.
QStringList TabelNamen(TabelPlaats plaats);

// Creates the tables of one place, empty, in the folder; an existing file
// of the same name is replaced. Fails with the table layer's error when a
// file is in use.
void CreateTables(const QString& folder, TabelPlaats plaats);
// Creates one table of the catalogue in the folder (replacing an old file).
void CreateTable(const QString& folder, const QString& fileName);

// What differs between a declaration and the one a table file carries:
// missing or extra fields, types, widths, rules, the primary key and the
// named indexes. Empty when they agree.
QStringList DefVerschillen(const db::TableDef& verwacht, const db::TableDef& gevonden);

// The name of a per-level field: ("Prijs", 3) gives "Prijs(3)".
QString NivVeld(const QString& naam, int niveau);

}  // namespace core
