#pragma once

// UitwLeze: TfmUitwLezen, the import of pedigree exchange files (".W60" and
// the older "STAMBOOM.W20" and "STAMBOOM.W50") into the pigeon table.

#include <QByteArray>
#include <QDialog>

#include <vector>

class QLabel;
class QLineEdit;
class QPushButton;

class TfmUitwLezen : public QDialog {
    Q_OBJECT
public:
    explicit TfmUitwLezen(QWidget* parent = nullptr);

    void KiesBestand();
    void bbStartLezenClick();

    QLineEdit* edImportBestand;
    QPushButton *bbBladeren, *bbStartLezen, *bbAnnuleren;
    QLabel* lbTeller;

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    // The records read in this window: a plain file replaces them, a ".W60"
    // file adds to them.
    std::vector<QByteArray> records_;
};
