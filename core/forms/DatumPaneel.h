#pragma once

// A date typed in three edits, day, month and year, as the forms ask for
// dates: a full day or month moves on to the next edit, a year of one or two
// digits is completed by the program's one year rule when the focus leaves
// the year edit for another control, and Verlaten tells when the focus leaves the whole panel
// for another widget of the window.

#include <QDate>
#include <QLineEdit>
#include <QWidget>

#include "platform/ui/Vorm.h"

class TDatumPaneel : public QWidget {
    Q_OBJECT
public:
    // Whether a dash stands between day, month and year.
    enum class Scheiding { Geen, Streepje };
    // The panel is named `naam`, its edits <prefix>DD, <prefix>MM and
    // <prefix>JJ, of the given widths (day and month the same).
    TDatumPaneel(QWidget* parent, const QString& naam, const QString& prefix, int breedteDagMaand, int breedteJaar,
                 Scheiding scheiding = Scheiding::Geen);

    QLineEdit* const DD;
    QLineEdit* const MM;
    QLineEdit* const JJ;

    // All three empty.
    bool Leeg() const;
    // The date as the program writes it ("" for an empty panel); an
    // impossible date is reported and gives "-1".
    QString Tekst() const;
    // The date; a null date for an empty panel, the program's invalid date
    // (after the warning) for an impossible one.
    QDate Datum() const;
    // How day and month are shown: with two digits, or as plain numbers.
    enum class Opmaak { TweeCijfers, Kaal };
    // Shows the date: day and month as asked, the full year; the empty date
    // empties the edits.
    void SetDatum(const QDate& datum, Opmaak opmaak = Opmaak::TweeCijfers);
    void Wis();

signals:
    void Verlaten();

protected:
    bool eventFilter(QObject* object, QEvent* event) override;

private:
    ui::FocusVolger focus_;
};
