#pragma once

// DatMod: the data module of the flight-line program. Its three tables lie
// in the current folder, the main program's start folder: "Losplts.db"
// (release points, shared with the main program when its data lies in the
// start folder), "Plaatsen.db" (home places) and "Leden.db" (the member
// list, made from the catalogue when missing). File names are found
// whatever their letter case. The tables open when a chooser first needs
// them and stay open.

#include <QString>

#include "platform/db/DataSource.h"
#include "platform/db/Dataset.h"

namespace flightlines {

class TDM {
public:
    TDM();
    ~TDM();
    TDM(const TDM&) = delete;
    TDM& operator=(const TDM&) = delete;

    db::Dataset tbLosplaatsen{"tbLosplaatsen"};
    db::Dataset tbPlaatsen{"tbPlaatsen"};
    db::Dataset tbLeden{"tbLeden"};
    db::DataSource dsLosplaatsen{&tbLosplaatsen};
    db::DataSource dsPlaatsen{&tbPlaatsen};
    db::DataSource dsLeden{&tbLeden};

    // Opens the table unless it is open; "Leden.db" is first made when
    // missing. Errors of the table layer pass to the caller.
    static void OpenTabel(db::Dataset& ds);
};

// The data module of the program (null before it is made).
extern TDM* DM;

// The post-error rule of the release-point and place tables: the post is
// abandoned, the row keeps its state; a duplicate key shows "Bestaat reeds"
// with the row's name in double quotes as caption, other errors nothing.
void PostFoutRegel(db::Dataset& ds, const db::DbError& fout, db::DataAction& actie, const QString& naamVeld);

// The rule before a post: a longitude or latitude that is given must be 7
// digits (degrees, minutes, seconds, tenths); throws a message otherwise.
void ControleerHoeken(db::Dataset& ds);

}  // namespace flightlines
