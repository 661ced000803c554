#pragma once

// The pairing-date calculator: any one date of a pair's breeding calendar
// gives all others; printed on one page. The round form uses it, without
// showing it, to fill a round's second-egg and hatch dates.

#include <QDialog>
#include <array>

#include "breeding/KoppelKalender.h"
#include "breeding/forms/KweekVormHulp.h"
#include "platform/ui/Vorm.h"

class QLabel;
class QLineEdit;
class QPushButton;

class TfmBepalingKoppeldatum : public QDialog {
    Q_OBJECT
public:
    explicit TfmBepalingKoppeldatum(QWidget* parent = nullptr);

    // The first egg as three texts. Complete: the calendar follows from it.
    // Incomplete: every date is cleared and the user is told; the getters
    // then return "".
    void SetEi1Datum(const QString& dag, const QString& maand, const QString& jaar);
    // Day, month and four-digit year run together ("03042024"); "" without a calendar.
    QString GetBroedDatum() const;
    QString GetUitDatum() const;
    void BerekenKalender();
    void PrintKalender();
    void bbBerekenClick();
    void bbPrintenClick();
    // Leaving a row with a complete date makes it the calendar's anchor.
    void RijVerlaten(int rij);

    std::array<TDatumPaneel*, 10> rijen;  // pairing, first egg .. weaning
    std::array<QLabel*, 10> weekdagen;
    QLineEdit* edAantalTotEi1;
    QPushButton* bbBereken;
    QPushButton* bbPrinten;

protected:
    void showEvent(QShowEvent* e) override;

private:
    void WisKalender();
    void FocusVeranderd(const ui::FocusWissel& w);
    breeding::KoppelKalender kalender_;
    bool bezig_ = false;
    ui::FocusVolger focus_;
};

extern TfmBepalingKoppeldatum* fmBepalingKoppeldatum;
