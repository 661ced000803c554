#pragma once

// The import of the older Windows editions 1 to 8: their Paradox tables are
// copied by field name into the present tables (a row whose key is there is
// updated, the others are added), then the habits of the older data are put
// right (birds without a year or with leading blanks in their ring, cage
// numbers, remarks in five lines, breeders in a table of their own, the
// breed in the name field), and the results-import settings file and the
// photos are copied from the older folder. Every table is written in
// transactions of its own; the older folder is only read.

#include <QDate>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

#include "core/EditionType.h"

namespace fs {
class TempName;
}

namespace legacy {

// The kind of name of a file copied from the older folder (the settings
// file, a photo) while it is on its way to its place: written whole under
// it and held, then renamed; a copy cut off leaves a name that the start-up
// clean-up recognises.
const fs::TempName& KopieNaam();  // ".%1.XXXXXXXX.kopie"

// The marker files that show that a folder holds the data of the older
// edition (any one suffices). Version 2 in the German edition is known by
// its "Kweek.db".
QStringList WinMarkers(int versie, Edition editie);
// True when the folder holds one of them; a version outside 1 to 8 passes.
bool WinMapGeldig(int versie, Edition editie, const QString& map);
QString WinOngeldigeMap(int versie);  // "Dit is geen geldige Pluvak 1 map"

// The older edition's default folder and its marker for the program's
// edition, when there is one ("c:\pluvak4" and "NLD.4"): the window
// preselects that folder when the marker exists.
struct WinStandaardMap {
    QString map;
    QString marker;  // full path of the marker file
};
std::optional<WinStandaardMap> WinStandaardMapVoor(int versie, Edition editie);

struct WinImportInstellingen {
    int versie = 8;
    Edition editie = Edition::NL;  // the edition the program runs as
    QString bronMap;               // the older edition's folder
    QString dataMap;               // where the tables are (the start folder while the import is offered)
    QString startMap;              // the start folder: place list, log, settings file, photos
    bool belgischFrans = false;    // "Blg_Fr.8" was found when the window became active
    bool fotos = true;             // "Foto's overnemen met update"
    QDate vandaag;                 // names the log
};

struct WinVoortgang {
    std::function<void(const QString& tekst)> status;           // the status line: "Omzetten ..." and counters
    std::function<void(const QString& pad)> nietGevonden;       // an older table that is not there
    std::function<void(const QString& omschrijving)> conversieFout;  // a table copied with problem records
};

struct WinVerslag {
    QStringList nietGevonden;      // full paths of older tables that were not there
    QStringList conversieFouten;   // descriptions of the tables with problem records
    int probleemRecords = 0;
    int tabellenGekopieerd = 0;
    QStringList log;               // the lines of the import log
    QString logBestand;            // where the log was written
    // The error that ended the run; what was written before it stays.
    std::optional<QString> stop;
    bool Gelukt() const { return !stop; }
    bool IetsGeimporteerd() const { return tabellenGekopieerd > 0; }
};

// The text of the status line while a step runs: "Omzetten " + what.
QString WinStatus(const QString& wat);

WinVerslag ImporteerWindows(const WinImportInstellingen& instellingen, const WinVoortgang& voortgang = {});

// The name of the import log for the day: "~Import_dd-mm-yyyy.log".
QString WinLogNaam(const QDate& dag);

}  // namespace legacy
