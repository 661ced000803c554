#pragma once

// TfmPresDiskDu2: the German results file "PR_FLUG.DAT" from a folder: its
// flights are shown and numbered in "~Temp" (the numbers may be changed),
// its four levels mapped onto the owner's levels 1 to 8, and the flights,
// prizes and birds imported.

#include <memory>

#include "imports/PrFlug.h"
#include "imports/forms/ImportVorm.h"

namespace imports {
class TTempRaster;
}

class TfmPresDiskDu2 : public imports::TImportVorm {
    Q_OBJECT
public:
    explicit TfmPresDiskDu2(QWidget* parent = nullptr);
    ~TfmPresDiskDu2() override;

    void bbToevoegenClick();
    void bbStartLezenClick();

    std::unique_ptr<imports::TTempRaster> temp;

protected:
    void showEvent(QShowEvent* e) override;

private:
    imports::PrFlugInhoud inhoud_;
};
