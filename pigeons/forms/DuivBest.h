#pragma once

// The pigeon file window: the birds of the current selection in a grid on
// the data module's second cursor tbDuiven2, the current bird in a read-only
// record panel with its photo and print colours, and an extra picture beside
// the grid (the bird's pedigree card or its results graph, drawn by the
// forms that own those drawings).
//
// Made once after the data module; the main menu calls LoadInstellingen and
// then shows the window modally.

#include <QDialog>
#include <QImage>
#include <QVariantList>
#include <functional>
#include <optional>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QCheckBox;
class QScrollArea;
class QSplitter;
class QStatusBar;
class QFrame;
class TRadioGroup;

namespace db {
class Dataset;
}

namespace ui {
class DBEdit;
class DBGrid;
class DBMemo;
class DBNavigator;
}  // namespace ui

class TfmDuiven : public QDialog {
    Q_OBJECT
public:
    explicit TfmDuiven(QWidget* parent = nullptr);
    ~TfmDuiven() override;

    // Before showing: the code, sex and level boxes filled, the stored
    // choices, split, sort order and extra display read, and the selection
    // applied to tbDuiven2.
    void LoadInstellingen();
    void VulDuifcodes();
    // Applies the selection of the code box, the sex box and the loft text.
    void ZetFilter();
    // "Aantal duiven: n" into the status bar.
    void ToonAantal();
    // The thumbnail of the current bird's photo.
    void ToonFoto();
    void ToonAfdrukkleuren();
    // The extra picture for the current bird (pedigree card or results
    // graph); cleared when there is nothing to draw.
    void ToonExtraDisplay();
    // Moves the grid to the ring typed in "Ga naar" (within the selection).
    void GaNaarRing();

    // The picture beside the grid: 816 x 1172 pixels, drawn on by the
    // pedigree card and the results graph.
    QImage& Picture() { return picture_; }
    void ClearPicture();
    // Shows what was drawn into Picture().
    void UpdatePicture();
    // Who draws the extra display: choice 1 the pedigree card, choice 2 the
    // results graph (with the level, 1 to 16). Without one the picture stays
    // clear. tbDuiven stands on the bird when they are called.
    std::function<void(TfmDuiven&)> tekenStamkaart;
    std::function<void(TfmDuiven&, int niveau)> tekenGrafiek;

    // The actions on the birds (their buttons, and a double-click on the
    // grid for Bewerken).
    void Toevoegen();
    void Bewerken();
    void Verwijderen();
    void CopieerDuif();
    void Notities();
    void Zoeken();
    // Puts the grid on the bird with this key (year, organisation, ring: the
    // current record of another cursor, taken before the grid is refreshed,
    // which moves tbDuiven); when that bird is outside the selection, offers
    // to widen it.
    bool ZetGridOp(const QVariantList& sleutel);
    // What follows once a form has changed birds: the grid reads again and,
    // as asked, first the photo, then the grid moves to a bird, the count,
    // print colours and extra display, and the notes button follow.
    struct NaWijziging {
        bool foto = false;
        std::optional<QVariantList> naar;
        bool overzicht = true;
        bool notitiesKnop = true;
    };
    void Ververs(const NaWijziging& na);

    // The width of the left part (buttons, selection, record panel, grid).
    int LinkerBreedte() const;
    QString StatusTekst(int panel) const;

    // Top panel
    QPushButton* bbToevoegen;
    QPushButton* bbVerwijderen;
    QPushButton* bbBewerken;
    QPushButton* bbZoeken;
    QPushButton* bbCopyDuif;
    QPushButton* bbChangeSortorder;
    QPushButton* bbRefresh;
    QPushButton* bbZoekenPrestatiesBroersZusters;
    QPushButton* bbPrestatiesFamilie;
    QComboBox* cboDuifcode;
    QComboBox* cboGeslacht;
    QLineEdit* edDad;
    QLineEdit* edDuifOrgan;
    QLineEdit* edDuifJaar;
    QLineEdit* edDuifRing;
    TRadioGroup* rgExtraDisplay;
    QComboBox* cbVeldrinaxNiv;
    // Record panel
    ui::DBEdit* dbeDuifRingTot;
    ui::DBEdit* dbeLand;
    ui::DBEdit* dbeGeslacht;
    ui::DBEdit* dbeDuifnaam;
    ui::DBEdit* dbeKleur;
    ui::DBEdit* dbeFokker;
    ui::DBEdit* dbeVaderTot;
    ui::DBEdit* dbeMoederTot;
    ui::DBEdit* dbeDuifcodesTot;
    ui::DBEdit* dbeRas;
    ui::DBMemo* dbmOpmerkingen;
    ui::DBNavigator* DBNavigator1;
    QPushButton* bbPrestaties;
    QPushButton* bbNakomelingen;
    QPushButton* bbStamboom;
    QPushButton* bbNotities;
    QPushButton* bbGrafiek3;
    QPushButton* bbAfdrukmenu;
    // The pedigree print options that "bbAfdrukmenu" shows as a settings dialog.
    static inline std::function<void()> ToonPrintOpties;
    QLabel* pnAfdrukkleuren;
    QGroupBox* gbFoto;
    QFrame* pnFoto;
    QLabel* imDuifFotoKlein;
    QCheckBox* cbFoto;
    // Grid, picture, status
    ui::DBGrid* DBGrid1;
    QWidget* Panel3;
    QSplitter* Splitter1;
    QScrollArea* ScrollBox1;
    QLabel* Image1;
    QStatusBar* StatusBar1;

protected:
    void setVisible(bool visible) override;
    void showEvent(QShowEvent* e) override;
    void changeEvent(QEvent* e) override;
    void done(int result) override;
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void BuildForm();
    void KoppelActies();
    bool GeenDuiven();
    void ToonNotitiesKnop();
    void PasVensterToe();
    void Activeer();
    void FormClose();
    void RecordGewijzigd();
    void DuifJaarExit();
    void ChangeSortorder();
    void Refresh();
    void FotoKlik();
    void ZetLinkerBreedte(int breedte);

    QImage picture_;
    bool pictureLeeg_ = false;
    QList<QLabel*> statusPanels_;
    int listen_ = 0;
    int linkerBreedte_ = 1032;
};

extern TfmDuiven* fmDuiven;
