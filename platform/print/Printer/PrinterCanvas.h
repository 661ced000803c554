#pragma once

// The program's printer: a printer of the system (through CUPS) or a PDF
// file. One instance serves the whole run; the printer chosen in the print
// dialog and the orientation stay in force for later prints.
//
// A PDF is written to a temporary file beside the chosen name and renamed
// over it when the job ends; a failed or dropped job leaves nothing under
// that name.

#include <QStringList>
#include <memory>

#include "platform/print/PainterCanvas.h"
#include "platform/print/Printer.h"

class QPrinter;

namespace fs {
class ReplacementFile;
}

namespace print {

class PrinterCanvas : public PainterCanvas {
public:
    // Starts on the system's default printer, or on PDF when there is none.
    PrinterCanvas();
    ~PrinterCanvas() override;
    PrinterCanvas(const PrinterCanvas&) = delete;
    PrinterCanvas& operator=(const PrinterCanvas&) = delete;

    // The installed printers of the system and its default one (may be empty).
    static QStringList SystemPrinters();
    static QString DefaultPrinter();

    // Chooses a printer of the system with its default settings.
    void SelectPrinter(const QString& name);
    // Chooses output to a PDF file; the file name is given per job.
    void SelectPdf();
    bool IsPdf() const { return pdf_; }
    const QString& PrinterName() const { return name_; }   // empty for PDF
    void SetPdfFile(const QString& path) { pdfFile_ = path; }
    const QString& PdfFile() const { return pdfFile_; }

    // The Qt printer, for the system's page set-up dialog.
    QPrinter* QtPrinter() { return printer_.get(); }

    void BeginDoc(const QString& title) override;
    void NewPage() override;
    void EndDoc() override;
    void Abort() override;
    void SetOrientation(Orientation o) override;
    Orientation GetOrientation() const override;
    int PageWidth() const override;
    int PageHeight() const override;

protected:
    QPainter* Painter() override { return &painter_; }
    QPaintDevice* Device() override;

private:
    void MakePrinter();
    void DropJob();
    [[noreturn]] void Fail(const QString& message);

    std::unique_ptr<QPrinter> printer_;
    QPainter painter_;
    bool pdf_ = false;
    QString name_;
    QString pdfFile_;
    std::unique_ptr<fs::ReplacementFile> pdfTemp_;  // the PDF being written, beside its name
};

// The system printer itself (created on first use, destroyed with the application).
PrinterCanvas& SystemPrinter();

// Makes SystemPrinter() the canvas behind print::Printer(). Every file that
// includes this header installs it, so a program that links the printer
// target prints to the system printer without further set-up.
bool UseSystemPrinter();
inline const bool systemPrinterInUse = UseSystemPrinter();

// The text of the PDF entry in the list of printers.
QString PdfPrinterText();

}  // namespace print
