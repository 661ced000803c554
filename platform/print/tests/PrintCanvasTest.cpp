/*
 * Tests the canvases at three levels: pixels drawn on an image, entries kept by the recorder, and
 * real PDF files read back with pdftotext. The PDF tests share a fixture with a temporary folder
 * and a printer set to PDF, and check both the document and what else is left in the folder.
 * Failures are provoked with a missing folder, a full disk, a folder without write rights and
 * killed child processes. The last tests cover an unknown printer and the choice of canvas behind
 * Printer().
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFontInfo>
#include <QProcess>

#include <csignal>
#include <vector>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/print/Fonts.h"
#include "platform/print/ImageCanvas.h"
#include "platform/print/Printer/PrinterCanvas.h"
#include "platform/print/RecordingCanvas.h"
#include "testsupport/Beperkingen.h"
#include "testsupport/TempFolder.h"

namespace {

// Gives an empty string when pdftotext cannot be started, so the checks on the text then fail
// instead of passing unnoticed.
QString PdfText(const QString& pdf) {
    QProcess p;
    p.start("pdftotext", {"-layout", pdf, "-"});
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Rows of the picture that hold a pixel darker than mid-grey.
std::pair<int, int> InkRows(const QImage& img) {
    // Both stay at -1 when the picture has no dark pixel.
    int first = -1, last = -1;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (qGray(img.pixel(x, y)) < 128) {
                if (first < 0) first = y;
                last = y;
                // One dark pixel settles the row, so the rest of it is skipped.
                break;
            }
    return {first, last};
}

}  // namespace

TEST(PrintFonts, NamesOfThePagesMapToInstalledFaces) {
    struct Case { const char* name; const char* family; } cases[] = {
        {"Arial", "Liberation Sans"},          {"Courier New", "Liberation Mono"},
        {"Times New Roman", "Liberation Serif"}, {"Orator10 BT", "Liberation Mono"},
        {"Wingdings", "Liberation Mono"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(print::FontFamily(c.name), c.family) << c.name;
        print::Font f;
        f.name = c.name;
        // The face is really there: the font database resolves to it.
        EXPECT_EQ(QFontInfo(print::MakeFont(f)).family(), c.family) << c.name;
    }
}

TEST(PrintImageCanvas, TextHangsFromItsTopLeftAndShapesFill) {
    QImage img(400, 300, QImage::Format_RGB32);
    img.fill(Qt::white);
    {
        // The canvas lives in its own block so that it is gone before the picture is read.
        print::ImageCanvas c(img);
        c.SetFont({"Courier New", 20, print::fsBold, Qt::black});
        EXPECT_GT(c.TextWidth("WWWW"), c.TextWidth("WW"));
        c.TextOut(10, 100, "Hi there");
        c.SetBrush({Qt::red, true});
        c.FillRect(300, 10, 350, 60);
    }
    // The red rectangle is cut off here because it would count as ink: qGray of pure red is 255 *
    // 11 / 32 = 87, below 128, and its top row 10 would break the check on the text.
    const auto [first, last] = InkRows(img.copy(0, 0, 290, 300));
    EXPECT_GE(first, 100);   // nothing above the top of the text
    EXPECT_LT(last, 100 + 40);
    EXPECT_EQ(img.pixelColor(320, 30), QColor(Qt::red));
    // Ten pixels right of the rectangle's edge at 350, so the fill must not have spilled over.
    EXPECT_EQ(img.pixelColor(360, 30), QColor(Qt::white));
}

TEST(PrintRecordingCanvas, LandscapeSwapsThePageAndPagesAreCounted) {
    print::RecordingCanvas c(4800, 6800);
    c.SetOrientation(print::Orientation::Landscape);
    EXPECT_EQ(c.PageWidth(), 6800);
    EXPECT_EQ(c.PageHeight(), 4800);
    c.BeginDoc("Veldrinax");
    c.TextOut(1, 2, "a");
    c.NewPage();
    c.TextOut(1, 2, "b");
    c.EndDoc();
    EXPECT_EQ(c.Pages(), 2);
    EXPECT_EQ(c.Texts(2), QStringList{"b"});
    EXPECT_TRUE(c.Ended());
}

class PdfPrinter : public ::testing::Test {
protected:
    // Declared before the printer and so destroyed after it: a job still open is dropped while its
    // folder exists.
    testsupport::TempFolder folder;
    print::PrinterCanvas printer;
    // The constructor may have picked the default system printer, so PDF is chosen before a test
    // can print.
    void SetUp() override { printer.SelectPdf(); }
};

TEST_F(PdfPrinter, WritesTheDocumentUnderTheChosenNameOnly) {
    const QString pdf = folder.File("lijst.pdf");
    printer.SetPdfFile(pdf);
    printer.SetOrientation(print::Orientation::Portrait);
    EXPECT_LT(printer.PageWidth(), printer.PageHeight());
    printer.BeginDoc("Veldrinax");
    printer.SetFont({"Courier New", 10, 0, Qt::black});
    printer.TextOut(100, 100, "Eerste blad");
    printer.NewPage();
    EXPECT_EQ(printer.PageNumber(), 2);
    printer.TextOut(100, 100, "Tweede blad");
    printer.EndDoc();
    const QString text = PdfText(pdf);
    EXPECT_TRUE(text.contains("Eerste blad"));
    EXPECT_GT(text.indexOf("Tweede blad"), text.indexOf("Eerste blad"));
    // Hidden files are listed too, since a forgotten temporary file would have a hidden name.
    EXPECT_EQ(QDir(folder.Path()).entryList(QDir::Files | QDir::Hidden), QStringList{"lijst.pdf"});
}

TEST_F(PdfPrinter, FolderThatCannotBeWrittenGivesAClearError) {
    // The folder "geen-map" is never created, so the temporary file cannot be opened and BeginDoc
    // throws before the painter starts.
    const QString pdf = folder.File("geen-map/lijst.pdf");
    printer.SetPdfFile(pdf);
    try {
        printer.BeginDoc("Veldrinax");
        FAIL() << "no error";
    } catch (const print::PrintError& e) {
        EXPECT_TRUE(e.Message().startsWith("Het bestand kan niet worden geschreven"));
        EXPECT_TRUE(e.Message().contains("lijst.pdf"));
    }
    EXPECT_FALSE(printer.Printing());
    EXPECT_FALSE(QFile::exists(pdf));
}

TEST_F(PdfPrinter, DroppedJobLeavesTheOldFileAndNoTemporary) {
    const QString pdf = folder.File("lijst.pdf");
    folder.Write("lijst.pdf", "oud");
    printer.SetPdfFile(pdf);
    printer.BeginDoc("Veldrinax");
    printer.TextOut(100, 100, "half");
    printer.Abort();
    QFile f(pdf);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The old content survives because the chosen name is replaced by the commit in EndDoc, which
    // this job never reaches.
    EXPECT_EQ(f.readAll(), "oud");
    EXPECT_EQ(QDir(folder.Path()).entryList(QDir::Files | QDir::Hidden), QStringList{"lijst.pdf"});
}

// A print cut off by a kill leaves its half document under a hidden name
// beside the chosen file; the next print to that file removes it, but not
// the one of a print that still runs, nor a user's file that only looks
// like one.
TEST_F(PdfPrinter, TheNextPrintRemovesWhatAKilledPrintLeftButNotWhatARunningOneHolds) {
    const QString pdf = folder.File("lijst.pdf");
    // Near misses that must survive: capitals in the middle part, five characters there instead of
    // six, and the name of another document.
    const QStringList eigen = {".lijst.pdf.A1B2C3.part", ".lijst.pdf.a1b2c.part", ".andere.pdf.a1b2c3.part"};
    for (const QString& naam : eigen) folder.Write(naam, "van de gebruiker");
    const QDir map(folder.Path());
    // Lists what is neither one of the user's files nor the finished PDF, which leaves the
    // temporary files of unfinished prints.
    const auto halve = [&] {
        QStringList uit;
        for (const QString& naam : map.entryList(QDir::Files | QDir::Hidden))
            if (!eigen.contains(naam) && naam != u"lijst.pdf") uit << naam;
        return uit;
    };

    // A print in another process that has begun its document, and waits.
    const auto begonnen = [&] {
        int pijp[2];
        EXPECT_EQ(::pipe(pijp), 0);
        const pid_t kind = fork();
        if (kind == 0) {
            ::close(pijp[0]);
            // The child prints with a canvas of its own, apart from the fixture's printer it
            // inherited through the fork.
            print::PrinterCanvas p;
            p.SelectPdf();
            p.SetPdfFile(pdf);
            p.BeginDoc("Veldrinax");
            p.TextOut(100, 100, "half");
            (void)!::write(pijp[1], "x", 1);
            // The child never leaves this loop; SIGKILL ends it without running destructors, so
            // its temporary file stays behind as after a real kill.
            for (;;) ::pause();
        }
        ::close(pijp[1]);
        char c = 0;
        // Blocks until the child has begun its document, so the temporary file exists when the
        // caller counts. The parent closed its own writing end, so a child that dies early gives 0
        // here instead of a hang.
        EXPECT_EQ(::read(pijp[0], &c, 1), 1);
        ::close(pijp[0]);
        return kind;
    };
    const auto afdruk = [&](const char* tekst) {
        printer.SetPdfFile(pdf);
        printer.BeginDoc("Veldrinax");
        printer.TextOut(100, 100, tekst);
        printer.EndDoc();
    };

    // Children still alive when an assertion ends the test are killed.
    std::vector<pid_t> kinderen;
    struct Opruimen {
        // A reference, so children added later are covered too, and those already killed and
        // erased are not signalled again.
        std::vector<pid_t>& k;
        ~Opruimen() {
            for (const pid_t p : k) {
                ::kill(p, SIGKILL);
                ::waitpid(p, nullptr, 0);
            }
        }
    } opruimen{kinderen};
    // Takes the pid by value because callers pass an element of the vector that is erased from.
    // Waiting for the child makes sure it has really ended before the next print looks for
    // leftovers.
    const auto doden = [&](pid_t p) {
        ::kill(p, SIGKILL);
        ::waitpid(p, nullptr, 0);
        std::erase(kinderen, p);
    };

    kinderen.push_back(begonnen());  // runs on
    // One file for the running print; after the second one begins there must be two, which shows
    // that its clean-up spared the first.
    ASSERT_EQ(halve().size(), 1);
    // A second print begins beside it, leaves it, and is killed.
    kinderen.push_back(begonnen());
    ASSERT_EQ(halve().size(), 2);
    doden(kinderen.back());

    afdruk("tweede");
    EXPECT_TRUE(PdfText(pdf).contains("tweede"));
    // The killed print's file went; the running one's stays.
    EXPECT_EQ(halve().size(), 1);
    doden(kinderen.front());

    // With the first child killed as well, no print holds a temporary file any longer, so this one
    // must clear the last.
    afdruk("derde");
    EXPECT_TRUE(PdfText(pdf).contains("derde"));
    // Joined into one string so that a failure shows the names left over.
    EXPECT_EQ(halve().join(u' ').toStdString(), "");
    for (const QString& naam : eigen) EXPECT_TRUE(map.exists(naam)) << naam.toStdString();
}

// A PDF that does not fit on the disk: the job ends with the disk's cause,
// at whichever step the disk refuses, and the old file stays.
TEST_F(PdfPrinter, AFullDiskIsNamedAsTheCauseAndTheOldFileStays) {
    const QString pdf = folder.File("lijst.pdf");
    folder.Write("lijst.pdf", "oud");
    printer.SetPdfFile(pdf);
    QString message;
    {
        // Lives in this block alone, so the checks below run after it is gone.
        testsupport::DiskFull full(16 * 1024);
        try {
            printer.BeginDoc("Veldrinax");
            printer.SetFont({"Courier New", 10, 0, Qt::black});
            // 200 pages of 60 lines make 12,000 lines against a limit of 16,384 bytes. Whether
            // BeginDoc, NewPage or EndDoc notices first does not matter, as they throw the same
            // type with the cause in its text.
            for (int page = 1; page <= 200; ++page) {
                for (int line = 0; line < 60; ++line)
                    printer.TextOut(100, 100 + 50 * line, QString("Blad %1 regel %2 met tekst die de schijf vult").arg(page).arg(line));
                // No new page after the last one, so EndDoc directly follows page 200.
                if (page < 200) printer.NewPage();
            }
            printer.EndDoc();
        } catch (const print::PrintError& e) {
            message = e.Message();
        }
    }
    EXPECT_TRUE(message.contains("de schijf is vol")) << message.toStdString();
    EXPECT_FALSE(printer.Printing());
    EXPECT_EQ(testsupport::ReadFile(pdf), "oud");
    EXPECT_EQ(QDir(folder.Path()).entryList(QDir::Files | QDir::Hidden), QStringList{"lijst.pdf"});
}

// A PDF chosen through links goes where the system resolves the name: a
// relative link with ".." read from the real folder it lies in, under a
// folder that is itself a link.
TEST_F(PdfPrinter, APdfChosenThroughLinksIsWrittenWhereTheSystemResolvesIt) {
    QDir(folder.Path()).mkpath("nas/backups");
    QDir(folder.Path()).mkpath("nas/archief");
    QDir(folder.Path()).mkpath("archief");
    folder.Write("archief/lijst.pdf", "van de gebruiker");
    ASSERT_EQ(::symlink("nas/backups", QFile::encodeName(folder.File("doel")).constData()), 0);
    // Read from the real folder nas/backups, the link leads to nas/archief/lijst.pdf. Taking ".."
    // from the path as typed, doel/.., would lead to archief/lijst.pdf, the user's file that must
    // stay as it is.
    ASSERT_EQ(::symlink("../archief/lijst.pdf", QFile::encodeName(folder.File("nas/backups/lijst.pdf")).constData()), 0);
    printer.SetPdfFile(folder.File("doel/lijst.pdf"));
    printer.BeginDoc("Veldrinax");
    printer.TextOut(100, 100, "Door de koppeling");
    printer.EndDoc();
    EXPECT_TRUE(PdfText(folder.File("nas/archief/lijst.pdf")).contains("Door de koppeling"));
    EXPECT_EQ(testsupport::ReadFile(folder.File("archief/lijst.pdf")), "van de gebruiker");
    // The temporary file belongs beside the final target, so this is the folder where a leftover
    // would show.
    EXPECT_EQ(QDir(folder.File("nas/archief")).entryList(QDir::Files | QDir::Hidden), QStringList{"lijst.pdf"});
}

// A folder the program may not write in: the cause, and the file's name.
TEST_F(PdfPrinter, AFolderWithoutRightsIsNamedAsTheCause) {
    const QString pdf = folder.File("lijst.pdf");
    printer.SetPdfFile(pdf);
    // Destroyed at the end of the test body, before the fixture removes the folder.
    testsupport::ReadOnlyFolder readOnly(folder.Path());
    try {
        printer.BeginDoc("Veldrinax");
        FAIL() << "no error";
    } catch (const print::PrintError& e) {
        EXPECT_TRUE(e.Message().contains("geen schrijfrechten")) << e.Message().toStdString();
        EXPECT_TRUE(e.Message().contains("lijst.pdf"));
    }
    EXPECT_FALSE(QFile::exists(pdf));
}

TEST_F(PdfPrinter, ThePdfHasTheRightsOfTheFileItReplacesOrTheUsualOnes) {
    // The mask belongs to the whole process, so the old value is kept and put back after the
    // cases.
    const mode_t savedMask = ::umask(022);  // the usual rights: 0666 less 022, 0644
    const struct {
        const char* what;
        int before;  // -1: no file yet
        int after;
    } cases[] = {
        {"a new file", -1, 0644},
        {"over a file of the group", 0640, 0640},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString pdf = folder.File("lijst.pdf");
        // Each case starts without the PDF of the one before, whose rights would otherwise carry
        // over.
        QFile::remove(pdf);
        if (c.before >= 0) {
            folder.Write("lijst.pdf", "oud");
            ::chmod(QFile::encodeName(pdf).constData(), mode_t(c.before));
        }
        printer.SetPdfFile(pdf);
        printer.BeginDoc("Veldrinax");
        printer.TextOut(100, 100, "blad");
        printer.EndDoc();
        struct stat st {};
        ASSERT_EQ(::stat(QFile::encodeName(pdf).constData(), &st), 0);
        // The mask drops the file type from st_mode, so 0100640 compares as 0640.
        EXPECT_EQ(int(st.st_mode & 07777), c.after);
    }
    ::umask(savedMask);
}

TEST(SystemPrinter, UnknownPrinterEndsTheJobWithAMessage) {
    print::PrinterCanvas printer;
    // Choosing an unknown name does not fail by itself; the error comes when a job begins.
    printer.SelectPrinter("Bestaat niet 42");
    try {
        printer.BeginDoc("Veldrinax");
        FAIL() << "no error";
    } catch (const print::PrintError& e) {
        EXPECT_EQ(e.Message(), "De printer \"Bestaat niet 42\" is niet gevonden.");
    }
    EXPECT_FALSE(printer.Printing());
}

TEST(SystemPrinter, TestsCanPutACanvasInThePrintersPlace) {
    print::RecordingCanvas rec;
    {
        print::ScopedPrinter scoped(rec);
        EXPECT_EQ(&print::Printer(), &rec);
    }
    // With the scope ended, Printer() falls back to the function that including PrinterCanvas.h
    // installed at program start.
    EXPECT_EQ(&print::Printer(), &print::SystemPrinter());
}
