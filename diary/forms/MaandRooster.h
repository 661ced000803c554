#pragma once

// The month grid of the diary window and of its date picker: a row of day
// names, then the days of the month in six week rows, Monday first.
// Weekend columns are darker, the selected day is white on blue and a
// marked day (one with entries) is bold red.

#include <QDate>
#include <QTableWidget>

#include <array>

class QComboBox;
class QLineEdit;
class QPushButton;

class TMaandRooster : public QTableWidget {
    Q_OBJECT
public:
    explicit TMaandRooster(QWidget* parent, const QString& name);

    // Fills the grid for the month: day n goes to column (w1 + n - 2) mod 7
    // and row (w1 + n + 5) div 7, w1 being the weekday of the 1st.
    void VulKalender(int jaar, int maand);
    void SetGekozenDag(int dag);
    void SetMarkering(const std::array<bool, 32>& markering);
    const std::array<bool, 32>& Markering() const { return markering_; }
    // The day in a cell; 0 for the names row and empty cells.
    int DagIn(int rij, int kolom) const;
    // The cell that holds the day (row, column), or (-1, -1).
    QPoint CelVan(int dag) const;

signals:
    // The user chose a day.
    void DagGekozen(int dag);

private:
    void Kleur();
    int gekozen_ = 0;
    std::array<bool, 32> markering_{};
};

// The month and year choice beside a month grid: the month list, the year
// edit with previous and next year, and previous and next month (January
// back to December of the year before and the other way round). Every
// change with a year of four characters asks to show that month; typing
// the year does so only when typing is followed.
class TMaandKeuze : public QWidget {
    Q_OBJECT
public:
    TMaandKeuze(QWidget* parent, bool volgTypen);

    void Zet(int jaar, int maand);
    int Maand() const;  // 1..12
    // The year edit's number; a text of four characters that is not a
    // number raises the conversion error.
    int Jaar() const;

    QComboBox* cbMaand;
    QPushButton* bbJaarEerder;
    QLineEdit* edJaar;
    QPushButton* bbJaarLater;
    QPushButton* bbMaandEerder;
    QPushButton* bbMaandLater;

signals:
    void Tonen(int jaar, int maand);

private:
    void Toon();
};
