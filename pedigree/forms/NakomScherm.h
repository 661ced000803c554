#pragma once

// The offspring list: the descendants of one bird over a chosen number of
// generations, narrowed by pigeon codes and sex, printed or saved as text,
// and each bird's pedigree one click away.

#include <QDialog>
#include <QImage>
#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;
class TRadioGroup;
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
    ~TfmNakomelingen() override;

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
    void bbPrestatiesClick();

    // The extra pane: the results graph of the bird on the current row at
    // the chosen level, or a white picture.
    void ToonExtra();
    void WisAfbeelding();
    const QImage& Afbeelding() const { return afbeelding_; }

    // Filled in by the windows that draw the graph and show the results of
    // one bird (the data module's pigeon table is on that bird); empty
    // while they are not there.
    static inline std::function<void(QImage&, int niveau)> TekenGrafiek;
    static inline std::function<void()> ToonPrestaties;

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
    QPushButton* bbPrestaties;
    TRadioGroup* rgExtraDisplay;
    QComboBox* cbVeldrinaxNiv;
    QScrollArea* ScrollBox1;
    QLabel* Image1;
    QStatusBar* StatusBar1;

protected:
    void done(int r) override;

private:
    TSettingsFile* Instellingen() const;
    void WisLijst();
    // The bird of the current row in the pigeon table; false when it is not there.
    bool OpDuif();
    QImage afbeelding_;
    int luister_ = 0;     // on the offspring table's data source while the window is in use
    bool zoekt_ = false;  // the pane is drawn once, after the search
    void ToonStatus(const QString& tekst);
    bool eventFilter(QObject* o, QEvent* e) override;
};

extern TfmNakomelingen* fmNakomelingen;
