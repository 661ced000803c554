#pragma once

// The pigeon search: the one dialog through which the program lets the user
// pick a bird of the pigeon file. It works on the data module's cursor
// tbZoekRing and hands its result back through that cursor's current record
// (and, with GetKeuze() 2, every record of its selection).
//
// Callers: Kies (or KiesVoorEdits for a ring typed in three edits); on
// Gekozen tbZoekRing stands on the chosen bird.

#include <QDialog>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QWidget;
class TRadioGroup;

namespace ui {
class DBGrid;
class DBNavigator;
}  // namespace ui

class TfmZoekRing : public QDialog {
    Q_OBJECT
public:
    enum Mode { ModeGewoon = 0, ModeAllesOvernemen = 1, ModePrintList = 9 };
    enum Tab { TabGaNaar = 0, TabVerkort = 1, TabUitgebreid = 2, TabTekst = 3 };

    explicit TfmZoekRing(QWidget* parent = nullptr);
    ~TfmZoekRing() override;

    // Mode 0 and choice 1; fills the code box afresh from the code table
    // with `code` chosen ("*" or a code that is not there: all codes).
    void Prepare(const QString& code);
    // Prepare, then the mode: 1 offers "Alles overnemen", 9 adds every
    // double-clicked bird to the print list "~PrtList.db" and stays open.
    void PrepareMode(const QString& code, int mode);
    // 1: the current bird of tbZoekRing; 2: every bird of its selection.
    int GetKeuze() const { return keuze_; }

    // How a pick through the search ended: Gekozen is OK with tbZoekRing on
    // the chosen bird, Geen is OK with nothing found (the caller decides
    // whether to say so), Geannuleerd is a cancel or no search at all.
    enum class Uitkomst { Geannuleerd, Geen, Gekozen };
    // Shows the search modally with the sex choice, the pigeon code ("*" for
    // all) and the mode of PrepareMode.
    static Uitkomst Kies(int geslacht, const QString& code, int mode = ModeGewoon);
    // Kies over all codes and sexes for a ring typed in three edits: the
    // chosen bird's organisation, year and ring go into the edits; a search
    // that found nothing says "Geen duiven gevonden".
    static Uitkomst KiesVoorEdits(QLineEdit* organ, QLineEdit* jaar, QLineEdit* ring);
    int Mode() const { return mode_; }

    // The selection of the tab "Uitgebreid" on tbZoekRing; false (and not
    // applied) when the year box holds no year.
    bool StartSelectie();
    // The text search of the tab "Zoekterm": marks the birds whose fields hold
    // the text and shows them.
    void ZoekTekst();

    QTabWidget* PageControl1;
    QWidget* tsGaNaar;
    QWidget* tsVerkort;
    QWidget* tsUitgebreid;
    QWidget* tsTekst;
    QLineEdit* edDuifOrgan;
    QLineEdit* edDuifJaar;
    QLineEdit* edDuifRing;
    QLineEdit* edJaarVerkort;
    QLineEdit* edRingVerkort;
    QLineEdit* meJaar;
    QLineEdit* meDuifRingKort;
    TRadioGroup* rgGeslacht;
    QComboBox* cboDuifcode;
    QPushButton* bbStartSelectie;
    QPushButton* bbAllesOvernemen;
    QLineEdit* edZoektekst;
    QPushButton* bbZoeken;
    QLabel* lbStatus;
    ui::DBGrid* DBGrid1;
    QPushButton* bbOK;
    ui::DBNavigator* DBNavigator1;
    QPushButton* bbAnnuleren;

protected:
    void showEvent(QShowEvent* e) override;
    void changeEvent(QEvent* e) override;
    void done(int result) override;
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void BuildForm();
    void FormShow();
    void BindGrid();
    void TabEnter(int tab);
    void FocusChanged(QWidget* old, QWidget* now);
    int TabOf(QWidget* w) const;
    void GaNaarRing();
    void DuifJaarExit();
    void VerkortZoeken();
    void JaarVerkortExit();
    void MeJaarExit();
    void MeDuifRingKortExit();
    void GridDblClick();
    void AllesOvernemen();
    void SchrijfZoekJaar(const QString& jaar);

    int mode_ = ModeGewoon;
    int keuze_ = 1;
    QString verkortJaar_;  // the four-digit year made from the short year box
};

extern TfmZoekRing* fmZoekRing;
