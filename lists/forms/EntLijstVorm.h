#pragma once

// The vaccination list, and in the Belgian edition's loft-list mode the
// federation's loft list: the birds of the owner's loft-list codes in a
// grid with their number, printed four columns of thirty a page under the
// page head of the edition.

#include <QDialog>
#include <vector>

#include "lists/EntLijst.h"
#include "platform/db/DataSource.h"
#include "platform/db/Dataset.h"

class QGroupBox;
class QPushButton;
class QStatusBar;

namespace ui {
class DBEdit;
class DBGrid;
}  // namespace ui

class TfmEntingsLijst : public QDialog {
    Q_OBJECT
public:
    explicit TfmEntingsLijst(QWidget* parent = nullptr);
    ~TfmEntingsLijst() override;

    // 0 the vaccination list, 1 the Belgian loft list.
    void SetModus(int modus) { Modus = modus; }
    void ToonAantal();
    void VulLijst();
    void PrintLijst();
    void bbInstellingenClick();
    lists::EntPagina Pagina() const;

    int Modus = 0;
    std::vector<lists::EntRegel> Lijst;

    QGroupBox* GroupBox1;
    ui::DBEdit* DBEdit1;
    ui::DBEdit* DBEdit2;
    ui::DBEdit* DBEdit3;
    QPushButton* bbInstellingen;
    QPushButton* bbPrinten;
    ui::DBGrid* DBGrid1;
    QStatusBar* StatusBar1;

    // The form's own cursor on the pigeon file, filtered by the loft-list codes.
    db::Dataset tbEntDuiven{"tbEntDuiven"};
    db::DataSource dsEntDuiven{&tbEntDuiven};

protected:
    void showEvent(QShowEvent* e) override;
    void done(int r) override;

private:
    void Open();
    QString hokCodes_;
};

extern TfmEntingsLijst* fmEntingsLijst;
