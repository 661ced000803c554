#pragma once

// The pigeon form: adds or edits one bird, the current row of the data
// module's tbDuiven. A caller chooses the mode with a setter and shows the
// form modally; when the modal call returns the record has been posted or
// cancelled.
//
// A new bird is never written while its year or ring is missing: the steps
// that would post it early (the parent search, the notes window) say
// "Ongeldig ringnummer" instead, so the form always stays on its own new
// record and never writes into another bird.

#include <QDate>
#include <QDialog>
#include <QLabel>
#include <functional>

#include "core/forms/DatumPaneel.h"
#include "pigeons/StamLijst.h"
#include "pigeons/StamOnd2Regels.h"
#include "platform/ui/Vorm.h"

class QComboBox;
class QGroupBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QWidget;
class TRadioGroup;

namespace db {
class DataSource;
}

namespace ui {
class DBComboBox;
class DBEdit;
class DBGrid;
class DBMemo;
}  // namespace ui

// A panel or picture that reports a click.
class TKlikVlak : public QLabel {
    Q_OBJECT
public:
    explicit TKlikVlak(QWidget* parent = nullptr);

signals:
    void Klik();

protected:
    void mousePressEvent(QMouseEvent* e) override;
};

class TfmStamOnd2 : public QDialog {
    Q_OBJECT
public:
    explicit TfmStamOnd2(QWidget* parent = nullptr);
    ~TfmStamOnd2() override;

    // ---- Modes ---------------------------------------------------------------
    enum class Modus {
        Geen = 0,
        Toevoegen = 1,  // add a new bird
        Bewerken = 2,   // edit the current bird
        JongeDuif = 3,  // edit a young bird of a breeding round; its parents stay
    };
    void SetModeToevoegen();
    void SetModeBewerken();
    void SetModeJongeDuif();
    Modus Mode() const { return mode_; }

    // ---- Services of other forms ---------------------------------------------
    // The pigeon search for a parent: set its sex choice (1 cocks for the
    // father, 2 hens for the mother), prepare it with the pigeon code and
    // show it; true when it ended with OK. The chosen bird is then the
    // current row of tbZoekRing. By default fmZoekRing; without one the
    // search buttons are off.
    static bool ZoekRingOuder(int geslacht, const QString& duifcode);
    static inline std::function<bool(int geslacht, const QString& duifcode)> KiesOuder = ZoekRingOuder;
    // The notes window on the current bird, shown modally.
    static inline std::function<void()> ToonNotities;
    // The diary, opened on an entry (or on today with volgnummer 0) and
    // shown modally; status 2 shows every entry.
    static inline std::function<void(int volgnummer, int jaar, const QDate& datum, const QString& organ,
                                     const QString& ring, int status)>
        ToonDagboek;

    // ---- Operations ------------------------------------------------------------
    void VulLanden(const QString& kies);
    void VulKleuren(const QString& kies);
    void VulRassen(const QString& kies);
    // Role 1 breeders, 2 buyers, 3 sellers.
    void VulAdressen(pigeons::AdresSoort soort, const QString& kies);
    int VulDuifcodes(const QString& code);
    void ToonDuifcodes();
    int DuifcodeIndex(const QString& code) const;
    void DuifcodeGewijzigd(const QString& slot, int index);
    void VoegAdresToe(pigeons::AdresSoort soort);
    void ToonVerkoperAdres();
    void ToonKoperAdres();
    void ToonAankoopdatum();
    void ToonVerkoopdatum();
    void ZetOrganSlot();
    void OpenDagboek();
    void VulDagboekRegels();
    void ToonFotoKlein();

    // ---- Event handlers ----------------------------------------------------------
    void bbOKClick();
    void bbAnnulerenClick();
    void bbNotitiesClick();
    void bbZoekVaderClick();
    void bbZoekMoederClick();
    void bbToekennenFotoClick();
    void bbVerwijderenFotoClick();
    void imDuifFotoKleinClick();
    void edDuifOrganExit();
    void edDuifJaarExit();
    void edDuifRingExit();
    void gbRingNummerExit();
    void dbeVaderJaarExit();
    void dbeMoederJaarExit();
    void pnAankoopdatumExit();
    void pnVerkoopdatumExit();
    void dbcLandClick();
    void KleurPaneelClick(bool ringnummer);
    void KleurUitschakelen(bool ringnummer);

    // ---- Controls ----------------------------------------------------------------
    QPushButton* bbOK;
    QPushButton* bbAnnuleren;
    QPushButton* bbNotities;
    QPushButton* bbHelp;
    QTabWidget* PageControl1;
    QWidget* tsBasisgegevens;
    QWidget* tsAankoopVerkoop;
    QWidget* tsDagboek;

