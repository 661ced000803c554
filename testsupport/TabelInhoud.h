#pragma once

// For tests: every stored row of a table as "field=value|..." texts (blank
// fields left out), in key order, read through a cursor of the test's own;
// two snapshots compare whole tables.

#include <QString>
#include <QStringList>

#include "platform/db/Dataset.h"

namespace testsupport {

// `map` empty: the table's own folder as the table layer finds it.
inline QStringList TabelInhoud(const QString& map, const QString& bestand) {
    db::Dataset ds(QStringLiteral("tbKijk"));
    if (!map.isEmpty()) ds.SetDatabaseName(map);
    ds.SetTableName(bestand);
    ds.Open();
    QStringList rijen;
    for (ds.First(); !ds.Eof(); ds.Next()) {
        QStringList velden;
        for (int i = 0; i < ds.FieldCount(); ++i)
            if (!ds.FieldAt(i).IsNull() && !ds.FieldAt(i).AsString().isEmpty())
                velden << ds.FieldAt(i).FieldName() + u'=' + ds.FieldAt(i).AsString();
        rijen << velden.join(u'|');
    }
    return rijen;
}

}  // namespace testsupport
