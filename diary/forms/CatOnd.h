#pragma once

// The diary categories: the small dialog that takes a name (adding or
// renaming) and the maintenance window with its list.

#include <QDialog>

class QLineEdit;
class QPushButton;

namespace ui {
class DBGrid;
}

class TfmToevoegenCategorie : public QDialog {
    Q_OBJECT
public:
    explicit TfmToevoegenCategorie(QWidget* parent = nullptr);
    // 0 add (empty edit), 1 rename (the caller fills the edit).
    void SetModus(int modus) { modus_ = modus; }

    QLineEdit* edCategorie;
    QPushButton* bbOK;

protected:
    void showEvent(QShowEvent* e) override;

private:
    int modus_ = 0;
};

// Asks a name in the add dialog; false when it was cancelled.
bool VraagCategorie(int modus, QString& naam);

class TfmCategorieOnderhoud : public QDialog {
    Q_OBJECT
public:
    explicit TfmCategorieOnderhoud(QWidget* parent = nullptr);

    void Toevoegen();
    void BewerkCategorie();
    void Verwijderen();

    ui::DBGrid* DBGrid1;
    QPushButton* bbToevoegen;
    QPushButton* bbBewerken;
    QPushButton* bbVerwijderen;

protected:
    void showEvent(QShowEvent* e) override;
};

// "Categorie bestaat al!"
void MeldCategorieBestaat();

extern TfmToevoegenCategorie* fmToevoegenCategorie;
extern TfmCategorieOnderhoud* fmCategorieOnderhoud;
