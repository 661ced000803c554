/*
 * Declares the four dialogs of the address book, which work together through the global pointers
 * at the end. The list form stays in front: its buttons open the edit, search and print dialogs,
 * which are kept alive and filled in again on each use. Their widgets are public, so other code
 * can set a field beforehand and read it back after the dialog has closed.
 */
#pragma once

// The address book: the list with its selections by role, the edit form,
// the search dialog and the print dialog of the address list.

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class TRadioGroup;

namespace ui {
class DBEdit;
class DBGrid;
class DBMemo;
class DBComboBox;
class DBCheckBox;
}  // namespace ui

class TfmAdressen : public QDialog {
    Q_OBJECT
public:
    explicit TfmAdressen(QWidget* parent = nullptr);

    void SetSelectie();
    void Toevoegen();
    void Bewerken();
    void Verwijderen();
    void Zoeken();

    TRadioGroup* rgSelectie;
    ui::DBGrid* DBGrid1;
    // Opens fmAdresOnd for a new address; a name that already exists is refused with a message and
    // adds no row.
    QPushButton* bbToevoegen;
    QPushButton* bbVerwijderen;
    QPushButton* bbBewerken;
    QPushButton* bbAfdrukken;
    QPushButton* bbZoeken;

    // In QDialog both accept() and reject() end in done(), so this override sees either way of
    // closing. After reject() the address table must no longer be filtered.
    void done(int r) override;

protected:
    void showEvent(QShowEvent* e) override;

private:
    void Kolommen();
    void ToonBewerken(const QString& caption);
};

class TfmAdresOnd : public QDialog {
    Q_OBJECT
public:
    explicit TfmAdresOnd(QWidget* parent = nullptr);

    ui::DBEdit* dbeNaam;
    ui::DBEdit* dbeAdres;
    ui::DBEdit* dbePostcode;
    ui::DBEdit* dbePlaats;
    ui::DBEdit* dbeLand;
    ui::DBEdit* dbeTel;
    ui::DBEdit* dbeFax;
    ui::DBEdit* dbeMobiel;
    ui::DBEdit* dbeEmail;
    ui::DBEdit* dbeCity;
    ui::DBComboBox* dbcGeslacht;
    ui::DBMemo* dbmAantekeningen;
    ui::DBCheckBox* cbKoper;
    ui::DBCheckBox* cbVerkoper;
    ui::DBCheckBox* cbKweker;
    QPushButton* bbOK;
    QPushButton* bbAnnuleren;

    void Koppel();
    void reject() override;

protected:
    void showEvent(QShowEvent* e) override;
};

class TfmZoekAdres : public QDialog {
    Q_OBJECT
public:
    explicit TfmZoekAdres(QWidget* parent = nullptr);
    QString GetZoekTekst() const;
    int GetZoekModus() const { return modus_; }

    QLineEdit* edZoekTekst;
    QPushButton* bbZoekEerste;
    QPushButton* bbZoekVolgende;
    QPushButton* bbAnnuleren;

private:
    // Starts at 0 and is read through GetZoekModus() once the dialog has closed.
    int modus_ = 0;
};

class TfmAdressenAfdrukken : public QDialog {
    Q_OBJECT
public:
    explicit TfmAdressenAfdrukken(QWidget* parent = nullptr);

    QLineEdit* edKopregel1;
    QLineEdit* edKopregel2;
    QPushButton* bbOK;
    QPushButton* bbAnnuleren;
};

extern TfmAdressen* fmAdressen;
extern TfmAdresOnd* fmAdresOnd;
extern TfmZoekAdres* fmZoekAdres;
extern TfmAdressenAfdrukken* fmAdressenAfdrukken;
