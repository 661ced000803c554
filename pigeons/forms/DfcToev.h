#pragma once

// The bulk pigeon-code form: birds selected by year, short ring, sex and
// code in two grids on the data module's cursor tbZoekRing, the right grid
// with the ten code cells to edit directly, and the replacement of one code
// by another in the whole pigeon file.
//
// Made once at start-up; the main menu shows it modally.

#include <QDialog>

class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class TRadioGroup;

namespace ui {
class DBGrid;
class DBNavigator;
}  // namespace ui

class TfmDfcToev : public QDialog {
    Q_OBJECT
public:
    explicit TfmDfcToev(QWidget* parent = nullptr);

    // The selection of the form's boxes on tbZoekRing.
    void StartSelectie();
    // Asks for the code to replace and its replacement and replaces it in
    // every bird of the pigeon file.
    void DuifcodesVervangen();
    // Fills the code box from the code table, "* - Alle duifcodes" chosen.
    void VulDuifcodes();

    QGroupBox* gbSelectie;
    QLineEdit* meJaar;
    QLineEdit* meDuifRingKort;
    TRadioGroup* rgGeslacht;
    QGroupBox* gbDuifcode;
    QComboBox* cbSelCo1;
    QPushButton* bbStartSelectie;
    ui::DBGrid* DBGrid1;
    ui::DBGrid* DBGrid2;
    ui::DBNavigator* DBNavigator1;
    QPushButton* bbVervangen;

protected:
    void showEvent(QShowEvent* e) override;
    void changeEvent(QEvent* e) override;
    void done(int result) override;
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void BuildForm();
    void Activeer();
    void FormClose();
    void SchrijfZoekJaar(const QString& jaar);
    void JaarExit();

    // The last selection and its code and sex parts.
    QString selectie_;
    QString selectieCode_;
    int selectieGeslacht_ = 0;
};

extern TfmDfcToev* fmDfcToev;
