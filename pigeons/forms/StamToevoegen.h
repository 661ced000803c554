#pragma once

// The small add and edit dialogs of the master lists (pigeon codes,
// colours, country codes, breeds) and the quick addition to the address
// book. The caller sets the mode (or, for the address book, the role),
// shows the dialog modally and, when it ends with OK, reads the typed
// values. Annuleren and the close box end it with Cancel: nothing is to be
// added or changed then.

#include <QDialog>

#include "pigeons/StamLijst.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QGridLayout;

class TfmToevoegenBasis : public QDialog {
    Q_OBJECT
public:
    // 0 add, 1 edit. Sets the caption; adding empties the edits.
    void SetModus(int modus);
    int Modus() const { return modus_; }

    // The edits' texts: the key and the second value ("" when the dialog
    // has only one edit).
    virtual QString Sleutel() const;
    virtual QString Tweede() const;
    // Fills the edits (edit mode, before showing).
    virtual void SetWaarden(const QString& sleutel, const QString& tweede = {});

    QPushButton* bbOK;
    QPushButton* bbAnnuleren;

protected:
    TfmToevoegenBasis(const QString& naam, const QString& kopToevoegen, const QString& kopBewerken, QWidget* parent);
    QLineEdit* Regel(const QString& naam, const QString& label, int lengte, QLabel** labelUit = nullptr);
    void showEvent(QShowEvent* e) override;

    QList<QLineEdit*> edits_;

private:
    QString kopToevoegen_, kopBewerken_;
    int modus_ = 0;
    QGridLayout* rooster_;
};

class TfmToevoegenDuifcode : public TfmToevoegenBasis {
    Q_OBJECT
public:
    explicit TfmToevoegenDuifcode(QWidget* parent = nullptr);
    QLineEdit* edDuifCode;
    QLineEdit* edOmschrijving;
};

class TfmToevoegenKleur : public TfmToevoegenBasis {
    Q_OBJECT
public:
    explicit TfmToevoegenKleur(QWidget* parent = nullptr);
    QLineEdit* edKleur;
};

class TfmToevoegenLand : public TfmToevoegenBasis {
    Q_OBJECT
public:
    explicit TfmToevoegenLand(QWidget* parent = nullptr);
    QLineEdit* edLandcode;
    QLineEdit* edLandnaam;
};

class TfmToevoegenRas : public TfmToevoegenBasis {
    Q_OBJECT
public:
    explicit TfmToevoegenRas(QWidget* parent = nullptr);
    QLineEdit* edRas;
};

// Always in add mode ("Toevoegen aan adresboek"); the label of the name
// follows the role.
class TfmToevoegenAdres : public TfmToevoegenBasis {
    Q_OBJECT
public:
    explicit TfmToevoegenAdres(QWidget* parent = nullptr);
    // 1 "Fokker", 2 "Koper", 3 "Verkoper"; another value leaves the label.
    // Empties the name.
    void SetSoort(pigeons::AdresSoort soort);
    pigeons::AdresSoort Soort() const { return soort_; }
    QLineEdit* edNaam;
    QLabel* lbNaam;

protected:
    void showEvent(QShowEvent* e) override;

private:
    pigeons::AdresSoort soort_{};  // none until SetSoort
};

extern TfmToevoegenDuifcode* fmToevoegenDuifcode;
extern TfmToevoegenKleur* fmToevoegenKleur;
extern TfmToevoegenLand* fmToevoegenLand;
extern TfmToevoegenRas* fmToevoegenRas;
extern TfmToevoegenAdres* fmToevoegenAdres;
