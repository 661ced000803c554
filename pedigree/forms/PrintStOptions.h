#pragma once

// PrintStOptions, the unit Unit6 of old: TFmPrintStOptions.
//
// The pedigree print options: the choices that shape a printed pedigree
// card. The form lives for the whole run; the drawing code reads its
// controls while it draws and asks it for the photo files, their captions
// and the chosen print action. The choices come from the settings store when
// the form is made and go back to it every time it closes.

#include <QDialog>
#include <QFrame>

#include <array>
#include <functional>

#include "pedigree/PrintStOpties.h"
#include "pedigree/StamkaartLayout.h"
#include "pedigree/VakPrint.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class TRadioGroup;
class TSettingsFile;

// A colour panel: its colour is the option; a click asks for another.
class TKleurPaneel : public QFrame {
    Q_OBJECT
public:
    TKleurPaneel(const QString& naam, QWidget* parent);
    int Kleur() const { return kleur_; }  // colour number 0x00BBGGRR
    void SetKleur(int kleur);
signals:
    void Klik();
protected:
    void mousePressEvent(QMouseEvent* e) override;
private:
    int kleur_ = 0;
};

// The four colours of the owner's name.
class TfmKleurDialoog2 : public QDialog {
    Q_OBJECT
public:
    explicit TfmKleurDialoog2(QWidget* parent = nullptr);
    // The colour number of the button that is down.
    int Kleur() const;
    QPushButton *sbBlack, *sbRed, *sbBlue, *sbGreen, *bbAnnuleren, *bbOK;
};

class TFmPrintStOptions : public QDialog {
    Q_OBJECT
public:
    // Without a store the program's settings are used.
    explicit TFmPrintStOptions(TSettingsFile* instellingen = nullptr, QWidget* parent = nullptr);

    // ---- Services of the drawing and the callers -------------------------------------
    void ResolveFoto1() { ResolveFoto(0); }
    void ResolveFoto2() { ResolveFoto(1); }
    void ResolveFoto3() { ResolveFoto(2); }
    void ResolveFoto(int slot);  // 0 to 2
    QString GetFotoBestand(int slot) const;  // 1 to 3; else empty
    QString GetFotoNaam(int slot) const;     // 1 to 3; else empty
    int GetAfdrukKeuze() const { return AfdrukKeuze; }
    void SetAfdrukKeuze(int keuze) { AfdrukKeuze = keuze; }
    void FillKoptekst();
    // As a print menu (print, preview, save shown; OK hidden) or as a plain
    // settings dialog; photo choices on "Foto selecteren" go back to "Foto
    // van duif" in both.
    void ToonAlsAfdrukmenu(bool afdrukmenu);
    // The choices as the controls hold them, and as a printed box reads them.
    pedigree::TPrintStOpties Opties() const;
    pedigree::VakPrintOpties VakOpties() const;
    // The page layout: the first selected of the half-page options, the
    // vertical one, 4, 3, 4 extra, 5, 6 and 7 generations; none: Geen.
    pedigree::StamLayout GetStamLayout() const;
    void SchrijfDefaultPict(const QString& tekst);
    // The page setup that the form stores when it closes (the pedigree screen's).
    static inline std::function<pedigree::PagInstWaarden*()> PagInstBron;

    // ---- Fields ----------------------------------------------------------------------------
    std::array<QString, 3> FotoBestand;
    int AfdrukKeuze = 0;
    int KoptekstIndex = 0;

    // ---- Controls ------------------------------------------------------------------------
    QTabWidget* PageControl1;
    QWidget *tsAlgemeen, *tsKleurinstellingen, *tsKoptekst;
    QRadioButton *rbGen3, *rbGen4, *rbGen4Extra, *rbGen5, *rbGen6, *rbGen7, *rbVerticaal, *rbHalfBlad,
        *rbHalfBladNotities, *rbHalfBlad3Fotos;
    std::array<QRadioButton*, pedigree::kFormaten> Formaten{};
    QCheckBox *cbOpmerking, *cbPrestaties, *cbFotoPerDuif, *cbNotitiesAlleDuiven, *cbLegeVakkenAfdrukken,
        *cbDatumAfdrukken, *cbSchaduw;
    QCheckBox *cbRingVet, *cbRingCursief, *cbDuifnaamVet, *cbDuifnaamCursief, *cbRasVet, *cbRasCursief,
        *cbFokkerVet, *cbFokkerCursief;
    TKleurPaneel *pnRingKleur, *pnStandaardTekstKleur, *pnKopTekstKleur, *pnNaamEigenaarKleur, *pnVakTekstKleur,
        *pnDuifnaamKleur, *pnRasKleur, *pnFokkerKleur, *pnVakkenKleur, *pnDoffersKleur, *pnDuivinnenKleur;
    TRadioGroup *rgGeslachtAfdrukken, *rgUitlijningKop, *rgNaamRasFokker, *rgKleurInstellingVakken, *rgKoptekst;
    std::array<QGroupBox*, 3> gb1Foto{};
    std::array<QComboBox*, 3> cbFoto{};
    std::array<QLineEdit*, 3> edFotoBestandsnaam{};
    std::array<QFrame*, 3> gb2Foto{}, pnFoto{};
    std::array<QLabel*, 3> imFoto{};
    QComboBox *cbFoto1, *cbFoto2, *cbFoto3;
    QPushButton *bbAfdrukken, *bbPreview, *bbPrintToFile, *bbOK, *bbPagInst, *bbStandaardFoto, *bbInstellingen,
        *bbHelp;

    // ---- Handlers --------------------------------------------------------------------------
    void FormaatClick(int formaat);
    void bbAfdrukkenClick();
    void bbStandaardFotoClick();
    void KleurClick(TKleurPaneel* paneel);
    void FotoKlik(int slot);

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;
    void done(int result) override;

private:
    void FormCreate();
    void FormClose();
    TSettingsFile* Instellingen() const;
    bool FotoGeselecteerd(int slot);

    TSettingsFile* instellingen_;
    bool tonen_ = false;  // inside the show: the form is not active yet
};

extern TFmPrintStOptions* FmPrintStOptions;
extern TfmKleurDialoog2* fmKleurDialoog2;
