#pragma once

// The loft list of the year: the birds of the owner's loft-list codes,
// cocks beside hens, in the work table "Hoklst.db" and its grid; printed on
// its form and saved as the export file.

#include <QDialog>
#include <QStringList>
#include <vector>

#include "lists/Hoklijst.h"

class QGroupBox;
class QLabel;
class QPushButton;
class QTableWidget;

namespace ui {
class DBEdit;
class DBGrid;
class DBNavigator;
}  // namespace ui

class TfmHoklijst : public QDialog {
    Q_OBJECT
public:
    explicit TfmHoklijst(QWidget* parent = nullptr);

    // The list from the owner's codes as they stand now.
    void VulHoklijst();
    void PrintHoklijst();
    void ExporteerHoklijst();
    void bbInstellingenClick();
    void ToonZonderGeslacht();

    ui::DBNavigator* DBNavigator1;
    QGroupBox* GroupBox1;
    ui::DBEdit* DBEdit1;
    ui::DBEdit* DBEdit2;
    ui::DBEdit* DBEdit3;
    QPushButton* bbInstellingen;
    QPushButton* bbPrinten;
    QPushButton* bbExporteren;
    QLabel* Panel2;
    QLabel* Panel3;
    ui::DBGrid* DBGrid1;
    // The taken birds without a known sex, apart under their own heading;
    // both are hidden while there are none.
    QLabel* Panel4;
    QTableWidget* sgGeslachtOnbekend;

    QString DadCodes;
    // The bird records of the last selection (the owner record is made
    // when the file is written).
    QStringList ExportRegels;
    // The taken birds of the last selection whose sex is neither M nor V.
    std::vector<lists::HokDuif> ZonderGeslacht;

protected:
    void showEvent(QShowEvent* e) override;
    // Closing lets the records and the birds apart go: every showing makes them anew.
    void done(int r) override;
};

extern TfmHoklijst* fmHoklijst;
