/*
 * Runs print jobs through one QPrinter and one QPainter, to a system printer or to a PDF. Choosing
 * a printer builds a new QPrinter; BeginDoc opens the painter on it, NewPage and EndDoc do nothing
 * unless a job runs, and DropJob is the way out for aborts and for failures once the painter was
 * to open. For a PDF the painter writes to a replacement file, which EndDoc commits to the chosen
 * name after the painter has ended.
 */
#include "platform/print/Printer/PrinterCanvas.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QPageLayout>
#include <QPrinter>
#include <QPrinterInfo>

#include "platform/fs/PathText.h"
#include "platform/fs/Replace.h"

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace print {

namespace {
constexpr int PdfResolution = 600;

// Why the PDF's file takes no more: Qt's PDF engine keeps the cause of a
// write that failed to itself, so the disk is asked again with a block
// written past the end of the same file, which is taken back at once. A
// read or write error when the disk takes it now.
QString DiskCause(fs::ReplacementFile* pdf) {
    const int fd = pdf ? pdf->File().handle() : -1;
    struct stat st {};
    if (fd < 0 || ::fstat(fd, &st) != 0) return fs::Cause(EIO);
    const QByteArray block(64 * 1024, '\0');
    errno = 0;
    const ssize_t written = ::pwrite(fd, block.constData(), size_t(block.size()), st.st_size);
    // A short write leaves errno at 0 and counts as a full disk: 4096 of the 65536 bytes gives
    // ENOSPC, while all 65536 gives EIO.
    const int refused = written == block.size() ? EIO : errno != 0 ? errno : ENOSPC;
    if (written > 0 && ::ftruncate(fd, st.st_size) != 0) return fs::Cause(errno);
    return fs::Cause(refused);
}

QString NotWritten(const QString& file, const QString& cause) {
    return QStringLiteral("Het bestand kan niet worden geschreven (%1):\n").arg(cause) + fs::Shown(file);
}

PrinterCanvas*& Instance() {
    static PrinterCanvas* printer = nullptr;
    return printer;
}
void DeleteInstance() {
    delete Instance();
    Instance() = nullptr;
}
}  // namespace

QString PdfPrinterText() { return QStringLiteral("PDF-bestand"); }

QStringList PrinterCanvas::SystemPrinters() { return QPrinterInfo::availablePrinterNames(); }

QString PrinterCanvas::DefaultPrinter() { return QPrinterInfo::defaultPrinterName(); }

PrinterCanvas::PrinterCanvas() {
    const QString def = DefaultPrinter();
    if (def.isEmpty())
        SelectPdf();
    else
        SelectPrinter(def);
}

PrinterCanvas::~PrinterCanvas() { DropJob(); }

void PrinterCanvas::MakePrinter() {
    // The painter may still be active on the old QPrinter, so the job must go before that object
    // is replaced.
    if (Printing()) DropJob();
    if (pdf_) {
        printer_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
        printer_->setOutputFormat(QPrinter::PdfFormat);
        printer_->setResolution(PdfResolution);
        // The layout starts afresh at portrait, so SetOrientation has to come after SelectPdf to
        // have effect.
        printer_->setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                            QMarginsF(5, 5, 5, 5), QPageLayout::Millimeter));
    } else {
        const QPrinterInfo info = QPrinterInfo::printerInfo(name_);
        // An unknown name still gets a QPrinter, so printer_ is not null for the page queries;
        // BeginDoc is what refuses the name.
        printer_ = info.isNull() ? std::make_unique<QPrinter>(QPrinter::HighResolution)
                                 : std::make_unique<QPrinter>(info, QPrinter::HighResolution);
        printer_->setOutputFormat(QPrinter::NativeFormat);
        if (info.isNull()) printer_->setPrinterName(name_);
    }
}

void PrinterCanvas::SelectPrinter(const QString& name) {
    pdf_ = false;
    name_ = name;
    MakePrinter();
}

void PrinterCanvas::SelectPdf() {
    pdf_ = true;
    name_.clear();
    MakePrinter();
}

QPaintDevice* PrinterCanvas::Device() { return printer_.get(); }

