#pragma once

// TfmPresDiskDu3: the German DV results file ("Leistungsdatei"): its
// flights are shown in "~Temp", one breeder of the file is picked, the five
// competitions are mapped onto the owner's levels, and all flights and the
// chosen breeder's results are imported.

#include <memory>

#include "imports/DvBestand.h"
#include "imports/forms/ImportVorm.h"

class QLineEdit;

namespace imports {
class TTempRaster;
}

class TfmPresDiskDu3 : public imports::TImportVorm {
    Q_OBJECT
public:
    explicit TfmPresDiskDu3(QWidget* parent = nullptr);
    ~TfmPresDiskDu3() override;

    void BitBtn1Click();
    void ReadLeistungsdatei();
    void bbStartLezenClick();

    QPushButton* BitBtn1;
    QLineEdit* edVereinsnummer;
    QLineEdit* edZuchternummer;
    std::unique_ptr<imports::TTempRaster> temp;
    QString bestandsnaam;

protected:
    void showEvent(QShowEvent* e) override;

private:
    imports::DvInhoud inhoud_;
};
