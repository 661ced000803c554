/*
 * Turns a distance and a release time into arrival rows, one per speed, and stores such rows in a
 * work table. The metric and yards entries convert the distance and choose the speed range; one
 * shared loop does the arithmetic. Storing is a separate step that takes finished rows and
 * replaces what the table held.
 */
#include "flights/SchAank.h"

#include <cmath>

namespace flights {

// laagste must be above 0, since each speed becomes a divisor.
std::vector<AankomstRij> BerekenAankomstRijen(double afstand, int lossing, int hoogste, int laagste) {
    std::vector<AankomstRij> rijen;
    for (int n = hoogste; n >= laagste; n -= 25) {
        // Speed is rounded to nine decimals and flight time to six before the arrival goes to a
        // whole second; merging these steps could shift a result by a second.
        const double perSeconde = std::floor(n / 60.0 * 1e9 + 0.5) * 1e-9;
        const double vliegtijd = std::floor(afstand / perSeconde * 1000000.0 + 0.5) * 0.000001;
        // 100000 m at 2000 per minute takes 3000 s; released at 25200 that gives 28200, so dag 0
        // and tijd 75000.
        const qint64 aankomst = static_cast<qint64>(std::floor(lossing + vliegtijd + 0.5));
        const qint64 rest = aankomst % 86400;
        AankomstRij r;
        r.snelheid = n;
        r.dag = static_cast<int>(aankomst / 86400);
        r.tijd = static_cast<int>(rest / 3600 * 10000 + rest / 60 % 60 * 100 + rest % 60);
        rijen.push_back(r);
    }
    return rijen;
}

std::vector<AankomstRij> AankomstRijenMeters(double afstandKm, int lossing) {
    return BerekenAankomstRijen(afstandKm * 1000.0, lossing, 2300, 500);
}

std::vector<AankomstRij> AankomstRijenYards(int miles, int yards, int lossing) {
    return BerekenAankomstRijen(miles * 1760.0 + yards, lossing, 2500, 500);
}

QString AankomstTijdTekst(int tijd) {
    auto twee = [](int n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); };
    return twee(tijd / 10000) + u':' + twee(tijd / 100 % 100) + u':' + twee(tijd % 100);
}

// A limit of 60 keeps 59 and turns 60 into 0; the caller cannot tell a refused text from a typed
// 0.
int LeesGeheel(const QString& tekst, int limiet) {
    bool ok = false;
    const int n = tekst.trimmed().toInt(&ok);
    if (!ok || n < 0) return 0;
    if (limiet > 0 && n >= limiet) return 0;
    return n;
}

}  // namespace flights

#include "core/Schema.h"
#include "core/Unit3.h"
#include "platform/db/TableFile.h"

namespace flights {

void SchrijfAankomsten(const std::vector<AankomstRij>& rijen) {
    db::Dataset& tb = core::DM->tbAankomst;
    db::DataSource& ds = core::DM->dsAankomst;
    tb.Close();
    const QString map = tb.DatabaseName(), naam = tb.TableName();
    if (db::TableFile::Exists(map, naam))
        db::TableFile::Empty(map, naam);
    else
        core::CreateTable(map, naam);
    // Set before Open, so that First at the end lands on the first row of this index.
    tb.SetIndexName(QStringLiteral("Snelheid_Reverse"));
    tb.Open();
    ds.SetEnabled(false);
    for (const AankomstRij& r : rijen) {
        tb.Append();
        tb.FieldByName(QStringLiteral("Snelheid")).SetAsInteger(r.snelheid);
        tb.FieldByName(QStringLiteral("Tijd")).SetAsInteger(r.tijd);
        tb.FieldByName(QStringLiteral("Dag")).SetAsInteger(r.dag);
        tb.Post();
    }
    tb.Refresh();
    ds.SetEnabled(true);
    tb.First();
}

}  // namespace flights
