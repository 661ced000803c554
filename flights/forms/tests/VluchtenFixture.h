#pragma once

// A start folder with the empty tables, a data module, the flights' forms
// and a script that answers and records every message box and modal form.

#include "core/EditionType.h"
#include "core/forms/tests/FormFixture.h"

struct VluchtenFixture : FormFixture {
    void SetUp() override {
        FormFixture::SetUp();
        Open({&dm->tbVluchten, &dm->tbZoekVlu, &dm->tbPrestats, &dm->tbPrest, &dm->tbEigenaar, &dm->tbLosplts});
    }
    void TearDown() override {
        core::SetCurrentEdition(Edition::None);
        FormFixture::TearDown();
    }
};
