#pragma once

// The list viewer: a list as plain text in a fixed-pitch font, editable,
// that prints in three newspaper columns a page. Each caller puts in its
// caption and text, says whether the print button shows, and shows it.

#include <QDialog>

class QPlainTextEdit;
class QPushButton;
class QWidget;

class TfmLijstenScherm : public QDialog {
    Q_OBJECT
public:
    explicit TfmLijstenScherm(QWidget* parent = nullptr);

    // Caption, text and print button, then shown modally.
    void Toon(const QString& caption, const QString& tekst, bool afdrukken);

    // "Afdrukken": the print dialog with the printer alone, then the lines
    // as they stand in the window.
    void bbAfdrukkenClick();
    void PrintLijst();

    QWidget* Panel1;
    QPushButton* bbAfdrukken;
    QPlainTextEdit* RichEdit1;
};

extern TfmLijstenScherm* fmLijstenScherm;
