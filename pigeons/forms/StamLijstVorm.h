#pragma once

// What the list forms of the master lists share: a grid over the list's
// table in key order with "Toevoegen", "Bewerken", "Verwijderen" and
// "Sluiten", the add and edit dialog of the list, and the quick addition
// that other forms start from their own lists.

#include <QDialog>
#include <QString>
#include <optional>
#include <vector>

#include "platform/ui/DBGrid.h"

class QPushButton;
class TfmToevoegenBasis;

namespace db {
class Dataset;
class DataSource;
}  // namespace db

namespace pigeons {
struct StamLijstDef;
}

// Shows the dialog for adding and, when it ends with OK, adds the typed
// value to the table (the duplicate message when it is there already).
// Returns the typed key after OK, whether it was added or existed; nothing
// after Cancel.
std::optional<QString> SnelToevoegen(TfmToevoegenBasis& dialoog, db::Dataset& ds, const pigeons::StamLijstDef& def);

class TStamLijstVorm : public QDialog {
    Q_OBJECT
public:
    void Toevoegen();
    void Bewerken();
    void Verwijderen();

    ui::DBGrid* DBGrid1;
    QPushButton* bbToevoegen;
    QPushButton* bbBewerken;
    QPushButton* bbVerwijderen;
    QPushButton* bbSluiten;

protected:
    TStamLijstVorm(const QString& naam, const QString& kop, const pigeons::StamLijstDef& def, db::DataSource& bron,
                   std::vector<ui::GridColumn> kolommen, TfmToevoegenBasis& (*dialoog)(), QWidget* parent);
    void showEvent(QShowEvent* e) override;

private:
    const pigeons::StamLijstDef& def_;
    db::DataSource& bron_;
    TfmToevoegenBasis& (*dialoog_)();
};

// The long-lived dialogs, made on first use when the start has not made them.
TfmToevoegenBasis& DuifcodeDialoog();
TfmToevoegenBasis& KleurDialoog();
TfmToevoegenBasis& LandDialoog();
TfmToevoegenBasis& RasDialoog();
