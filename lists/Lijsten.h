#pragma once

// The text lists that the list viewer shows: their lines as the viewer
// counts them, and the print of those lines in three newspaper columns a
// page.

#include <QString>
#include <QStringList>

namespace print {
class Canvas;
}

namespace lists {

// A print job on the canvas: begun with the job title "Veldrinax", ended by
// Klaar; dropped when it goes without (an error half way).
class PrintJob {
public:
    explicit PrintJob(print::Canvas& canvas);
    ~PrintJob();
    PrintJob(const PrintJob&) = delete;
    PrintJob& operator=(const PrintJob&) = delete;
    void Klaar();

private:
    print::Canvas& canvas_;
    bool klaar_ = false;
};

// The lines of a text as the viewer shows them without word wrap: the text
// between two line breaks (CR LF, LF or CR); an empty last line after the
// final line break does not count, and an empty text has no lines.
QStringList TekstRegels(const QString& tekst);

// Prints the lines in Courier New 10 pt, portrait, under the job title
// "Veldrinax": three columns 70 units apart from 3 units at the left, rows
// 4.25 units apart, on a page of 196 x 290 units. Lines are drawn as they
// are (not cut, padded or wrapped).
void PrintLijst(print::Canvas& canvas, const QStringList& regels);

}  // namespace lists
