#pragma once

// The print dialog shown before every print. Setup chooses by print kind
// which options are offered; the caller shows the dialog modally and, on
// OK, reads the options it needs and prints to the chosen printer (or
// writes its text file). Orientation, "to file" and font size keep the
// user's last choice for the run; the print font and lines between rows
// are the owner settings' own (core::PrintPreferences).

#include <QDialog>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class TRadioGroup;

class TfmPrinterInstellingen : public QDialog {
    Q_OBJECT
public:
    explicit TfmPrinterInstellingen(QWidget* parent = nullptr);

    void Setup(int printKind);

    // The choices after OK.
    bool AfdrukkenNaarBestand() const;   // offered and ticked
    bool Liggend() const;                // "Liggend" chosen
    int LetterGrootte() const;           // 6 to 9

    QGroupBox* gbPrinter;
    QComboBox* cbPrinters;
    QPushButton* bbPrinterSetup;
    QCheckBox* cbAfdrukkenNaarBestand;
    TRadioGroup* rgAfdrukstand;
    TRadioGroup* rgLettertype;
    QLabel* lbLetterGrootte;
    QComboBox* cbLetterGrootte;
    QCheckBox* cbTussenlijnen;
    QPushButton* bbPrinten;

protected:
    void showEvent(QShowEvent* e) override;
    void done(int result) override;

private:
    void VulPrinters();
    void PrinterGekozen(int index);
    void PrinterSetup();
    void Printen();

    int opties_ = 0;
};

extern TfmPrinterInstellingen* fmPrinterInstellingen;
