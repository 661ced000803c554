#pragma once

// The report windows on the small loft of the report tests, with the owner
// settings form, the print dialog and a PDF printer that never reaches a
// real one.

#include "core/forms/tests/FormFixture.h"
#include "core/forms/tests/PrintVormFixture.h"
#include "reports/tests/RapportFixture.h"

struct RapportVormFixture : PrintVormen<RapportData<FormFixture>> {};
