#pragma once

// The diary window: a month grid selects a day; the list shows the entries
// of that day, week or month by status and category; below it the current
// entry is edited (text, category, status, rich-text description); on the
// right the birds of the entry. Always shown modally after ShowHandeling.

#include <QDate>
#include <QDialog>
#include <QStringList>

#include <array>
#include <functional>
#include <memory>

#include "diary/Dagboek.h"

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QStatusBar;
class QTextEdit;
class TMaandKeuze;
class TMaandRooster;
class TRadioGroup;
class TRijkeTekstLink;

namespace print {
class Canvas;
}

namespace ui {
class DBEdit;
class DBGrid;
class FieldLink;
}  // namespace ui

class TfmDagboek : public QDialog {
    Q_OBJECT
public:
    explicit TfmDagboek(QWidget* parent = nullptr);
    ~TfmDagboek() override;

    // Prepares the window on a day and, when it is in the list, on entry nr
    // of that day (and on the bird of that entry with the given ring).
    void ShowHandeling(int nr, int duifJaar, const QDate& datum, const QString& duifOrgan, const QString& duifRing,
                       int statusIndex);
    void GaNaarDatum(const QDate& d);
    QDate GetDatum();
    void ToonMaand(int jaar, int maand);
    void NieuweHandeling();
    void Opslaan();
    void Verwijderen();
    void ControleerBewerkbaar();
    void SetBewerkbaar(bool on);
    void ToonAantalDuiven();

    // Categories
    void VulCategorieen();
    void ToonCategorie();
    void CategorieGekozen(int index);

    // Birds
    void DuifToevoegen();
    void DuifVerwijderen();
    void AlleDuivenVerwijderen();
    void SelectieToevoegen();

    // Calendars: 0 the month shown, 1 the week of the selected day; drawn
    // into the preview and printed on request.
    void KalenderVoorbeeld(int soort);
    void KalenderAfdrukken(int soort);

    // Moving and copying
    void HandelingVerplaatsen();
    void HandelingCopieren();

    // The current entry's key (invalid when there is none).
    diary::Sleutel Huidige() const;
    const diary::DagboekFilter& Filter() const { return filter_; }
    const std::array<bool, 32>& DagMarkering() const;

    QLabel* lbDatum;
    TMaandRooster* StringGrid1;
    QLineEdit* edDagboekDatum;
    QPushButton* bbVandaag;
    TMaandKeuze* keuze;
    QComboBox* cbDagSelectie;
    QComboBox* cbStatusSelectie;
    QComboBox* cbCategorieFilter;
    QPushButton* bbMaandOverzicht;
    QPushButton* bbWeekKalender;
    QPushButton* bbToevoegen;
    QPushButton* bbVerwijderen;
    QPushButton* bbOpslaan;
    ui::DBGrid* DBGrid2;
    ui::DBEdit* dbeHandeling;
    QComboBox* cbCategorie;
    TRadioGroup* dbrgStatus;
    QTextEdit* richedOmschrijving;
    QPushButton* bbDuifToevoegen;
    QPushButton* bbDuifVerwijderen;
    QPushButton* bbVerwijderAlleDuiven;
    QPushButton* bbSelectieToevoegen;
    ui::DBGrid* DBGrid1;
    QStatusBar* StatusBar1;
    QMenu* mnBewerken;
    QAction* mnHandelingVerplaatsen;
    QAction* mnHandelingCopieren;
    QAction* pmHandelingVerplaatsen;
    QAction* pmHandelingCopieren;

    void done(int r) override;

    // Lets the user choose one bird (the pigeon search): 1 chosen (in duif),
    // 0 the search found nothing, -1 cancelled.
    static inline std::function<int(diary::Duif& duif)> ZoekDuif;

protected:
    void showEvent(QShowEvent* e) override;

private:
    void FormActivate();
    void FormClose();
    void OpenTabellen();
    void Herlees(const diary::Sleutel& op);
    void LaadOmschrijving();
    void LaadStatus();
    void Gewijzigd();
    void TekenKalender(print::Canvas& c, int soort);

    int statusKeuze_ = 2;
    int kalenderDag_ = 1;
    int kalenderMaand_ = 1;
    int kalenderJaar_ = 2000;
    QStringList categorieSleutels_;
    diary::DagboekFilter filter_;
    diary::Sleutel laatste_;
    int luister_ = 0;
    bool laden_ = false;
    std::unique_ptr<TRijkeTekstLink> omschrijvingLink_;
};

extern TfmDagboek* fmDagboek;
