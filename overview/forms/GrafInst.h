#pragma once

// "Instellingen" of the pigeon sheet: the three diary categories whose
// entries the sheet marks in its lanes, and the colour of its line. The
// choices are kept as category keys, so a category added later does not
// shift them.

#include <QColor>
#include <QDialog>
#include <array>

class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;

class TfmGrafiekInstellingen : public QDialog {
    Q_OBJECT
public:
    explicit TfmGrafiekInstellingen(QWidget* parent = nullptr);

    // Fills the lists from the diary categories and applies the stored choices.
    void LoadInstellingen();
    void SaveInstellingen();
    // The shown name of the chosen category of list k (0..2); empty for none.
    QString Categorie(int k) const;
    QString CategorieSleutel(int k) const;  // the chosen category's stored key; empty for none
    QColor LijnKleur() const { return kleur_; }
    void SetLijnKleur(const QColor& kleur);

    QGroupBox* gbKleurinstellingen;
    QPushButton* pnLijnKleur;
    QGroupBox* gbDagboekcategorien;
    std::array<QComboBox*, 3> cbCategorie{};
    QPushButton* BitBtn1;

protected:
    void showEvent(QShowEvent* e) override;
    void hideEvent(QHideEvent* e) override;

private:
    QColor kleur_ = Qt::black;
};

extern TfmGrafiekInstellingen* fmGrafiekInstellingen;
