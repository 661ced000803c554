#pragma once

// OndLosp2du, OndPltsDu, OndLosp2 and OndPlts: the four edit dialogs of a
// release point or place. The chooser puts the row into insert or edit
// state and shows the dialog of its edition; OK posts (a refused post
// leaves the dialog open), Annuleren and any other way of closing cancel.
// The longitude/latitude dialogs edit the angles with their sign buttons,
// the grid dialogs grid X and Y.

#include <QDialog>

class QPushButton;

namespace db {
class DataSource;
class Dataset;
}  // namespace db

namespace ui {
class DBEdit;
class DBText;
}  // namespace ui

namespace flightlines {

class OnderhoudVenster : public QDialog {
    Q_OBJECT
public:
    void bbOKClick();
    void bbAnnulerenClick();
    // The sign of the latitude (Button1) and of the longitude (Button2).
    void Button1Click();
    void Button2Click();

    ui::DBEdit* DBEdit1 = nullptr;
    QPushButton* bbOK;
    QPushButton* bbAnnuleren;
    // Only in the longitude/latitude dialogs.
    QPushButton* Button1 = nullptr;
    QPushButton* Button2 = nullptr;
    ui::DBText* DBText1 = nullptr;  // XPosNeg
    ui::DBText* DBText2 = nullptr;  // YPosNeg
    ui::DBEdit* edBreedte = nullptr;
    ui::DBEdit* edLengte = nullptr;

protected:
    // naamVeld: "Losplaats" or "Plaats"; metPostcode for the places.
    OnderhoudVenster(QWidget* parent, const QString& naam, const QString& titel, db::DataSource& bron, const QString& naamVeld,
                     bool lengteBreedte, int postcodeLengte);
    void closeEvent(QCloseEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void reject() override;

private:
    void WisselTeken(const QString& veld, ui::DBEdit* hoek);
    db::Dataset& Tabel();
    db::DataSource& bron_;
    bool lengteBreedte_;
};

class TfmLosplaatsenOnderhoudDu : public OnderhoudVenster {
    Q_OBJECT
public:
    explicit TfmLosplaatsenOnderhoudDu(db::DataSource& bron, QWidget* parent = nullptr);
};

class TfmPlaatsenOnderhoudDu : public OnderhoudVenster {
    Q_OBJECT
public:
    explicit TfmPlaatsenOnderhoudDu(db::DataSource& bron, QWidget* parent = nullptr);
};

class TfmLosplaatsenOnderhoud : public OnderhoudVenster {
    Q_OBJECT
public:
    explicit TfmLosplaatsenOnderhoud(db::DataSource& bron, QWidget* parent = nullptr);
};

class TfmPlaatsenOnderhoud : public OnderhoudVenster {
    Q_OBJECT
public:
    explicit TfmPlaatsenOnderhoud(db::DataSource& bron, QWidget* parent = nullptr);
};

extern TfmLosplaatsenOnderhoudDu* fmLosplaatsenOnderhoudDu;
extern TfmPlaatsenOnderhoudDu* fmPlaatsenOnderhoudDu;
extern TfmLosplaatsenOnderhoud* fmLosplaatsenOnderhoud;
extern TfmPlaatsenOnderhoud* fmPlaatsenOnderhoud;

}  // namespace flightlines
