/*
 * Cuts a text into lines and prints such lines down three columns a page. PrintLijst keeps a
 * PrintJob on its stack, so an exception while drawing unwinds into the destructor, which aborts
 * the document; Klaar, called after the last line, ends it normally.
 */
#include "lists/Lijsten.h"

#include "platform/print/Canvas.h"

namespace lists {

PrintJob::PrintJob(print::Canvas& canvas) : canvas_(canvas) { canvas_.BeginDoc(QStringLiteral("Veldrinax")); }

PrintJob::~PrintJob() {
    if (!klaar_ && canvas_.Printing()) canvas_.Abort();
}

void PrintJob::Klaar() {
    // Set before EndDoc, so an EndDoc that throws is not followed by an Abort.
    klaar_ = true;
    canvas_.EndDoc();
}

QStringList TekstRegels(const QString& tekst) {
    QStringList regels;
    qsizetype begin = 0;
    const qsizetype n = tekst.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = tekst.at(i);
        if (c != u'\n' && c != u'\r') continue;
        regels << tekst.mid(begin, i - begin);
        // CR LF is one break: without this skip an empty line would follow each line of such a
        // text.
        if (c == u'\r' && i + 1 < n && tekst.at(i + 1) == u'\n') ++i;
        begin = i + 1;
    }
    if (begin < n) regels << tekst.mid(begin);
    return regels;
}

void PrintLijst(print::Canvas& canvas, const QStringList& regels) {
    canvas.SetOrientation(print::Orientation::Portrait);
    canvas.SetFont({QStringLiteral("Courier New"), 10, print::fsNone, Qt::black});
    PrintJob job(canvas);
    // The page size counts once the job has started.
    const float eenheidY = float(canvas.PageHeight()) / 290.0f;
    const float eenheidX = float(canvas.PageWidth()) / 196.0f;
    int rij = 0;
    int kolom = 1;
    for (const QString& regel : regels) {
        ++rij;
        if (rij > 64) {
            ++kolom;
            if (kolom > 3) {
                canvas.NewPage();
                kolom = 1;
            }
            rij = 4;
        }
        const int x = int(float(kolom - 1) * 70.0f * eenheidX + 3.0f * eenheidX);
        const int y = int(float(rij) * 4.25f * eenheidY + 3.0f * eenheidY);
        if (!regel.isEmpty()) canvas.TextOut(x, y, regel);
    }
    job.Klaar();
}

}  // namespace lists
