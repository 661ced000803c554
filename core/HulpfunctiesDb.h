#pragma once

// The helper routines of Hulpfuncties that work on the tables of the data
// module DM: key lookups of birds, flights, results, pairs, breeding rounds
// and pigeon codes, and the opening, closing and upgrading of all tables.

#include <QString>
#include <QStringList>
#include <exception>

namespace core {

// ---- Key lookups ---------------------------------------------------------------------
// Each starts a key search on its dataset (a pending edit or insert there is
// posted when modified and cancelled otherwise), sets the key fields from
// the texts and goes to the key. Found: the dataset stands on the row.
// Not found: it keeps its position. A text that a key field cannot take
// fails with the table layer's conversion error (FindDuif uses the year
// 1900 instead); a closed dataset fails with the error that it is not open.

// tbDuifCtr, the control cursor that no screen shows.
bool FindDuifCtr(const QString& organ, const QString& jaar, const QString& ring);
// The bird's name; "Onbekend" when it is not there; "" while tbDuifCtr is closed.
QString GetDuifnaam(const QString& organ, const QString& jaar, const QString& ring);
// The bird's country code, and its sex into geslacht; "" (geslacht untouched)
// when it is not there or tbDuifCtr is closed.
QString GetDuifGeslachtLand(const QString& organ, const QString& jaar, const QString& ring, QString& geslacht);
QString GetDuifRas(const QString& organ, const QString& jaar, const QString& ring);
QString GetDuifAfbeelding(const QString& organ, const QString& jaar, const QString& ring);

// tbDuiven: moves the current bird, and so its results and diary lines.
bool FindDuif(const QString& organ, const QString& jaar, const QString& ring);
// tbVluchten (date as text, "dd-mm-yyyy"): moves the results shown by tbPrestats.
bool FindVlucht(const QString& datum, const QString& code);
// tbPrest.
bool FindPrestatie(const QString& organ, const QString& jaar, const QString& ring, const QString& datum, const QString& code);
// tbKoppels: moves the rounds shown by tbKweek.
bool FindKoppel(const QString& jaar, const QString& baknr, const QString& koppelnr);
// tbKweekOpSl1, refreshed from the table first.
bool FindKweekRonde(const QString& jaar, const QString& baknr, const QString& koppelnr, const QString& rondenr);
// tbDuifCods.
bool DuifcodeExists(const QString& code);

// ---- Opening and closing all tables -------------------------------------------------------

// The status bar of the main window, as far as the opening of the tables
// uses it. The main window installs itself.
class StatusBalk {
public:
    virtual ~StatusBalk() = default;
    virtual void SetPanelText(int panel, const QString& tekst) = 0;
    virtual void Repaint() = 0;
};
StatusBalk* SetStatusBalk(StatusBalk* balk);  // returns the one in use

// Gives the datasets of the data location the folder ("" = the current
// folder), upgrades an outdated owner table and opens the datasets step by
// step, each step's number in status panel 0. A table that cannot be opened
// fails the step with the table layer's error naming the file; the datasets
// of the later steps stay closed and the panel keeps the step's number.
// A missing work table is made empty on its way.
void OpenAllTables(const QString& locatie);
// The line that the start adds to its message when the tables cannot be
// opened: the table file's name and the engine's reason ("...Duiven.db:
// database disk image is malformed"); empty when the failure names no file.
QString TabelFoutRegel(const std::exception& fout);
// When the failure is a table that another program or workstation holds
// (a lock, no damage): what the start asks, naming the table and asking
// whether to try again; empty for any other failure.
QString TabelInGebruikMelding(const std::exception& fout);
// The table files of the data location ("" = the current folder) and of the
// start folder that the program may not write, one line each: the file and
// why. The start says so before the first save fails.
QStringList AlleenLezenTabellen(const QString& locatie);
// Closes the datasets of the data location and the work tables but the
// print list and the sales selection.
void CloseAllTables();
// Switches the data sources together (not those of tbDuiven2, tbPlaatsen and tbPrintList).
void EnableDataSources(bool aan);
// True when the marker file exists; otherwise "Pad naar database niet
// gevonden!" with the caption "Netwerk fout", or, where its folder's disk
// does not answer in a few seconds, "Pad naar database antwoordt niet!"
// and that folder.
bool CheckDatabasePad(const QString& pad);
// Whether the marker file is there, asked of its folder's disk for a few
// seconds at most: a disk that does not answer (a share whose server is
// gone) is a disk that is away.
bool DatabasePadGevonden(const QString& pad);
// Why the marker file cannot serve, as the start says it: "Pad naar
// database niet gevonden", or "Pad naar database antwoordt niet" where its
// folder's disk does not answer in a few seconds; empty when it is there.
QString DatabasePadFout(const QString& pad);
// Brings an owner table without the field Extra2 to the current layout,
// keeping its rows (the old table is kept as "~Eigenaar.db"), and merges a
// row keyed "" into the owner record "E1". When the empty template cannot
// be unpacked or its rows cannot all be copied, the old table goes back
// under its own name, the user is told what failed, and the result is false.
bool UpgradeEigenaarTabel(const QString& locatie);
// False (and the table files removed) when "WHZBTot.db" in the current
// folder cannot be opened; otherwise whether it has the field "Cat12".
bool CheckWHZBTotaal();
// Unpacks "VerAfd" + naam + ".cfg" from "EmptFil.Res" into the current folder.
bool ExtractVerAfdCfg(const QString& naam);

// ---- Work tables made anew ---------------------------------------------------------------
// Both leave their datasets closed; a file that is still open elsewhere fails.
void RecreateDuifSel();
void RecreateNakomel();

// The archive of empty tables in the start folder.
QString EmptFilRes();

}  // namespace core
