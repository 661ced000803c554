#pragma once

// UitwSchr: TfmUitwSchr, the export of pedigree exchange files, and
// TfmExportDialoog, the question what to do with an export file that exists.
// A bird with its ancestors, or every bird with a pigeon code, goes into
// "Stamboom<member number>.W60" in the chosen folder.

#include <QDialog>

#include <functional>

#include "pedigree/Uitwisseling.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStatusBar;
class TRadioGroup;

class TfmExportDialoog : public QDialog {
    Q_OBJECT
public:
    explicit TfmExportDialoog(QWidget* parent = nullptr);
    TRadioGroup* rgOverschrijven;   // 0 "Nieuw bestand aanmaken", 1 "Toevoegen aan bestaand bestand"
    QPushButton* bbOK;
};

extern TfmExportDialoog* fmExportDialoog;

class TfmUitwSchr : public QDialog {
    Q_OBJECT
public:
    explicit TfmUitwSchr(QWidget* parent = nullptr);

    // ---- Handlers ------------------------------------------------------------------------
    void FormActivate();
    void bbZoekRingClick();
    void SchrijfDuif();
    void SchrijfDuifcodeSelectie();
    void KiesMap();
    void DriveGekozen();

    // The export file in the chosen folder.
    QString ExportBestand() const;
    // The owner's member number; empty: the main window's.
    static inline std::function<QString()> LidnummerBron;
    const pedigree::RecordLijst& Records() const { return lijst_; }

    // ---- Controls ------------------------------------------------------------------------
    QLabel* lbTitel;
    QGroupBox* gbRingNummer;
    QLineEdit *edDuifJaar, *edDuifOrgan, *edDuifRing;
    QPushButton *bbZoekRing, *bbSchrijvenDuif;
    QGroupBox* gbDuifcode;
    QComboBox* cbSelCo1;
    QPushButton* bbDuifcodeSelectie;
    QGroupBox* gbMap;
    QComboBox* DriveComboBox1;
    QLineEdit* DirectoryListBox1;
    QPushButton* bbMap;
    QCheckBox* cbBestePrestatiesToevoegen;
    QStatusBar* StatusBar1;

protected:
    void showEvent(QShowEvent* e) override;
    void done(int result) override;

private:
    // Steps shared by both exports: the export file shown, and for the first
    // export of this showing the question about an existing file. False when
    // the export must stop: the user closed the question without its OK, or
    // was told why.
    bool BereidVoor();
    // Writes the list and tells the user; `gevonden` birds were added now.
    void Schrijf(int gevonden, const QString& nietGevonden);
    pedigree::BestePrestatiesBron BesteBron() const;

    pedigree::RecordLijst lijst_;
    bool eerste_ = true;   // no export written yet since the window was shown or the drive chosen
};
