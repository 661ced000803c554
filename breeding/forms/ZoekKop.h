#pragma once

// The pair search: finds one pair of a breeding year by box, by a parent's
// full ring or by a parent's short ring. Works on the data module's second
// pair cursor (tbZoekKoppel), which it leaves filtered and standing on the
// chosen pair; callers take the pair from there.

#include <QDialog>

#include "platform/ui/Vorm.h"

class QGroupBox;
class QLineEdit;
class QPushButton;
class QTabWidget;

namespace ui {
class DBGrid;
class DBNavigator;
}  // namespace ui

class TfmZoekKop : public QDialog {
    Q_OBJECT
public:
    explicit TfmZoekKop(QWidget* parent = nullptr);

    // The year edit's text as it is, before showing.
    void SetJaar(const QString& jaar);
    void FilterOpJaar();
    void ControleerJaar();
    void WisZoekvelden();
    void SelecteerVerkort(bool vader);
    void ZoekVolledig(bool vader);
    void ZoekBak();
    // Whether the cursor holds no pair (callers then say "Geen koppels gevonden!").
    static bool Leeg();

    QLineEdit* meJaar;
    QTabWidget* PageControl1;
    QWidget* tsDadBak;
    QWidget* tsVader;
    QWidget* tsMoeder;
    QLineEdit* meBaknr;
    QGroupBox* gbVader;
    QLineEdit* edVaderJaar;
    QLineEdit* edVaderOrgan;
    QLineEdit* edVaderRing;
    QLineEdit* edVaderJaarVerkort;
    QLineEdit* edVaderRingVerkort;
    QGroupBox* gbMoeder;
    QLineEdit* edMoederJaar;
    QLineEdit* edMoederOrgan;
    QLineEdit* edMoederRing;
    QLineEdit* edMoederJaarVerkort;
    QLineEdit* edMoederRingVerkort;
    ui::DBGrid* DBGrid1;
    ui::DBNavigator* DBNavigator1;
    QPushButton* bbOK;

    void done(int r) override;

protected:
    void showEvent(QShowEvent* e) override;

private:
    void PaginaGekozen(int index);
    void ZetIndex(int pagina);
    void FocusVeranderd(const ui::FocusWissel& w);
    QWidget* Pagina(QLineEdit*& jaar, QLineEdit*& organ, QLineEdit*& ring, QLineEdit*& kortJaar, QLineEdit*& kortRing,
                    QGroupBox*& groep, const QString& wie);
    QString kortJaar_;
    bool tonen_ = false;
    ui::FocusVolger focus_;
};

extern TfmZoekKop* fmZoekKop;
