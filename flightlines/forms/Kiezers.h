#pragma once

// OndLospl and ZoekPlaats: the two choosers of the flight-line program. The
// grid narrows while the user types; rows are added, edited and deleted
// through the edit dialogs; OK (or a double click) closes on the chosen row,
// which the caller reads through the getters.

#include <QDialog>

#include "flightlines/Locaties.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace db {
class DataSource;
class Dataset;
}  // namespace db

namespace ui {
class DBGrid;
}

namespace flightlines {

class KiesVenster : public QDialog {
    Q_OBJECT
public:
    QString GeefX();
    QString GeefY();
    QString GeefLengte();
    QString GeefBreedte();
    Positie GeefPositie();

    void FormActivate();
    void edPlaatsChange();
    void DBGrid1DblClick();
    void bbToevoegenClick();
    void bbBewerkenClick();
    virtual void bbVerwijderenClick() = 0;

    QLabel* Label1;
    QLineEdit* edPlaats;
    QPushButton* bbToevoegen;
    QPushButton* bbVerwijderen;
    QPushButton* bbBewerken;
    QPushButton* bbOK;
    ui::DBGrid* DBGrid1;

protected:
    KiesVenster(QWidget* parent, const QString& naam, const QString& titel, const QString& naamVeld, int maxLengte);
    void showEvent(QShowEvent* e) override;
    db::Dataset& Tabel();
    virtual db::DataSource& Bron() = 0;
    // The edit dialog of the edition.
    virtual QDialog* Bewerker() = 0;
    QString NaamVeld() const { return naamVeld_; }

private:
    void ToonBewerker();
    QString naamVeld_;
};

class TfmLosplaatsen : public KiesVenster {
    Q_OBJECT
public:
    explicit TfmLosplaatsen(QWidget* parent = nullptr);
    void bbVerwijderenClick() override;

protected:
    db::DataSource& Bron() override;
    QDialog* Bewerker() override;
};

class TfmZoekPlaats : public KiesVenster {
    Q_OBJECT
public:
    explicit TfmZoekPlaats(QWidget* parent = nullptr);
    void bbVerwijderenClick() override;

protected:
    db::DataSource& Bron() override;
    QDialog* Bewerker() override;
};

extern TfmLosplaatsen* fmLosplaatsen;
extern TfmZoekPlaats* fmZoekPlaats;

}  // namespace flightlines
