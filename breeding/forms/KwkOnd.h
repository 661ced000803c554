#pragma once

// The breeding-round form: up to nine rounds of the current pair with the
// egg and hatch dates, two young birds and a remark. A young bird's ring
// keeps the pigeon file in step (refused when another round has it or its
// record has other parents, made or brought up to date otherwise, and the
// replaced bird offered for deletion).

#include <QDialog>
#include <functional>

#include "breeding/JongeDuif.h"
#include "breeding/forms/KweekVormHulp.h"
#include "platform/ui/Vorm.h"

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabBar;

namespace db {
class Dataset;
}
namespace ui {
class DBEdit;
class DBGrid;
class DBNavigator;
}  // namespace ui

class TfmKweekOnd : public QDialog {
    Q_OBJECT
public:
    explicit TfmKweekOnd(QWidget* parent = nullptr);
    ~TfmKweekOnd() override;

    void KiesTab(const QString& rondenr);
    void GaNaarTabRonde();
    void GaNaarRonde();
    // Throws the refusal of an empty, non-numeric or out-of-range round number.
    void ControleerRondenr();
    // Leaving the pair's key: the pair typed becomes current; false (and
    // "Koppel niet gevonden") when there is none.
    bool KoppelVerlaten();
    void bbZoekenKoppelClick();
    // Leaving a young bird's ring group (1 or 2): the young-bird rules.
    void RingVerlaten(int jong);
    void bbZoekenJongClick(int jong);
    void bbVerwijderJongClick(int jong);
    void bbJongClick(int jong);
    void bbBerekenDatumsClick();
    void bbVerwijderenClick();
    void bbOKClick();
    void bbOpslaanClick();
    void bbAnnulerenClick();
    // Offers to delete the bird of a replaced ring from the pigeon file.
    void VerwijderOudeJong(const breeding::Ring& oud);

    QGroupBox* gbKoppelKey;
    QLineEdit* edKweekJaar;
    QLineEdit* meBaknr;
    QLineEdit* edKoppelnr;
    QPushButton* bbZoekenKoppel;
    QLabel* lbVader;
    QLabel* lbMoeder;
    QLabel* lbKoppeldatum;
    QLabel* lbRas;
    ui::DBNavigator* DBNavigator1;
    QLineEdit* edRondenr;
    QTabBar* tabRonde;
    QGroupBox* GroupBox1;
    TDatumPaneel* pnEi1Datum;
    TDatumPaneel* pnEi2Datum;
    TDatumPaneel* pnJongenDatum;
    QGroupBox* gbRing1;
    QGroupBox* bgRing2;
    ui::DBEdit* edJong1Organ;
    ui::DBEdit* edJong1Jaar;
    ui::DBEdit* edJong1Ring;
    ui::DBEdit* edJong2Organ;
    ui::DBEdit* edJong2Jaar;
    ui::DBEdit* edJong2Ring;
    QPushButton* bbZoekenJong1;
    QPushButton* bbZoekenJong2;
    QPushButton* bbVerwijderJong1;
    QPushButton* bbVerwijderJong2;
    QPushButton* bbJong1;
    QPushButton* bbJong2;
    ui::DBEdit* DBEdit9;
    QPushButton* bbBerekenDatums;
    QPushButton* bbVerwijderen;
    ui::DBGrid* DBGrid1;
    ui::DBNavigator* DBNavigator2;
    QPushButton* bbOK;
    QPushButton* bbOpslaan;
    QPushButton* bbAnnuleren;

    void done(int r) override;

protected:
    void showEvent(QShowEvent* e) override;
    void hideEvent(QHideEvent* e) override;

private:
    struct JongEdits {
        QGroupBox* groep;
        ui::DBEdit* organ;
        ui::DBEdit* jaar;
        ui::DBEdit* ring;
        breeding::Ring oud;
        breeding::Ring Nu() const;
        void Leeg(db::Dataset& kweek) const;
    };
    JongEdits& Jong(int jong) { return jong == 1 ? jong1_ : jong2_; }
    void ToonKoppel();
    void ToonRonde();
    void Settle();
    void FocusVeranderd(const ui::FocusWissel& w);
    void ZetJongJaar(int jong);
    breeding::RondeSleutel Huidig() const;
    QString rondenr_;
    JongEdits jong1_{}, jong2_{};
    ui::FocusVolger focus_;
    int luisterKoppels_ = 0, luisterKweek_ = 0;
    std::function<void(db::Dataset&)> vorigeBeforePost_;
    bool controleAan_ = false;
};

extern TfmKweekOnd* fmKweekOnd;
