#pragma once

// The diary's filters on the data module's diary views.

#include <QDate>

namespace db {
class Dataset;
class Filter;
}  // namespace db

namespace diary {

// The open entries (status 0) dated up to the given day, however old.
db::Filter OpenstaandFilter(const QDate& tot);

// Filters the view (the main window's tbDiary5) to the open entries dated
// up to today plus the days ahead, and switches the filter on.
void SetFilterOpenstaand(db::Dataset& view, int dagenVooruit);

}  // namespace diary
