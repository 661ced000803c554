#pragma once

// The WHZB season settings: the flight codes per category of one season,
// shown and changed in a code table and kept in the season's file.

#include <QDialog>

#include "competitions/WhzbInstel.h"

class QPushButton;
class QTableWidget;
class QTextEdit;

class TfmWHZB_Instel : public QDialog {
    Q_OBJECT
public:
    explicit TfmWHZB_Instel(QWidget* parent = nullptr);

    // Stores the season, sets the caption and loads the season's file.
    void SetJaar(const QString& jaar);
    void LaadInstellingen();
    // Writes the table to the season's file; false (after a message) when it cannot.
    bool BewaarInstellingen();
    void BitBtn1Click();

    bool CodeInCategorie(const QString& sleutel, const QString& code) const { return tabel_.CodeInCategorie(sleutel, code); }
    bool CodeInEersteN(const QString& sleutel, const QString& code, int n) const { return tabel_.CodeInEersteN(sleutel, code, n); }
    const competitions::WhzbCodeTabel& Tabel() const { return tabel_; }

    QString Jaar;
    QTextEdit* RichEdit1;
    QTableWidget* StringGrid1;
    QPushButton* BitBtn1;

protected:
    void showEvent(QShowEvent* e) override;

private:
    void VulGrid();
    // The row labels of the season (six before 2013, eight from 2013).
    void ZetLabels();
    competitions::WhzbCodeTabel tabel_;
    bool vullen_ = false;
};

extern TfmWHZB_Instel* fmWHZB_Instel;