    QGroupBox* gbRingNummer;
    QLineEdit* edDuifOrgan;
    QLineEdit* edDuifJaar;
    QLineEdit* edDuifRing;
    ui::DBComboBox* dbcLand;
    ui::DBEdit* EditDUIFNAAM;
    TRadioGroup* drGeslacht;
    ui::DBComboBox* dbcFokker;
    ui::DBComboBox* dbcKleur;
    ui::DBComboBox* dbcRas;
    ui::DBEdit* dbeDad;
    ui::DBEdit* dbeBak;
    QGroupBox* gbKoppelnummer;
    QLineEdit* edKoppelJaar;
    QLineEdit* edKoppelBaknr;
    QGroupBox* gbDuifcodes;
    QComboBox* cbDuifcode[10];
    ui::DBMemo* DBMemo1;

    QGroupBox* gbFoto;
    TKlikVlak* imDuifFotoKlein;
    ui::DBEdit* dbeAfbeelding;
    QPushButton* bbToekennenFoto;
    QPushButton* bbVerwijderenFoto;

    QGroupBox* gbVader;
    ui::DBEdit* dbeVaderOrgan;
    ui::DBEdit* dbeVaderJaar;
    ui::DBEdit* dbeVaderRing;
    QLineEdit* edVaderLand;
    QLabel* lbVaderNaam;
    QPushButton* bbZoekVader;
    QGroupBox* gbMoeder;
    ui::DBEdit* dbeMoederOrgan;
    ui::DBEdit* dbeMoederJaar;
    ui::DBEdit* dbeMoederRing;
    QLineEdit* edMoederLand;
    QLabel* lbMoederNaam;
    QPushButton* bbZoekMoeder;

    QGroupBox* gbKleuren;
    TKlikVlak* pnKleurRingnummer;
    TKlikVlak* pnKleurVak;
    QPushButton* bbUitschakelenRingnummer;
    QPushButton* bbUitschakelenVak;

    ui::DBComboBox* dbcGekochtVan;
    TDatumPaneel* pnAankoopdatum;
    QLineEdit* edAankoopDD;
    QLineEdit* edAankoopMM;
    QLineEdit* edAankoopJJ;
    ui::DBEdit* dbeAankoopbedrag;
    ui::DBEdit* dbeAankoopOrdernr;
    ui::DBEdit* dbeAankoopOrderCode;
    QPlainTextEdit* memoVerkoperAdres;
    ui::DBComboBox* dbcVerkochtAan;
    TDatumPaneel* pnVerkoopdatum;
    QLineEdit* edVerkoopDD;
    QLineEdit* edVerkoopMM;
    QLineEdit* edVerkoopJJ;
    ui::DBEdit* dbeVerkoopbedrag;
    ui::DBEdit* dbeVerkoopOrdernr;
    ui::DBEdit* dbeVerkoopOrderCode;
    QPlainTextEdit* memoKoperAdres;

    ui::DBGrid* DBGrid1;
    ui::DBMemo* DBMemoOmschrijving;
    QPushButton* bbDagboek;

    // Annuleren, Escape: cancels the pending record and closes.
    void reject() override;

protected:
    void showEvent(QShowEvent* e) override;
    void done(int r) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    void MaakBasisgegevens();
    void MaakAankoopVerkoop();
    void MaakDagboek();
    void Verbind();
    void FormShow();
    void FocusVeranderd(const ui::FocusWissel& w);
    void OuderRingGetypt(bool vader);
    void ToonOuder(bool vader);
    void ToonRecord();
    void ToonKleuren();
    void ToonGeslacht();
    void ZetRingEdits(bool schrijfbaar);
    bool BewerkStand();
    bool NieuweDuifZonderRing() const;
    void ZoekOuder(bool vader);
    // Refuses (with a stop message) a parent that is this bird itself.
    bool WeigerEigenOuder(bool vader, const pigeons::RingDelen& ouder);
    void LijstGekozen(ui::DBComboBox* lijst, int index);
    void SnelToevoegenLijst(ui::DBComboBox* lijst);
    void VulLijst(ui::DBComboBox* lijst, const QString& eerste, const QStringList& items, const QString& kies);
    void DatumPaneelVerlaten(bool aankoop);
    QString AdresVan(const QString& naam);

    Modus mode_ = Modus::Geen;
    bool vullen_ = false;
    db::DataSource* bron_ = nullptr;
    int luisterId_ = 0;
    pigeons::DuifcodeLijst codes_;
    ui::FocusVolger focus_;
};

extern TfmStamOnd2* fmStamOnd2;
