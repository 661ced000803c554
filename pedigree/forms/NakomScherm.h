#pragma once

// The offspring list: the descendants of one bird over a chosen number of
// generations, narrowed by pigeon codes and sex, printed or saved as text,
// and each bird's pedigree one click away.

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStatusBar;
class TSettingsFile;
namespace ui {
class DBEdit;
class DBGrid;
}

class TfmNakomelingen : public QDialog {
    Q_OBJECT
public:
    explicit TfmNakomelingen(QWidget* parent = nullptr);

    // Fills the code and sex choices and takes the stored settings.
    void LoadInstellingen();
    // Searches the offspring of the bird in the ring edits.
    void FindNakomelingen();
    void SaveInstellingen();
    // The chosen code of each list: the first character of its entry.
    QStringList GekozenCodes() const;
    QStringList DrukLijst(int naarBestand);
    void OpslaanTekst();

    // Handlers.
    void bbZoekRingClick();
    void bbPrintenClick();
    void bbStamboomClick();

    // The settings store; empty: the main window's.
    static inline TSettingsFile* instellingen = nullptr;

    QLineEdit* edDuifOrgan;
    QLineEdit* edDuifJaar;
    QLineEdit* edDuifRing;
    QPushButton* bbZoekRing;
    QLineEdit* edAantalGeneraties;
    QComboBox* cbDuifcode1;
    QComboBox* cbDuifcode2;
    QComboBox* cbDuifcode3;
    QComboBox* cbGeslacht;
    QLabel* lbAantalGevonden;
    ui::DBGrid* DBGrid1;
    ui::DBEdit* edDuifRingTot;  // hidden
    QPushButton* bbZoeken;
    QPushButton* bbPrinten;
    QPushButton* bbStamboom;
    QStatusBar* StatusBar1;

protected:
    void done(int r) override;

private:
    TSettingsFile* Instellingen() const;
    void WisLijst();
    void ToonStatus(const QString& tekst);
    bool eventFilter(QObject* o, QEvent* e) override;
};

extern TfmNakomelingen* fmNakomelingen;
