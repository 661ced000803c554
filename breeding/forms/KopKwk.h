#pragma once

// The pairs-and-breeding overview: the pairs of one breeding year, the
// rounds of the selected pair and, on request, the pedigree card of the
// young the pair will produce. Pairs are added, edited and deleted here,
// rounds opened, pairs searched and the boxes of the year's pairs written
// into the parents' pigeon records.

#include <QDialog>
#include <QImage>

class QAction;
class QLabel;
class QLineEdit;
class QMenuBar;
class QPushButton;
class QScrollArea;
class QSplitter;
class QStatusBar;
class QGroupBox;
class TRadioGroup;

namespace ui {
class DBGrid;
class DBNavigator;
}  // namespace ui

class TfmKoppelsKweek : public QDialog {
    Q_OBJECT
public:
    explicit TfmKoppelsKweek(QWidget* parent = nullptr);
    ~TfmKoppelsKweek() override;

    void ZetJaarFilter();
    void ToonExtra();
    void WisAfbeelding();
    void TekenStamboom();
    void VerwijderJongeDuif();
    void bbJaarEerderClick();
    void bbJaarLaterClick();
    void bbZoekenClick();
    void bbToevoegenClick();
    void bbBewerkenClick();
    void bbVerwijderenClick();
    void bbAfdrukmenuClick();
    void DBGrid2DblClick();
    void mnUpdateDadBakClick();
    void GaNaar();

    QLineEdit* edKweekjaar;
    QPushButton* bbJaarEerder;
    QPushButton* bbJaarLater;
    ui::DBNavigator* DBNavigator1;
    QPushButton* bbZoeken;
    QPushButton* bbToevoegen;
    QPushButton* bbVerwijderen;
    QPushButton* bbBewerken;
    QGroupBox* gbGaNaar;
    QLineEdit* meBaknr;
    TRadioGroup* rgExtraDisplay;
    QPushButton* bbAfdrukmenu;
    ui::DBGrid* DBGrid1;
    ui::DBGrid* DBGrid2;
    QStatusBar* StatusBar1;
    QLabel* Image1;
    QScrollArea* ScrollBox1;
    QSplitter* Splitter1;
    QMenuBar* menu;
    QAction* mnUpdateDadBak;
    QImage beeld;

    void done(int r) override;

protected:
    void showEvent(QShowEvent* e) override;

private:
    void ToonAantal();
    void KoppelGewijzigd();
    QString totKey_;
    int luister_ = 0;
};

extern TfmKoppelsKweek* fmKoppelsKweek;
