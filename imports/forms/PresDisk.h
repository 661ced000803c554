#pragma once

// TfmPresDisk: the results text file "Prestats.pr6" from a folder the user
// chooses: its header names the eight file levels, the user maps them onto
// the owner's levels, and the import writes flights, results and birds.

#include <QStringList>

#include "imports/forms/ImportVorm.h"

class TfmPresDisk : public imports::TImportVorm {
    Q_OBJECT
public:
    explicit TfmPresDisk(QWidget* parent = nullptr);

    void bbToevoegenClick();
    void bbStartLezenClick();
    // The file in the chosen folder, its name compared without regard to
    // case; or the file itself when a file was chosen.
    QString Bestandsnaam() const;

protected:
    void showEvent(QShowEvent* e) override;

private:
    QStringList LeesRegels() const;
};
