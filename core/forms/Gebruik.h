#pragma once

// The owner and user settings form: the owner record of "Eigenaar.db", the
// owner's identity, and the user settings it keeps in the settings store.
// Created once and kept for the whole run; several of its controls are
// the live holders of settings that other forms read through fmGebruiker
// (print font, lines between rows, result levels, diary days ahead, the
// publication choice). It is the program's print preferences.

#include <QDialog>
#include <array>
#include <functional>

#include "core/Gebruik.h"
#include "core/PrintSettings.h"
#include "core/Schema.h"
#include "core/forms/DatumPaneel.h"
#include "platform/ui/Vorm.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStatusBar;
class QTabWidget;
class QWidget;
class TRadioGroup;
class TSettingsFile;

namespace ui {
class DBEdit;
class DBText;
}  // namespace ui

class TfmGebruiker : public QDialog, public core::PrintPreferences {
    Q_OBJECT
public:
    // Binds to the data module DM and loads the user settings from the
    // store (which must outlive the form).
    explicit TfmGebruiker(TSettingsFile& settings, QWidget* parent = nullptr);
    // The program's form: the settings store and the owner's details come
    // from the surroundings the main window put in place, and the main
    // window connects to the form's signals once it is made.
    explicit TfmGebruiker(QWidget* parent = nullptr);
    struct Omgeving {
        const void* van = nullptr;  // who put it in place
        std::function<TSettingsFile*()> instellingen;
        std::function<QString()> eigenaarNaam;  // for printed page headers
        std::function<bool()> editieEN;
        std::function<void(TfmGebruiker&)> gemaakt;
    };
    static void SetOmgeving(Omgeving omgeving);
    static const Omgeving& GetOmgeving();
    ~TfmGebruiker() override;

    // ---- Print preferences
    int GetLettertype() const override;
    void SetLettertype(int index) override;   // a change from the print dialog; written by SaveInstellingen
    bool GetTussenlijnen() const override;
    void SetTussenlijnen(bool on) override;   // written to the store at once
    void SaveInstellingen() override;         // throws ConvertError for days or weeks that are not numbers

    // ---- Buttons and pages
    QPushButton* bbOK;
    QPushButton* bbOpslaan;
    QPushButton* bbAnnuleren;
    QPushButton* bbHelp;
    QTabWidget* PageControl1;
    QStatusBar* StatusBar1;
    QWidget* tsPersoonsgegevens;
    QWidget* tsHoklijstgegevens;
    QWidget* tsPrestatiegegevens;
    QWidget* tsKweekgegevens;
    QWidget* tsDagboek;
    QWidget* tsLettertypes;
    QWidget* tsCloud;

    // ---- Persoonsgegevens
    QGroupBox* gbIdentiteit;
    QLineEdit* edLidnr;
    QLineEdit* edNaam;
    QLineEdit* edKlantnummer;
    QGroupBox* gbAdres;
    QLabel* lbCity;
    ui::DBEdit* dbeCity;
    QGroupBox* gbExtraVelden;
    QGroupBox* gbCoordinaten;
    ui::DBEdit* dbeYBreedte;
    ui::DBEdit* dbeXLengte;
    QPushButton* bbPlusMin;
    ui::DBText* dbtXPosNeg;

    // ---- Hoklijstgegevens
    TDatumPaneel* pnGeboortedatum;
    QLineEdit* edGeboorteDD;
    QLineEdit* edGeboorteMM;
    QLineEdit* edGeboorteJJ;
    QGroupBox* gbKlokken;
    QGroupBox* gbHokduifcodes;
    QComboBox* cbDuifcodeDad1;
    QComboBox* cbDuifcodeDad2;
    QComboBox* cbDuifcodeDad3;
    QGroupBox* gbRingenSeries;

    // ---- Prestatiegegevens
    QGroupBox* gbPrestaties;
    std::array<ui::DBEdit*, core::kNiveaus> dbePrestNiv{};
    std::array<QCheckBox*, core::kNiveaus> chkSelPresNiv{};  // chkSelPresNiv1 .. chkSelPresNiv16
    QGroupBox* gbPrestatieVoorwaarden;
    QLineEdit* edMinPrijsVerh;
    ui::DBText* dbtMinPerc;
    QGroupBox* gbVliegDuifCode;
    QComboBox* cbDuifcodeVliegduiven;
    QCheckBox* cbNotitificatieNieuwPrestatiebestand;

    // ---- Kweekgegevens
    QGroupBox* gbKweekDuifCode;
    QComboBox* cbDuifcodeKweekduiven;

    // ---- Hoofdscherm
    QCheckBox* chkDagboekOpHoofdscherm;
    QLineEdit* edDagboekAantalDagenVooruit;
    QCheckBox* chkStandaardFotoOpHoofdscherm;

    // ---- Lettertypes
    TRadioGroup* rgLettertype;
    QCheckBox* cbTussenlijnen;

    // ---- Cloud
    QGroupBox* gbToestemmingPublicatie;
    TRadioGroup* rgGegevensTonenTessarionWebsite;
    QCheckBox* chkStamboomTonenVanafRerozi;
    QGroupBox* gbCloudBackup;
    QLineEdit* edCloudBackupInterval;
    QPushButton* bbCloudBackupNu;

    // Level n (1 to 16) counts when the best results of a bird are chosen.
    bool IsNiveauGeselecteerd(int n) const;
    // The diary's days ahead as typed.
    QString DagboekAantalDagenVooruit() const;

signals:
    // The form has closed and saved its settings: the main window shows or
    // hides its diary panel and redraws the start photo.
    void Gesloten();
    // "Nu beveiligen" has shown the cloud backup form: the main window opens
    // every table again.
    void CloudBackupGedaan();

protected:
    void showEvent(QShowEvent* e) override;
    void done(int result) override;
    void reject() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BouwPersoonsgegevens();
    void BouwHoklijstgegevens();
    void BouwPrestatiegegevens();
    void BouwKweekgegevens();
    void BouwDagboek();
    void BouwLettertypes();
    void BouwCloud();
    ui::DBEdit* Veld(const QString& veld, QWidget* parent);
    QComboBox* CodeLijst(const QString& naam, const QString& veld, QWidget* parent, QWidget** display);

    void LaadInstellingen();
    void FormShow();
    void FormActivate();
    void VulCodeLijsten();
    void CodeGekozen(QComboBox* lijst, const QString& veld, int item);
    bool VerlaatMinPrijsVerh();
    void VerlaatGeboortedatum();
    void BewaarIdentiteit();
    void PostEigenaar();
    void OKClick();
    void OpslaanClick();
    void AnnulerenClick();
    void PlusMinClick();
    void CloudBackupNuClick();
    void FocusVeranderd(const ui::FocusWissel& w);
    void EditEigenaar();
    bool VerhoudingAfgehandeld();

    TSettingsFile& settings_;
    bool editieNL_ = false;
    core::DuifcodeKeuze codes_;
    int publicatieBijActivering_ = 0;
    bool reroziBijActivering_ = false;
    ui::FocusVolger focusVolger_;
    bool bezig_ = false;
    bool eigenBlok_ = false;  // this form gives the page headers their owner block  // a leave handler runs: focus moves it causes are not leaves
};

extern TfmGebruiker* fmGebruiker;
