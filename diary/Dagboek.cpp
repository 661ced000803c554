#include "diary/Dagboek.h"

#include "platform/clock/Clock.h"
#include "platform/db/Dataset.h"
#include "platform/db/Filter.h"

namespace diary {

db::Filter OpenstaandFilter(const QDate& tot) {
    return db::Filter::Eq(QStringLiteral("Status"), 0) && db::Filter::Le(QStringLiteral("DagboekDatum"), tot);
}

void SetFilterOpenstaand(db::Dataset& view, int dagenVooruit) {
    view.SetFilter(OpenstaandFilter(Clock::Today().addDays(dagenVooruit)));
    view.SetFiltered(true);
}

}  // namespace diary
