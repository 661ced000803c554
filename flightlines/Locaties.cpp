/*
 * Reads a position from a dataset's current row, narrows the dataset by name and flips a sign
 * field. Each works directly on the dataset passed in, so a caller sees its filter, current row or
 * edit state change.
 */
#include "flightlines/Locaties.h"

#include "flightlines/Coordconv.h"
#include "platform/db/Dataset.h"
#include "platform/db/Filter.h"

namespace flightlines {

Positie PositieVanRij(db::Dataset& ds, VlEditie editie) {
    auto veld = [&ds](const char* naam) { return ds.FieldByName(QString::fromLatin1(naam)).AsString().trimmed(); };
    const QString xLengte = veld("XLengte"), xPosNeg = veld("XPosNeg"), yBreedte = veld("YBreedte"),
                  yPosNeg = veld("YPosNeg");
    Positie p;
    if (IsLengteBreedteEditie(editie)) {
        p.x = CoordToGridX(xLengte, xPosNeg, yBreedte, editie == VlEditie::EN);
        p.y = CoordToGridY(yBreedte, yPosNeg);
    } else {
        p.x = veld("XCoord");
        p.y = veld("YCoord");
    }
    p.lengte = MetTeken(xLengte, xPosNeg);
    p.breedte = MetTeken(yBreedte, yPosNeg);
    return p;
}

void ZoekOpNaam(db::Dataset& ds, const QString& naamVeld, const QString& tekst) {
    if (tekst.isEmpty()) {
        ds.SetFiltered(false);
        ds.SetFilter(db::Filter());
    } else {
        ds.SetFilter(db::Filter::StartsWith(naamVeld, tekst.toLower(), true));
        ds.SetFiltered(true);
    }
    ds.First();
}

void WisselTeken(db::Dataset& ds, const QString& tekenVeld) {
    // A row already being edited keeps its other changes. An empty table has no row to edit, so
    // one is appended. The flip is not posted here; that is left to the caller.
    if (!ds.Editing()) {
        if (ds.IsEmpty())
            ds.Append();
        else
            ds.Edit();
    }
    db::Field& f = ds.FieldByName(tekenVeld);
    // Any text other than "-" becomes "-".
    f.SetAsString(f.AsString() == u"-" ? QString() : QStringLiteral("-"));
}

}  // namespace flightlines
