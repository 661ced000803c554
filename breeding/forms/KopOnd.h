#pragma once

// The pair form: adds a breeding pair or edits the current one of the data
// module's pair table (key, parents, pairing date, breed), shows the
// pedigree of the pair's planned young and, on OK, writes the pair's box
// into both parents' pigeon records.

#include <QDialog>

#include "breeding/forms/KweekVormHulp.h"
#include "platform/ui/Vorm.h"

class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;

namespace ui {
class DBComboBox;
class DBEdit;
}  // namespace ui

class TfmKopOnd : public QDialog {
    Q_OBJECT
public:
    explicit TfmKopOnd(QWidget* parent = nullptr);
    ~TfmKopOnd() override;

    // 0: add a new pair at the next showing; any other value: edit the current pair.
    void SetModus(int modus) { modus_ = modus; }
    int Modus() const { return modus_; }
    // The breeding year of a new pair (completed when used).
    void SetKweekJaar(const QString& jaar) { nieuwJaar_ = jaar; }

    void ToonKoppel();
    void SleutelVerlaten();
    void bbZoekenVaderClick();
    void bbZoekenMoederClick();
    void bbProFormaClick();
    void bbOKClick();
    void bbAnnulerenClick();
    void VerwijderJongeDuif();

    QGroupBox* gbKoppelKey;
    QLineEdit* edKweekJaar;
    QLineEdit* meBaknr;
    QLineEdit* edKoppelnr;
    ui::DBEdit* edVaOrgan;
    ui::DBEdit* edVaJaar;
    ui::DBEdit* edVaRing;
    ui::DBEdit* edMoeOrgan;
    ui::DBEdit* edMoeJaar;
    ui::DBEdit* edMoeRing;
    QPushButton* bbZoekenVader;
    QPushButton* bbZoekenMoeder;
    TDatumPaneel* pnKoppeldatum;
    ui::DBComboBox* dbcRas;
    QPushButton* bbProForma;
    QPushButton* bbOK;
    QPushButton* bbAnnuleren;

    void done(int r) override;

protected:
    void showEvent(QShowEvent* e) override;
    void hideEvent(QHideEvent* e) override;

private:
    void Activeer();
    void FocusVeranderd(const ui::FocusWissel& w);
    void ZoekOuder(int geslacht, bool vader);
    void VulRassen();
    ui::FocusVolger focus_;
    int modus_ = 1;
    QString nieuwJaar_;
    int luister_ = 0;
};

extern TfmKopOnd* fmKopOnd;