void PrinterCanvas::SetOrientation(Orientation o) {
    printer_->setPageOrientation(o == Orientation::Landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
}

Orientation PrinterCanvas::GetOrientation() const {
    return printer_->pageLayout().orientation() == QPageLayout::Landscape ? Orientation::Landscape
                                                                           : Orientation::Portrait;
}

// Counts the area inside the margins in device pixels: portrait A4 is 210 mm wide, less 5 mm on
// either side, which at 600 dpi is about 4720.
int PrinterCanvas::PageWidth() const { return printer_->pageLayout().paintRectPixels(printer_->resolution()).width(); }

int PrinterCanvas::PageHeight() const {
    return printer_->pageLayout().paintRectPixels(printer_->resolution()).height();
}

// The caller builds the message first, because DiskCause needs the temporary file that DropJob
// deletes.
void PrinterCanvas::Fail(const QString& message) {
    DropJob();
    throw PrintError(message);
}

void PrinterCanvas::BeginDoc(const QString& title) {
    if (Printing()) DropJob();   // a job that was never ended
    printer_->setDocName(title);
    printer_->setCreator(QStringLiteral("Veldrinax"));
    if (pdf_) {
        if (pdfFile_.isEmpty()) throw PrintError(QStringLiteral("Er is geen PDF-bestand gekozen."));
        // Written under a name of its own beside the chosen one, which it
        // takes only when the document is whole. What an earlier print to
        // the same file left when it was cut off goes first, unless that
        // print still runs.
        const QString chosen = fs::FinalTarget(pdfFile_);
        if (!chosen.isEmpty())
            fs::RemoveLeftovers(QFileInfo(chosen).absolutePath(), fs::PrintName(), QFileInfo(chosen).fileName());
        // Held in a local until it proves open, so a refusal leaves pdfTemp_ empty and needs no
        // DropJob.
        auto temp = std::make_unique<fs::ReplacementFile>(pdfFile_, fs::PrintName());
        if (!temp->IsOpen()) throw PrintError(NotWritten(pdfFile_, temp->Error()));
        pdfTemp_ = std::move(temp);
        printer_->setOutputFileName(pdfTemp_->Path());
    } else {
        // Looked up again for each job, since a printer can vanish after it was chosen.
        if (QPrinterInfo::printerInfo(name_).isNull())
            throw PrintError(QStringLiteral("De printer \"%1\" is niet gevonden.").arg(name_));
    }
    if (!painter_.begin(printer_.get())) {
        if (pdf_) Fail(NotWritten(pdfFile_, DiskCause(pdfTemp_.get())));
        Fail(QStringLiteral("De printer \"%1\" kan niet afdrukken.").arg(name_));
    }
    // A newly opened painter has default font, pen and brush, so what was applied to the previous
    // one no longer counts.
    PainterReset();
    StartDocument(title);
}

void PrinterCanvas::NewPage() {
    if (!Printing()) return;
    if (!printer_->newPage()) {
        if (pdf_) Fail(QStringLiteral("Er kan geen nieuwe bladzijde worden begonnen (%1).").arg(DiskCause(pdfTemp_.get())));
        Fail(QStringLiteral("Er kan geen nieuwe bladzijde worden begonnen."));
    }
    PainterReset();
    NextPage();
}

void PrinterCanvas::EndDoc() {
    if (!Printing()) return;
    // If the job then fails, Fail reaches StopDocument a second time through DropJob, so that call
    // must bear repeating.
    StopDocument();
    const bool ended = painter_.end();
    if (!ended || printer_->printerState() == QPrinter::Error) {
        if (pdf_) Fail(NotWritten(pdfFile_, DiskCause(pdfTemp_.get())));
        Fail(QStringLiteral("Afdrukken op de printer \"%1\" is mislukt.").arg(name_));
    }
    if (pdf_ && pdfTemp_) {
        // Moved out of the member so that pdfTemp_ is empty whether Commit succeeds or throws.
        const std::unique_ptr<fs::ReplacementFile> temp = std::move(pdfTemp_);
        QString error;
        if (!temp->Commit(fs::Durability::Durable, &error)) throw PrintError(NotWritten(pdfFile_, error));
    }
}

void PrinterCanvas::Abort() { DropJob(); }

void PrinterCanvas::DropJob() {
    // The abort comes before the painter ends, as ending it first would complete the job. The
    // temporary file goes after that, when Qt has finished with it. With no job open, this part is
    // skipped.
    if (painter_.isActive()) {
        printer_->abort();
        painter_.end();
    }
    pdfTemp_.reset();  // an unfinished PDF goes
    StopDocument();
}

namespace {
Canvas& SystemPrinterCanvas() { return SystemPrinter(); }
}  // namespace

bool UseSystemPrinter() {
    // Stores the function without calling it, because this runs during static initialization,
    // before an application object exists that a QPrinter could rely on.
    print::InstallSystemPrinter(&SystemPrinterCanvas);
    return true;
}

PrinterCanvas& SystemPrinter() {
    if (!Instance()) {
        Instance() = new PrinterCanvas;
        // Qt runs this when the application object is destroyed, so the printer does not outlive
        // it.
        qAddPostRoutine(DeleteInstance);
    }
    return *Instance();
}

}  // namespace print
